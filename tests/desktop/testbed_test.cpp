// The testbed scene driven headless: scripted clicks reach the counting button and not the
// disabled one, the bodies meet the sensor and the animator's events change the text.

#include "scenes/testbed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/runner.h"
#include "engine/animator.h"
#include "engine/headless/audio_recorder.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace {

using app::ScriptedClick;

// The tests check how scripted clicks are parsed, then run the testbed scene and read the outcome
// from its report, its named objects or recorded sound. Scripted clicks go through runHeadless,
// which runs the frames itself and returns a summary. The other tests start the scene themselves,
// inject keys just before a step and watch the objects between steps. Every run makes a new Engine
// and registers the testbed on it before the scene is started, so no counts or turns carry over
// from one case to the next.
TEST(ScriptedClick, ParsesNameAtFrame) {
    struct Case {
        const char* text;
        std::optional<ScriptedClick> expected;
    };
    // The name ends at the last @, so "a@b@7" is button "a@b" in frame 7. An empty name, a missing
    // number, frame 0 and characters after the number are all refused; frames count from 1.
    const Case cases[] = {
        {"ClickButton@12", ScriptedClick{"ClickButton", 12}},
        {"continue btn@3", ScriptedClick{"continue btn", 3}},
        {"a@b@7", ScriptedClick{"a@b", 7}},
        {"ClickButton", std::nullopt},
        {"@5", std::nullopt},
        {"ClickButton@", std::nullopt},
        {"ClickButton@0", std::nullopt},
        {"ClickButton@5x", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = app::parseScriptedClick(c.text);
        // Stops on a mismatch, so inside the branch below both optionals hold a value and can be
        // read.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->button, c.expected->button) << c.text;
            EXPECT_EQ(got->frame, c.expected->frame) << c.text;
        }
    }
}

TEST(Testbed, CountsClicksContactsAndAnimationEvents) {
    struct Case {
        const char* name;
        std::vector<ScriptedClick> clicks;
        int expectedClicks;
    };
    // The disabled button's click expects 0 and no missed click: the button exists, so the script
    // is valid, but nothing is counted.
    const Case cases[] = {
        {"no click", {}, 0},
        {"two clicks", {{"ClickButton", 10}, {"ClickButton", 50}}, 2},
        {"the disabled button swallows its click", {{"DisabledButton", 10}}, 0},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        melorix::scenes::registerTestbed(e);
        const auto summary = app::runHeadless(e,
                                              {.headless = true,
                                               .scene = melorix::scenes::kTestbedScene,
                                               .frames = 120,
                                               .seed = 1,
                                               .dataDir = {}},
                                              c.clicks);
        // Read from the engine after the run, so the engine has to outlive runHeadless.
        const auto report = melorix::scenes::testbedReport(e);
        ASSERT_TRUE(report) << c.name;
        EXPECT_EQ(report->clicks, c.expectedClicks) << c.name;
        EXPECT_GE(report->contacts, 2) << c.name << ": both bodies reach the sensor";
        EXPECT_EQ(report->animationEvents, 3) << c.name << ": at 0 s, 1 s and 2 s";
        // The same count must also reach the JSON summary, which is searched as text for the key
        // and its number.
        EXPECT_NE(summary.toJson().find("\"clicks\":" + std::to_string(c.expectedClicks)),
                  std::string::npos)
            << c.name;
        // The label is expected as the button's first child; neither the button nor the child is
        // checked for null here.
        const auto* label = e.find("ClickButton")->child(0).get<engine::ui::Text>();
        EXPECT_EQ(label->text, "Clicks: " + std::to_string(c.expectedClicks)) << c.name;
        // With a start position of 0, rfind can match only at the very beginning, so a result of 0
        // means the text starts with this prefix.
        EXPECT_EQ(
            e.find("AnimatorText")->get<engine::ui::Text>()->text.rfind("Animator event: ", 0), 0u)
            << c.name;
    }
}

// A scripted click whose button is not there is a broken script: the run stops before its
// frame, having done the clicks before it.
TEST(Testbed, AClickWithNoSuchButtonStopsTheRunBeforeItsFrame) {
    engine::Engine e;
    melorix::scenes::registerTestbed(e);
    // Frame 10 clicks, frame 30 finds no button and ends the run, and the click for frame 50 is
    // never reached. That leaves one click and 29 finished frames.
    const auto summary =
        app::runHeadless(e,
                         {.headless = true,
                          .scene = melorix::scenes::kTestbedScene,
                          .frames = 120,
                          .seed = 1,
                          .dataDir = {}},
                         {{"ClickButton", 10}, {"NoSuchButton", 30}, {"ClickButton", 50}});
    ASSERT_TRUE(summary.missedClick.has_value());
    EXPECT_EQ(summary.missedClick->button, "NoSuchButton");
    EXPECT_EQ(summary.missedClick->frame, 30);
    EXPECT_EQ(summary.frames, 29);
    EXPECT_EQ(melorix::scenes::testbedReport(e)->clicks, 1);
}

// Left turns the ring a quarter turn counter-clockwise (+90), Right clockwise (-90); the turns
// are relative clips on the ring's parent, so they add up, and a press during a turn is kept.
TEST(Testbed, ArrowPressesTurnTheRingByQuarterTurnsThatAddUp) {
    using engine::Key;
    struct Case {
        const char* name;
        std::vector<std::pair<int, Key>> presses;  // frame, key
        float expected;
        const char* lastKey;
    };
    // Expected angles are plain sums and are not wrapped: three rights give 3 × -90 = -270, not
    // 90. In the overlapping case the second press comes two frames after the first and must still
    // add its full turn, giving -180.
    const Case cases[] = {
        {"three rights", {{5, Key::Right}, {30, Key::Right}, {55, Key::Right}}, -270.0f, "Right"},
        {"one left", {{5, Key::Left}}, 90.0f, "Left"},
        {"left then right", {{5, Key::Left}, {30, Key::Right}}, 0.0f, "Right"},
        {"a press during a turn turns again", {{5, Key::Right}, {7, Key::Right}}, -180.0f, "Right"},
        {"other keys do not turn", {{5, Key::Up}, {30, Key::B}}, 0.0f, "B"},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        melorix::scenes::registerTestbed(e);
        e.start(melorix::scenes::kTestbedScene);
        const engine::Object* ring = e.find("Ring");
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(ring->parent(), nullptr) << "the ring turns with its parent";
        // Taken before the first step, to show later that the ring's own rotation was left alone
        // and only its parent turned.
        const float ringOwn = ring->localRotation();
        // The latest press is in frame 55, which leaves 45 frames for its turn to finish before
        // the angle is read.
        for (int frame = 1; frame <= 100; ++frame) {
            for (const auto& [at, key] : c.presses) {
                if (at == frame) {
                    engine::FrameInput input;
                    // The key is injected for a single frame, so each entry is one press and not a
                    // held key.
                    input.keysDown = {key};
                    e.input().inject(input);
                }
            }
            e.step();
        }
        EXPECT_NEAR(ring->parent()->localRotation(), c.expected, 1e-3f) << c.name;
        EXPECT_FLOAT_EQ(ring->localRotation(), ringOwn) << c.name << ": only the parent turns";
        // The text names the last key pressed even when that key turns nothing, as B in the last
        // case.
        EXPECT_NE(e.find("KeyText")->get<engine::ui::Text>()->text.find(c.lastKey),
                  std::string::npos)
            << c.name;
    }
}

// The note on the world-space canvas falls, bounces off its floor again and again and stays on
// its canvas.
TEST(Testbed, TheNoteBouncesOnItsWorldCanvas) {
    engine::Engine e;
    melorix::scenes::registerTestbed(e);
    e.start(melorix::scenes::kTestbedScene);
    const engine::Object* note = e.find("BouncingNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(engine::ui::renderModeOf(*note), engine::ui::RenderMode::WorldSpace);
    ASSERT_NE(note->get<engine::Rigidbody2D>(), nullptr);
    ASSERT_NE(note->get<engine::ui::Image>(), nullptr);
    const engine::Object* canvas = note->parent();
    // This rect is relative to the canvas, so the limits below add the canvas's world position.
    // With y = -1, height = 2 and a centre at 3, the floor is at 2 and the top at 4. No scale is
    // applied, so the sums hold for a canvas of world scale 1.
    const engine::ui::Rect area = canvas->get<engine::ui::Canvas>()->rect();
    const engine::Vec2 centre = canvas->worldPosition();

    float lowest = note->worldPosition().y;
    float highest = lowest;
    int bounces = 0;
    float previousY = lowest;
    bool falling = false;
    for (int frame = 0; frame < 300; ++frame) {
        e.step();
        const float y = note->worldPosition().y;
        // Counts the first rising frame after a falling one. For heights 1.0, 0.8, 0.6, 0.7, 0.9
        // that is only the step to 0.7, because falling is then cleared and the rest of the rise
        // adds nothing.
        if (falling && y > previousY)
            ++bounces;
        falling = y < previousY;
        previousY = y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        // Checked in every frame, so a sideways drift is caught even if the note comes back.
        EXPECT_NEAR(note->worldPosition().x, centre.x, 1e-3f) << "frame " << frame;
    }
    EXPECT_GE(bounces, 2) << "it comes up again after each fall";
    EXPECT_GT(highest - lowest, 0.3f) << "visibly moving";
    // Compares the note's position, not its lower edge, with 0.05 of slack for the physics.
    EXPECT_GE(lowest, centre.y + area.y - 0.05f) << "never through its floor";
    EXPECT_LE(highest, centre.y + area.y + area.height + 0.05f) << "never off the top";
}

// The testbed plays generated sound: its music loop from the start, and an effect on each press
// of B (not on the bursts that come by themselves).
TEST(Testbed, LoopsItsMusicAndPlaysAnEffectOnB) {
    engine::Engine e;
    // The test keeps its own shared pointer, so the entries can be read after the engine has been
    // given the recorder.
    auto recorder = std::make_shared<engine::headless::AudioRecorder>();
    // Set before the scene starts, or the music's Play could be missed.
    e.audioBackend(recorder);
    melorix::scenes::registerTestbed(e);
    e.start(melorix::scenes::kTestbedScene);
    for (int frame = 1; frame <= 200; ++frame) {
        // Two presses 100 frames apart; the frames around them give the scene's own bursts time to
        // happen, and those must add no Play.
        if (frame == 20 || frame == 120) {
            engine::FrameInput input;
            input.keysDown = {engine::Key::B};
            e.input().inject(input);
        }
        e.step();
    }
    std::vector<std::pair<std::string, bool>> plays;
    for (const auto& entry : recorder->entries(engine::headless::AudioAction::Play))
        plays.emplace_back(entry.clip, entry.loop);
    // The whole list is compared, order included: the looping music first, then one effect that
    // does not loop for each press. A sound too many fails as surely as a missing one.
    EXPECT_EQ(plays, (std::vector<std::pair<std::string, bool>>{{"musics/game_song", true},
                                                                {"sounds/win_vfx", false},
                                                                {"sounds/win_vfx", false}}));
}

}  // namespace
