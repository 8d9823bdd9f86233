/*
 * Reads a strict whole number by trimming blanks, dropping one plus sign and letting from_chars
 * convert the rest.
 */
#include "game/util/parse.h"

#include <charconv>
#include <system_error>

namespace melorix {

std::optional<std::int32_t> parseInt32(std::string_view text) {
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a '-' but no '+'; a '+' followed by another sign is no number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check "+-5" would be read as -5; "++5" needs none, since from_chars refuses
        // the second plus.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects leftovers: "12a" converts to 12 but stops at the 'a'.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace melorix
