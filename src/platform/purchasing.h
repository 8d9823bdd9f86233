#pragma once
// What the in-app purchase service tells the game about a store product.

#include <optional>
#include <string>

namespace platform {

// The store's own description of a product, in the player's currency.
struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
    std::string localizedDescription;
    std::string isoCurrencyCode;
    double localizedPrice = 0.0;
};

struct StoreProduct {
    std::string id;
    std::optional<ProductMetadata> metadata;  // none until the store has answered
};

}  // namespace platform
