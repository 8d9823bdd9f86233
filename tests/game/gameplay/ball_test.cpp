// The spawner and its balls: the countdown and its waits per step, the lanes, the colour draw
// with its repeat rule, clearing, running and pausing the balls; a ball's start, fall, catch
// and miss through real trigger contacts with segments; short colour records and unset parts.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/time.h"
#include "game/gameplay/gm_maneger.h"
#include "ring_fixture.h"

namespace {

using engine::Animator;
using engine::Color;
using engine::Object;
using engine::Vec2;
using melorix::Ball;
using melorix::BallCreter;
using melorix::Main_Ring;
using ringtest::RingSettings;

class SpawnerTest : public ringtest::RingFixture {
  protected:
    // A started ring of three segments and its spawner, ready to spawn in `step`.
    BallCreter& readySpawner(int step) {
        // The ring gets its step before it is built, and the three gates of the countdown are
        // opened by hand. Lanes and first wait are left alone: change_step() sets those, and a
        // test calls it after filling in its waits, since the first wait is copied at that moment.
        Main_Ring& ring = makeRing();
        ring.curent_step = step;
        ring.Create_Ring();
        spawner_->curent_step = step;
        spawner_->canCreate = true;
        spawner_->gm_runing = true;
        return *spawner_;
    }
    // The counted frames (1 = the first frame after the call) on which a ball was made, over
    // `frames` frames.
    std::vector<int> spawnFrames(int frames) {
        // Notes the frames on which the number of children differs from the frame before. A frame
        // is listed once however many balls it made.
        std::vector<int> at;
        std::size_t balls = spawner_->object().childCount();
        for (int frame = 1; frame <= frames; ++frame) {
            engine_->step();
            if (spawner_->object().childCount() != balls)
                at.push_back(frame);
            balls = spawner_->object().childCount();
        }
        return at;
    }
    // A stand-in for the ball made last: just a sprite.
    Object& paintTarget() {
        // Created outside the spawner, so it does not count as one of its children, and set as
        // `ball`, the object that setBallColor() paints.
        Object& target = engine_->create("ball");
        target.add<engine::SpriteRenderer>();
        spawner_->ball = target;
        return target;
    }
};

// The first frame multiplies the timing fields by the length of a frame. A time scale of 0 is
// among the cases because a scaled frame length would turn every wait into 0 there, and 0.5 would
// halve them.
TEST_F(SpawnerTest, TimingValuesBecomeFrameCountsByTheUnscaledFirstFrame) {
    for (float scale : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(scale);
        freshEngine();
        engine_->timeScale(scale);
        RingSettings s;
        s.spawner = false;
        makeRing(s);
        // Built by hand and not by the fixture, because the values have to be in place before the
        // spawner's first frame converts them.
        Object& spawnerObject = engine_->create("ball creater");
        BallCreter& spawner = spawnerObject.add<BallCreter>();
        spawner.first_time_1 = 3.0f;
        spawner.first_time_6 = 6.0f;
        spawner.miner_time_2 = 1.5f;
        spawner.miner_time_6 = 0.6f;
        engine_->step();
        EXPECT_FLOAT_EQ(spawner.first_time_1, 3.0f * engine::Time::kFrameSeconds);
        EXPECT_FLOAT_EQ(spawner.first_time_6, 6.0f * engine::Time::kFrameSeconds);
        EXPECT_FLOAT_EQ(spawner.miner_time_2, 1.5f * engine::Time::kFrameSeconds);
        EXPECT_FLOAT_EQ(spawner.miner_time_6, 0.6f * engine::Time::kFrameSeconds);
        // The conversion must not start the countdown; the first wait comes from change_step().
        EXPECT_EQ(spawner.time, 0.0f);
    }
}

TEST_F(SpawnerTest, EachStepTakesItsLanesAndFirstWait) {
    const float k = 1.5f * 2.0f;
    const float c90 = k * melorix::kLaneCos90;
    const float c30 = k * melorix::kLaneCos30;
    const float c150 = k * melorix::kLaneCos150;
    struct StepCase {
        int step;
        std::vector<float> lanes;
        float wait;
    };
    // The six waits are all different, so the result names the field it came from. Steps 2 and 3
    // share first_time_2, steps 4 and 5 share first_time_3, and 104 and 105 are not picked by any
    // step.
    const std::vector<StepCase> cases = {
        {1, {c90}, 101},
        {2, {c30, c150}, 102},
        {3, {c30, c150}, 102},
        {4, {c90, c30, c150}, 103},
        {5, {c90, c30, c150}, 103},
        {6, {c90}, 106},
    };
    BallCreter& spawner = readySpawner(1);
    spawner.first_time_1 = 101;
    spawner.first_time_2 = 102;
    spawner.first_time_3 = 103;
    spawner.first_time_4 = 104;
    spawner.first_time_5 = 105;
    spawner.first_time_6 = 106;
    for (const StepCase& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        // Leftovers of an earlier step, put in so that the resets to 0 can be seen.
        spawner.x1 = 2;
        spawner.new_miner_time = 7;
        spawner.curent_step = c.step;
        spawner.change_step();
        EXPECT_EQ(spawner.x_posations, c.lanes);
        EXPECT_EQ(spawner.time, c.wait);
        EXPECT_EQ(spawner.x1, 0);
        EXPECT_EQ(spawner.new_miner_time, 0.0f);
    }
    // Any other step resets the counters only.
    spawner.x1 = 2;
    spawner.new_miner_time = 7;
    // The lanes and the wait still have the values of step 6, the last case of the table, and must
    // keep them.
    spawner.curent_step = 7;
    spawner.change_step();
    EXPECT_EQ(spawner.x_posations, (std::vector<float>{c90}));
    EXPECT_EQ(spawner.time, 106.0f);
    EXPECT_EQ(spawner.x1, 0);
    EXPECT_EQ(spawner.new_miner_time, 0.0f);
}

TEST_F(SpawnerTest, StepOneSpawnsAfterTheFirstWaitThenAtAFixedInterval) {
    BallCreter& spawner = readySpawner(1);
    // The first ball comes after 100 frames. Each later wait is the first one less miner_time_1,
    // 100 - 40 = 60, and stays at that, which gives 160 and 220; a fourth ball would be due on
    // 280.
    spawner.first_time_1 = 100;
    spawner.miner_time_1 = 40;
    spawner.change_step();
    EXPECT_EQ(spawnFrames(230), (std::vector<int>{100, 160, 220}));
}

TEST_F(SpawnerTest, StepTwoWaitsShrinkUntilABallComesEveryFrame) {
    BallCreter& spawner = readySpawner(2);
    // Here every wait is 10 shorter than the one before: 50, 40, 30, 20, 10, which puts the balls
    // on frames 50, 90, 120, 140 and 150. Then nothing is left to wait for and each further frame
    // makes one ball.
    spawner.first_time_2 = 50;
    spawner.miner_time_2 = 10;
    spawner.change_step();
    EXPECT_EQ(spawnFrames(154), (std::vector<int>{50, 90, 120, 140, 150, 151, 152, 153, 154}));
}

TEST_F(SpawnerTest, StepSixKeepsOneWaitLikeStepOne) {
    BallCreter& spawner = readySpawner(6);
    // The wait shrinks once, from 10 to 6, and then holds: 10, 16, 22. Shrinking as in step 2
    // would bring the third ball on frame 18.
    spawner.first_time_6 = 10;
    spawner.miner_time_6 = 4;
    spawner.change_step();
    EXPECT_EQ(spawnFrames(24), (std::vector<int>{10, 16, 22}));
}

TEST_F(SpawnerTest, TheCountdownOnlyRunsWhileSpawningIsAllowed) {
    struct Gate {
        const char* name;
        bool canCreate;
        bool scaling;
        bool running;
        int step;
    };
    // Each row closes one gate and leaves the others open, so a gate that is not looked at cannot
    // hide behind another.
    const std::vector<Gate> gates = {
        {"spawning not allowed", false, false, true, 1},
        {"the ring is scaling", true, true, true, 1},
        {"the game is not running", true, false, false, 1},
        {"step 0", true, false, true, 0},
        {"step 7", true, false, true, 7},
    };
    BallCreter& spawner = readySpawner(1);
    for (const Gate& g : gates) {
        SCOPED_TRACE(g.name);
        // Goes back to step 1 first, so the lanes are set and a countdown that wrongly ran would
        // end in a ball.
        spawner.curent_step = 1;
        spawner.change_step();
        // Well below the 20 frames that follow, so an open gate would both move this number and
        // make a ball.
        spawner.time = 5;
        spawner.canCreate = g.canCreate;
        spawner.scaling = g.scaling;
        spawner.gm_runing = g.running;
        spawner.curent_step = g.step;
        frames(20);
        EXPECT_EQ(spawner.time, 5.0f);
        EXPECT_EQ(spawner.object().childCount(), 0u);
    }
}

TEST_F(SpawnerTest, BallsAreMadeOnTheLanesAtTheSpawnersHeightPaintedFromTheRing) {
    BallCreter& spawner = readySpawner(4);
    // Step 4 takes its first wait from first_time_3, so the first ball comes on the first frame,
    // and 60 frames give 60 balls, one in each.
    spawner.first_time_3 = 1;
    spawner.first_time_4 = 0;
    spawner.change_step();
    frames(60);
    ASSERT_EQ(spawner.object().childCount(), 60u);
    std::set<float> lanes;
    const Main_Ring& ring = *spawner.main_Ring_script;
    for (const auto& ball : spawner.object().children()) {
        EXPECT_EQ(ball->parent(), &spawner.object());
        EXPECT_EQ(ball->compareTag("ball"), true);
        lanes.insert(ball->worldPosition().x);
        const Color colour = ball->get<engine::SpriteRenderer>()->color;
        bool fromRing = false;
        // Stops before the last entry of the record, so a ball painted with that colour fails the
        // check.
        for (std::size_t i = 0; i + 1 < ring.color_seted.size(); ++i)
            fromRing = fromRing || ring.color_seted[i] == colour;
        EXPECT_TRUE(fromRing);
    }
    // Compared exactly, because a ball falls straight down and keeps the x it was made with. With
    // 60 balls each of the three lanes is expected to turn up.
    EXPECT_EQ(lanes, (std::set<float>(spawner.x_posations.begin(), spawner.x_posations.end())));
    // `ball` must point at the newest child, since the painting goes through it.
    EXPECT_EQ(spawner.ball.get(), &spawner.object().child(59));
    // Made this frame at the spawner's height; balls fall from there.
    EXPECT_FLOAT_EQ(spawner.object().child(59).worldPosition().y, 5.0f);
}

// readySpawner() does not call change_step(), so there are no lanes to choose from. The failure
// comes back on later frames, yet ten frames leave a single error line.
TEST_F(SpawnerTest, SpawningBeforeTheStepHasLanesMakesNoBallAndReportsItOnce) {
    BallCreter& spawner = readySpawner(1);
    spawner.first_time_1 = 2;
    frames(10);
    EXPECT_EQ(spawner.object().childCount(), 0u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("kelvo-script: BallCreter.onFrame"), std::string::npos);
    // Supplies the lanes and a first wait of two frames. The spawner must recover from the earlier
    // failure, make a ball within three frames and add no further error.
    spawner.change_step();
    frames(3);
    EXPECT_GT(spawner.object().childCount(), 0u);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SpawnerTest, RepeatsOfThePreviousColourAreCountedUntilAChangeIsForced) {
    BallCreter& spawner = readySpawner(1);
    Main_Ring& ring = *spawner.main_Ring_script;
    ring.color_seted = ringtest::palette(4);
    Object& target = paintTarget();
    // Allows two repeats, counted in x1. The last colour is set to 1, so the first draw of 1 is
    // already a repeat.
    spawner.numDupClrBall = 2;
    spawner.x1 = 0;
    spawner.lastBallColorId = 1;
    // Draws from 0 to 2: 1, 1, 2, 1, then 1 and 1 again before a 0.
    seedFor({{3, 1}, {3, 1}, {3, 2}, {3, 1}, {3, 1}, {3, 1}, {3, 0}});
    console_.clear();
    // Pairs of colour and x1 after each ball. Two draws of 1 are repeats and raise x1 to 2. The 2
    // and the next 1 differ from the colour before them, so they are taken and x1 stays at 2. The
    // fifth ball draws 1, a repeat with none left, draws 1 again and then 0; this forced change
    // sets x1 back to 0.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 2}, {2, 2}, {1, 2}, {0, 0}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("ball " + std::to_string(i + 1));
        spawner.setBallColor();
        EXPECT_EQ(spawner.lastBallColorId, expected[i].first);
        EXPECT_EQ(spawner.x1, expected[i].second);
        EXPECT_EQ(target.get<engine::SpriteRenderer>()->color,
                  ring.color_seted[static_cast<std::size_t>(expected[i].first)]);
    }
    const std::vector<std::string> lines = debugLines();
    ASSERT_GE(lines.size(), 2u);
    // The log was cleared just before the first ball, so these two lines are its own. The count it
    // prints is 1, so it is written after the repeat has been added.
    EXPECT_EQ(lines[0], "kelvo-script:  ballcreter setBallColor");
    EXPECT_EQ(lines[1], "kelvo-script:  x1 is : 1");
}

// The ring's record may be shorter than three colours: the draw never loops for ever and never
// reads past the record; the last entry is never drawn.
TEST_F(SpawnerTest, ShortColourRecordsNeverHangOrReadPastTheirEnd) {
    struct RecordCase {
        std::size_t length;
        std::set<int> drawn;
        std::size_t errorLines;
    };
    // The draw runs over the indices below the last one: four entries give 0 to 2, three give 0
    // and 1, two give just 0. With one entry index 0 is still used, and an empty record is an
    // error.
    const std::vector<RecordCase> cases = {
        {0, {}, 1}, {1, {0}, 0}, {2, {0}, 0}, {3, {0, 1}, 0}, {4, {0, 1, 2}, 0}};
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " entries");
        freshEngine();
        console_.clear();
        BallCreter& spawner = readySpawner(1);
        spawner.main_Ring_script->color_seted = ringtest::palette(c.length);
        Object& target = paintTarget();
        const Color unpainted = target.get<engine::SpriteRenderer>()->color;
        // With one or two entries there is a single index to draw, so each ball after it is a
        // repeat and no redraw can find another colour. The draw has to give up by itself, or
        // these calls would not return.
        spawner.numDupClrBall = 0;  // every repeat would have to be redrawn
        std::set<int> drawn;
        for (int i = 0; i < 200; ++i) {
            spawner.setBallColor();
            // With an empty record nothing is drawn, and the id would just be what was there
            // before.
            if (c.length > 0)
                drawn.insert(spawner.lastBallColorId);
        }
        EXPECT_EQ(drawn, c.drawn);
        // Each direct call on an empty record reports its error, 200 for 200 calls, unlike the
        // per-frame failure, which is reported once.
        EXPECT_EQ(errors().size(), c.errorLines * 200);
        if (c.length == 0) {
            EXPECT_EQ(target.get<engine::SpriteRenderer>()->color, unpainted);
            EXPECT_NE(errors()[0].find("kelvo-script: BallCreter.setBallColor"), std::string::npos);
        }
    }
}

TEST_F(SpawnerTest, RemovingFadesOrDestroysOnlyTheBallsInFlight) {
    for (bool fade : {true, false}) {
        SCOPED_TRACE(fade ? "fade" : "destroy");
        freshEngine();
        BallCreter& spawner = readySpawner(1);
        std::vector<Object*> balls;
        // Tags tell the state of a ball: "ball" is still falling, the two others have been caught
        // or missed and must be left alone.
        for (const char* tag : {"ball", "ball_to_ring", "ball", "ball_to_ring_false"}) {
            Object& ball =
                engine_->instantiate(ringtest::ballTemplate(), {0, 5}, &spawner.object());
            ball.tag(tag);
            balls.push_back(&ball);
        }
        spawner.remove_Childs(fade);
        for (Object* ball : balls) {
            const bool inFlight = ball->compareTag("ball");
            EXPECT_EQ(ball->get<Animator>()->triggerLog(), fade && inFlight
                                                               ? std::vector<std::string>{"remove"}
                                                               : std::vector<std::string>{});
            // Fading sets off the animation and asks for no removal at this point; the other way
            // asks for removal and sets off no animation.
            EXPECT_EQ(ball->destroyRequested(), !fade && inFlight);
        }
        engine_->step();
        // A requested removal takes effect during the step, so the children are counted after it:
        // all 4 remain when fading, 4 - 2 = 2 when destroying.
        EXPECT_EQ(spawner.object().childCount(), fade ? 4u : 2u);
    }
}

TEST_F(SpawnerTest, RunningAndPausingReachEveryBall) {
    BallCreter& spawner = readySpawner(1);
    std::vector<Object*> balls;
    for (int i = 0; i < 3; ++i)
        balls.push_back(&engine_->instantiate(ringtest::ballTemplate(), {0, 5}, &spawner.object()));
    // An inactive ball must still get the running flag; otherwise it would hold an old value when
    // it becomes active again.
    balls[2]->setActive(false);
    spawner.setGmRunning(false);
    EXPECT_FALSE(spawner.gm_runing);
    for (Object* ball : balls)
        EXPECT_FALSE(ball->get<Ball>()->gm_running);
    spawner.setGmRunning(true);
    for (Object* ball : balls)
        EXPECT_TRUE(ball->get<Ball>()->gm_running);

    spawner.setPaused(true);
    spawner.setPaused(false);
    // The first two balls are the active ones; each must have had one trigger per call, in the
    // order of the calls.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(balls[static_cast<std::size_t>(i)]->get<Animator>()->triggerLog(),
                  (std::vector<std::string>{"pause", "run"}));
}

TEST_F(SpawnerTest, SpeedRangesBelongToStepsOneToSix) {
    BallCreter& spawner = readySpawner(1);
    spawner.min_spd_3 = 2;
    spawner.max_spd_3 = 4;
    spawner.min_spd_6 = 7;
    spawner.max_spd_6 = 9;
    // The range is an optional, so it is tested before it is read. Steps outside 1 to 6 give an
    // empty one.
    ASSERT_TRUE(spawner.speedRange(3));
    EXPECT_EQ(spawner.speedRange(3)->min, 2.0f);
    EXPECT_EQ(spawner.speedRange(3)->max, 4.0f);
    EXPECT_EQ(spawner.speedRange(6)->max, 9.0f);
    for (int step : {0, 7, -1})
        EXPECT_FALSE(spawner.speedRange(step));
}

TEST_F(SpawnerTest, AnUnsetRingIsReportedAndNothingIsPainted) {
    RingSettings s;
    s.spawner = false;
    makeRing(s);
    Object& spawnerObject = engine_->create("ball creater");
    BallCreter& spawner = spawnerObject.add<BallCreter>();
    engine_->step();
    // The missing ring is reported once, at the start, and the spawner goes on existing without
    // it.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("kelvo-script: BallCreter.onStart"), std::string::npos);
    // paintTarget() works on the fixture's spawner, so the one made by hand has to take that place
    // first.
    spawner_ = &spawner;
    paintTarget();
    spawner.setBallColor();
    EXPECT_EQ(errors().size(), 2u);
}

// --- balls -------------------------------------------------------------------------------

class BallTest : public ringtest::RingFixture {
  protected:
    void SetUp() override {
        RingFixture::SetUp();
        // Kept apart from SetUp() because a test that calls freshEngine() has to build these
        // objects again in the new engine.
        setUpScene();
    }
    // The sounds and the level controller, on the object tagged "gm_maneger".
    void setUpScene() {
        addSounds();
        controllerObject_ = &engine_->create("gm maneger");
        controllerObject_->tag("gm_maneger");
        gm_ = &controllerObject_->add<melorix::Gm_Maneger>();
    }
    // The ball's own error lines (the level controller may have lines of its own).
    std::vector<std::string> ballErrors() const {
        std::vector<std::string> lines;
        for (const std::string& line : errors()) {
            if (line.find("kelvo-script: Ball.") != std::string::npos)
                lines.push_back(line);
        }
        return lines;
    }
    std::size_t timesPlayed(const std::string& clip) const {
        std::size_t n = 0;
        for (const std::string& played : played())
            n += played == clip ? 1 : 0;
        return n;
    }
    // A ball made by the spawner in `step`, painted, started (one frame, with the game not yet
    // running, so that it has not moved).
    Ball& spawnBall(int step, Color colour, Vec2 at = {0.0f, 5.0f}) {
        // Makes a default ring just when the test has not made one. A test that sets speeds calls
        // makeRing() itself first, as the spawner holding them must exist before the ball starts.
        if (spawner_ == nullptr)
            makeRing();
        // Step and colour are set before the first frame, because the ball reads both when it
        // starts: the step picks its speed range, the sprite's colour becomes gm_color and the
        // start of the trail.
        spawner_->curent_step = step;
        Object& ball = engine_->instantiate(spawner_->ball_template, at, &spawner_->object());
        ball.get<engine::SpriteRenderer>()->color = colour;
        Ball& b = *ball.get<Ball>();
        // The frame that starts the ball would otherwise also move it, and tests that compare
        // heights exactly would be one frame off.
        b.gm_running = false;
        engine_->step();
        b.gm_running = true;
        return b;
    }
    // A segment of the given colour, on its own, at a place.
    Object& segmentAt(Vec2 at, Color colour) {
        Object& segment = engine_->instantiate(ringtest::segmentTemplate(), at);
        segment.get<engine::SpriteRenderer>()->color = colour;
        return segment;
    }
    // Steps until the ball's tag changes from "ball", at most `limit` frames.
    void fallUntilJudged(const Ball& ball, int limit = 600) {
        // The limit ends the loop when no contact comes, so a broken trigger fails in the caller's
        // check of the tag and does not hang.
        for (int i = 0; i < limit && ball.object().compareTag("ball"); ++i)
            engine_->step();
    }
    std::vector<Object*> effects() const {
        std::vector<Object*> found;
        for (const auto& root : engine_->roots()) {
            // The effect is looked for among the root objects, as it is not attached to the ball
            // or the segment.
            if (root->name() == "ring vfx")
                found.push_back(root.get());
        }
        return found;
    }

    const Color red_{1, 0, 0, 1};
    const Color blue_{0, 0, 1, 1};
    Object* controllerObject_ = nullptr;
    melorix::Gm_Maneger* gm_ = nullptr;
};

TEST(SameColor, ComparesTheSquaredDistanceOfAllFourComponents) {
    const Color base{0.5f, 0.25f, 0.75f, 1.0f};
    struct ColourCase {
        Color other;
        bool same;
    };
    // The limit on the squared distance lies between the cases: 5e-6 apart gives 2.5e-11 and is
    // the same, 2e-5 apart gives 4e-10 and is not. Alpha counts like the other three.
    const std::vector<ColourCase> cases = {
        {base, true},
        {{0.5f + 5e-6f, 0.25f, 0.75f, 1.0f}, true},
        {{0.5f, 0.25f, 0.75f, 1.0f - 5e-6f}, true},
        {{0.5f + 2e-5f, 0.25f, 0.75f, 1.0f}, false},
        {{0.5f, 0.25f, 0.75f, 0.99f}, false},  // alpha alone differs
        {{0.5f, 0.25f, 0.75f, 0.0f}, false},
        {{0.5f, 0.26f, 0.75f, 1.0f}, false},
    };
    for (const ColourCase& c : cases) {
        EXPECT_EQ(melorix::sameColor(base, c.other), c.same)
            << c.other.r << " " << c.other.g << " " << c.other.b << " " << c.other.a;
        // Swapping the two colours must not change the answer.
        EXPECT_EQ(melorix::sameColor(c.other, base), c.same);
    }
}

TEST_F(BallTest, StartTakesColourTrailStepAndASpeedOfTheStepsRange) {
    makeRing();
    for (int step = 1; step <= 6; ++step) {
        // The ranges do not overlap: step 3 gets 3 to 3.5 and step 4 starts at 4. A speed taken
        // from a neighbouring step therefore falls outside the bounds.
        const float low = static_cast<float>(step);
        float* ranges[6][2] = {{&spawner_->min_spd_1, &spawner_->max_spd_1},
                               {&spawner_->min_spd_2, &spawner_->max_spd_2},
                               {&spawner_->min_spd_3, &spawner_->max_spd_3},
                               {&spawner_->min_spd_4, &spawner_->max_spd_4},
                               {&spawner_->min_spd_5, &spawner_->max_spd_5},
                               {&spawner_->min_spd_6, &spawner_->max_spd_6}};
        *ranges[step - 1][0] = low;
        *ranges[step - 1][1] = low + 0.5f;
    }
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        Ball& ball = spawnBall(step, red_);
        EXPECT_EQ(ball.curent_step, step);
        EXPECT_GE(ball.spd, static_cast<float>(step));
        EXPECT_LE(ball.spd, static_cast<float>(step) + 0.5f);
        EXPECT_EQ(ball.gm_color, red_);
        EXPECT_EQ(ball.ballCreter_script.get(), spawner_);
        EXPECT_EQ(ball.Gm_Maneger_script.get(), gm_);
        const engine::Gradient& trail = ball.object().get<engine::TrailRenderer>()->colorGradient;
        ASSERT_EQ(trail.colorKeys.size(), 2u);
        EXPECT_EQ(trail.colorKeys[0].color, red_);
        // The black end is what the gradient adds by itself; the other key is the sprite's colour
        // as it was when the ball started.
        EXPECT_EQ(trail.colorKeys[1].color, Color::black());
        EXPECT_EQ(trail.colorKeys[1].time, 1.0f);
    }
}

TEST(TrailGradient, FadesFromTheBallsColourToBlack) {
    const engine::Gradient g = Ball::createGradiantColorforTrail({0.2f, 0.4f, 0.6f, 1.0f});
    ASSERT_EQ(g.alphaKeys.size(), 3u);
    // Pairs of alpha and time: the trail loses little over its first third, from 0.8 to 0.7, and
    // then fades to nothing at the end.
    const std::vector<std::pair<float, float>> alphas = {{0.8f, 0.0f}, {0.7f, 0.3f}, {0.0f, 1.0f}};
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        EXPECT_EQ(g.alphaKeys[i].alpha, alphas[i].first);
        EXPECT_EQ(g.alphaKeys[i].time, alphas[i].second);
    }
    EXPECT_EQ(g.colorKeys[0].time, 0.0f);
    EXPECT_EQ(g.colorKeys[0].color, (Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST_F(BallTest, ABallFallsAtItsSpeedOnlyWhileTheGameRuns) {
    makeRing();
    // Equal ends leave no room for the random choice, so the speed is known exactly.
    spawner_->min_spd_2 = 3.0f;
    spawner_->max_spd_2 = 3.0f;
    Ball& ball = spawnBall(2, red_);
    EXPECT_EQ(ball.spd, 3.0f);
    frames(30);
    // 30 frames at speed 3 are half a second, so the ball drops 1.5 and stands at 3.5. The
    // tolerance covers the rounding of 30 small additions.
    EXPECT_NEAR(ball.object().worldPosition().y, 5.0f - 30 * 3.0f / 60.0f, 1e-4f);
    ball.gm_running = false;
    const float held = ball.object().worldPosition().y;
    frames(30);
    // Exact equality, since a stopped ball must not be moved by even a rounding error.
    EXPECT_EQ(ball.object().worldPosition().y, held);
    EXPECT_EQ(ball.object().worldPosition().x, 0.0f);
}

TEST_F(BallTest, ABallStartedOutsideStepsOneToSixDoesNotFall) {
    for (int step : {0, 7}) {
        // These steps have no speed range, so the ball starts with a speed of 0 and stays at its
        // height although the game is running.
        Ball& ball = spawnBall(step, red_);
        frames(10);
        EXPECT_EQ(ball.spd, 0.0f);
        EXPECT_EQ(ball.object().worldPosition().y, 5.0f);
    }
}

TEST_F(BallTest, ACaughtBallSticksToItsSegmentAndRidesWithTheRing) {
    Object& segment = segmentAt({0.0f, 2.0f}, red_);
    makeRing();
    // At speed 6 a ball moves 0.1 per frame, so the two units down to the segment take about 20
    // frames, far below the limit of fallUntilJudged().
    spawner_->min_spd_1 = spawner_->max_spd_1 = 6.0f;
    Ball& ball = spawnBall(1, red_, {0.0f, 4.0f});
    fallUntilJudged(ball);
    ASSERT_TRUE(ball.object().compareTag("ball_to_ring"));
    EXPECT_TRUE(ball.go_to_ring);
    EXPECT_EQ(ball.ring.get(), &segment);
    EXPECT_EQ(ball.object().get<Animator>()->triggerLog(), std::vector<std::string>{"start_anim"});
    EXPECT_EQ(ball.object().get<engine::TrailRenderer>()->time, 0.0f);
    const std::vector<Object*> vfx = effects();
    ASSERT_EQ(vfx.size(), 1u);
    EXPECT_EQ(vfx[0]->get<engine::SpriteRenderer>()->color, red_);
    // The effect belongs at the segment's own place and not where the ball touched its edge.
    EXPECT_LT(ringtest::distance(vfx[0]->worldPosition(), {0.0f, 2.0f}), 1e-5f);
    EXPECT_EQ(timesPlayed("sounds/ball to ring false"), 0u);

    // Moves the segment by hand in place of a turning ring. One frame later the ball must be at
    // the same point, which shows that it takes over the segment's position and no longer falls.
    segment.worldPosition({1.0f, -3.0f});
    engine_->step();
    EXPECT_LT(ringtest::distance(ball.object().worldPosition(), {1.0f, -3.0f}), 1e-5f);
    const std::vector<std::string> lines = debugLines();
    const std::vector<std::string> wanted = {"ball collision", "ball collision end",
                                             "ball collision time 0", "ball collision time 0 set"};
    for (const std::string& text : wanted) {
        bool seen = false;
        for (const std::string& line : lines)
            seen = seen || line == "kelvo-script:  " + text;
        EXPECT_TRUE(seen) << text;
    }
    EXPECT_TRUE(ballErrors().empty());
}

TEST_F(BallTest, AMissedBallKeepsFallingAndEndsTheRun) {
    struct MissCase {
        const char* name;
        Color segment;
    };
    // The second row differs in alpha alone, which is enough for a miss.
    const std::vector<MissCase> cases = {
        {"another colour", {0, 0, 1, 1}},
        {"the same colour at another alpha", {1, 0, 0, 0.5f}},
    };
    for (const MissCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        setUpScene();
        gm_->curent_step = 4;  // the controller's step, not the ball's, decides
        Object& segment = segmentAt({0.0f, 2.0f}, c.segment);
        makeRing();
        // Step 3 is the ball's own step, so its speed comes from this pair, while the controller
        // stands at step 4.
        spawner_->min_spd_3 = spawner_->max_spd_3 = 6.0f;
        Ball& ball = spawnBall(3, red_, {0.0f, 4.0f});
        fallUntilJudged(ball);
        ASSERT_TRUE(ball.object().compareTag("ball_to_ring_false"));
        EXPECT_FALSE(ball.go_to_ring);
        // The ball remembers the segment that judged it after a miss too; go_to_ring, not this
        // pointer, decides whether it rides along.
        EXPECT_EQ(ball.ring.get(), &segment);
        EXPECT_EQ(ball.object().get<Animator>()->triggerLog(),
                  std::vector<std::string>{"ball_to_false_ring"});
        EXPECT_EQ(timesPlayed("sounds/ball to ring false"), 1u);
        const std::vector<Object*> vfx = effects();
        ASSERT_EQ(vfx.size(), 1u);
        // The effect takes the colour of the segment, which a miss can show and a catch cannot, as
        // both colours are equal there.
        EXPECT_EQ(vfx[0]->get<engine::SpriteRenderer>()->color, c.segment);
        // Not riding the segment: while the game runs, the ball falls on. (The miss froze the
        // run through the controller; run it again.)
        engine_->timeScale(1.0f);
        ball.gm_running = true;
        const float y = ball.object().worldPosition().y;
        engine_->step();
        EXPECT_LT(ball.object().worldPosition().y, y);
    }
}

// The ball is blue and meets red first. The blue segment below would be a catch, so a second
// judgement would show in the tag, the effects and the sound.
TEST_F(BallTest, OnlyTheFirstSegmentJudgesButEveryContactClearsTheTrail) {
    segmentAt({0.0f, 3.0f}, red_);
    Object& second = segmentAt({0.0f, 1.0f}, blue_);
    makeRing();
    spawner_->min_spd_1 = spawner_->max_spd_1 = 6.0f;
    Ball& ball = spawnBall(1, blue_, {0.0f, 4.0f});
    fallUntilJudged(ball);
    ASSERT_TRUE(ball.object().compareTag("ball_to_ring_false"));
    auto* trail = ball.object().get<engine::TrailRenderer>();
    EXPECT_EQ(trail->time, 0.0f);
    // The miss froze the run through the controller: let the ball fall on to the second one.
    engine_->timeScale(1.0f);
    ball.gm_running = true;
    // Gives the trail a length again; it was already 0 from the first contact, and a second
    // clearing could not be seen.
    trail->time = 0.3f;
    // At 0.1 per frame the way down to the second segment takes about 20 frames, so 120 leaves
    // plenty of room and still ends the loop when no contact comes.
    for (int i = 0; i < 120 && trail->time != 0.0f; ++i)
        engine_->step();
    EXPECT_EQ(trail->time, 0.0f) << "the second contact cleared the trail again";
    // Shows where the clearing happened: below 1.5 the ball is at the lower segment, well past the
    // one at 3.
    EXPECT_LT(ball.object().worldPosition().y, 1.5f);
    EXPECT_NE(ball.ring.get(), &second) << "the second segment is not judged";
    EXPECT_TRUE(ball.object().compareTag("ball_to_ring_false"));
    EXPECT_EQ(effects().size(), 1u);
    EXPECT_EQ(timesPlayed("sounds/ball to ring false"), 1u);
}

TEST_F(BallTest, TheBallsAnimationEventsStopAndRemoveIt) {
    makeRing();
    spawner_->min_spd_1 = spawner_->max_spd_1 = 2.0f;
    Ball& ball = spawnBall(1, red_);
    Object& object = ball.object();
    // The animation calls these methods by name, so the odd spellings are part of the contract. A
    // result of 1 means that exactly one receiver answered.
    EXPECT_EQ(object.sendMessage("setSpd_0"), 1);
    EXPECT_EQ(ball.spd, 0.0f);
    EXPECT_EQ(object.sendMessage("desttroy"), 1);
    EXPECT_TRUE(object.destroyRequested());
    // The request is carried out during a step, so the child is gone only after this one.
    engine_->step();
    EXPECT_EQ(spawner_->object().childCount(), 0u);
}

TEST_F(BallTest, MissingPartsAreSkippedWithOneErrorLineAndTheContactStillClearsTheTrail) {
    // The removal needs the step below to take effect, so that the ball finds no controller when
    // it starts.
    controllerObject_->destroy();
    engine_->step();
    segmentAt({0.0f, 2.0f}, red_);
    makeRing();
    spawner_->ball_template = ringtest::ballTemplate();  // no ring-hit effect
    spawner_->min_spd_1 = spawner_->max_spd_1 = 6.0f;
    Ball& ball = spawnBall(1, red_, {0.0f, 4.0f});
    // Drops whatever the ball reported while starting, so the lines counted below come from the
    // contact.
    console_.clear();
    fallUntilJudged(ball);
    EXPECT_TRUE(ball.object().compareTag("ball_to_ring"));
    EXPECT_EQ(ball.object().get<engine::TrailRenderer>()->time, 0.0f);
    const std::vector<std::string> lines = ballErrors();
    // Each missing part costs one line and its own share of the work. The tag and the cleared
    // trail checked above show that the rest of the contact was still carried out.
    ASSERT_EQ(lines.size(), 2u);  // no effect template, no level controller
    for (const std::string& line : lines)
        EXPECT_NE(line.find("kelvo-script: Ball.onTriggerEnter"), std::string::npos) << line;
}

TEST_F(BallTest, ACaughtBallWhoseSegmentGoesStaysWhereItIs) {
    Object& segment = segmentAt({0.0f, 2.0f}, red_);
    makeRing();
    spawner_->min_spd_1 = spawner_->max_spd_1 = 6.0f;
    Ball& ball = spawnBall(1, red_, {0.0f, 4.0f});
    fallUntilJudged(ball);
    ASSERT_TRUE(ball.go_to_ring);
    console_.clear();
    segment.destroy();
    // One frame removes the segment and the next lets the ball notice it; the position is read
    // after that, when it should have settled.
    frames(2);
    const Vec2 at = ball.object().worldPosition();
    frames(10);
    // The ball must not start falling again: it stays caught, at the last place it had.
    EXPECT_EQ(ball.object().worldPosition().y, at.y);
    const std::vector<std::string> lines = ballErrors();
    // The segment is missing on each of the twelve frames, but the ball reports it a single time.
    ASSERT_EQ(lines.size(), 1u) << "reported once";
    EXPECT_NE(lines[0].find("kelvo-script: Ball.onFrame"), std::string::npos);
}

}  // namespace
