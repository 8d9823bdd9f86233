#include "game/store/vantel_product.h"

#include <array>
#include <charconv>
#include <cmath>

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
    return "Unknown";
}

std::string VantelProduct::ToString() const {
    // The shortest fixed-point text that reads back as the same number: 100, 0.78, 3.25.
    std::array<char, 400> text{};
    std::string value = "0";
    if (std::isfinite(Value)) {
        const auto [end, error] =
            std::to_chars(text.data(), text.data() + text.size(), Value, std::chars_format::fixed);
        if (error == std::errc())
            value.assign(text.data(), end);
    }
    return std::to_string(ID) + " " + std::to_string(Order) + " " + Title + " " + value;
}

}  // namespace melorix
