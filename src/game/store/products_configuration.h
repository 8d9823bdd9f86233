#pragma once
// The shop's catalogue: the remote list "Products_Config" when the remote configuration has
// one, else the built-in table. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "game/store/vantel_product.h"

namespace melorix {

class ProductsConfiguration {
  public:
    std::vector<VantelProduct> Products;

    // Reads the stored configuration and builds its products. Never fails: unreadable stored
    // or remote text is one error line, and the built-in table is used.
    static ProductsConfiguration Load();
    // Fills Products from the remote list, else the built-in table (whose "remove_ads" row is
    // there only off iPhone and macOS while ads are enabled).
    void BuildProducts();
    // Writes the configuration as indented JSON into the preference "ProductsConfiguration".
    void Save() const;
    std::string ToJson() const;

    // The first product with this action, or none.
    const VantelProduct* FirstWithAction(ProductAction action) const;

    // The longest stored or remote document read; a longer one is refused as unreadable.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;

  private:
    // The stored text, when it could not be read: kept aside before Save replaces it.
    std::optional<std::string> damagedText_;
};

}  // namespace melorix
