// The animator's tracks: each property on a descendant, key sampling and layer order.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "animator_test_kit.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace {

using namespace animator_test;

// A track on "panel/label", sampled half-way through a one-second clip.
struct TrackCase {
    // Printed by PrintTo and used as the suffix of the generated test name, so it has to be unique
    // in the suite and made of letters, digits or underscores.
    std::string name;
    // The path is left empty here because the test body fills it in.
    Track track;
    // Gives the label the component or starting value the case needs. It may be null when a plain
    // object is enough, so the test checks it before calling.
    std::function<void(Object& label)> setUp;
    // Runs after the clip has been sampled at 0.5 s. Each case states the value expected at that
    // moment.
    std::function<void(const Object& label)> check;
};

// Makes a failing case show its name; gtest finds this overload by argument lookup and would
// otherwise dump the raw bytes of the struct.
void PrintTo(const TrackCase& c, std::ostream* os) {
    *os << c.name;
}

class TrackOnADescendant : public testing::TestWithParam<TrackCase> {};

// Builds dialog/panel/label, plays the one track for two frames and lets the case judge the label.
// Two levels of nesting mean the path has to be walked through a child and not just matched
// against a direct one.
TEST_P(TrackOnADescendant, DrivesItsPropertyThroughTheAnimator) {
    Engine e;
    Object& o = e.create("dialog");
    Object& label = e.create("label", &e.create("panel", &o));
    // The component is added before the animator exists, so it is already there when the state
    // begins and the track looks for its target.
    if (GetParam().setUp)
        GetParam().setUp(label);
    // A copy, since GetParam() returns a const reference and the path still has to be set.
    Track track = GetParam().track;
    track.path = "panel/label";
    auto& animator =
        o.add<Animator>(controller({{.name = "show", .clip = clip(1, false, {track})}}));
    // Each frame now advances the clip by 15/60 = 0.25 s, so the two steps below land on 0.5 s.
    animator.speed = kQuarterSecondPerFrame;

    steps(e, 2);

    // Fatal on purpose: every expected value in the cases is worked out for 0.5 s, so with another
    // time their checks would mean nothing.
    ASSERT_NEAR(animator.stateTime(), 0.5, 1e-5);
    GetParam().check(label);
    EXPECT_EQ(o.localPosition(), Vec2{});  // the animated object itself is left alone
}

// A level a Setter track can drive through a function.
struct Volume : engine::Component {
    // Starts at 0, so the 0.4 that its case expects can come only from the track.
    float level = 0;
};

// The midpoint of black and white. Alpha stays 1 because both ends are opaque.
Color halfGrey() {
    return {0.5f, 0.5f, 0.5f, 1};
}

// Compares channel by channel with a tolerance, since interpolated floats need not match exactly
// and a failure then points at the channel that is off.
void expectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-4);
    EXPECT_NEAR(actual.g, expected.g, 1e-4);
    EXPECT_NEAR(actual.b, expected.b, 1e-4);
    EXPECT_NEAR(actual.a, expected.a, 1e-4);
}

// Numeric and color keys at 0 and 1 give the midpoint at 0.5 s. The stepping cases put keys at 0,
// 0.4 and 0.8, so the middle key is in force. The integer case tells stepping from blending: a
// blend between 5 at 0.4 and 9 at 0.8 would give 6 at 0.5 s, while a step keeps 5.
INSTANTIATE_TEST_SUITE_P(
    Animator, TrackOnADescendant,
    testing::Values(
        TrackCase{
            "Position",
            {.property = TrackProperty::Position, .keys = {{0, Vec2{0, 0}}, {1, Vec2{10, -20}}}},
            nullptr,
            [](const Object& l) {
                // Half of the way from 0 to 10; y likewise gets half of -20. The two axes differ
                // in sign and size, so swapping them would show.
                EXPECT_NEAR(l.localPosition().x, 5, 1e-4);
                EXPECT_NEAR(l.localPosition().y, -10, 1e-4);
            }},
        TrackCase{"Rotation",
                  {.property = TrackProperty::Rotation, .keys = {{0, 0.0f}, {1, 90.0f}}},
                  nullptr,
                  [](const Object& l) { EXPECT_NEAR(l.localRotation(), 45, 1e-3); }},
        TrackCase{"Scale",
                  {.property = TrackProperty::Scale, .keys = {{0, Vec2{1, 1}}, {1, Vec2{3, 1}}}},
                  nullptr,
                  [](const Object& l) {
                      // x is half-way between 1 and 3, while y has equal keys and must not pick up
                      // the change in x.
                      EXPECT_NEAR(l.localScale().x, 2, 1e-4);
                      EXPECT_NEAR(l.localScale().y, 1, 1e-4);
                  }},
        TrackCase{
            "SpriteColor",
            {.property = TrackProperty::Color, .keys = {{0, Color::white()}, {1, Color::black()}}},
            [](Object& l) { l.add<engine::SpriteRenderer>(); },
            [](const Object& l) {
                expectColor(l.get<engine::SpriteRenderer>()->color, halfGrey());
            }},
        TrackCase{"ImageAlphaAlone",
                  {.property = TrackProperty::Alpha, .keys = {{0, 1.0f}, {1, 0.0f}}},
                  [](Object& l) {
                      // Pure red instead of white, so an Alpha track that also wrote the other
                      // channels would be noticed.
                      l.add<engine::ui::Image>().color = {1, 0, 0, 1};
                  },
                  [](const Object& l) {
                      expectColor(l.get<engine::ui::Image>()->color, {1, 0, 0, 0.5f});
                  }},
        TrackCase{"SpriteAlphaAlone",
                  {.property = TrackProperty::Alpha, .keys = {{0, 0.0f}, {1, 1.0f}}},
                  [](Object& l) {
                      // Starts opaque, so the expected alpha of 0.5 proves that the track wrote it
                      // while green stayed as it was.
                      l.add<engine::SpriteRenderer>().color = {0, 1, 0, 1};
                  },
                  [](const Object& l) {
                      expectColor(l.get<engine::SpriteRenderer>()->color, {0, 1, 0, 0.5f});
                  }},
        TrackCase{
            "TextColor",
            {.property = TrackProperty::Color, .keys = {{0, Color::black()}, {1, Color::white()}}},
            [](Object& l) { l.add<engine::ui::Text>(); },
            [](const Object& l) { expectColor(l.get<engine::ui::Text>()->color, halfGrey()); }},
        TrackCase{
            "ActiveSteps",
            {.property = TrackProperty::Active, .keys = {{0, true}, {0.4f, false}, {0.8f, true}}},
            nullptr,
            [](const Object& l) { EXPECT_FALSE(l.activeSelf()); }},
        TrackCase{
            "TextSteps",
            {.property = TrackProperty::Text,
             .keys = {{0, std::string("3")}, {0.4f, std::string("2")}, {0.8f, std::string("1")}}},
            [](Object& l) { l.add<engine::ui::Text>(); },
            [](const Object& l) { EXPECT_EQ(l.get<engine::ui::Text>()->text, "2"); }},
        // Setter tracks: a value set through a component found on the target.
        TrackCase{
            "SortingOrderFieldSteps",
            {.property = TrackProperty::Setter,
             .keys = {{0, 1}, {0.4f, 5}, {0.8f, 9}},
             .setter = engine::property<engine::ui::Canvas>(&engine::ui::Canvas::sortingOrder)},
            [](Object& l) { l.add<engine::ui::Canvas>(); },
            [](const Object& l) { EXPECT_EQ(l.get<engine::ui::Canvas>()->sortingOrder, 5); }},
        TrackCase{
            "InteractableFieldSteps",
            {.property = TrackProperty::Setter,
             .keys = {{0, true}, {0.4f, false}, {0.8f, true}},
             .setter = engine::property<engine::ui::Button>(&engine::ui::Button::interactable)},
            [](Object& l) { l.add<engine::ui::Button>(); },
            [](const Object& l) { EXPECT_FALSE(l.get<engine::ui::Button>()->interactable); }},
        TrackCase{"EnabledThroughItsSetter",
                  {.property = TrackProperty::Setter,
                   .keys = {{0, true}, {0.4f, false}},
                   .setter = engine::property<engine::ui::Button>(&engine::Component::enabled)},
                  [](Object& l) { l.add<engine::ui::Button>(); },
                  [](const Object& l) { EXPECT_FALSE(l.get<engine::ui::Button>()->enabled()); }},
        TrackCase{"FloatThroughAFunctionInterpolates",
                  {.property = TrackProperty::Setter,
                   .keys = {{0, 0.0f}, {1, 0.8f}},
                   .setter = engine::property<Volume, float>([](Volume& v, float level) {
                       // The setter is handed the blended value, here half of 0.8, not the value
                       // of a key.
                       v.level = level;
                   })},
                  [](Object& l) { l.add<Volume>(); },
                  [](const Object& l) { EXPECT_NEAR(l.get<Volume>()->level, 0.4f, 1e-4); }},
        // Keys of another type than the setter takes are ignored, like on any track.
        TrackCase{
            "OtherTypedKeysIgnored",
            {.property = TrackProperty::Setter,
             .keys = {{0, 3.0f}, {1, 7.0f}},
             .setter = engine::property<engine::ui::Canvas>(&engine::ui::Canvas::sortingOrder)},
            [](Object& l) { l.add<engine::ui::Canvas>().sortingOrder = 2; },
            [](const Object& l) { EXPECT_EQ(l.get<engine::ui::Canvas>()->sortingOrder, 2); }},
        TrackCase{
            "TargetWithoutTheComponentLeftAlone",
            {.property = TrackProperty::Setter,
             .keys = {{0, 1}, {1, 9}},
             .setter = engine::property<engine::ui::Canvas>(&engine::ui::Canvas::sortingOrder)},
            nullptr,
            [](const Object& l) { EXPECT_EQ(l.get<engine::ui::Canvas>(), nullptr); }}),
    [](const auto& test) { return test.param.name; });

// Calls applyClip directly at chosen times, which tests the sampling without an animator or any
// frames.
TEST(AnimatorTracks, AKeyValueHoldsBeforeTheFirstKeyAndAfterTheLast) {
    Engine e;
    Object& o = e.create("o");
    // Keys out of order, with one of the wrong type that must be ignored.
    const Clip c = clip(1, false,
                        {{.property = TrackProperty::Position,
                          .keys = {{0.6f, Vec2{8, 0}}, {0.4f, 123.0f}, {0.2f, Vec2{0, 0}}}}});
    // Sorted and without the float key, the track goes from x = 0 at 0.2 to x = 8 at 0.6. Times 0
    // and 0.9 lie outside and take the nearest end. At 0.4 the result is half-way, 4; if the
    // mistyped key counted, it would break the blend at exactly that time.
    const struct {
        float time;
        float x;
    } cases[] = {{0, 0}, {0.2f, 0}, {0.4f, 4}, {0.6f, 8}, {0.9f, 8}};
    for (const auto& sample : cases) {
        engine::applyClip(*c, o, sample.time);
        EXPECT_NEAR(o.localPosition().x, sample.x, 1e-4) << "at " << sample.time;
    }
}

TEST(AnimatorTracks, ALaterLayerWinsOverAnEarlierOne) {
    // Built by hand because the kit's controller() makes a single layer. Both layers drive the
    // same position, and the top one holds it at 50 with two equal keys.
    const auto shared = std::make_shared<const AnimatorController>(AnimatorController{
        {{.name = "base", .states = {{.name = "s", .clip = clip(1, true, {slideX(0, 10)})}}},
         {.name = "top", .states = {{.name = "s", .clip = clip(1, true, {slideX(50, 50)})}}}}});
    Engine e;
    Object& o = e.create("o");
    o.add<Animator>(shared);
    // After three frames the base layer alone would give 10 * 3/60 = 0.5, far from 50, so the
    // check shows which layer wrote last.
    steps(e, 3);
    EXPECT_FLOAT_EQ(o.localPosition().x, 50);
}

}  // namespace

// Tracks find their targets when a state begins; a target destroyed while the state plays is
// looked up again by its path, so a rebuilt one is driven and the dead one never touched.
struct RebuiltCase {
    std::string name;
    // True puts a new label under the same path after the first is destroyed. False leaves the
    // path without a target for the rest of the run.
    bool rebuild;
};

void PrintTo(const RebuiltCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyedTarget : public testing::TestWithParam<RebuiltCase> {};

// Two tracks share the path, one for the object's own position and one for a component on it, so
// both kinds of target have to be found again.
TEST_P(DestroyedTarget, IsLookedUpAgainByItsPath) {
    Engine e;
    Object& o = e.create("dialog");
    Object& panel = e.create("panel", &o);
    Object& first = e.create("label", &panel);
    first.add<engine::ui::Text>();
    o.add<Animator>(controller(
        {{.name = "loop",
          .clip = clip(1, true,
                       {{.path = "panel/label",
                         .property = TrackProperty::Position,
                         .keys = {{0, Vec2{0, 0}}, {1, Vec2{60, 0}}}},
                        {.path = "panel/label",
                         .property = TrackProperty::Text,
                         .keys = {{0, std::string("a")}, {0.5f, std::string("b")}}}})}}));
    // Plays a few frames first so that the tracks have already found the first label before it
    // goes away.
    steps(e, 3);
    first.destroy();
    e.step();  // the destroyed label is gone at the end of this frame
    Object* second = nullptr;
    if (GetParam().rebuild) {
        // Same name and same parent, so "panel/label" leads to the new object. It needs its own
        // Text for the second track to write to.
        second = &e.create("label", &panel);
        second->add<engine::ui::Text>();
    }
    // The state keeps its time through the loss of the target: 3 + 1 + 40 = 44 frames, or 44/60 s.
    steps(e, 40);  // 0.73 s into the loop

    // Without a rebuilt label there is no value to compare; that case requires just that the 40
    // frames run with no target.
    if (second != nullptr) {
        // 60 * 44/60 = 44. Had the state restarted when the target came back, 40 frames would give
        // 40. The text is "b" because the time is past the key at 0.5.
        EXPECT_NEAR(second->localPosition().x, 44, 1e-3);
        EXPECT_EQ(second->get<engine::ui::Text>()->text, "b");
    }
}

INSTANTIATE_TEST_SUITE_P(Animator, DestroyedTarget,
                         testing::Values(RebuiltCase{"Rebuilt", true}, RebuiltCase{"Gone", false}),
                         [](const auto& test) { return test.param.name; });

// Plays a state on the animator above it when it becomes enabled.
struct PlayOnEnable : engine::Component {
    // Holds the name until the hook runs, which may be many frames after construction.
    explicit PlayOnEnable(std::string name) : state(std::move(name)) {}
    // Requires a parent that carries an Animator. It runs inside that animator's own update when
    // an Active track turns the object on, so play() is called while tracks are still being
    // applied.
    void onEnable() override { object().parent()->get<Animator>()->play(state); }
    std::string state;
};

// The state changes in the middle of applying its tracks. The remaining tracks of "show" belong to
// a state that is no longer current.
TEST(AnimatorTracks, AnActiveTrackWhoseHookChangesTheStateEndsThatStatesUpdate) {
    Engine e;
    Object& o = e.create("o");
    Object& child = e.create("child", &o);
    // Switched off before the component is added, so the hook waits for the track to show the
    // child, by which time the parent has its Animator.
    child.setActive(false);
    child.add<PlayOnEnable>("other");
    // The Active track comes before slideX, so "show" still has a track left when the hook leaves
    // it. The key at 0.05 s is reached on the third frame, as 3/60 = 0.05.
    auto& animator =
        o.add<Animator>(controller({{.name = "show",
                                     .clip = clip(1, false,
                                                  {{.path = "child",
                                                    .property = TrackProperty::Active,
                                                    .keys = {{0, false}, {0.05f, true}}},
                                                   slideX(0, 10)})},
                                    {.name = "other", .clip = clip(1, false, {slideX(50, 60)})}}));
    steps(e, 3);  // the third frame shows the child, whose hook enters "other"
    EXPECT_EQ(animator.currentState(), "other");
    e.step();
    // One frame after entry "other" has played 1/60 s of its 50 to 60 slide, which gives about
    // 50.167. The frame in which it was entered must not count toward its time.
    EXPECT_NEAR(o.localPosition().x, 50 + 10 * kFrame, 1e-4);
}

// Relative tracks: each turn adds to the pose the ring had when the turn began.
struct PressCase {
    std::string name;
    // Trigger names, pulled one after another with ten frames for each.
    std::vector<std::string> presses;
    float rotation;  // after the presses, starting from 15 degrees
    float y;         // each press also nudges the ring up by 5
};

void PrintTo(const PressCase& c, std::ostream* os) {
    *os << c.name;
}

class RelativeTurn : public testing::TestWithParam<PressCase> {};

// Checks the movement in every frame as well as the final pose, because a jump that later
// corrected itself would not show at the end.
TEST_P(RelativeTurn, PressesAddUpWithoutAJumpAtEntry) {
    constexpr float kTurnSeconds = 0.1f;
    // The first key of both tracks is zero, so entering the state adds nothing to the pose and the
    // motion starts from where the ring stands.
    const auto turn = [&](float degrees) {
        return clip(kTurnSeconds, false,
                    {{.property = TrackProperty::Rotation,
                      .keys = {{0, 0.0f}, {kTurnSeconds, degrees}},
                      .relative = true},
                     {.property = TrackProperty::Position,
                      .keys = {{0, Vec2{}}, {kTurnSeconds, Vec2{0, 5}}},
                      .relative = true}});
    };
    Engine e;
    Object& ring = e.create("ring");
    // A child with a rotation of its own, to show that turning the ring leaves the child's local
    // rotation alone.
    e.create("segment", &ring).localRotation(60);
    // Starting away from zero matters: a track applied as absolute would throw the ring from 15 to
    // 0 degrees, and x from 3 to 0.
    ring.localRotation(15);
    ring.localPosition({3, 0});
    // The transitions name no source state, so a trigger has to work from "idle", from the other
    // turn and from the same turn again. Repeated presses rely on that last case, which must
    // re-enter the state and take a new starting pose.
    auto& animator = ring.add<Animator>(
        controller({{.name = "idle"},
                    {.name = "left", .clip = turn(90)},
                    {.name = "right", .clip = turn(-90)}},
                   {{.trigger = "L90", .to = "left"}, {.trigger = "R90", .to = "right"}}));

    // The largest change one frame may make to the rotation while a turn plays.
    const double perFrame = 90 * kFrame / kTurnSeconds + 1e-3;
    // Taken before the first press, so the entry frame is measured too. The limit is 90 * (1/60) /
    // 0.1 = 15 degrees a frame plus a small tolerance.
    float previous = ring.localRotation();
    for (const std::string& press : GetParam().presses) {
        animator.setTrigger(press);
        // A turn lasts 0.1 s, or six frames. The other four check that a finished turn holds its
        // pose, and the next press starts from a completed one.
        for (int frame = 0; frame < 10; ++frame) {
            e.step();
            EXPECT_LE(std::abs(ring.localRotation() - previous), perFrame) << press;
            previous = ring.localRotation();
        }
    }

    // The rotation is not wrapped into one circle: three right turns end at -255 and four left
    // turns at 375.
    EXPECT_NEAR(ring.localRotation(), GetParam().rotation, 1e-3);
    // The position keys have x = 0, so the starting x of 3 must survive every press.
    EXPECT_NEAR(ring.localPosition().x, 3, 1e-4);
    EXPECT_NEAR(ring.localPosition().y, GetParam().y, 1e-3);
    EXPECT_FLOAT_EQ(ring.child(0).localRotation(), 60);
}

// Both directions nudge y up by 5, so y counts presses whatever their direction: 3 * 5 = 15 and 4
// * 5 = 20. Right, left, right cancels one pair and leaves 15 - 90 = -75 degrees.
INSTANTIATE_TEST_SUITE_P(
    Animator, RelativeTurn,
    testing::Values(PressCase{"ThreeRight", {"R90", "R90", "R90"}, 15 - 270, 15},
                    PressCase{"RightLeftRight", {"R90", "L90", "R90"}, 15 - 90, 15},
                    PressCase{"AFullTurnLeft", {"L90", "L90", "L90", "L90"}, 15 + 360, 20}),
    [](const auto& test) { return test.param.name; });
