#pragma once
// Base64 text (RFC 4648, standard alphabet with "=" padding) of a run of bytes.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);
// The bytes of Base64 text; none when it is not Base64.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
