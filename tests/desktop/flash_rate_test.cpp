// Nothing large flashes more than three times a second: Metal played by the perfect player,
// from its start through a step change, drawn every second frame with no display and measured
// by the flash meter, with the win bursts played far more often than any game plays them.

#include <gtest/gtest.h>

#include <memory>

#include "../app/level_session.h"
#include "engine/flash_meter.h"
#include "engine/sdl/offscreen.h"
#include "engine/sdl/picture_luminance.h"
#include "engine/sdl/session.h"
#include "game/gameplay/dialog.h"

namespace {

namespace sdl = engine::sdl;

// A quarter of the window each way: the meter counts shares of fields, not pixels.
constexpr int kWidth = 135;
constexpr int kHeight = 240;
constexpr int kMetal = 9;

TEST(FlashRate, MetalWithThePerfectPlayerFlashesAtMostThreeTimesASecond) {
    levelsession::Session s(kMetal, 1);
    // Past the start and guide dialogs, which the bot opens and closes at a machine's pace: the
    // run is going and two seconds into play.
    ASSERT_TRUE(s.playUntil(
        [&] { return s.gm() != nullptr && s.gm()->gm_runing && !s.gm()->isDialogViewed; },
        levelsession::kMinute));
    s.playUntil([] { return false; }, 120);
    ASSERT_TRUE(s.gm()->gm_runing);
    const sdl::OffscreenSession session;
    sdl::OffscreenRenderBackend renderer(kWidth, kHeight);
    engine::FlashMeterSettings settings;
    settings.framesPerSecond = 30;  // a picture every second frame
    engine::FlashMeter meter(kWidth, kHeight, settings);
    const auto draw = [&] {
        renderer.render(s.engine);
        const auto picture = sdl::luminanceOf(*renderer.surface());
        ASSERT_TRUE(picture.has_value());
        ASSERT_TRUE(meter.add(picture->luminance));
    };
    // Through the first step change and two seconds past it.
    std::int64_t after = -1;
    for (std::int64_t frame = 0; frame < 2 * levelsession::kMinute && after != 0; ++frame) {
        s.playUntil([] { return false; }, 1);
        if (frame % 2 == 0)
            draw();
        if (after < 0 && s.gm()->curent_step >= 2)
            after = 120;
        if (after > 0)
            --after;
    }
    ASSERT_EQ(after, 0) << "the series reaches a step change";
    ASSERT_TRUE(s.gm()->gm_runing) << "the perfect player is still playing";
    // The win bursts every half second for three seconds.
    auto* vfx = s.engine.findObjectOfType<melorix::VfxManeger>(true);
    ASSERT_NE(vfx, nullptr);
    for (int frame = 0; frame < 180; ++frame) {
        if (frame % 30 == 0)
            vfx->plyWinVfx();
        s.playUntil([] { return false; }, 1);
        if (frame % 2 == 0)
            draw();
    }
    const engine::FlashReport r = meter.report();
    EXPECT_LE(r.mostInOneSecond, 3)
        << "flashes completed at pictures " << testing::PrintToString(r.flashFrames);
}

}  // namespace
