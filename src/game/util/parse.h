#pragma once
// Whole numbers read from text (remote settings, version names).

#include <cstdint>
#include <optional>
#include <string_view>

namespace melorix {

// The decimal 32-bit number the whole text spells: blanks around it and one leading sign ('+'
// or '-') are allowed; anything else, an empty text or a number out of range gives none.
std::optional<std::int32_t> parseInt32(std::string_view text);

}  // namespace melorix
