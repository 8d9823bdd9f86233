// Clips and controllers written with the fluent builder: what they play, how tweens on one
// property join up, easing, and the controller's states, triggers and clip ends.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/clip_builder.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"

#include "animator_test_kit.h"

namespace {

using animator_test::Log;
using animator_test::Recorder;
using animator_test::steps;
using engine::Animator;
using engine::Color;
using engine::Ease;
using engine::Engine;
using engine::Object;
using engine::Span;
using engine::Vec2;

// A lose dialog: the panel fades and slides in, its title says "Lose", then the game resumes.
TEST(ClipBuilder, ADialogClipPlaysItsTweensStepsAndEvents) {
    Engine e;
    Log log;
    Object& dialog = e.create("dialog");
    Object& panel = e.create("panel", &dialog);
    panel.add<engine::ui::Image>();
    Object& title = e.create("title", &panel);
    title.add<engine::ui::Text>();
    // Hidden beforehand, so that only the clip's step at 0.25 s can show it. The path
    // "panel/title" therefore has to find an inactive object too.
    title.setActive(false);
    dialog.add<Recorder>(log, std::vector<std::string>{"resumeGame"});
    dialog.add<Animator>(
        engine::controller().state("show", engine::clip("view lose", 0.5f)
                                               .fade("panel", 0, 1)
                                               .move("panel", {0, -100}, {0, 0}, {0, 0.25f})
                                               .active("panel/title", 0.25f, true)
                                               .text("panel/title", 0.25f, "Lose")
                                               .event(0.5f, "resumeGame")));

    // A step is 1/60 s. The fade has no span and so runs over the whole clip: 0.15 / 0.5 = 0.3.
    // The move ends at 0.25 s and is 0.6 of the way: -100 + 60 = -40. The title's steps at 0.25 s
    // are still to come.
    steps(e, 9);  // 0.15 s
    EXPECT_NEAR(panel.get<engine::ui::Image>()->color.a, 0.3f, 1e-4);
    EXPECT_NEAR(panel.localPosition().y, -40, 1e-3);
    EXPECT_FALSE(title.activeSelf());
    EXPECT_TRUE(log.empty());

    // 34 frames in all, about 0.57 s. The clip does not loop, so the last values stay and the
    // event at its very end has fired once.
    steps(e, 25);  // past 0.5 s: the end, held
    EXPECT_NEAR(panel.get<engine::ui::Image>()->color.a, 1, 1e-4);
    EXPECT_EQ(panel.localPosition(), Vec2{});
    EXPECT_TRUE(title.activeSelf());
    EXPECT_EQ(title.get<engine::ui::Text>()->text, "Lose");
    EXPECT_EQ(log, Log{"resumeGame"});
}

// Fades in over the first fifth and out over the last: one track, so neither hides the other.
TEST(ClipBuilder, TweensOfOnePropertyOnOnePathJoinIntoOneTrack) {
    Engine e;
    Object& o = e.create("o");
    auto& sprite = e.create("glow", &o).add<engine::SpriteRenderer>();
    const auto clip = engine::clip("flash", 1)
                          .fade("glow", 0, 1, {0, 0.2f})
                          .fade("glow", 1, 0, {0.8f, 1})
                          .build();
    ASSERT_EQ(clip->tracks.size(), 1u);
    // 0.1 s is halfway through the fade in and 0.9 s halfway through the fade out, hence 0.5 at
    // both. 0.5 s falls in the gap between the tweens, where the 1 that ends the first and begins
    // the second is kept.
    const struct {
        float time, alpha;
    } cases[] = {{0, 0}, {0.1f, 0.5f}, {0.5f, 1}, {0.9f, 0.5f}, {1, 0}};
    for (const auto& c : cases) {
        // Sets the clip's values for one moment directly on the objects below o, with no animator
        // and no frame stepped.
        engine::applyClip(*clip, o, c.time);
        EXPECT_NEAR(sprite.color.a, c.alpha, 1e-4) << "at " << c.time;
    }
}

struct EaseCase {
    std::string name;
    Ease ease;
    float atQuarter, atHalf;  // of the way from 0 to 1
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EaseCase; without it a failure prints the struct's raw bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

class Easing : public testing::TestWithParam<EaseCase> {};

// An ease holds for the tweens that follow it until the next ease call. The move gets the curve
// under test and the rotation gets Linear, so the angle must equal the time whatever the curve is.
// The empty path means the animated object itself.
TEST_P(Easing, ShapesTheTweensAddedAfterIt) {
    Engine e;
    Object& o = e.create("o");
    const auto clip = engine::clip("slide", 1)
                          .ease(GetParam().ease)
                          .move("", {0, 0}, {1, 0})
                          .ease(Ease::Linear)
                          .rotate("", 0, 1)
                          .build();
    // The two end points are the same for each curve: easing may bend the way, but not where a
    // tween starts or ends.
    for (const auto& [time, expected] :
         {std::pair{0.0f, 0.0f}, std::pair{0.25f, GetParam().atQuarter},
          std::pair{0.5f, GetParam().atHalf}, std::pair{1.0f, 1.0f}}) {
        engine::applyClip(*clip, o, time);
        EXPECT_NEAR(o.localPosition().x, expected, 1e-4) << "at " << time;
        EXPECT_NEAR(o.localRotation(), time, 1e-4) << "at " << time;
    }
}

// The numbers follow from the curves at t = 0.25 and 0.5. In is t², 0.0625 and 0.25; Out is 1 - (1
// - t)², 1 - 0.5625 = 0.4375 and 0.75; InOut is 2t² up to the middle, 0.125 and 0.5; OutCubic is 1
// - (1 - t)³, 1 - 0.421875 = 0.578125 and 0.875.
INSTANTIATE_TEST_SUITE_P(Animator, Easing,
                         testing::Values(EaseCase{"Linear", Ease::Linear, 0.25f, 0.5f},
                                         EaseCase{"In", Ease::In, 0.0625f, 0.25f},
                                         EaseCase{"Out", Ease::Out, 0.4375f, 0.75f},
                                         EaseCase{"InOut", Ease::InOut, 0.125f, 0.5f},
                                         EaseCase{"OutCubic", Ease::OutCubic, 0.578125f, 0.875f}),
                         [](const auto& test) { return test.param.name; });

// The ring's turns: presses from any state, a pause state reached only from "idle", and each
// turn ending back in "idle".
TEST(ControllerBuilder, StatesTriggersAndClipEndsPlayAsWritten) {
    Engine e;
    Object& ring = e.create("ring");
    auto& animator = ring.add<Animator>(
        engine::controller()
            .state("idle")
            .state("right", engine::clip("turn right", 0.1f).ease(Ease::Out).turnBy("", -90))
            .then("idle")
            .state("left", engine::clip("turn left", 0.1f).ease(Ease::Out).turnBy("", 90))
            .then("idle")
            .state("paused", nullptr, 0)
            .onAny("R90", "right")
            .onAny("L90", "left")
            .on("pause", "idle", "paused")
            .startIn("idle"));
    ASSERT_EQ(animator.currentState(), "idle");

    // Eight frames are 0.13 s, longer than a 0.1 s turn, so each press finds the ring back in
    // "idle". turnBy adds to the angle the ring has on entry: -90 - 90 + 90 - 90 = -180.
    for (const char* press : {"R90", "R90", "L90", "R90"}) {
        animator.setTrigger(press);
        steps(e, 8);
    }
    EXPECT_NEAR(ring.localRotation(), -180, 1e-3);
    EXPECT_EQ(animator.currentState(), "idle");

    // Both triggers are set before the same update. The turn is taken first, and "right" has no
    // way to "paused", so "pause" has to stay pending through the whole turn.
    animator.setTrigger("R90");
    animator.setTrigger("pause");  // taken from "idle" only: once the turn has ended
    // Long enough for the turn to end, for "idle" to be entered and for the waiting "pause" to be
    // taken. The full turn was played: -180 - 90 = -270, not wrapped into one circle.
    steps(e, 8);
    EXPECT_EQ(animator.currentState(), "paused");
    EXPECT_NEAR(ring.localRotation(), -270, 1e-3);
}

TEST(ControllerBuilder, LayersEachStartInTheirOwnFirstState) {
    Engine e;
    Object& o = e.create("o");
    // Calls after layer() describe that layer, so startIn("y") leaves the first one alone. That
    // layer has no startIn and begins in its first state, "a"; the overlay begins in "y" although
    // "x" is listed before it.
    auto& animator = o.add<Animator>(engine::controller()
                                         .state("a")
                                         .layer("overlay")
                                         .state("x")
                                         .state("y")
                                         .startIn("y")
                                         .on("go", "y", "x")
                                         .triggers(engine::TriggerPolicy::DropUntaken));
    ASSERT_EQ(animator.layerCount(), 2u);
    EXPECT_EQ(animator.currentState(0), "a");
    EXPECT_EQ(animator.currentState(1), "y");
    animator.setTrigger("go");
    // No transition names this trigger. Under DropUntaken it is gone after one update, where the
    // "pause" of the test above went on waiting.
    animator.setTrigger("nobody");
    e.step();
    EXPECT_EQ(animator.currentState(1), "x");
    EXPECT_FALSE(animator.triggerPending("nobody"));
    // The step that takes the trigger leaves the new state at its very start.
    EXPECT_DOUBLE_EQ(animator.stateTime(1), 0);
}

}  // namespace
