#pragma once
// The content of the menu's shop panel and special-offer panel: the container of the product
// buttons, the button templates in the child orders the products manager reads, the manager
// itself, and, on the shop, the page buttons shown when its products do not fit on one page.

#include <cstddef>
#include <string_view>

#include "engine/engine.h"
#include "engine/object.h"
#include "game/store/vantel_product.h"
#include "scenes/menu_panels.h"

namespace melorix {
class ProductsManager;
}

namespace melorix::scenes {

namespace shop_names {
// The product buttons' container in each panel.
inline constexpr std::string_view kShopButtons = "ShopButtons";
inline constexpr std::string_view kOfferButtons = "OfferButtons";
inline constexpr std::string_view kPreviousPage = "btnShopPrevious";
inline constexpr std::string_view kNextPage = "btnShopNext";
}  // namespace shop_names

// How many product buttons a page of the shop holds.
inline constexpr std::size_t kShopPageSize = 6;

// Fills a panel with its product buttons for `sellType`; the manager starts when the panel is
// first shown. `iap` carries the menu's Purchase component, `wallet` the wallet text.
ProductsManager& fillProductsPanel(const MenuPanel& panel, SellType sellType,
                                   engine::Ref<engine::Object> iap,
                                   engine::Ref<engine::Object> wallet);

// Shows one page of a container's buttons at a time; the page buttons step through them and are
// shown only when there is more than one page.
class ShopPages : public engine::Component {
  public:
    engine::Ref<engine::Object> container;
    engine::Ref<engine::Object> previous;
    engine::Ref<engine::Object> next;
    std::size_t pageSize = kShopPageSize;

    void Previous();
    void Next();
    std::size_t page() const { return page_; }
    std::size_t pageCount() const;

  protected:
    void onLateFrame() override;

  private:
    std::size_t page_ = 0;
};

}  // namespace melorix::scenes
