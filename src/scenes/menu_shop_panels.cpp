#include "scenes/menu_shop_panels.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui.h"
#include "game/store/products_manager.h"
#include "scenes/kit/elements.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;

// A shop button: the product's picture on the left, its title and value beside it.
constexpr Vec2 kShopButton{800.0f, 150.0f};
constexpr Vec2 kShopPicture{500.0f, 125.0f};
// A special offer's button is its picture.
constexpr Vec2 kOfferButton{720.0f, 180.0f};
constexpr float kShopSpacing = 14.0f;
constexpr float kOfferSpacing = 40.0f;
constexpr Color kTitleInk{0.96f, 0.96f, 1.0f, 1.0f};
constexpr Color kValueInk{0.99f, 0.80f, 0.25f, 1.0f};
// The dark face behind a shop button's picture and texts.
constexpr Color kShopFace{0.10f, 0.08f, 0.24f, 0.92f};

// Child 0 the title, child 1 the value, child 2 the picture.
engine::Template shopButtonTemplate() {
    return [](Object& root) {
        root.add<ui::RectTransform>().sizeDelta = kShopButton;
        root.add<ui::Image>().color = kShopFace;
        root.add<ui::Button>();
        const float textX = 0.5f * kShopPicture.x + 10.0f;
        const Vec2 textSize{kShopButton.x - kShopPicture.x - 30.0f, 56.0f};
        kit::text(root, "Title", "", kit::centred({textX, 30.0f}, textSize),
                  {.size = 28.0f, .color = kTitleInk});
        kit::text(root, "Value", "", kit::centred({textX, -32.0f}, textSize),
                  {.size = 46.0f, .color = kValueInk});
        kit::image(
            root, "Picture", "",
            kit::centred({0.5f * (kShopPicture.x - kShopButton.x) + 10.0f, 0.0f}, kShopPicture));
    };
}

// Child 0 the value, child 1 the title; the button's own image is the picture. The pictures of
// the special offers carry their amount and caption in their art, so the texts stay clear of it
// and invisible on it; they are there for the scene's readers and for pictures without text.
engine::Template offerButtonTemplate() {
    return [](Object& root) {
        root.add<ui::RectTransform>().sizeDelta = kOfferButton;
        root.add<ui::Image>();
        root.add<ui::Button>();
        const Color unseen{1.0f, 1.0f, 1.0f, 0.0f};
        kit::text(root, "Value", "", kit::centred({0.0f, 0.0f}, {kOfferButton.x, 60.0f}),
                  {.size = 44.0f, .color = unseen});
        kit::text(root, "Title", "", kit::centred({0.0f, 50.0f}, {kOfferButton.x, 50.0f}),
                  {.size = 34.0f, .color = unseen});
    };
}

std::vector<Object*> listedButtons(const Object& container) {
    std::vector<Object*> buttons;
    for (const auto& child : container.children()) {
        if (!child->destroyRequested())
            buttons.push_back(child.get());
    }
    return buttons;
}

}  // namespace

ProductsManager& fillProductsPanel(const MenuPanel& panel, SellType sellType,
                                   engine::Ref<Object> iap, engine::Ref<Object> wallet) {
    const bool shop = sellType == SellType::Shop;
    const auto* rect = panel.dialog.get<ui::RectTransform>();
    const Vec2 size = rect != nullptr ? rect->sizeDelta : Vec2{880.0f, 860.0f};
    // Between the title band and the button row at the bottom.
    const float centreY = shop ? 45.0f : 50.0f;
    const float height = shop ? kShopPageSize * (kShopButton.y + kShopSpacing) : 2 * 230.0f;
    ui::LayoutGroup& column = kit::column(
        panel.dialog, std::string(shop ? shop_names::kShopButtons : shop_names::kOfferButtons),
        kit::centred({0.0f, centreY}, {size.x - 80.0f, height}),
        {.spacing = shop ? kShopSpacing : kOfferSpacing,
         .align = shop ? ui::ChildAlignment::UpperCenter : ui::ChildAlignment::MiddleCenter,
         .fit = false});

    auto& manager = panel.dialog.add<ProductsManager>();
    manager.PopUpPanel = engine::Ref<Object>(panel.root);
    manager.ParentPanel = engine::Ref<Object>(column.object());
    manager.btnTemplate = shop ? shopButtonTemplate() : offerButtonTemplate();
    manager.btnClaimTemplate = manager.btnTemplate;
    manager.IAP = std::move(iap);
    manager.wallet_txt = std::move(wallet);
    manager.Sell_Type = sellType;
    return manager;
}

std::size_t ShopPages::pageCount() const {
    const Object* holder = container.get();
    if (holder == nullptr || pageSize == 0)
        return 1;
    const std::size_t count = listedButtons(*holder).size();
    return std::max<std::size_t>(1, (count + pageSize - 1) / pageSize);
}

void ShopPages::Previous() {
    if (page_ > 0)
        --page_;
}

void ShopPages::Next() {
    if (page_ + 1 < pageCount())
        ++page_;
}

void ShopPages::onLateFrame() {
    Object* holder = container.get();
    if (holder == nullptr || pageSize == 0)
        return;
    const std::vector<Object*> buttons = listedButtons(*holder);
    const std::size_t pages = pageCount();
    page_ = std::min(page_, pages - 1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool onPage = i / pageSize == page_;
        if (buttons[i]->activeSelf() != onPage)
            buttons[i]->setActive(onPage);
    }
    const auto show = [](const engine::Ref<Object>& button, bool shown) {
        if (Object* target = button.get(); target != nullptr && target->activeSelf() != shown)
            target->setActive(shown);
    };
    show(previous, pages > 1);
    show(next, pages > 1);
}

}  // namespace melorix::scenes
