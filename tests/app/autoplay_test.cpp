// The autoplay bot's planning, on plain values, and its reading of a small hand-built ring.

#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/run_recorder.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "game/gameplay/ball.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"
#include "scenes/kit/clips.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

constexpr engine::Color kRed{0.9f, 0.1f, 0.1f, 1.0f};
constexpr engine::Color kGreen{0.1f, 0.8f, 0.2f, 1.0f};
constexpr engine::Color kBlue{0.1f, 0.3f, 0.9f, 1.0f};
constexpr float kRadius = 2.0f;
const float kSide = kRadius * 0.8660254f;  // a side lane: the circle at 30° and 150°
const float kTouch30 = 2.4f * 0.8660254f;  // the lane whose ball touches an upper arc at 30°

// Three segments at 90° (red), 210° (green) and 330° (blue), turned 120° a press.
app::RingView threeRing() {
    return {kRadius, {{90.0f, kRed}, {210.0f, kGreen}, {330.0f, kBlue}}, 120.0f};
}

// The same ring with arcs of 80° (wide gaps between them), and with discs of radius 0.35.
app::RingView gappedRing() {
    app::RingView ring = threeRing();
    ring.band = 0.1f;
    for (auto& segment : ring.segments)
        segment.arcDegrees = 80.0f;
    return ring;
}
app::RingView discRing() {
    app::RingView ring = threeRing();
    for (auto& segment : ring.segments)
        segment.discRadius = 0.35f;
    return ring;
}

TEST(AutoplayPlanner, ABallMeetsTheFirstSegmentItsColliderTouches) {
    struct Case {
        const char* what;
        app::RingView ring;
        float lane;
        float extraTurn;
        std::optional<std::size_t> segment;
    };
    const Case cases[] = {
        {"centre lane, top arc", threeRing(), 0.0f, 0.0f, 0},
        {"centre lane, turned once left: blue comes up", threeRing(), 0.0f, 120.0f, 2},
        {"centre lane, turned once right: green comes up", threeRing(), 0.0f, -120.0f, 1},
        // Turned by 30°: arcs about 120°, 240°, 0°; the right lane's 30° is inside 0°'s arc.
        {"right lane on an arc", threeRing(), kSide, 30.0f, 2},
        // A ball first touches an upper arc at the band's outer edge (radius 2 + 0.25) plus its
        // own radius (0.15): on this lane, at 30°, where arcs of whole shares meet.
        {"lane touching where two arcs meet", threeRing(), kTouch30, 0.0f, std::nullopt},
        {"lane touching 3° inside an arc's end", threeRing(), kTouch30, -3.0f, std::nullopt},
        // The side lane touches at 43.8°, well inside the top arc.
        {"side lane on the top arc", threeRing(), kSide, 0.0f, 0},
        // With gaps, 30° is in the gap; the ball goes on to the lower crossing, 330°.
        {"right lane through a gap to the lower right", gappedRing(), kSide, 0.0f, 2},
        {"left lane through a gap to the lower left", gappedRing(), -kSide, 0.0f, 1},
        {"lane outside the ring", threeRing(), kRadius * 1.5f, 0.0f, std::nullopt},
        {"centre lane on the top disc", discRing(), 0.0f, 0.0f, 0},
        // Discs at 120°, 240°, 0°: nothing within reach of x = 0, the ball falls through.
        {"centre lane between discs", discRing(), 0.0f, 30.0f, std::nullopt},
        // Discs at 30°, 150°, 270°: the right lane runs through the disc at 30°.
        {"right lane on a disc", discRing(), kSide, -60.0f, 0},
        // The disc at 330° lies 0.03 off the right lane: a graze might go either way.
        {"right lane grazing a disc", discRing(), kSide + 0.47f, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto met = app::segmentMet(c.ring, c.lane, c.extraTurn, 0.15f);
        ASSERT_EQ(met.has_value(), c.segment.has_value());
        if (met) {
            EXPECT_EQ(met->segment, *c.segment);
        }
    }
}

TEST(AutoplayPlanner, ADiscIsTouchedAboveItsCentreByTheTwoRadii) {
    const auto met = app::segmentMet(discRing(), 0.0f, 0.0f, 0.15f);
    ASSERT_TRUE(met);
    EXPECT_NEAR(met->contactY, kRadius + 0.5f, 1e-4f);
}

TEST(AutoplayPlanner, TurnsTheShortWayToBringTheBallsColourUnderItsLane) {
    const app::PlannerSettings settings;
    struct Case {
        const char* what;
        float lane;
        engine::Color color;
        int presses;
    };
    const Case cases[] = {
        {"already under the centre lane", 0.0f, kRed, 0},
        {"green is one press right of the top", 0.0f, kGreen, -1},
        {"blue is one press left of the top", 0.0f, kBlue, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<app::BallView> balls{{c.lane, 8.0f, 2.0f, c.color}};
        EXPECT_EQ(app::planTurns(threeRing(), balls, settings), c.presses);
    }
    // Through the gaps the right lane's ball meets the lower right arc: blue stays, red turns.
    const auto gapped = [&](engine::Color color) {
        return app::planTurns(gappedRing(), {{kSide, 8.0f, 2.0f, color}}, settings);
    };
    EXPECT_EQ(gapped(kBlue), 0);
    EXPECT_EQ(gapped(kRed), -1);
}

TEST(AutoplayPlanner, HoldsATurnThatWouldSweepAWrongColourIntoABallOnItsWay) {
    app::PlannerSettings settings;
    settings.framesPerTurn = 10.0f;
    // Discs at 30° (red), 150° (green), 270° (blue): the centre lane has none above the centre.
    app::RingView ring = discRing();
    for (auto& segment : ring.segments)
        segment.angle -= 60.0f;
    constexpr engine::Color kYellow{0.9f, 0.9f, 0.1f, 1.0f};
    // Green for the right lane: one press right brings it from 150° to 30°, past the top.
    const app::BallView green{kSide, 6.0f, 2.0f, kGreen};
    EXPECT_EQ(app::planTurns(ring, {green}, settings), -1);
    // A ball falling down the centre lane just above where the passing disc would touch it
    // (2 + 0.5): the turn waits.
    const app::BallView passing{0.0f, 2.7f, 2.0f, kYellow};
    EXPECT_EQ(app::planTurns(ring, {green, passing}, settings), 0);
    // Once it is below, the turn goes.
    const app::BallView below{0.0f, 1.0f, 2.0f, kYellow};
    EXPECT_EQ(app::planTurns(ring, {green, below}, settings), -1);
}

TEST(AutoplayPlanner, ServesTheNearerBallFirstAndTurnsForTheNextOnlyOnceItIsJudged) {
    app::PlannerSettings settings;
    settings.framesPerTurn = 10.0f;
    // Red arrives on the centre lane in about a second; green follows two seconds later.
    const std::vector<app::BallView> balls{{0.0f, 8.0f, 2.0f, kGreen}, {0.0f, 4.0f, 2.0f, kRed}};
    EXPECT_EQ(app::planTurns(threeRing(), balls, settings), 0);
    // With only green in flight the ring turns at once.
    EXPECT_EQ(app::planTurns(threeRing(), {balls.front()}, settings), -1);
}

TEST(AutoplayPlanner, OfTwoEqualWaysTakesTheOneThatAlsoServesTheBallAfter) {
    app::PlannerSettings settings;
    settings.framesPerTurn = 10.0f;
    // A four-ring turned 90° a press: red 90°, green 180°, blue 270°, yellow 0°. Blue comes up
    // with two presses either way; yellow then is one press further left after two lefts, but
    // three presses away after two rights.
    constexpr engine::Color kYellow{0.9f, 0.9f, 0.1f, 1.0f};
    const app::RingView ring{
        kRadius, {{90.0f, kRed}, {180.0f, kGreen}, {270.0f, kBlue}, {0.0f, kYellow}}, 90.0f};
    const auto judgedIn = [](float frames) { return kRadius * 1.125f + 2.0f * frames / 60.0f; };
    const std::vector<app::BallView> balls{{0.0f, judgedIn(25.0f), 2.0f, kBlue},
                                           {0.0f, judgedIn(40.0f), 2.0f, kYellow}};
    EXPECT_EQ(app::planTurns(ring, balls, settings), 2);
    // Alone, blue takes either way.
    EXPECT_EQ(std::abs(app::planTurns(ring, {balls.front()}, settings)), 2);
}

TEST(AutoplayPlanner, NoPressForABallTooCloseToServeWhileTheTurnWouldSweepOverIt) {
    app::PlannerSettings settings;
    settings.framesPerTurn = 10.0f;
    // Blue needs one press left, but the ball is judged in 2 frames, before any turn could
    // end; turning would only sweep the arcs in between over it.
    const std::vector<app::BallView> balls{{0.0f, kRadius * 1.125f + 0.05f, 2.0f, kBlue}};
    EXPECT_EQ(app::planTurns(threeRing(), balls, settings), 0);
    EXPECT_EQ(app::planTurns(threeRing(), {}, settings), 0);
}

// --- the bot on a hand-built scene ---------------------------------------------------------

// A level controller, a ring of three coloured segments under a parent with the turner and
// the rotation controller, and one falling ball. The game components are switched off: the
// fixture plays their part, so the bot's reading and pressing are what is tested.
struct RingFixture {
    engine::Engine engine{1};
    std::string turnName;
    melorix::SceneConfiguration level;
    melorix::Gm_Maneger* gm = nullptr;
    melorix::MainRing_Controler* controller = nullptr;
    engine::Animator* turner = nullptr;
    engine::Object* ring = nullptr;

    // turn: one press's angle, degrees.
    explicit RingFixture(int turn = 120) : turnName(std::to_string(turn)) {
        level.sublevels = {{1, 1, 1, "L" + turnName, "R" + turnName}};
        engine::Object& gmObject = engine.create("gm");
        gmObject.tag("gm_maneger");
        gm = &gmObject.add<melorix::Gm_Maneger>();
        gm->enabled(false);
        gm->gm_runing = true;
        gm->curent_step = 1;

        engine::Object& parent = engine.create("ring parent");
        turner = &parent.add<engine::Animator>(
            melorix::scenes::kit::turner(static_cast<float>(turn), 0.12f));
        controller = &parent.add<melorix::MainRing_Controler>();
        controller->enabled(false);
        controller->can_tuch_to_rotate = true;
        controller->lvl = &level;
        controller->curent_step = 1;

        ring = &engine.create("ring", &parent);
        auto& mainRing = ring->add<melorix::Main_Ring>();
        mainRing.enabled(false);
        mainRing.radius = kRadius;
        const engine::Color colors[] = {kRed, kGreen, kBlue};
        for (int i = 0; i < 3; ++i) {
            engine::Object& segment = engine.create("segment", ring);
            const float a = (90.0f + 120.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
            segment.worldPosition({kRadius * std::cos(a), kRadius * std::sin(a)});
            segment.add<engine::SpriteRenderer>().color = colors[i];
        }
        // A segment waiting at the centre counts for nothing.
        engine.create("waiting", ring).add<engine::SpriteRenderer>().color = kRed;
    }

    engine::Object& ball(engine::Color color, engine::Vec2 at = {0.0f, 8.0f}) {
        engine::Object& b = engine.create("ball");
        b.tag("ball");
        b.worldPosition(at);
        auto& component = b.add<melorix::Ball>();
        component.enabled(false);
        component.spd = 2.0f;
        b.add<engine::SpriteRenderer>().color = color;
        return b;
    }

    // One frame as the level controller would take the bot's input: a turn key fires the
    // step's turn trigger.
    engine::FrameInput frame(app::Autoplay& bot) {
        const engine::FrameInput input = bot.decide(engine);
        for (const engine::Key key : input.keysDown)
            turner->setTrigger((key == engine::Key::Left ? "L" : "R") + turnName);
        engine.step();
        return input;
    }
};

int pressesOf(const engine::FrameInput& input, engine::Key key) {
    return static_cast<int>(std::count(input.keysDown.begin(), input.keysDown.end(), key));
}

TEST(Autoplay, PressesOncePerTurnClipAndAgainOnlyAfterItEnded) {
    RingFixture f;
    engine::Object& ball = f.ball(kGreen);
    app::Autoplay bot;
    std::vector<std::pair<int, engine::FrameInput>> presses;
    for (int frame = 0; frame < 40; ++frame) {
        if (frame == 2)  // mid-turn, the ball (as the bot sees it) now wants one more right
            ball.get<engine::SpriteRenderer>()->color = kBlue;
        auto input = f.frame(bot);
        if (!input.keysDown.empty())
            presses.emplace_back(frame, std::move(input));
    }
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].first, 0);
    // The clip runs 0.12 s: the second press waits for it.
    EXPECT_GE(presses[1].first, 8);
    for (const auto& [frame, input] : presses) {
        EXPECT_EQ(pressesOf(input, engine::Key::Right), 1) << frame;
        EXPECT_TRUE(input.clicks.empty());
    }
    EXPECT_NEAR(f.ring->parent()->localRotation(), -240.0f, 0.01f);
    EXPECT_EQ(bot.turnPresses(), 2);
}

TEST(Autoplay, AReactionTimeHoldsTheFirstPressForANewBall) {
    for (const double reaction : {0.0, 0.25}) {
        SCOPED_TRACE(reaction);
        RingFixture f;
        f.ball(kGreen);
        app::AutoplaySettings settings;
        settings.reactionSeconds = reaction;
        app::Autoplay bot(settings);
        std::optional<int> first;
        for (int frame = 0; frame < 40 && !first; ++frame) {
            if (!f.frame(bot).keysDown.empty())
                first = frame;
        }
        ASSERT_TRUE(first);
        // Game time runs 1/60 s a frame: 0.25 s is 15 frames (16 when the sum rounds down).
        if (reaction == 0.0) {
            EXPECT_EQ(*first, 0);
        } else {
            EXPECT_GE(*first, 15);
            EXPECT_LE(*first, 16);
        }
    }
}

// The person model, its draws held still: no spread, and a misread always or never.
app::AutoplaySettings person(double misreadRate) {
    app::AutoplaySettings settings;
    settings.person.enabled = true;
    settings.person.reactionSpread = 0.0;
    settings.person.misreadRate = misreadRate;
    return settings;
}

TEST(AutoplayPerson, TapsABurstWithoutWaitingForTheTurnAndTheRingTakesEveryTap) {
    // Green sits two 60-degree presses right of the lane.
    RingFixture f(60);
    f.ball(kGreen);
    app::AutoplaySettings settings = person(0.0);
    settings.person.tapSeconds = 0.05;
    app::Autoplay bot(settings);
    std::vector<int> presses;
    for (int frame = 0; frame < 40; ++frame) {
        const auto input = f.frame(bot);
        for (int i = 0; i < pressesOf(input, engine::Key::Right); ++i)
            presses.push_back(frame);
        EXPECT_EQ(pressesOf(input, engine::Key::Left), 0) << frame;
    }
    // The second tap comes 0.05 s after the first, while the 0.12 s clip still runs.
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0], 0);
    EXPECT_LE(presses[1], 4);
    EXPECT_NEAR(f.ring->parent()->localRotation(), -120.0f, 0.01f);
    EXPECT_EQ(bot.turnPresses(), 2);
}

TEST(AutoplayPerson, AMisreadColourIsServedFirstAndTheRightOneOnTheSecondLook) {
    for (const double rate : {0.0, 1.0}) {
        SCOPED_TRACE(rate);
        RingFixture f;
        f.ball(kGreen);
        app::Autoplay bot(person(rate));
        std::optional<int> firstRight;
        for (int frame = 0; frame < 60; ++frame) {
            if (pressesOf(f.frame(bot), engine::Key::Right) > 0 && !firstRight)
                firstRight = frame;
        }
        ASSERT_TRUE(firstRight);
        if (rate == 0.0) {
            EXPECT_EQ(*firstRight, 0);
        } else {
            // Read as red (no press) or blue (a left press) until a second look 0.2 s later.
            EXPECT_GE(*firstRight, 12);
        }
        // Either way green ends under the lane.
        const float turned = std::fmod(f.ring->parent()->localRotation() + 720.0f, 360.0f);
        EXPECT_NEAR(turned, 240.0f, 0.01f);
    }
}

TEST(Autoplay, LeavesTheRingAloneWhileTurningIsOffOrTheRunStopped) {
    for (const bool runStopped : {false, true}) {
        RingFixture f;
        f.ball(kGreen);
        if (runStopped)
            f.gm->gm_runing = false;
        else
            f.controller->can_tuch_to_rotate = false;
        app::Autoplay bot;
        for (int frame = 0; frame < 10; ++frame)
            EXPECT_TRUE(f.frame(bot).keysDown.empty());
    }
}

// --- the command line ------------------------------------------------------------------------

TEST(AutoplayCommandLine, TakesAReactionTimeInWholeMillisecondsAndRunsOutsideALevelUntouched) {
    const std::string game = MELORIX_BINARY;
    for (const char* bad : {"soon", "-5", "2.5", "20000"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(testsupport::run(game + " --autoplay-reaction " + bad).exitCode, 2);
    }
    const auto help = testsupport::run(game + " --help");
    EXPECT_NE(help.out.find("--autoplay "), std::string::npos);
    EXPECT_NE(help.out.find("--autoplay-reaction"), std::string::npos);
    EXPECT_NE(help.out.find("--autoplay-person"), std::string::npos);
    // In the testbed the bot finds no level and presses nothing: the summary is the testbed's.
    testsupport::TempDir data;
    const auto played = testsupport::run(game + " --headless --testbed --autoplay --frames 30 " +
                                             "--data-dir " + data.path().string(),
                                         false);
    const auto plain = testsupport::run(
        game + " --headless --testbed --frames 30 --data-dir " + data.path().string(), false);
    EXPECT_EQ(played.exitCode, 0);
    const auto summary = testsupport::summaryOf(played.out);
    EXPECT_EQ(summary["clicks"], testsupport::summaryOf(plain.out)["clicks"]);
    EXPECT_FALSE(summary.contains("runs"));
}

}  // namespace
