// The shop in the real window on the window tests' Xvfb: the menu's shop panel with its product
// buttons, and the store's confirmation over it once a pack is chosen, holding the input. The
// screenshots stay in the build tree to be looked at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/game_process.h"
#include "support/pictures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::gameEnvironment;
using testsupport::run;
using testsupport::summaryOf;

fs::path screenshotFolder() {
    const fs::path folder = fs::path(MELORIX_BINARY).parent_path().parent_path() / "screenshots";
    fs::create_directories(folder);
    return folder;
}

// Shares of the picture's pixels that are dark and that are bright.
struct Light {
    double dark = 0;
    double bright = 0;
};

Light lightOf(const fs::path& shot) {
    const testsupport::Picture picture = testsupport::loadPicture(shot);
    if (picture == nullptr)
        return {};
    int dark = 0;
    int bright = 0;
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const Uint8* p = testsupport::pixelAt(*picture, x, y);
            const int high = std::max({p[0], p[1], p[2]});
            dark += high < 70 ? 1 : 0;
            bright += high > 200 ? 1 : 0;
        }
    }
    const double all = static_cast<double>(picture->w) * picture->h;
    return {dark / all, bright / all};
}

struct Shot {
    const char* name;
    const char* clicks;
    int shopPanel;
    int inputCaptured;
    double bright;  // the least share of bright pixels: the buttons (the confirmation shades them)
};

class ShopWindow : public ::testing::TestWithParam<Shot> {};

TEST_P(ShopWindow, TheShopAndTheStoresConfirmationShowInTheWindow) {
    if (!testsupport::haveXvfb())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps installs it)";
    testsupport::TempDir dir;
    const fs::path data = dir.path() / "data";
    const std::string env =
        "env " + gameEnvironment(data) + " " + MELORIX_BINARY + " --data-dir " + data.string();
    // Ads off, so that no video or banner is waited for.
    const auto off = run(env + " ads off");
    ASSERT_EQ(off.exitCode, 0) << off.out;

    const fs::path shot = screenshotFolder() / (std::string("shop_") + GetParam().name + ".png");
    fs::remove(shot);
    const auto window =
        run(env + " --scene 1 --frames 160 " + GetParam().clicks + " --screenshot " + shot.string(),
            false);
    ASSERT_EQ(window.exitCode, 0) << window.out;
    const nlohmann::json summary = summaryOf(window.out);
    EXPECT_EQ(summary["scene"], 1) << window.out;
    EXPECT_EQ(summary["shopPanel"], GetParam().shopPanel) << window.out;
    EXPECT_EQ(summary["inputCaptured"], GetParam().inputCaptured) << window.out;
    EXPECT_EQ(summary["wallet"], 0) << "nothing is bought before Buy is pressed";

    // The panel dims the menu behind it, and its buttons (or the confirmation's) are bright.
    const Light light = lightOf(shot);
    EXPECT_GT(light.dark, 0.2) << shot;
    EXPECT_GT(light.bright, GetParam().bright) << shot;
}

INSTANTIATE_TEST_SUITE_P(
    Shop, ShopWindow,
    ::testing::Values(Shot{"panel", "--click-button btnShop@40", 1, 0, 0.01},
                      Shot{"confirmation",
                           "--click-button btnShop@40 --click-button btnPurchase_3@90", 1, 1,
                           0.005}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
