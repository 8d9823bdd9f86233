/*
 * Turns the catalogue into a panel of buttons and sends each click on to a store purchase or a
 * rewarded video. BuildInterface loads config, and a button's click carries only an index into
 * config->Products, so that list must not be reordered or replaced while its buttons are in use.
 * The name built from a product's ID is how a button is found again for dimming, and dimmed_ keeps
 * the earlier colour under the same ID. onStart subscribes before it builds, and onDestroy gives
 * the subscription back because the handler captures this.
 */
#include "game/store/products_manager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/resources.h"
#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/menus/daily_reward.h"
#include "game/services/event_tracking.h"
#include "game/store/purchase.h"

namespace melorix {
namespace {

namespace ui = engine::ui;

// A claim button without a video to show is drawn at this share of its brightness.
constexpr float kDimmed = 0.45f;

// The texts and the picture of one button, as the panel's template layout places them.
struct ButtonParts {
    ui::Text* title = nullptr;
    ui::Text* value = nullptr;
    ui::Image* picture = nullptr;
};

ui::Text* textOfChild(const engine::Object& button, std::size_t index) {
    return index < button.childCount() ? button.child(index).get<ui::Text>() : nullptr;
}

// A part stays null when the template has too few children or the child lacks the component, so
// BuildInterface tests each one before using it.
ButtonParts partsOf(engine::Object& button, SellType sellType) {
    if (sellType == SellType::Special)
        return {textOfChild(button, 1), textOfChild(button, 0), button.get<ui::Image>()};
    ui::Image* picture = button.childCount() > 2 ? button.child(2).get<ui::Image>() : nullptr;
    return {textOfChild(button, 0), textOfChild(button, 1), picture};
}

}  // namespace

std::string ProductsManager::buttonName(const VantelProduct& product) {
    return "btnPurchase_" + std::to_string(product.ID);
}

void ProductsManager::onStart() {
    if (engine::Object* holder = IAP.get())
        vanteliap = holder->get<Purchase>();
    if (Purchase* purchase = vanteliap.get()) {
        // The event takes one subscriber at most, so the result is kept and onDestroy unsubscribes
        // only if this panel got the place.
        subscribed_ = purchase->PurchaseCompleted().subscribe(
            this,
            [this](const std::optional<VantelProduct>& product,
                   const platform::StoreProduct& storeProduct, platform::ProcessingResult result) {
                Vanteliap_PurchaseCompleted(product, storeProduct, result);
            });
    }
    BuildInterface();
}

void ProductsManager::onDestroy() {
    if (Purchase* purchase = vanteliap.get(); purchase != nullptr && subscribed_)
        purchase->PurchaseCompleted().unsubscribe(this);
    subscribed_ = false;
}

std::string ProductsManager::confinedPicture(const std::string& path) {
    // With resources present the picture must also be found under one of the image extensions;
    // without them only the form of the path can be checked.
    if (const engine::Resources* resources = engine().resources()) {
        // The lookup writes the error line of a refused or missing picture itself.
        return resources->find(path, engine::kImageExtensions) ? path : std::string();
    }
    if (!engine::isSafeResourcePath(path)) {
        KelvoLogger::ErrorLog(
            "kelvo-script: ProductManager.BuildInterface refused picture path \"" + path + "\"");
        return {};
    }
    return path;
}

void ProductsManager::BuildInterface() {
    engine::Object* parent = ParentPanel.get();
    if (parent == nullptr) {
        KelvoLogger::ErrorLog("Products manager ParentPanel missing object reference");
        return;
    }
    for (const auto& child : parent->children())
        child->destroy();
    // The saved colours belong to the old buttons. An entry left here would make dimClaimButton
    // take a new button for one already dimmed.
    dimmed_.clear();

    config = ProductsConfiguration::Load();
    // These pointers lead into config->Products, which must not grow or move until the loop below
    // is done.
    std::vector<const VantelProduct*> listed;
    for (const VantelProduct& product : config->Products) {
        if (product.Sell_Type == Sell_Type)
            listed.push_back(&product);
    }
    // Products with equal Order keep their catalogue order: orders 2, 1, 2 at places 0, 1, 2 are
    // shown as places 1, 0, 2.
    std::stable_sort(
        listed.begin(), listed.end(),
        [](const VantelProduct* a, const VantelProduct* b) { return a->Order < b->Order; });

    for (const VantelProduct* product : listed) {
        const bool claim = product->Action == ProductAction::RewardVideo;
        const engine::Template& builder = claim ? btnClaimTemplate : btnTemplate;
        if (!builder) {
            KelvoLogger::ErrorLog("Products manager button template missing for " +
                                  product->ToString());
            // Only this product is left out; those that use the other template are still built.
            continue;
        }
        engine::Object& button =
            engine().instantiate(builder, parent->worldPosition(), parent, parent->worldRotation());
        button.setActive(true);
        const ButtonParts parts = partsOf(button, Sell_Type);

        button.name(buttonName(*product));
        button.setActive(true);
        if (auto* clickable = button.get<ui::Button>()) {
            // The place in the whole catalogue, not in the sorted list: a product at Products[4]
            // that is shown first is still bound to 4, which is what clickedAt looks up.
            const auto index = static_cast<std::size_t>(product - config->Products.data());
            ui::bindClick(*clickable, engine::Ref<ProductsManager>(*this),
                          &ProductsManager::clickedAt, index);
        }

        // Cleared for every product, since only a consumable gets an amount below and the
        // template's own text would otherwise stay on the rest.
        if (parts.value != nullptr)
            parts.value->text.clear();
        if (parts.title != nullptr)
            parts.title->text = product->Title;
        if (product->Product_Type == ProductType::Consumable && parts.value != nullptr) {
            parts.value->text = plainDecimalText(product->Value);
            if (Sell_Type == SellType::Special)
                parts.value->text += " Coins";
        }
        if (parts.picture != nullptr) {
            parts.picture->sprite = confinedPicture(product->ButtonImage);
            parts.picture->enabled(true);
        }
        button.setParent(parent, false);
    }
}

void ProductsManager::clickedAt(std::size_t index) {
    // The buttons hold the product's place in the catalogue they were built from.
    if (config && index < config->Products.size())
        ProductClicked(&config->Products[index]);
}

// From clickedAt, Product points into config, so nothing called from here may rebuild the
// interface while it is still being read.
void ProductsManager::ProductClicked(const VantelProduct* Product) {
    if (Product == nullptr)
        return;
    KelvoLogger::DebugLog("kelvo-script: ProductManager.ProductClicked " + Product->ToString());
    // Decided before IAP is looked at, so a claim works without a store; Purchase does not
    // register these products with it either.
    if (Product->Action == ProductAction::RewardVideo) {
        claim(*Product);
        return;
    }
    if (IAP.get() == nullptr) {
        KelvoLogger::ErrorLog("Products manager IAP missing object reference");
        return;
    }
    // Nothing comes back from this call: a delivered purchase arrives later through
    // Vanteliap_PurchaseCompleted, while a refused or failed one is only logged by Purchase.
    if (Purchase* purchase = vanteliap.get())
        purchase->BuyProductID(Product->Code);
}

void ProductsManager::claim(const VantelProduct& product) {
    ADSManager* ads = ADSManager::Instance();
    const std::string placement = Savings::ClaimMoney_RewardPlacement();
    if (ads == nullptr || !ads->IsRewardVideoAvailable(placement)) {
        KelvoLogger::DebugLog("kelvo-script: ProductManager.ProductClicked no video for " +
                              placement);
        dimClaimButton(product, true);
        playSound("no_money");
        return;
    }
    // No coins are credited here; the reward is handed over with the request to show the video.
    DailyReward reward;
    reward.Reward_Type = DailyReward::RewardType::ClaimCoins;
    reward.Value = truncatedCoins(product.Value);
    // When the show does not start, the pop-up stays open and the button keeps its present
    // brightness.
    if (ads->ShowRewardedVideo(reward, placement)) {
        dimClaimButton(product, false);
        if (engine::Object* popUp = PopUpPanel.get())
            popUp->setActive(false);
    }
}

void ProductsManager::dimClaimButton(const VantelProduct& product, bool dimmed) {
    engine::Object* parent = ParentPanel.get();
    engine::Object* button = parent != nullptr ? parent->findChild(buttonName(product)) : nullptr;
    ui::Image* face = button != nullptr ? button->get<ui::Image>() : nullptr;
    if (face == nullptr)
        return;
    const auto it = std::find_if(dimmed_.begin(), dimmed_.end(),
                                 [&](const auto& entry) { return entry.first == product.ID; });
    // A button already dimmed is left alone. A second pass would scale it again, to about 0.2 of
    // its brightness, and save the dimmed colour as the one to restore.
    if (dimmed && it == dimmed_.end()) {
        // Saved before the face is overwritten. A face of 1.0, 0.8, 0.6 becomes 0.45, 0.36, 0.27
        // with its alpha unchanged, and brightening puts the saved colour back exactly.
        dimmed_.emplace_back(product.ID, face->color);
        face->color = {face->color.r * kDimmed, face->color.g * kDimmed, face->color.b * kDimmed,
                       face->color.a};
    } else if (!dimmed && it != dimmed_.end()) {
        face->color = it->second;
        dimmed_.erase(it);
    }
}

void ProductsManager::Vanteliap_PurchaseCompleted(const std::optional<VantelProduct>& product,
                                                  const platform::StoreProduct& storeProduct,
                                                  platform::ProcessingResult result) {
    // Purchase also answers Pending when the catalogue has no product with the purchased code, so
    // product can be empty here.
    if (result == platform::ProcessingResult::Pending) {
        playSound("no_money");
        return;
    }
    playSound("hide_daily");
    // Purchase raises the event after the goods are committed, so the balance is read afterwards.
    // A transaction delivered again raises no event and is not reported twice.
    setWalletText();
    EventTracking::ProductPurchased(product ? &*product : nullptr, &storeProduct, "");
}

void ProductsManager::setWalletText() {
    engine::Object* holder = wallet_txt.get();
    ui::Text* text = holder != nullptr ? holder->get<ui::Text>() : nullptr;
    // A missing holder and a holder without a text component end in the same error line.
    if (text == nullptr) {
        KelvoLogger::ErrorLog("Products manager wallet_txt missing object reference");
        return;
    }
    text->text = std::to_string(Savings::Wallet());
}

void ProductsManager::playSound(std::string_view sound) {
    if (AudioManeger* player = AudioManeger::instance())
        player->play(sound);
}

}  // namespace melorix
