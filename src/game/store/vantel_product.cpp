/*
 * Gives each product action a fixed text name.
 */
#include "game/store/vantel_product.h"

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
    // Reached only by a value outside the enumerators, such as one cast from 7.
    return "Unknown";
}

}  // namespace melorix
