/*
 * Turns a shop product's fields into text and whole coins; ToString passes Value through
 * plainDecimalText, while the other functions stand alone, and no state is kept between calls.
 */
#include "game/store/vantel_product.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace melorix {

std::string_view productActionName(ProductAction action) {
    switch (action) {
        case ProductAction::AddCoins:
            return "AddCoins";
        case ProductAction::RemoveADS:
            return "RemoveADS";
        case ProductAction::UnlockLevel:
            return "UnlockLevel";
        case ProductAction::RewardVideo:
            return "RewardVideo";
    }
    // Reached when a number cast to the enum matches no enumerator, such as 7.
    return "Unknown";
}

std::string plainDecimalText(double value) {
    if (!std::isfinite(value))
        return "0";
    if (value == 0.0)
        return "0";  // no "-0"
    // Room for the largest double written out in full (309 digits) and its sign.
    std::array<char, 400> text{};
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc())
        return "0";
    return {text.data(), end};
}

std::int32_t truncatedCoins(double value) {
    if (std::isnan(value))
        return 0;
    const double kept = std::trunc(value);
    // Both int32 ends are exact as doubles, so these comparisons lose nothing. Infinities and
    // values like 3e9 must stop here, since casting a double outside the range is undefined; -2.7
    // passes and gives -2.
    if (kept <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (kept >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(kept);
}

std::string VantelProduct::ToString() const {
    return std::to_string(ID) + " " + std::to_string(Order) + " " + Title + " " +
           plainDecimalText(Value);
}

}  // namespace melorix
