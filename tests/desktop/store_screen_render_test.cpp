// The desktop store's confirmation as it is drawn: the shaded game under it, the question and
// the two buttons. The picture stays in the build tree (screenshots/store_confirmation.png) to
// be looked at.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/sdl/offscreen.h"
#include "platform/local/local_store.h"
#include "platform/local/store_screen.h"
#include "platform/services.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// A picture's pixel, from its top-left corner.
Rgb pixelAt(const fs::path& file, int x, int y) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (loaded == nullptr)
        return {-1, -1, -1};
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto* p = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
    const Rgb rgb{p[0], p[1], p[2]};
    SDL_FreeSurface(picture);
    return rgb;
}

class Listener final : public platform::StoreListener {
  public:
    void OnInitialized() override {}
    void OnInitializeFailed(platform::InitializationFailureReason) override {}
    platform::ProcessingResult ProcessPurchase(const platform::PurchaseEvent&) override {
        return platform::ProcessingResult::Complete;
    }
    void OnPurchaseFailed(const platform::StoreProduct&, platform::PurchaseFailureReason) override {
    }
};

TEST(StoreScreenRender, TheConfirmationShadesTheGameAndShowsBothButtons) {
    const engine::sdl::OffscreenSession session;
    testsupport::TempDir dir;
    engine::Engine e;
    e.registerScene(0, "white", [](engine::Engine& engine) {
        engine.camera().background = {1, 1, 1, 1};
    });
    e.start(0);
    e.renderBackend(std::make_shared<engine::sdl::OffscreenRenderBackend>(540, 960));
    platform::Services services;
    services.engine = &e;
    const platform::ScopedServices bound(services);

    std::deque<std::function<void()>> posted;
    platform::local::LocalStoreOptions options;
    options.dataDir = dir.path();
    options.price = [](std::string_view) { return std::optional<double>(2.45); };
    options.title = [](std::string_view) { return std::string("Bag of coins"); };
    options.post = [&posted](std::function<void()> work) { posted.push_back(std::move(work)); };
    platform::local::LocalStore store(std::move(options));
    auto listener = std::make_shared<Listener>();
    store.initialize({{"coins_500", platform::StoreProductType::Consumable}}, listener);
    while (!posted.empty()) {
        auto next = std::move(posted.front());
        posted.pop_front();
        next();
    }
    store.initiatePurchase("coins_500");
    e.step();
    ASSERT_TRUE(store.confirmationOpen());

    const fs::path folder = fs::path(MELORIX_BINARY).parent_path().parent_path() / "screenshots";
    fs::create_directories(folder);
    const fs::path shot = folder / "store_confirmation.png";
    ASSERT_TRUE(e.captureScreen(shot));

    // The picture is half the canvas each way; canvas y grows upwards, the picture's downwards.
    auto at = [&shot](int canvasX, int canvasY) {
        return pixelAt(shot, canvasX / 2, 959 - canvasY / 2);
    };
    const Rgb corner = at(20, 20);  // the white game, under the shade
    EXPECT_LT(corner.r, 160);
    EXPECT_EQ(corner.r, corner.g);
    const Rgb buy = at(600, 770);  // inside the Buy button, away from its label
    EXPECT_GT(buy.g, buy.r + 50);
    const Rgb cancel = at(170, 770);  // inside the Cancel button
    EXPECT_LT(std::abs(cancel.r - cancel.g), 20);
    EXPECT_GT(cancel.b, 60);
    EXPECT_LT(cancel.b, 160);
}

}  // namespace
