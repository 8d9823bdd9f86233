// The ring: segment count per step, layout on the circle, start angle, colours without
// repetition and their record, freezing and releasing play, the relays to the spawner and the
// lane markers, and short scene settings or unset references.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/ui.h"
#include "ring_fixture.h"

namespace {

using engine::Animator;
using engine::Color;
using engine::Object;
using engine::Vec2;
using melorix::Main_Ring;
using ringtest::RingSettings;

// Checks how a Main_Ring builds, paints, turns and trims its segments and how it passes its state
// to the spawner, the lane display and the rotation controller. A test usually sets curent_step,
// calls Create_Ring and reads the ring's children back in child order, which is also the index
// order of color_seted. Trimmed segments remain children until the frame ends, so whether a test
// steps the engine before reading decides what it sees. Table tests start each row with
// freshEngine, because a build continues from the segments already there.
class RingTest : public ringtest::RingFixture {
  protected:
    // Builds the ring for each step in turn; the segment counts after each build's frame.
    std::vector<std::size_t> buildSteps(Main_Ring& ring, const std::vector<int>& steps) {
        // The frame has to run before counting: a trimmed segment is still a child until then, so
        // a restart from four segments to three would be counted as four.
        std::vector<std::size_t> counts;
        for (int step : steps) {
            ring.curent_step = step;
            ring.Create_Ring();
            engine_->step();
            counts.push_back(ring.object().childCount());
        }
        return counts;
    }
    static std::vector<Color> segmentColours(const Main_Ring& ring) {
        // Colours come back in child order, so entry i can be compared with color_seted[i]. Each
        // child must carry a SpriteRenderer, as the pointer is used directly.
        std::vector<Color> colours;
        for (const auto& segment : ring.object().children())
            colours.push_back(segment->get<engine::SpriteRenderer>()->color);
        return colours;
    }
    static bool allDistinct(const std::vector<Color>& colours) {
        // Compares each pair once by starting j after i. A list of zero or one colour counts as
        // distinct.
        for (std::size_t i = 0; i < colours.size(); ++i) {
            for (std::size_t j = i + 1; j < colours.size(); ++j) {
                if (colours[i] == colours[j])
                    return false;
            }
        }
        return true;
    }
};

TEST(RingSpacing, IsWholeNumberDivisionOf360) {
    // The division drops the remainder: 360 / 7 is 51.43 and gives 51. Zero segments give 0
    // instead of dividing by zero.
    const std::vector<std::pair<int, float>> cases = {
        {3, 120.0f}, {4, 90.0f}, {5, 72.0f}, {6, 60.0f}, {7, 51.0f}, {0, 0.0f}, {1, 360.0f}};
    // Exact comparison works here because whole numbers of this size are represented exactly in a
    // float.
    for (auto [segments, spacing] : cases)
        EXPECT_EQ(melorix::ringSpacing(segments), spacing) << segments << " segments";
}

// One row is the life of one ring: counts[i] is the child count after the build for steps[i], so
// both lists must have the same length.
struct CountCase {
    const char* name;
    RingSettings settings;
    std::vector<int> steps;
    std::vector<std::size_t> counts;  // segments after each build
};

TEST_F(RingTest, SegmentsAreMadeGrownAndTrimmedByStep) {
    // Sets only the three values that decide the segment count; the rest of RingSettings keeps its
    // defaults.
    auto with = [](int numRings, int x, int unlock) {
        RingSettings s;
        s.num_rings = numRings;
        s.x = x;
        s.nextNumToUnlock = unlock;
        return s;
    };
    // The rows differ in one setting at a time where possible. With x at 3, step 5 leaves four
    // segments as they are; with x at 4 it makes a fifth, and step 6 then adds none. A restart in
    // step 1 trims four to three when nextNumToUnlock is 4, but with 6 the five segments stay.
    const std::vector<CountCase> cases = {
        {"steps 1 to 3 keep three", with(3, 3, 4), {1, 2, 3, 3}, {3, 3, 3, 3}},
        {"step 4 adds one, step 5 none", with(3, 3, 4), {1, 4, 5}, {3, 4, 4}},
        {"a higher x lets step 5 add another", with(3, 4, 4), {1, 4, 5, 6}, {3, 4, 5, 5}},
        {"a restart trims back to three", with(3, 3, 4), {1, 4, 1}, {3, 4, 3}},
        {"trimming waits for nextNumToUnlock", with(3, 4, 6), {1, 4, 5, 1}, {3, 4, 5, 5}},
        {"a first build in step 4 makes three and adds one", with(3, 3, 4), {4}, {4}},
        {"a first build in step 6 makes four and adds one", with(3, 3, 4), {6}, {5}},
        // Outside 1 to 6 the count is kept, but 7 still counts as "step 4 or later".
        {"steps outside 1 to 6", with(3, 3, 4), {1, 0, 7}, {3, 3, 4}},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The count depends on the children left by earlier builds, so a row that reused the
        // previous ring would start from the wrong number.
        freshEngine();
        Main_Ring& ring = makeRing(c.settings);
        EXPECT_EQ(buildSteps(ring, c.steps), c.counts);
    }
    EXPECT_TRUE(errors().empty());
}

// curent_ring is the number of segments laid out on the circle, which can differ from the number
// of children. With num_rings at 4, step 5 lays out 4 and step 6 lays out 5; step 9 is outside 1
// to 6 and keeps the 5 from the build before.
TEST_F(RingTest, StepSixLaysOutOneSegmentMoreThanStepsOneToFive) {
    RingSettings s;
    s.num_rings = 4;
    s.x = 0;
    Main_Ring& ring = makeRing(s);
    ring.curent_step = 5;
    ring.Create_Ring();
    EXPECT_EQ(ring.curent_ring, 4);
    ring.curent_step = 6;
    ring.Create_Ring();
    EXPECT_EQ(ring.curent_ring, 5);
    ring.curent_step = 9;
    ring.Create_Ring();
    EXPECT_EQ(ring.curent_ring, 5);
}

TEST_F(RingTest, SegmentsSitEvenlyOnTheCircleFromTheRightCounterClockwise) {
    for (int segments : {3, 4, 5, 6, 7}) {
        SCOPED_TRACE(std::to_string(segments) + " segments");
        freshEngine();
        RingSettings s;
        s.num_rings = segments;
        s.degrees.assign(6, 0.0f);  // no start angle: world positions are the layout's own
        Main_Ring& ring = makeRing(s);
        ring.curent_step = 1;
        ring.Create_Ring();
        ASSERT_EQ(ring.object().childCount(), static_cast<std::size_t>(segments));
        // Integer division on purpose, matching the ring's own spacing: seven segments stand 51
        // degrees apart, not 51.43.
        const float spacing = static_cast<float>(360 / segments);
        // Segments are placed at the radius in the ring's local space, and the ring's scale
        // stretches that to world units.
        const float reach = s.scale * s.radius;
        for (int i = 0; i < segments; ++i) {
            // Segment 0 is at angle 0, on the right, and higher indices go counter-clockwise: with
            // four segments, number 1 is at 90 degrees, at the top.
            const float a = engine::toRadians(spacing * static_cast<float>(i));
            const Vec2 at = ring.object().child(static_cast<std::size_t>(i)).worldPosition();
            EXPECT_NEAR(at.x, reach * std::cos(a), 1e-4f) << "segment " << i;
            EXPECT_NEAR(at.y, s.y + reach * std::sin(a), 1e-4f) << "segment " << i;
            EXPECT_EQ(ring.object().child(static_cast<std::size_t>(i)).localRotation(), 0.0f)
                << "segments are moved, never turned";
        }
        if (segments == 7) {
            // The last gap is the wider one: 360 - 6 x 51 = 54 degrees.
            const Vec2 last = ring.object().child(6).worldPosition();
            // atan2 answers between -180 and 180, so the last segment at 6 x 51 = 306 degrees is
            // read as -54; adding 360 below brings it back.
            const float lastAngle = std::atan2(last.y - s.y, last.x) * 180.0f / 3.14159265f;
            EXPECT_NEAR(lastAngle + 360.0f, 306.0f, 1e-3f);
        }
    }
}

TEST_F(RingTest, TheRingTurnsToTheStepsStartAngleAndSegmentsTurnWithIt) {
    Main_Ring& ring = makeRing();
    // The expected angles 0, 10, ... 50 show that step n takes entry n - 1 of the degrees list.
    for (int step = 1; step <= 6; ++step) {
        ring.curent_step = step;
        ring.object().localRotation(123.0f);  // whatever the turns left behind
        ring.Create_Ring();
        EXPECT_EQ(ring.object().localRotation(), 10.0f * static_cast<float>(step - 1));
        // Segment 0 was laid out on the right before the turn and turned with the ring.
        const float a = engine::toRadians(10.0f * static_cast<float>(step - 1));
        const Vec2 at = ring.object().child(0).worldPosition();
        // The 3 is starting scale 1.5 times radius 2, and -1 is the ring's height. In step 4 the
        // ring stands at 30 degrees, so segment 0 should be near (2.598, 0.5).
        EXPECT_NEAR(at.x, 3.0f * std::cos(a), 1e-4f) << "step " << step;
        EXPECT_NEAR(at.y, -1.0f + 3.0f * std::sin(a), 1e-4f) << "step " << step;
    }
    // The loop left the ring at 50 degrees, so reading 0 here shows that a step with no start
    // angle resets the rotation instead of keeping the old one. It is not reported as an error.
    ring.curent_step = 0;
    ring.Create_Ring();
    EXPECT_EQ(ring.object().localRotation(), 0.0f);
    EXPECT_TRUE(errors().empty());
}

TEST_F(RingTest, ChildrenBeyondTheLayoutAreNotMoved) {
    RingSettings s;
    // With x at 4, step 5 adds a fifth segment, which gives this test a child beyond the three
    // that are laid out.
    s.x = 4;
    Main_Ring& ring = makeRing(s);
    buildSteps(ring, {1, 4, 5});  // five segments, three laid out in step 5
    Object& spare = ring.object().child(4);
    // A position well inside the radius of 2 can't come from the layout, so if the next build
    // placed this child the value would change.
    spare.localPosition({0.25f, 0.0f});
    ring.curent_step = 5;
    ring.Create_Ring();
    EXPECT_EQ(ring.curent_ring, 3);
    EXPECT_EQ(spare.localPosition().x, 0.25f);
}

TEST_F(RingTest, EverySegmentGetsADifferentColourOfTheSetAndTheColoursAreRecorded) {
    Main_Ring& ring = makeRing();
    std::set<std::vector<float>> orders;
    // Thirty builds run through steps 1 to 6 five times, so growing, and the restart in step 1
    // after step 6, are both covered repeatedly.
    for (int build = 0; build < 30; ++build) {
        ring.curent_step = 1 + build % 6;
        ring.Create_Ring();
        // Counted before the frame ends, because segments about to be removed are painted too and
        // use up a colour each.
        const std::size_t painted = ring.object().childCount();  // trimmed ones included
        // Painting a segment takes one index out of the pool, so with eight colours and four
        // segments four indices remain. The equation holds on every build only because the pool is
        // filled again each time.
        EXPECT_EQ(ring.number_for_Create_random_color.size(), ring.curent_color->size() - painted);
        engine_->step();
        const std::vector<Color> colours = segmentColours(ring);
        EXPECT_TRUE(allDistinct(colours));
        for (std::size_t i = 0; i < colours.size(); ++i) {
            EXPECT_EQ(ring.color_seted[i], colours[i]);
            bool inSet = false;
            for (const Color& c : *ring.curent_color)
                inSet = inSet || c == colours[i];
            EXPECT_TRUE(inSet);
        }
        // The red values of the first three segments serve as a short record of the order that was
        // drawn.
        orders.insert({colours[0].r, colours[1].r, colours[2].r});
    }
    // A fixed order would leave a single entry after thirty builds. The bound is kept low so that
    // repeated random orders do not fail the test.
    EXPECT_GT(orders.size(), 5u) << "the colours are drawn at random";
}

TEST_F(RingTest, TrimmedSegmentsAreStillColouredAndRecordedInTheirLastBuild) {
    RingSettings s;
    // Four entries give the fourth segment a place of its own in the record; with fewer, its
    // colour would be skipped with an error line.
    s.colorSeted = 4;
    Main_Ring& ring = makeRing(s);
    buildSteps(ring, {1, 4});
    ASSERT_EQ(ring.object().childCount(), 4u);
    // Wipes what the earlier builds recorded, so matching entries below can only have been written
    // by the restart build.
    ring.color_seted.assign(4, Color::clear());

    ring.curent_step = 1;
    ring.Create_Ring();
    // Destruction waits for the end of the frame: all four are still there and painted.
    ASSERT_EQ(ring.object().childCount(), 4u);
    const std::vector<Color> colours = segmentColours(ring);
    EXPECT_TRUE(allDistinct(colours));
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(ring.color_seted[i], colours[i]) << "segment " << i;
    // The last child is the one trimmed, which keeps the indices of the remaining three unchanged.
    EXPECT_TRUE(ring.object().child(3).destroyRequested());
    engine_->step();
    EXPECT_EQ(ring.object().childCount(), 3u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(RingTest, ANewSegmentThatIsStillHiddenIsToldToShowItself) {
    // Two values lie below the 0.1 limit and one above it: 0 and 0.05 count as hidden and get the
    // "view" trigger, 0.5 counts as visible and gets none.
    for (float alpha : {0.0f, 0.05f, 0.5f}) {
        SCOPED_TRACE(alpha);
        freshEngine();
        Main_Ring& ring = makeRing();
        buildSteps(ring, {1});
        // The template is swapped after the first build, so only the fourth segment, made in step
        // 4, has the alpha under test.
        ring.template_rings = ringtest::segmentTemplate(alpha);
        ring.curent_step = 4;
        ring.Create_Ring();
        ASSERT_EQ(ring.object().childCount(), 4u);
        const auto& log = ring.object().child(3).get<Animator>()->triggerLog();
        EXPECT_EQ(log,
                  alpha < 0.1f ? std::vector<std::string>{"view"} : std::vector<std::string>{});
        // Segments from an earlier build are not triggered again when a new one joins them.
        EXPECT_TRUE(ring.object().child(0).get<Animator>()->triggerLog().empty());
    }
}

// Scene settings shorter than the ring needs: each missing element is skipped with one error
// line; nothing is read or written out of bounds.
TEST_F(RingTest, ShortSettingsSkipTheMissingElementsWithOneErrorLineEach) {
    // Each row shortens one list and says how many error lines follow, how many segments still get
    // a colour and how many entries of color_seted are written.
    struct ShortCase {
        const char* name;
        std::size_t colours;
        std::size_t colorSeted;
        std::vector<float> degrees;
        std::size_t errorLines;
        std::size_t paintedSegments;
        std::size_t recordedSegments;
    };
    // With two colours for three segments the third finds the pool empty: one error, two painted.
    // Its entry in color_seted is still written, so three are recorded. With only two entries in
    // color_seted all three are painted, but the third has nowhere to be recorded.
    const std::vector<ShortCase> cases = {
        {"two colours for three segments", 2, 8, {0, 10, 20, 30, 40, 50}, 1, 2, 3},
        {"no colours", 0, 8, {0, 10, 20, 30, 40, 50}, 3, 0, 3},
        {"two entries in color_seted", 8, 2, {0, 10, 20, 30, 40, 50}, 1, 3, 2},
        {"no start angle for the step", 8, 8, {0, 10}, 1, 3, 3},
    };
    // A segment still white is counted as unpainted, so this count relies on the palette holding
    // no white.
    const Color unpainted = Color::white();
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        console_.clear();
        RingSettings s;
        s.colours = c.colours;
        s.colorSeted = c.colorSeted;
        s.degrees = c.degrees;
        Main_Ring& ring = makeRing(s);
        ring.curent_step = 3;
        ring.Create_Ring();
        EXPECT_EQ(errors().size(), c.errorLines);
        for (const std::string& line : errors())
            EXPECT_NE(line.find("kelvo-script: Main_Ring.Create_Ring "), std::string::npos) << line;
        std::size_t painted = 0;
        for (const Color& colour : segmentColours(ring))
            painted += colour == unpainted ? 0 : 1;
        EXPECT_EQ(painted, c.paintedSegments);
        // The list keeps its configured length; a build does not grow it to fit the segments.
        EXPECT_EQ(ring.color_seted.size(), c.colorSeted);
        std::size_t recorded = 0;
        // An entry still clear is counted as not written.
        for (const Color& colour : ring.color_seted)
            recorded += colour == Color::clear() ? 0 : 1;
        EXPECT_EQ(recorded, c.recordedSegments);
        // Step 3 needs the third start angle, so a list of two has none for it and the ring stays
        // unturned.
        if (c.degrees.size() < 3) {
            EXPECT_EQ(ring.object().localRotation(), 0.0f);
        }
    }
}

TEST_F(RingTest, AnEmptyPoolGivesNoIndex) {
    Main_Ring& ring = makeRing();
    // With a single index in the pool the random draw has one possible result, so the value can be
    // checked exactly.
    ring.number_for_Create_random_color = {5};
    EXPECT_EQ(ring.create_random_number_for_color(), 5);
    EXPECT_TRUE(ring.number_for_Create_random_color.empty());
    // -1 stands for "no index", so a caller must test for it before using the result to look up a
    // colour.
    EXPECT_EQ(ring.create_random_number_for_color(), -1);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Main_Ring.create_random_number_for_color"), std::string::npos);
}

// One call of set_scaling_bool: the value passed, the ring's scaling before it, the alpha of the
// first segment, then the scaling expected afterwards and whether the sound plays.
struct ScalingCase {
    int value;
    bool before;
    float firstAlpha;
    bool after;
    bool sound;
};

TEST_F(RingTest, ScalingFreezesAndReleasesPlayAndIsRelayedInEveryCase) {
    // Value 1 turns scaling on and 0 turns it off; 2 and -1 leave it as it was. The sound depends
    // on the first segment's alpha as well: with value 1 from false, 0.9 plays it and 0.89 does
    // not. None of the rows with another value plays it, although their alpha is 1.
    const std::vector<ScalingCase> cases = {
        {1, false, 1.0f, true, true},   {1, false, 0.9f, true, true},
        {1, false, 0.89f, true, false}, {1, true, 0.0f, true, false},
        {0, true, 1.0f, false, false},  {0, false, 1.0f, false, false},
        {2, true, 1.0f, true, false},   {2, false, 1.0f, false, false},
        {-1, true, 1.0f, true, false},
    };
    for (const ScalingCase& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value) + " from " + std::to_string(c.before) +
                     " alpha " + std::to_string(c.firstAlpha));
        freshEngine();
        addSounds();
        Main_Ring& ring = makeRing();
        buildSteps(ring, {1});
        ring.object().child(0).get<engine::SpriteRenderer>()->color.a = c.firstAlpha;
        // One ball in flight and one already caught under the spawner.
        Object& flying =
            engine_->instantiate(ringtest::ballTemplate(), {0, 5}, &spawner_->object());
        Object& caught =
            engine_->instantiate(ringtest::ballTemplate(), {0, 5}, &spawner_->object());
        caught.tag("ball_to_ring");
        ring.scaling = c.before;
        // The spawner starts opposite to the ring, so rows that leave the ring's value alone still
        // prove the relay: with value 2 from true, the spawner starts false and must end true.
        spawner_->scaling = !c.before;
        controller_->can_tuch_to_rotate = c.before;

        ring.set_scaling_bool(c.value);
        EXPECT_EQ(ring.scaling, c.after);
        EXPECT_EQ(spawner_->scaling, c.after);
        // The controller receives the inverse: touch may turn the ring only while scaling is off.
        EXPECT_EQ(controller_->can_tuch_to_rotate, !c.after);
        // A ball in flight is told to leave in every row, including those that switch scaling off
        // or change nothing. The ball tagged "ball_to_ring" is left alone.
        EXPECT_EQ(flying.get<Animator>()->triggerLog(), std::vector<std::string>{"remove"});
        EXPECT_TRUE(caught.get<Animator>()->triggerLog().empty());
        EXPECT_EQ(played(), c.sound ? std::vector<std::string>{"sounds/scaling"}
                                    : std::vector<std::string>{});
    }
    EXPECT_TRUE(errors().empty());
}

// Without a build there is no first segment whose alpha could be read, so the sound is left out,
// yet the scaling state must still change.
TEST_F(RingTest, ScalingWithNoSegmentsPlaysNothing) {
    addSounds();
    Main_Ring& ring = makeRing();
    ring.set_scaling_bool(1);
    EXPECT_TRUE(ring.scaling);
    EXPECT_TRUE(played().empty());
}

TEST_F(RingTest, StartFindsTheNeighboursAndTheStartingScale) {
    Main_Ring& ring = makeRing();
    EXPECT_EQ(ring.main_ring_first_scale_x, 1.5f);
    EXPECT_EQ(ring.ball_creater_script.get(), spawner_);
    EXPECT_EQ(ring.pathManeger_script.get(), path_);
    EXPECT_EQ(ring.mainRing_Controler_script.get(), controller_);
    // The spawner and the lane display copied the ring's values after it started.
    EXPECT_EQ(spawner_->main_ring_first_scale_x, 1.5f);
    EXPECT_EQ(spawner_->radius, 2.0f);
    EXPECT_EQ(path_->main_ring_first_scale_x, 1.5f);
    // Despite "distance" in the name this is the ring's signed height, negative for a ring below
    // the origin.
    EXPECT_EQ(path_->main_ring_Distanse_from_center, -1.0f);
}

TEST_F(RingTest, TheStepIsRelayedToTheLaneMarkersAndTheSpawner) {
    Main_Ring& ring = makeRing();
    ring.curent_step = 4;
    // The spawner's step is set by hand here, while the lane display receives its step from the
    // ring in start_path_create.
    spawner_->curent_step = 4;
    ring.start_path_create();
    EXPECT_EQ(path_->curent_step, 4);
    EXPECT_EQ(path_->object().childCount(), 3u);
    ring.chenge_stete_can_ball_Create();
    // Step 4 has three lanes, matching the three markers made above.
    EXPECT_EQ(spawner_->x_posations.size(), 3u);
}

TEST_F(RingTest, TheColourSetComesFromTheBackground) {
    Main_Ring& ring = makeRing();
    Object& background = engine_->create("background");
    auto& bg = background.add<melorix::Bg_Controler>();
    Object& image = engine_->create("image 0", &background);
    image.add<engine::ui::Canvas>();
    image.add<Animator>();
    bg.color2 = melorix::makeColorSet(ringtest::palette(3));
    // Both members refer to the same set, so the check after the call can tell a shared set from
    // an equal copy.
    bg.curent_ring_colors = bg.color2;
    bg.random = 1;
    ring.bg_Controler_script = bg;

    // One call does two jobs: it takes over the background's current colour set and fires "bgView"
    // on the background's image.
    ring.set_bg_img_and_Colors_ring();
    EXPECT_EQ(ring.curent_color, bg.color2) << "the set is shared, not copied";
    EXPECT_EQ(image.get<Animator>()->triggerLog(), std::vector<std::string>{"bgView"});

    // A background that has chosen no set leaves the ring's set as it was.
    const melorix::ColorSet before = ring.curent_color;
    bg.curent_ring_colors = nullptr;
    ring.set_bg_img_and_Colors_ring();
    EXPECT_EQ(ring.curent_color, before);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(RingTest, TheRingsAnimationEventsReachItByName) {
    addSounds();
    Main_Ring& ring = makeRing();
    ring.curent_step = 2;
    // Animation events find these operations by their text, so renaming a method without its
    // registered name would break the clips with no compile error. A result of 1 shows that one
    // receiver handled the message.
    EXPECT_EQ(ring.object().sendMessage("Create_Ring"), 1);
    EXPECT_EQ(ring.object().childCount(), 3u);
    EXPECT_EQ(ring.object().sendMessage("start_path_create"), 1);
    EXPECT_EQ(path_->object().childCount(), 2u);
    spawner_->curent_step = 2;
    EXPECT_EQ(ring.object().sendMessage("chenge_stete_can_ball_Create"), 1);
    EXPECT_EQ(spawner_->x_posations.size(), 2u);
    // The event's integer argument must arrive too: 1 turns scaling on, and 0 below turns it off
    // again.
    EXPECT_EQ(ring.object().sendMessage("set_scaling_bool", 1), 1);
    EXPECT_TRUE(ring.scaling);
    EXPECT_EQ(ring.object().sendMessage("set_scaling_bool", 0), 1);
    EXPECT_FALSE(ring.scaling);
    // Only the registration is checked, because this ring has no background and a call would write
    // an error line.
    EXPECT_TRUE(ring.offers("set_bg_img_and_Colors_ring"));
}

// Unset scene references: the operation that needs one skips it with one error line.
TEST_F(RingTest, UnsetReferencesAreSkippedWithOneErrorLine) {
    RingSettings s;
    s.spawner = false;
    s.pathDisplay = false;
    s.controller = false;
    Main_Ring& ring = makeRing(s);
    // Each row gives the operation named in the error line, the call that leads to it and the
    // number of lines. For scaling the two names differ: set_scaling_bool is called, but the relay
    // it uses does the reporting.
    const std::vector<std::tuple<const char*, std::function<void()>, std::size_t>> cases = {
        {"start_path_create", [&] { ring.start_path_create(); }, 1},
        {"chenge_stete_can_ball_Create", [&] { ring.chenge_stete_can_ball_Create(); }, 1},
        {"set_bg_img_and_Colors_ring", [&] { ring.set_bg_img_and_Colors_ring(); }, 1},
        // No spawner and no rotation controller: one line for each.
        {"send_scaling_bool_to_other_scripts", [&] { ring.set_scaling_bool(1); }, 2},
        {"Create_Ring",
         [&] {
             // A missing template is reported once for the whole build, not once for each segment
             // it would have made.
             ring.template_rings = nullptr;
             ring.curent_step = 1;
             ring.Create_Ring();
         },
         1},
    };
    // All rows run on the same ring in order, which the checks after the loop rely on.
    for (const auto& [operation, call, lines] : cases) {
        SCOPED_TRACE(operation);
        console_.clear();
        call();
        ASSERT_EQ(errors().size(), lines);
        for (const std::string& line : errors())
            EXPECT_NE(line.find(std::string("kelvo-script: Main_Ring.") + operation),
                      std::string::npos)
                << line;
    }
    // The ring's own state changed even though there was no neighbour to pass it to.
    EXPECT_TRUE(ring.scaling);
    EXPECT_EQ(ring.object().childCount(), 0u);
}

// --- lane markers -----------------------------------------------------------------------

class LaneMarkerTest : public ringtest::RingFixture {
  protected:
    // Markers already marked for destruction are left out, since they stay children until the
    // frame ends. The order is child order, and callers compare by index.
    std::vector<Vec2> markerPositions() const {
        std::vector<Vec2> at;
        for (const auto& marker : path_->object().children()) {
            if (!marker->destroyRequested())
                at.push_back(marker->worldPosition());
        }
        return at;
    }
    // Unlike markerPositions, this includes markers that are on their way out, so their last
    // triggers can be checked.
    std::vector<std::vector<std::string>> markerTriggers() const {
        std::vector<std::vector<std::string>> logs;
        for (const auto& marker : path_->object().children())
            logs.push_back(marker->get<Animator>()->triggerLog());
        return logs;
    }
};

TEST_F(LaneMarkerTest, EachStepHasAMarkerWhereEachLaneMeetsTheCircle) {
    makeRing();
    const float k = 1.5f * 2.0f;  // starting scale x radius
    const float d = -1.0f;        // the ring's height
    // A side lane is at k times the cosine of 30 degrees, about 2.598 for k = 3. The matching
    // height is half of k, the sine of 30 degrees, so the point (2.598, 1.5) from the centre is at
    // distance 3, on the circle.
    const float side = k * melorix::kLaneCos30;
    // Positions are listed right, top, left, the order in which createPath makes them. Steps 0 and
    // 7 have no lanes, so they expect no markers and no error.
    const std::vector<std::pair<int, std::vector<Vec2>>> cases = {
        {1, {{k * melorix::kLaneCos90, d + k}}},
        {2, {{side, d + 0.5f * k}, {-side, d + 0.5f * k}}},
        {3, {{side, d + 0.5f * k}, {-side, d + 0.5f * k}}},
        {4, {{side, d + 0.5f * k}, {k * melorix::kLaneCos90, d + k}, {-side, d + 0.5f * k}}},
        {5, {{side, d + 0.5f * k}, {k * melorix::kLaneCos90, d + k}, {-side, d + 0.5f * k}}},
        {6, {{k * melorix::kLaneCos90, d + k}}},
        {0, {}},
        {7, {}},
    };
    for (const auto& [step, expected] : cases) {
        SCOPED_TRACE("step " + std::to_string(step));
        engine_->step();  // the markers of the step before are gone by now
        for (const auto& marker : path_->object().children())
            marker->destroy();
        // Destruction takes effect at the end of the frame; without this step the old markers
        // would still be children beside the new ones.
        engine_->step();
        path_->curent_step = step;
        path_->createPath();
        const std::vector<Vec2> at = markerPositions();
        ASSERT_EQ(at.size(), expected.size());
        for (std::size_t i = 0; i < at.size(); ++i) {
            EXPECT_NEAR(at[i].x, expected[i].x, 1e-5f) << "marker " << i;
            EXPECT_NEAR(at[i].y, expected[i].y, 1e-5f) << "marker " << i;
            // Each lane meets the circle where the marker sits.
            EXPECT_NEAR(ringtest::distance(at[i], {0.0f, d}), k, 1e-4f) << "marker " << i;
        }
        for (const auto& marker : path_->object().children())
            EXPECT_EQ(marker->localRotation(), 0.0f);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(LaneMarkerTest, TheTopMarkerFollowsTheRingsScaleAsItIsNow) {
    Main_Ring& ring = makeRing();
    ring.object().localScale({2.0f, 2.0f});  // the step clip has scaled the ring
    // In steps 1 and 6 the top marker uses the ring's current scale, 2 x 2 = 4 above the centre.
    // In step 4 it stays at the starting scale, 1.5 x 2 = 3, although the ring has been scaled the
    // same way.
    for (auto [step, top] : std::vector<std::pair<int, float>>{{1, 4.0f}, {6, 4.0f}, {4, 3.0f}}) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const auto& marker : path_->object().children())
            marker->destroy();
        engine_->step();
        path_->curent_step = step;
        path_->createPath();
        // Starts far below the ring so that the first marker replaces it.
        float highest = -100.0f;
        for (Vec2 at : markerPositions())
            highest = std::max(highest, at.y);
        EXPECT_NEAR(highest, -1.0f + top, 1e-5f);
    }
}

// A ball falls straight down its lane from the spawner above the ring, so it meets the ring's
// circle first at the upper crossing of its lane: every lane of every step has its marker
// there, and no marker sits where no lane's ball arrives first.
TEST_F(LaneMarkerTest, EveryLanesMarkerIsWhereItsFallingBallsFirstMeetTheCircle) {
    makeRing();
    const Vec2 centre{0.0f, -1.0f};
    const float k = 1.5f * 2.0f;
    for (int step = 1; step <= 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        for (const auto& marker : path_->object().children())
            marker->destroy();
        engine_->step();
        spawner_->curent_step = step;
        // Refills x_posations from the spawner's own step, so the lanes compared below are those
        // the balls really use.
        spawner_->change_step();
        path_->curent_step = step;
        path_->createPath();
        std::vector<Vec2> markers = markerPositions();
        // Equal counts, together with taking each matched marker out of the list, make the match
        // one to one: no lane may share a marker and none may be left over.
        ASSERT_EQ(markers.size(), spawner_->x_posations.size());
        // The upper crossing follows from the circle's equation: for lane 2.598 and k = 3 it is
        // sqrt(9 - 6.75) = 1.5 above the centre, at height 0.5.
        for (float lane : spawner_->x_posations) {
            // The first point of the circle on the line x = lane, coming from above.
            const Vec2 meets{lane, centre.y + std::sqrt(k * k - lane * lane)};
            const auto found = std::find_if(markers.begin(), markers.end(), [&](Vec2 m) {
                return ringtest::distance(m, meets) < 1e-4f;
            });
            EXPECT_NE(found, markers.end()) << "no marker where lane " << lane << " meets the ring";
            // The marker is used up once matched, so a second lane at the same place would need a
            // marker of its own.
            if (found != markers.end())
                markers.erase(found);
        }
    }
}

// The inputs of path_viwer with the switch canViwed, and the trigger log expected on each marker
// and on the display itself. An empty list means that nothing fires.
struct ViewCase {
    bool canViwed;
    bool view;
    bool hidenAndRemove;
    std::vector<std::string> fired;
};

TEST_F(LaneMarkerTest, ViewingFiresOneTriggerOnEveryMarkerAndTheDisplay) {
    // canViwed holds back showing only: with view true it decides whether "view" fires, and
    // hidenAndRemove has no effect. With view false the trigger fires whatever canViwed says, and
    // hidenAndRemove chooses between "hiden" and "hiden and remove".
    const std::vector<ViewCase> cases = {
        {true, true, false, {"view"}},
        {true, true, true, {"view"}},
        {false, true, false, {}},
        {false, true, true, {}},
        {false, false, false, {"hiden"}},
        {true, false, false, {"hiden"}},
        {false, false, true, {"hiden and remove"}},
        {true, false, true, {"hiden and remove"}},
    };
    for (const ViewCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.canViwed) + std::to_string(c.view) +
                     std::to_string(c.hidenAndRemove));
        freshEngine();
        makeRing();
        // The display gets an Animator of its own so that the trigger sent to it can be read as
        // well.
        auto& own = path_->object().add<Animator>();
        // Step 4 makes three markers, the three equal logs expected below.
        path_->curent_step = 4;
        path_->createPath();
        path_->canViwed = c.canViwed;
        path_->path_viwer(c.view, c.hidenAndRemove);
        EXPECT_EQ(markerTriggers(), std::vector<std::vector<std::string>>(3, c.fired));
        EXPECT_EQ(own.triggerLog(), c.fired);
    }
}

TEST_F(LaneMarkerTest, AStepChangeHidesAndRemovesTheOldMarkersThenShowsAll) {
    makeRing();
    path_->canViwed = true;
    path_->pathControler(2);
    EXPECT_EQ(markerTriggers(), std::vector<std::vector<std::string>>(2, {"view"}));
    path_->pathControler(4);
    // The two markers of step 2 are still there beside the three new ones of step 4.
    ASSERT_EQ(path_->object().childCount(), 5u);
    // Showing after the change goes to every child, so the old markers receive "view" once more
    // after "hiden and remove".
    const std::vector<std::string> old{"view", "hiden and remove", "view"};
    const std::vector<std::string> fresh{"view"};
    EXPECT_EQ(markerTriggers(),
              (std::vector<std::vector<std::string>>{old, old, fresh, fresh, fresh}));
    // The old markers leave only when their animation says so.
    engine_->step();
    EXPECT_EQ(path_->object().childCount(), 5u);
    // Sends the message that a marker's animation would send at its end; only then does the marker
    // go with the next frame.
    path_->object().child(0).sendMessage("desroy");
    path_->object().child(1).sendMessage("desroy");
    engine_->step();
    EXPECT_EQ(path_->object().childCount(), 3u);
    EXPECT_EQ(path_->curent_step, 4);
}

TEST_F(LaneMarkerTest, MarkersMadeWhileViewingIsOffGetNoTrigger) {
    makeRing();
    path_->pathControler(1);
    path_->pathControler(6);
    // The first marker is still told to hide and leave when the step changes, because the viewing
    // switch does not hold back hiding.
    EXPECT_EQ(markerTriggers(), (std::vector<std::vector<std::string>>{{"hiden and remove"}, {}}));
}

TEST_F(LaneMarkerTest, AMissingRingOrTemplateIsSkippedWithOneErrorLine) {
    RingSettings s;
    s.pathDisplay = false;
    makeRing(s);
    Object& pathObject = engine_->create("path maneger");
    // The fixture made no lane display here, so the test supplies one and stores it in path_ for
    // the calls below.
    path_ = &pathObject.add<melorix::BallPathManeger>();
    // onStart runs in this frame and reports the ring it can't find.
    engine_->step();
    ASSERT_EQ(errors().size(), 1u) << "start without a ring";
    EXPECT_NE(errors()[0].find("kelvo-script: BallPathManeger.onStart"), std::string::npos);

    console_.clear();
    path_->pathControler(1);  // no ring for the top marker's scale, no template
    // One line for the absent ring and one for the absent template; the two are reported
    // separately.
    EXPECT_EQ(errors().size(), 2u);
    EXPECT_EQ(pathObject.childCount(), 0u);

    console_.clear();
    path_->template_path = ringtest::markerTemplate();
    path_->pathControler(3);  // sides only: the ring is not needed
    EXPECT_TRUE(errors().empty());
    // Only the number of markers is checked, since without a ring there is no starting scale to
    // compare positions with.
    EXPECT_EQ(pathObject.childCount(), 2u);
}

}  // namespace
