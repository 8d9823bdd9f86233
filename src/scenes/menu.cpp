/*
 * Builds the level menu scene: buildMenu makes the sound objects, the two controllers, the canvas
 * and its panels, then stores references to those objects in the controllers' fields. Clicks run
 * the other way, from buttons bound to controller methods through engine references. This fixes
 * the order: controllers first, then the wallet text, then the rows and panels that take them, and
 * the field wiring last. registerMenu hands the builder to the engine, and menuSummary reads the
 * finished scene back as pairs of a name and a number.
 */
#include "scenes/menu.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/ui.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/gameplay/gm_maneger.h"
#include "game/menus/nuovo_level_manager.h"
#include "game/services/ui_controller.h"
#include "game/store/purchase.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/toggle_label.h"
#include "scenes/level.h"
#include "scenes/menu_daily_panel.h"
#include "scenes/menu_options_panel.h"
#include "scenes/menu_panels.h"
#include "scenes/menu_shop_panels.h"

namespace melorix::scenes {
namespace {

using engine::Color;
using engine::Engine;
using engine::Object;
using engine::Vec2;
namespace ui = engine::ui;
namespace names = menu_buttons;

// Sizes both the template's root and the grid's cells. Two columns with one gap of 30 take 480 +
// 30 + 480 = 990 of the grid's 1000, and four rows take 4 x 120 + 3 x 30 = 570 of its 620, so a
// larger cell or a fifth row does not fit.
constexpr Vec2 kLevelCell{480.0f, 120.0f};
constexpr Color kText{0.96f, 0.96f, 1.0f, 1.0f};
constexpr Color kQuiet{0.74f, 0.78f, 0.90f, 1.0f};
// The dark band under each row of buttons, so that they stand out on the busy picture.
constexpr Color kBand{0.03f, 0.03f, 0.08f, 0.92f};
constexpr float kBandPadding = 18.0f;
// The daily panel's height: room for four rows of cards and the double button.
constexpr float kDailyHeight = 1440.0f;
// The shop's height: room for a page of product buttons and the button row.
constexpr float kShopHeight = 1440.0f;
// The daily panel's close button, dark on the light title band of the panel art.
constexpr Color kCloseFace{0.08f, 0.06f, 0.20f, 1.0f};

// A row of buttons on a dark band that fits them.
ui::LayoutGroup& bandRow(Object& canvas, std::string name, Vec2 centre, float height,
                         float spacing) {
    ui::LayoutGroup& row =
        kit::row(canvas, std::move(name), kit::fromCorner(centre, {1000.0f, height}),
                 {.spacing = spacing, .padding = kBandPadding});
    // The band is an image on the row's own object; as a child it would be laid out among the
    // buttons.
    row.object().add<ui::Image>().color = kBand;
    return row;
}

// A level button: the button's art fills it; a locked level's price hangs on its top edge above
// the padlock, a gold tag with a coin, clear of the title.
engine::Template levelButtonTemplate() {
    // The template captures nothing and works only on the root it is given, so each button gets
    // its own tag, coin and label. The child name "Price" is a contract with menuSummary, which
    // looks it up to count locked levels.
    return [](Object& root) {
        root.add<ui::RectTransform>().sizeDelta = kLevelCell;
        root.add<ui::Image>();
        root.add<ui::Button>();
        // With the pivot on the tag's right edge at mid-height, the tag ends 14 left of the
        // button's right edge and its middle lies 4 below the top edge. Being 46 tall, it reaches
        // 19 above that edge and 27 below it.
        const kit::Box tag{.anchorMin = {1.0f, 1.0f},
                           .anchorMax = {1.0f, 1.0f},
                           .pivot = {1.0f, 0.5f},
                           .position = {-14.0f, -4.0f},
                           .size = {150.0f, 46.0f}};
        Object& price = kit::image(root, "Price", "", tag, kMenuAccent).object();
        // The coin covers -67 to -33 from the tag's centre and the label -32 to 68, so they just
        // clear each other inside the tag's half-width of 75. Widening one means moving the other.
        kit::image(price, "Coin", "rewards/moneta", kit::centred({-50.0f, 0.0f}, {34.0f, 40.0f}));
        kit::text(price, "Label", "0", kit::centred({18.0f, 0.0f}, {100.0f, 44.0f}),
                  {.size = 32.0f, .color = kit::inkOn(kMenuAccent)});
        // The tag starts hidden, so a button counts as unlocked in menuSummary until something
        // switches its tag on.
        price.setActive(false);
    };
}

// Switches the panel off directly, with no controller told. It suits panels whose closing has no
// further effect to trigger.
void hideOnClick(ui::Button& button, Object& panel) {
    ui::bindClick(button, engine::Ref<Object>(panel), &Object::setActive, false);
}

// The method's type is deduced, so handlers of differing signatures share this one helper, and
// callers pass the plain controller while the engine reference is made here.
template <class Method, class... Args>
void bind(ui::Button& button, NuovoLevelManager& menu, Method method, Args... args) {
    ui::bindClick(button, engine::Ref<NuovoLevelManager>(menu), method, args...);
}

// buildPanels fills this with designated initialisers, which C++ requires in the order of
// declaration: moving a member here means moving its initialiser too. That order is also the order
// in which the panels are created.
struct Panels {
    MenuPanel daily;
    MenuPanel offer;
    MenuPanel shop;
    MenuPanel buy;
    MenuPanel noMoney;
    MenuPanel noNetwork;
    MenuPanel quit;
};

// Makes all the panel shells first, then fills them and binds their buttons. The returned struct
// lets buildMenu pass each panel's root to the controller that holds it; the quit panel goes to
// gm, the others to menu.
Panels buildPanels(Object& canvas, NuovoLevelManager& menu, Gm_Maneger& gm, Object& gmObject,
                   const engine::Ref<Object>& iap, const engine::Ref<Object>& wallet) {
    const Vec2 wide{320.0f, 110.0f};
    Panels p{
        .daily = menuPanel(canvas, "DailyRewardPanel", "Daily reward", "", {940.0f, kDailyHeight}),
        .offer = menuPanel(canvas, "SpecialOfferPanel", "Special offer", "", {880.0f, 860.0f}),
        .shop = menuPanel(canvas, "PurchasePanel", "Shop", "", {940.0f, kShopHeight}),
        .buy = menuPanel(canvas, "AreYouSureYouWantBuyPanel", "Unlock level",
                         "Buy level for 0 coins", {880.0f, 860.0f}),
        .noMoney = menuPanel(canvas, "NoMoneyPanel", "Not enough coins",
                             "Get more coins in the shop", {880.0f, 860.0f}),
        .noNetwork = menuPanel(canvas, "NoNetworkPanel", "No connection",
                               "Connect to the internet to play", {880.0f, 860.0f}),
        .quit = menuPanel(canvas, "SurePanelQuit", "Leave the game?", "See you soon!",
                          {880.0f, 860.0f}),
    };

    // The daily reward: the cards and the double button fill the dialog; a close button in its
    // title row puts the reward off until the menu opens again.
    fillDailyRewardPanel(p.daily.dialog, gmObject);
    // The position counts from the dialog's centre: the button's top edge is at 640 + 45 = 685,
    // under the 720 that is half of kDailyHeight. A change of that height has to move the button
    // as well.
    ui::Button& closeDaily =
        menuButton(p.daily.dialog, names::kDailyClose, "\u2715",
                   kit::centred({350.0f, 640.0f}, {90.0f, 90.0f}), kCloseFace, 52.0f);
    closeDaily.cancel = true;
    hideOnClick(closeDaily, p.daily.root);

    // The products: the coin shop pages through its buttons when they do not fit.
    fillProductsPanel(p.offer, SellType::Special, iap, wallet);
    fillProductsPanel(p.shop, SellType::Shop, iap, wallet);
    // The pager sits on the panel's root but works on the button container inside the dialog. That
    // container is looked up by name once, so the lookup stays after the call that fills the
    // panel.
    auto& pages = p.shop.root.add<ShopPages>();
    pages.container = engine::Ref<Object>(p.shop.dialog.findChild(shop_names::kShopButtons));
    const Vec2 arrow{110.0f, 110.0f};
    // Previous, Close and next are added to the same button row in this order, which puts Close
    // between the two arrows. That is why the next arrow is made only after the Close button.
    ui::Button& previous = menuButton(p.shop.buttons.object(), shop_names::kPreviousPage, "<",
                                      kit::sized(arrow), kMenuAccent);
    ui::bindClick(previous, engine::Ref<ShopPages>(pages), &ShopPages::Previous);
    pages.previous = engine::Ref<Object>(previous.object());
    ui::Button& closeOffer = menuButton(p.offer.buttons.object(), names::kSpecialOfferExit, "Close",
                                        kit::sized(wide), kMenuPlain);
    closeOffer.cancel = true;
    // Closed through the controller's own method, unlike the daily and quit panels, which are just
    // switched off.
    bind(closeOffer, menu, &NuovoLevelManager::btnSpecialOffersExit_Clicked);

    ui::Button& closeShop = menuButton(p.shop.buttons.object(), names::kPurchaseExit, "Close",
                                       kit::sized(wide), kMenuPlain);
    closeShop.cancel = true;
    bind(closeShop, menu, &NuovoLevelManager::btnPurchaseExit_Clicked);
    ui::Button& next = menuButton(p.shop.buttons.object(), shop_names::kNextPage, ">",
                                  kit::sized(arrow), kMenuAccent);
    ui::bindClick(next, engine::Ref<ShopPages>(pages), &ShopPages::Next);
    // The link runs both ways: the arrows call the pager, and the pager holds the arrows.
    pages.next = engine::Ref<Object>(next.object());

    // The click passes no level; the controller holds the selected one itself, in the field
    // menuSummary reports as selectedLevel.
    bind(menuButton(p.buy.buttons.object(), names::kYesPurchase, "Buy", kit::sized(wide),
                    kMenuAccent),
         menu, &NuovoLevelManager::YesPurchase);
    ui::Button& notNow = menuButton(p.buy.buttons.object(), names::kNoPurchase, "Not now",
                                    kit::sized(wide), kMenuPlain);
    notNow.cancel = true;
    bind(notNow, menu, &NuovoLevelManager::NoPurchased);

    // Bound to the same method as the Shop button of the store row, so both ways into the shop run
    // the same code. Nothing here hides this panel on the click; that is left to the method.
    bind(menuButton(p.noMoney.buttons.object(), names::kNoMoneyShop, "Shop", kit::sized(wide),
                    kMenuAccent),
         menu, &NuovoLevelManager::btnPurchase_Click);
    ui::Button& ok = menuButton(p.noMoney.buttons.object(), names::kNoMoneyClose, "OK",
                                kit::sized(wide), kMenuPlain);
    ok.cancel = true;
    bind(ok, menu, &NuovoLevelManager::HideNoMoneyDialog);

    // The only button of this panel, and not marked as cancel: the panel offers another connection
    // check, with no button to dismiss it.
    bind(menuButton(p.noNetwork.buttons.object(), names::kNetworkRetry, "Try again",
                    kit::sized(wide), kMenuAccent),
         menu, &NuovoLevelManager::CheckNetworkConnection);

    ui::bindClick(
        menuButton(p.quit.buttons.object(), names::kQuitYes, "Leave", kit::sized(wide), kMenuPlain),
        engine::Ref<Gm_Maneger>(gm), &Gm_Maneger::ExitGame);
    ui::Button& stay =
        menuButton(p.quit.buttons.object(), names::kQuitNo, "Stay", kit::sized(wide), kMenuAccent);
    stay.focusFirst = stay.cancel = true;  // Escape stays, Enter stays: leaving takes a choice
    hideOnClick(stay, p.quit.root);
    return p;
}

// Reference members must all be bound when the struct is made, so it cannot exist half filled. The
// objects belong to the scene, not to this struct.
struct Toggles {
    Object& music;
    Object& sound;
    Object& vibrate;
};

// The settings toggles, wired to the level controller as in a level's settings panel: each
// shows its state by its image's alpha and says it in its label.
Toggles buildToggles(Object& canvas, Gm_Maneger& gm) {
    auto& row = bandRow(canvas, "Settings", {540.0f, 330.0f}, 100.0f, 20.0f);
    // Makes one toggle and returns its object, which gm needs besides the click binding. Three
    // buttons of 300, two gaps of 20 and the padding of 18 on both sides come to 976, within the
    // band's 1000; a fourth would not fit at this width.
    const auto toggle = [&](std::string_view name, const char* label, auto method) -> Object& {
        ui::Button& button = menuButton(row.object(), name, std::string(label) + ": On",
                                        kit::sized({300.0f, 100.0f}), kMenuPlain, 38.0f);
        // The label component gets the bare word, such as "Music", while the button's first text
        // is "Music: On"; the state is thus kept apart from the name.
        button.object().add<kit::ToggleLabel>().name = label;
        ui::bindClick(button, engine::Ref<Gm_Maneger>(gm), method);
        return button.object();
    };
    Object& music = toggle(names::kMusic, "Music", &Gm_Maneger::musicMuteBtnClick);
    Object& sound = toggle(names::kSound, "Sound", &Gm_Maneger::soundMuteBtnClick);
    Object& vibrate = toggle(names::kVibrate, "Vibration", &Gm_Maneger::vibratorBtnClick);
    return {music, sound, vibrate};
}

// The maintenance buttons of the developer's menu.
void buildDevButtons(Object& canvas, NuovoLevelManager& menu) {
    // The row's centre is 170 below that of the settings row. Half-heights of 50 and 45 leave 75
    // between the buttons, enough for the padding of both bands.
    auto& row = bandRow(canvas, "DevMenu", {540.0f, 160.0f}, 90.0f, 20.0f);
    const Color face{0.95f, 0.45f, 0.45f, 1.0f};
    // menuSummary reports the developer's menu as present when it finds an object with this
    // button's name, so the two uses must keep the same constant.
    bind(menuButton(row.object(), names::kLevelLock, "Lock levels", kit::sized({300.0f, 90.0f}),
                    face, 36.0f),
         menu, &NuovoLevelManager::LevelLock);
    bind(menuButton(row.object(), names::kResetWallet, "Empty wallet", kit::sized({300.0f, 90.0f}),
                    face, 36.0f),
         menu, &NuovoLevelManager::ResetWallet);
    bind(menuButton(row.object(), names::kAddTenCoins, "+10 coins", kit::sized({300.0f, 90.0f}),
                    face, 36.0f),
         menu, &NuovoLevelManager::addTenCoins);
}

// The menu song's player, unless the start-up scene's is kept (it keeps itself across loads);
// true when a kept one is playing, so that the menu lets it play on.
bool menuMusic(Engine& e) {
    // A kept player is reused even when it is silent or has no source; the result is then false,
    // but no second player is made.
    if (BackgroundMusic* kept = BackgroundMusic::instance()) {
        const auto& entry = kept->_backgroundMusic;
        const auto* player = entry ? entry->Source.get() : nullptr;
        return player != nullptr && player->isPlaying();
    }
    // The new player gets its song by name from the standard sounds. If no entry matches, its song
    // stays as constructed; if several do, the last one wins. Nothing is started here, hence the
    // false below.
    Object& holder = e.create("back_ground_music");
    auto& music = holder.add<BackgroundMusic>();
    for (const Sound& sound : standardSounds()) {
        if (sound.name == "game_song") {
            music._backgroundMusic = sound;
        }
    }
    return false;
}

}  // namespace

void buildMenu(Engine& e, const MenuOptions& options) {
    e.camera().background = {0.04f, 0.04f, 0.08f, 1.0f};
    const bool songPlaying = menuMusic(e);
    e.create("sound_manager").add<AudioManeger>().sounds = standardSounds();

    // The picture has a canvas of its own, behind the world, apart from the controls' canvas. Its
    // tint darkens it so that text and buttons stay readable.
    Object& backdrop = kit::canvas(e, "Backdrop", 0, ui::RenderMode::BehindWorld);
    kit::image(backdrop, "Img 1", "backgrounds/sfondo", kit::fill(), {0.55f, 0.55f, 0.65f, 1.0f});

    Object& gmObject = e.create("gm_maneger");
    // The object carries the same word as name and as tag, so a lookup by either one finds it.
    gmObject.tag("gm_maneger");
    auto& gm = gmObject.add<Gm_Maneger>();
    // True only if a kept player was already playing; a player made by this build gives false.
    gm.fromIntroSong = songPlaying;

    // The menu's purchase component, on the object the shop panels take as their IAP: the
    // purchases made from this scene reach its PurchaseCompleted subscriber.
    Object& iap = e.create("IAP");
    iap.add<Purchase>();

    // Positions on this canvas are centres measured from the lower left corner: the top bar,
    // centred at 1840 and 160 high, spans 1760 to 1920.
    Object& canvas = kit::canvas(e, "Canvas", 10);
    Object& managerObject = e.create("level_manager");
    auto& menu = managerObject.add<NuovoLevelManager>();

    // The top bar: the wallet on the left, the game services on the right.
    kit::image(canvas, "TopBar", "", kit::fromCorner({540.0f, 1840.0f}, {1080.0f, 160.0f}), kBand);
    kit::image(canvas, "CoinIcon", "rewards/moneta",
               kit::fromCorner({80.0f, 1840.0f}, {80.0f, 90.0f}));
    // One text object serves gm, menu and both product panels, so it has to exist before
    // buildPanels runs. It spans 140 to 480 across, clear of the coin that ends at 120.
    ui::Text& wallet =
        kit::text(canvas, "wallet_txt", "0", kit::fromCorner({310.0f, 1840.0f}, {340.0f, 80.0f}),
                  {.size = 64.0f, .align = ui::TextAlign::Left, .color = kText});
    UIController& services = leaderboardController(e);
    ui::bindClick(
        menuButton(canvas, names::kLeaderboard, "Ranking",
                   kit::fromCorner({760.0f, 1840.0f}, {200.0f, 90.0f}), kMenuPlain, 38.0f),
        engine::Ref<UIController>(services), &UIController::OnButtonShowLeaderboard);
    ui::bindClick(
        menuButton(canvas, names::kAchievements, "Awards",
                   kit::fromCorner({975.0f, 1840.0f}, {190.0f, 90.0f}), kMenuPlain, 38.0f),
        engine::Ref<UIController>(services), &UIController::OnButtonShowAchievements);

    kit::text(canvas, "Title", "MELORIX", kit::fromCorner({540.0f, 1620.0f}, {900.0f, 170.0f}),
              {.size = 130.0f, .color = kText});
    kit::text(canvas, "Subtitle", "Choose a level",
              kit::fromCorner({540.0f, 1505.0f}, {900.0f, 60.0f}),
              {.size = 44.0f, .color = kQuiet});

    // The grid starts empty; the controller receives it as ParentPanel along with the button
    // template. menuSummary counts every child as a level button, so nothing else should be placed
    // in it.
    ui::LayoutGroup& grid =
        kit::grid(canvas, "ParentPanel", kit::fromCorner({540.0f, 1050.0f}, {1000.0f, 620.0f}),
                  kLevelCell, 2, {.spacing = 30.0f, .align = ui::ChildAlignment::MiddleCenter});

    auto& store = bandRow(canvas, "StoreRow", {540.0f, 560.0f}, 130.0f, 40.0f);
    bind(menuButton(store.object(), names::kShop, "Shop", kit::sized({420.0f, 130.0f}), kMenuAccent,
                    52.0f),
         menu, &NuovoLevelManager::btnPurchase_Click);
    bind(menuButton(store.object(), names::kCoins, "Free coins", kit::sized({420.0f, 130.0f}),
                    kMenuAccent, 52.0f),
         menu, &NuovoLevelManager::btnCoins_Click);

    const Toggles toggles = buildToggles(canvas, gm);
    if (options.devMenu)
        buildDevButtons(canvas, menu);
    // Between the store row and the settings row.
    ui::Button& openOptions = optionsButton(canvas, {540.0f, 440.0f});
    // The quit panel's button binds to gm and the others to menu, so both controllers have to
    // exist by now, as do the purchase object and the wallet text.
    const Panels panels = buildPanels(canvas, menu, gm, gmObject, engine::Ref<Object>(iap),
                                      engine::Ref<Object>(wallet.object()));
    buildOptionsPanel(canvas, openOptions);

    // The controllers were added before their panels because the buttons bind to them, so these
    // fields are empty until this point. Controller code that runs while the component is being
    // added cannot rely on them.
    menu.AreYouSureYouWantBuyPanel = engine::Ref<Object>(panels.buy.root);
    menu.DailyRewardPanel = engine::Ref<Object>(panels.daily.root);
    menu.PurchasePanel = engine::Ref<Object>(panels.shop.root);
    menu.SpecialOfferPanel = engine::Ref<Object>(panels.offer.root);
    menu.NoMoneyPanel = engine::Ref<Object>(panels.noMoney.root);
    menu.NoNetworkPanel = engine::Ref<Object>(panels.noNetwork.root);
    menu.wallet_txt = engine::Ref<Object>(wallet.object());
    menu.gm_manager = engine::Ref<Object>(gmObject);
    // Only the recipe is handed over; buildMenu makes no level button itself.
    menu.buttonTemplate = levelButtonTemplate();
    menu.ParentPanel = engine::Ref<Object>(grid.object());

    gm.wallet_txt = engine::Ref<Object>(wallet.object());
    gm.music_btn = engine::Ref<Object>(toggles.music);
    gm.sound_btn = engine::Ref<Object>(toggles.sound);
    gm.vibrator_btn = engine::Ref<Object>(toggles.vibrate);
    gm.SurePanelQuit = engine::Ref<Object>(panels.quit.root);
}

// The options are captured by copy, so each load of the scene builds with the same choice, even
// after the caller's own object is gone.
void registerMenu(Engine& engine, MenuOptions options) {
    engine.registerScene(kMenuScene, "Levels", [options](Engine& e) { buildMenu(e, options); });
}

// Returns an empty list when the scene has no menu controller, which sets "not in the menu" apart
// from a menu whose values are all zero.
std::vector<std::pair<std::string, std::int64_t>> menuSummary(const Engine& engine) {
    const auto* menu = engine.findObjectOfType<NuovoLevelManager>(true);
    if (menu == nullptr)
        return {};
    std::int64_t wallet = 0;
    try {
        // A failed read leaves the wallet at 0 and the rest of the summary still comes out, so 0
        // can mean an empty wallet or an unreadable one.
        wallet = Savings::Wallet();
    } catch (const std::exception&) {
    }
    std::int64_t buttons = 0;
    std::int64_t locked = 0;
    if (const Object* grid = menu->ParentPanel.get()) {
        for (const auto& child : grid->children()) {
            // A child asked to be destroyed can still be in the list; counting it would add old
            // buttons to the new ones after a rebuild of the grid.
            if (child->destroyRequested())
                continue;
            ++buttons;
            // A child without a "Price" object still counts as a button, but not as a locked
            // level.
            if (const Object* price = child->findChild("Price"); price && price->activeSelf())
                ++locked;
        }
    }
    // Reads the panel's own switch, not that of its parents. A reference that is unset or whose
    // object is gone gives 0, the same as a closed panel.
    const auto shown = [](const engine::Ref<Object>& panel) -> std::int64_t {
        const Object* target = panel.get();
        return target != nullptr && target->activeSelf() ? 1 : 0;
    };
    const auto* gm = engine.findObjectOfType<Gm_Maneger>(true);
    // With no level selected the ID is given as 0, and without gm the quit panel is given as
    // closed, so the list has the same names in the same order whenever a menu exists.
    return {{"wallet", wallet},
            {"levelButtons", buttons},
            {"lockedLevels", locked},
            {"selectedLevel", menu->selectedLevel ? menu->selectedLevel->ID : 0},
            {"devMenu", engine.find(names::kLevelLock) != nullptr ? 1 : 0},
            {"buyPanel", shown(menu->AreYouSureYouWantBuyPanel)},
            {"noMoneyPanel", shown(menu->NoMoneyPanel)},
            {"shopPanel", shown(menu->PurchasePanel)},
            {"specialOfferPanel", shown(menu->SpecialOfferPanel)},
            {"dailyPanel", shown(menu->DailyRewardPanel)},
            {"noNetworkPanel", shown(menu->NoNetworkPanel)},
            {"quitPanel", gm != nullptr ? shown(gm->SurePanelQuit) : 0}};
}

}  // namespace melorix::scenes
