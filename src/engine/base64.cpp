/*
 * Converts between bytes and Base64 text through libsodium, sizing each result up front and
 * trimming it to the characters or bytes that count.
 */
#include "engine/base64.h"

#include <sodium.h>

namespace engine {

std::string base64Encode(std::string_view bytes) {
    constexpr int variant = sodium_base64_VARIANT_ORIGINAL;
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), variant);
    text.resize(text.size() - 1);  // the encoder's terminating NUL
    return text;
}

std::optional<std::string> base64Decode(std::string_view text) {
    // Three bytes per four characters, plus three for a partial group: "TWFu" gets room for 6
    // bytes and is cut to 3 below.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

}  // namespace engine
