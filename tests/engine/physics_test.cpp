// Bodies, colliders and the trigger-enter contacts of the physics world, run by real frames.

#include "engine/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"

namespace {

using engine::BodyType;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Engine;
using engine::Object;
using engine::Rigidbody2D;
using engine::Vec2;
using Names = std::vector<std::string>;

// Records the names of the objects whose colliders entered its object's, and may react.
struct TriggerLog : engine::Component {
    // Kept in order of delivery with repeats, so a contact reported twice shows as two equal
    // names.
    Names entered;
    Names* journal = nullptr;  // "self<-other" for every object, kept when objects are gone
    // Empty unless a test sets it, and tested before the call because calling an empty
    // std::function throws.
    std::function<void(Collider2D&)> reaction;
    void onTriggerEnter(Collider2D& other) override {
        entered.push_back(other.object().name());
        if (journal != nullptr)
            journal->push_back(object().name() + "<-" + other.object().name());
        // The reaction runs after both records are written, so a handler that destroys or disables
        // something still leaves its own entry.
        if (reaction)
            reaction(other);
    }
};

// GoogleTest builds the test's name from this, so a case name must be unique in its suite and made
// of letters, digits or underscores.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

enum class Shape { Circle, Box };

// Holds references to what the engine owns, so a Thing may be copied or dropped freely but must
// not be used once its object is gone.
struct Thing {
    Object& object;
    TriggerLog& log;
    // Null when spawn was given no body type, so a test may follow it only where its case supplies
    // a body.
    Rigidbody2D* body;
    Collider2D& collider;
};

// GoogleTest builds a new fixture for every test, so each one starts with its own engine, an empty
// journal and a step count of zero. Tests spawn objects, set them moving, advance by frames or by
// fixed steps, and then read the logs.
class Physics : public ::testing::Test {
  protected:
    // An object with a trigger log, an optional Rigidbody2D (gravity off) and a unit collider.
    Thing spawn(const std::string& name, Vec2 at, std::optional<BodyType> type, bool trigger,
                Object* parent = nullptr, Shape shape = Shape::Circle) {
        Object& o = e.create(name, parent);
        // Set in world space after the parent is attached, so the position means the same under a
        // moved or turned parent.
        o.worldPosition(at);
        auto& log = o.add<TriggerLog>();
        log.journal = &journal;
        // The body goes on before the collider here; the pair case with a late body covers the
        // opposite order.
        Rigidbody2D* rb = type ? &addBody(o, *type) : nullptr;
        // The cast gives both branches the common type Collider2D&, since a circle and a box have
        // no conversion to each other. Either shape reaches 0.5 from its centre along the axes.
        Collider2D& c = shape == Shape::Circle
                            ? static_cast<Collider2D&>(o.add<CircleCollider2D>(0.5f))
                            : o.add<BoxCollider2D>(Vec2{1.0f, 1.0f});
        c.isTrigger(trigger);
        return {o, log, rb, c};
    }

    // Shared with the test that adds a body late. With gravity off, a body moves only when a test
    // gives it velocity, gravity or a new position.
    static Rigidbody2D& addBody(Object& o, BodyType type) {
        auto& rb = o.add<Rigidbody2D>(type);
        rb.gravityScale(0.0f);
        return rb;
    }

    // Frames until the next fixed step has run: a frame (1/60 s) may hold no step of 0.02 s.
    void nextStep() {
        // Waits on the counter rather than on a number of frames: from a fresh start the first
        // frame brings 0.0167 s and no step, the second brings the total to 0.033 s and one step.
        // At time scale 0 the counter stands still, so this loop would never end.
        const auto before = e.physics().stepCount();
        while (e.physics().stepCount() == before)
            e.step();
    }

    // At time scale 1, 60 frames make one second and so 50 fixed steps.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            e.step();
    }

    // Declared before the engine and so destroyed after it, which keeps the pointers held by the
    // trigger logs valid while the engine goes down.
    Names journal;
    Engine e;
};

// --- which pairs report trigger-enter --------------------------------------------------------

enum class Move { Velocity, Gravity, Teleport };

struct PairCase {
    const char* name;
    std::optional<BodyType> mover;  // none: a collider without a Rigidbody2D
    bool moverTrigger;
    std::optional<BodyType> target;
    bool targetTrigger;
    Move move;
    bool bodyLate;  // the mover's Rigidbody2D arrives a frame after its collider
    // True expects exactly one enter on each side, false expects none on either.
    bool reports;
};

// GoogleTest finds this overload by the argument's type and prints the name in a failure instead
// of the bytes of the struct.
void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairContacts : public Physics, public ::testing::WithParamInterface<PairCase> {};

// Sets up the pair, gives the mover one of three ways to reach the target and compares the whole
// logs at the end, so a missing enter, a repeated one and a one-sided one all fail.
TEST_P(PairContacts, ReportEnterOnceToBothSides) {
    const PairCase& c = GetParam();
    // Either start is 3 units away while the two circles reach 1 together, so the pair begins
    // apart.
    const Vec2 start = c.move == Move::Gravity ? Vec2{0, 3} : Vec2{-3, 0};
    Thing mover = spawn("mover", start, c.bodyLate ? std::nullopt : c.mover, c.moverTrigger);
    Thing target = spawn("target", {0, 0}, c.target, c.targetTrigger);
    if (c.bodyLate) {
        // A frame passes first, so the body joins a collider that has already lived through one
        // without it.
        frames(1);
        mover.body = &addBody(mover.object, *c.mover);
    }
    if (c.move == Move::Gravity)
        mover.body->gravityScale(1.0f);
    // Five units a second are 0.1 a step, so the mover's centre reaches the target's after 30
    // steps.
    if (c.move == Move::Velocity)
        mover.body->velocity({5, 0});

    if (c.move == Move::Teleport) {
        frames(60);  // long enough at rest for a body that may sleep to fall asleep
        mover.object.worldPosition({0, 0});
        // A step has to run at each stop. Without this one the next position would overwrite the
        // overlap before the world could see it.
        nextStep();
        mover.object.worldPosition({3, 0});
        nextStep();
    }
    // Two seconds at speed 5 take an unhindered mover from -3 to 7, so an extra enter on the way
    // out would be logged too.
    frames(120);  // through and well past the target, then still overlapping nothing

    const Names none;
    EXPECT_EQ(mover.log.entered, c.reports ? Names{"target"} : none);
    EXPECT_EQ(target.log.entered, c.reports ? Names{"mover"} : none);
}

// The last row is the only one with no trigger on either side, and the only one that expects
// silence.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairContacts,
    ::testing::Values(PairCase{"DynamicSensorIntoKinematicSensor", BodyType::Dynamic, true,
                               BodyType::Kinematic, true, Move::Velocity, false, true},
                      PairCase{"DynamicSensorTeleportedThroughKinematicSensor", BodyType::Dynamic,
                               true, BodyType::Kinematic, true, Move::Teleport, false, true},
                      PairCase{"DynamicSolidFallsThroughStaticSensor", BodyType::Dynamic, false,
                               std::nullopt, true, Move::Gravity, false, true},
                      PairCase{"DynamicSensorIntoDynamicSolid", BodyType::Dynamic, true,
                               BodyType::Dynamic, false, Move::Velocity, false, true},
                      PairCase{"BodyAddedAfterItsColliderCarriesIt", BodyType::Dynamic, true,
                               std::nullopt, true, Move::Velocity, true, true},
                      PairCase{"TwoSolidsCollideWithoutTrigger", BodyType::Dynamic, false,
                               BodyType::Dynamic, false, Move::Velocity, false, false}),
    caseName<PairCase>);

TEST_F(Physics, TwoFallingBodiesBothEnterAStaticSensor) {
    Thing a = spawn("a", {-1, 3}, BodyType::Dynamic, false);
    // The two fall 2 units apart sideways with radii of 0.5, so they cannot meet each other.
    // Starting one unit higher, b reaches the floor later than a.
    Thing b = spawn("b", {1, 4}, BodyType::Dynamic, true);
    a.body->gravityScale(1.0f);
    b.body->gravityScale(1.0f);
    Thing floor = spawn("floor", {0, 0}, std::nullopt, true, nullptr, Shape::Box);
    // Stretches the unit box from x = -3 to 3, under both balls.
    floor.object.localScale({6, 1});

    frames(120);

    // The order of arrival is not what is tested, so it is sorted away.
    std::sort(floor.log.entered.begin(), floor.log.entered.end());
    EXPECT_EQ(floor.log.entered, (Names{"a", "b"}));
    EXPECT_EQ(a.log.entered, Names{"floor"});
    EXPECT_EQ(b.log.entered, Names{"floor"});
    EXPECT_LT(a.object.worldPosition().y, -5.0f);  // fell through the sensor
}

// A dynamic body under a parent must follow the parent's turn: the object's position drives the
// collider, not the reverse, as long as the body has no motion of its own.
TEST_F(Physics, SegmentCarriedByATurningParentTouchesABall) {
    Object& ring = e.create("ring");
    Thing segment = spawn("segment", {2, 0}, BodyType::Dynamic, true, &ring, Shape::Box);
    Thing ball = spawn("ball", {0, 2}, std::nullopt, true);

    for (int i = 0; i < 36; ++i) {  // a half turn, passing the ball at a quarter
        // After 18 turns of 5 degrees the segment has gone from (2, 0) to (0, 2), right onto the
        // ball. Each turn moves it about 0.17 units, so no step can miss the overlap.
        ring.localRotation(ring.localRotation() + 5.0f);
        e.step();
    }

    EXPECT_EQ(segment.log.entered, Names{"ball"});
    EXPECT_EQ(ball.log.entered, Names{"segment"});
    EXPECT_NEAR(segment.object.worldPosition().x, -2.0f, 1e-4f);  // still carried, not moved
}

TEST_F(Physics, ColliderGrowsWithItsObjectsScale) {
    // Both rounds run in the same world, one after the other.
    for (Shape shape : {Shape::Circle, Shape::Box}) {
        SCOPED_TRACE(shape == Shape::Circle ? "circle" : "box");
        Thing mover = spawn("mover", {3, 0}, BodyType::Dynamic, true, nullptr, shape);
        Thing target = spawn("target", {0, 0}, std::nullopt, true);
        frames(5);
        // Proves the later enter comes from the growth: at unit size the pair has a gap of 3 - 0.5
        // - 0.5 = 2.
        EXPECT_TRUE(mover.log.entered.empty());

        mover.object.localScale({6, 6});  // half extent 3: overlaps the target 3 away
        nextStep();
        EXPECT_EQ(mover.log.entered, Names{"target"});
        mover.object.destroy();
        target.object.destroy();
        // Lets the destroyed pair leave the world, so the next round's objects of the same names
        // meet only each other.
        nextStep();
    }
}

struct ReshapeCase {
    const char* name;
    std::optional<BodyType> segmentBody;  // none: a collider with a static body of its own
    Shape shape;
    // Called before every frame with a wave between 0.8 and 1.2. It gets the engine, the parent
    // and the segment, so a row can change whichever of them it is about.
    std::function<void(Engine& e, Object& ring, Thing& segment, float wave)> change;
};

void PrintTo(const ReshapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Reshaped : public Physics, public ::testing::WithParamInterface<ReshapeCase> {};

// The segment's shape changes every frame (a pulsing ring) while a ball keeps overlapping it.
TEST_P(Reshaped, PairThatKeepsTouchingReportsOneEnter) {
    const ReshapeCase& c = GetParam();
    Object& ring = e.create("ring");
    Thing segment = spawn("segment", {0, 0}, c.segmentBody, true, &ring, c.shape);
    // Stays inside the segment's reach through all the pulses. In the worst case for the offset
    // row, wave 0.8, the centres are 0.5 apart and the radii add up to 0.4 + 0.5 = 0.9.
    Thing ball = spawn("ball", {0.3f, 0}, BodyType::Dynamic, true);

    for (int i = 0; i < 30; ++i) {
        c.change(e, ring, segment, 1.0f + 0.2f * std::sin(static_cast<float>(i)));
        e.step();
    }

    // One name in 30 frames of change: reshaping a collider must not end its contact and begin it
    // anew.
    EXPECT_EQ(segment.log.entered, Names{"ball"});
    EXPECT_EQ(ball.log.entered, Names{"segment"});
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Reshaped,
    ::testing::Values(ReshapeCase{"ParentScalePulses", BodyType::Kinematic, Shape::Box,
                                  [](Engine&, Object& ring, Thing&, float w) {
                                      // The segment sits at the ring's own position, so the
                                      // parent's scale changes its size without carrying it away.
                                      ring.localScale({w, w});
                                  }},
                      ReshapeCase{"OwnScalePulsesWithoutBody", std::nullopt, Shape::Circle,
                                  [](Engine&, Object&, Thing& s, float w) {
                                      // The scale is uneven, {0.8, 1} at one end of the wave,
                                      // although a circle has a single radius.
                                      s.object.localScale({w, 1});
                                  }},
                      ReshapeCase{"SizeChanges", BodyType::Dynamic, Shape::Box,
                                  [](Engine&, Object&, Thing& s, float w) {
                                      // The cast to a reference throws if the collider is of
                                      // another type, so a row's shape and its change have to
                                      // agree.
                                      dynamic_cast<BoxCollider2D&>(s.collider).size({w, w});
                                  }},
                      ReshapeCase{"RadiusAndOffsetChange", std::nullopt, Shape::Circle,
                                  [](Engine&, Object&, Thing& s, float w) {
                                      dynamic_cast<CircleCollider2D&>(s.collider).radius(0.5f * w);
                                      // Two setters act in one frame, with the centre sliding
                                      // between -0.2 and 0.2 while the radius goes from 0.4 to
                                      // 0.6.
                                      s.collider.offset({w - 1.0f, 0});
                                  }},
                      ReshapeCase{"UnitsPerMetreChange", BodyType::Kinematic, Shape::Circle,
                                  [](Engine& e, Object&, Thing&, float w) {
                                      // This rescales the whole world, the ball included. Sizes
                                      // and distances in game units stay the same, so the contact
                                      // must too.
                                      e.physics().unitsPerMetre(w);
                                  }}),
    caseName<ReshapeCase>);

TEST_F(Physics, ShrinkingApartAndGrowingBackReportsAFreshEnter) {
    Thing segment = spawn("segment", {0, 0}, std::nullopt, true, nullptr, Shape::Box);
    // Lies between the two reaches of the box: 0.5 + 0.5 = 1 at scale 1 misses it, 1.5 + 0.5 = 2
    // at scale 3 covers it.
    Thing ball = spawn("ball", {1.5f, 0}, BodyType::Dynamic, true);
    segment.object.localScale({3, 1});
    nextStep();
    segment.object.localScale({1, 1});
    // The contact ends in this step. Setting both scales without a step between them would leave
    // the pair touching and the log at one entry.
    nextStep();
    segment.object.localScale({3, 1});
    nextStep();

    EXPECT_EQ(ball.log.entered, (Names{"segment", "segment"}));
}

// --- collision layers --------------------------------------------------------------------------

struct LayerCase {
    const char* name;
    const char* moverLayer;
    const char* targetLayer;
    // Given by name and turned into numbers in the test; one row lists its pair in the reverse of
    // the mover and target order.
    std::vector<std::pair<const char*, const char*>> apart;  // layer pairs that never touch
    bool setWhileBuilt;  // layers and matrix set after the fixtures exist
    bool reports;
};

void PrintTo(const LayerCase& c, std::ostream* os) {
    *os << c.name;
}

class Layers : public Physics, public ::testing::WithParamInterface<LayerCase> {};

// Two dynamic sensors, like two falling balls, one moved into the other.
TEST_P(Layers, DecideWhichPairsReportEnter) {
    const LayerCase& c = GetParam();
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Dynamic, true);
    auto& world = e.physics();
    // Asking for a layer by name gives its number and names a free layer on first use, so a case
    // can simply write the names it wants.
    const auto setUp = [&] {
        mover.collider.layer(world.layer(c.moverLayer));
        target.collider.layer(world.layer(c.targetLayer));
        for (const auto& [a, b] : c.apart)
            world.layersTouch(world.layer(a), world.layer(b), false);
    };
    // Three frames hold two steps, so the colliders have been simulated on their first layers. The
    // mover has no velocity yet, so no contact can arise before the rules are set.
    if (c.setWhileBuilt)
        frames(3);
    setUp();
    mover.body->velocity({5, 0});

    frames(120);

    const Names none;
    EXPECT_EQ(mover.log.entered, c.reports ? Names{"target"} : none);
    EXPECT_EQ(target.log.entered, c.reports ? Names{"mover"} : none);
}

// The row without any pair held apart shows that layers touch by default, and the Ball and Segment
// row shows that keeping balls apart from balls leaves their other contacts alone.
INSTANTIATE_TEST_SUITE_P(
    Physics, Layers,
    ::testing::Values(
        LayerCase{"DefaultLayersTouch", "Default", "Default", {}, false, true},
        LayerCase{"BallNeverTouchesBall", "Ball", "Ball", {{"Ball", "Ball"}}, false, false},
        LayerCase{"BallTouchesSegment", "Ball", "Segment", {{"Ball", "Ball"}}, false, true},
        LayerCase{"BallApartFromSegmentEitherOrder",
                  "Segment",
                  "Ball",
                  {{"Ball", "Segment"}},
                  false,
                  false},
        LayerCase{"SetAfterTheFixturesExist", "Ball", "Ball", {{"Ball", "Ball"}}, true, false}),
    caseName<LayerCase>);

TEST_F(Physics, PairsTouchAgainWhenTheirLayersDoAgain) {
    // Both sit at the same point without gravity or velocity, so only the layer rule decides
    // whether they touch.
    Thing mover = spawn("mover", {0, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Dynamic, true);
    auto& world = e.physics();
    const int ball = world.layer("Ball");
    mover.collider.layer(ball);
    target.collider.layer(ball);
    world.layersTouch(ball, ball, false);
    frames(10);
    EXPECT_TRUE(journal.empty());

    world.layersTouch(ball, ball, true);
    // Nothing has moved, so the enter has to come from the rule change alone, for a pair that
    // already overlaps.
    nextStep();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"mover<-target", "target<-mover"}));
    // The form without a flag reads the rule, here to show that switching Ball against Ball left
    // Ball against Default as it was.
    EXPECT_TRUE(world.layersTouch(ball, world.layer("Default")));
}

TEST_F(Physics, LayerNamesTakeTheNextFreeLayerUntilAllAreNamed) {
    auto& world = e.physics();
    EXPECT_EQ(world.layer("Default"), 0);
    const int ball = world.layer("Ball");
    EXPECT_EQ(ball, 1);
    // Asking again for a known name gives the same number and uses up no layer.
    EXPECT_EQ(world.layer("Ball"), ball);
    EXPECT_EQ(world.layerName(ball), "Ball");
    // Layers 0 and 1 are taken, so this names all the rest and leaves none free.
    for (int i = 2; i < engine::PhysicsWorld::kLayerCount; ++i)
        EXPECT_EQ(world.layer("layer" + std::to_string(i)), i);

    engine::ConsoleCapture console;
    // With every layer named, a new name falls back to layer 0 and reports one error.
    EXPECT_EQ(world.layer("one too many"), 0);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 1u);

    Thing thing = spawn("thing", {0, 0}, std::nullopt, true);
    thing.collider.layer(ball);
    // The valid numbers end at kLayerCount - 1, so this is the first one too high, and -1 is the
    // first one too low.
    thing.collider.layer(engine::PhysicsWorld::kLayerCount);
    thing.collider.layer(-1);
    // A refused number leaves the collider on its earlier layer, and the two refusals bring the
    // errors from 1 to 3.
    EXPECT_EQ(thing.collider.layer(), ball);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 3u);
}

// --- delivery after the step -----------------------------------------------------------------

struct RemoveCase {
    const char* name;
    // Receives the partner's collider, not that of the object whose handler is running.
    std::function<void(Collider2D& other)> remove;
};

void PrintTo(const RemoveCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovedInBetween : public Physics, public ::testing::WithParamInterface<RemoveCase> {};

// Each side removes the other when it hears of the contact: the second delivery is skipped.
TEST_P(RemovedInBetween, OnlyTheFirstSideHearsOfTheContact) {
    Thing a = spawn("a", {-3, 0}, BodyType::Dynamic, true);
    Thing b = spawn("b", {0, 0}, BodyType::Kinematic, true);
    // Both sides get the same reaction, so the test holds whichever of them hears first.
    a.log.reaction = GetParam().remove;
    b.log.reaction = GetParam().remove;
    a.body->velocity({5, 0});

    frames(120);

    // Two entries would mean that a removed side was still told, none that the contact was missed.
    EXPECT_EQ(journal.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, RemovedInBetween,
    ::testing::Values(
        RemoveCase{"Destroyed", [](Collider2D& other) { other.object().destroy(); }},
        RemoveCase{"Deactivated", [](Collider2D& other) { other.object().setActive(false); }},
        RemoveCase{"ColliderDisabled", [](Collider2D& other) { other.enabled(false); }}),
    caseName<RemoveCase>);

struct SelfDestroyCase {
    const char* name;
    bool moverDestroysItself;
    bool targetDestroysItself;
};

void PrintTo(const SelfDestroyCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyedInsideItsHandler : public Physics,
                                  public ::testing::WithParamInterface<SelfDestroyCase> {};

// A ball that destroys itself when it meets its segment must not rob the segment of the news:
// destruction waits for the end of the frame, so both sides still hear.
TEST_P(DestroyedInsideItsHandler, TheOtherSideStillHears) {
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Kinematic, true);
    const auto destroySelf = [](Thing& t) {
        // Captures the Thing by reference, so it has to outlive the frames in which the handler
        // can run; both are locals of the test.
        t.log.reaction = [&t](Collider2D&) { t.object.destroy(); };
    };
    if (GetParam().moverDestroysItself)
        destroySelf(mover);
    if (GetParam().targetDestroysItself)
        destroySelf(target);
    mover.body->velocity({5, 0});

    const auto before = e.physics().stepCount();
    // Stops after the first whole frame that delivered anything, so both sides must have heard
    // within that same frame. The pair touches after about 20 steps (2 units at 0.1 a step), and
    // the limit of 100 ends the loop if no contact comes.
    while (journal.empty() && e.physics().stepCount() < before + 100)
        e.step();

    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"mover<-target", "target<-mover"}));
}

INSTANTIATE_TEST_SUITE_P(Physics, DestroyedInsideItsHandler,
                         ::testing::Values(SelfDestroyCase{"Mover", true, false},
                                           SelfDestroyCase{"Target", false, true},
                                           SelfDestroyCase{"Both", true, true}),
                         caseName<SelfDestroyCase>);

// The ball lands on two segments in one step and goes at the first: both segments hear of it.
TEST_F(Physics, EveryPartnerOfTheStepHearsAnObjectThatDestroyedItself) {
    Thing ball = spawn("ball", {0, 3}, BodyType::Dynamic, true);
    // The segments overlap each other as well, but neither has a moving body and Box2D makes no
    // contact between two static ones, so only the ball's pairs reach the journal.
    spawn("left", {-0.4f, 0}, std::nullopt, true);
    spawn("right", {0.4f, 0}, std::nullopt, true);
    ball.log.reaction = [&ball](Collider2D&) { ball.object.destroy(); };
    // Two frames hold one step, so the world first sees the ball clear of both segments.
    frames(2);

    // Puts the ball 0.4 from each centre, well within the reach of 1, so both contacts begin in
    // the same step.
    ball.object.worldPosition({0, 0});
    nextStep();

    // The ball itself hears only the first: it is gone for the rest of the delivery.
    std::sort(journal.begin(), journal.end());
    // Asserted, because the lines below index into the journal. The three entries are one for the
    // ball and one for each segment.
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_TRUE(journal[0] == "ball<-left" || journal[0] == "ball<-right") << journal[0];
    EXPECT_EQ(journal[1], "left<-ball");
    EXPECT_EQ(journal[2], "right<-ball");
}

TEST_F(Physics, CollidersMadeInsideTriggerEnterJoinTheNextStep) {
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing gate = spawn("gate", {0, 0}, BodyType::Kinematic, true);
    mover.body->velocity({5, 0});
    TriggerLog* spawnedLog = nullptr;
    gate.log.reaction = [&](Collider2D& other) {
        // Made in the middle of the delivery, right where the mover is, so it overlaps the mover
        // as soon as a step includes it. Having no body, it makes no contact with the kinematic
        // gate, since Box2D needs a dynamic body in a pair.
        Thing made = spawn("made", other.object().worldPosition(), std::nullopt, true);
        // The Thing ends with the handler while the component stays with its object, so the
        // address of the log is what the test keeps.
        spawnedLog = &made.log;
    };

    frames(120);

    ASSERT_NE(spawnedLog, nullptr);
    EXPECT_EQ(spawnedLog->entered, Names{"mover"});
    // The order matters here: the new collider is met after the gate whose handler made it.
    EXPECT_EQ(mover.log.entered, (Names{"gate", "made"}));
    EXPECT_EQ(gate.log.entered, Names{"mover"});
}

struct LeaveCase {
    const char* name;
    std::function<void(Thing& mover, Thing& target)> leave;
    std::function<void(Thing& mover, Thing& target)> back;  // none: gone for good
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

class LeavingTheWorld : public Physics, public ::testing::WithParamInterface<LeaveCase> {};

// The mover is teleported onto the target in the same frame the collider leaves.
TEST_P(LeavingTheWorld, ReportsNothingUntilBack) {
    // Parent of the target, there for the row that deactivates the parent instead of the target
    // itself.
    Object& holder = e.create("holder");
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Kinematic, true, &holder);
    frames(2);

    // No frame runs between leaving and the teleport, so the next step must already treat the
    // collider as gone, although the two positions now coincide.
    GetParam().leave(mover, target);
    mover.object.worldPosition({0, 0});
    frames(3);
    EXPECT_TRUE(journal.empty());

    // The rows that destroy an object have no way back; their Things must not be touched from here
    // on.
    if (!GetParam().back)
        return;
    // Moved away and stepped before the return, so the enter below belongs to a new approach with
    // both sides in the world.
    mover.object.worldPosition({-3, 0});
    nextStep();
    GetParam().back(mover, target);
    mover.object.worldPosition({0, 0});
    nextStep();
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"mover<-target", "target<-mover"}));
}

// The rows take one side out by itself, by its parent, by its collider or by its body, and each
// way back undoes exactly what its leave did.
INSTANTIATE_TEST_SUITE_P(
    Physics, LeavingTheWorld,
    ::testing::Values(
        LeaveCase{"MoverDestroyed", [](Thing& mover, Thing&) { mover.object.destroy(); }, nullptr},
        LeaveCase{"TargetDestroyed", [](Thing&, Thing& target) { target.object.destroy(); },
                  nullptr},
        LeaveCase{"TargetDeactivated",
                  [](Thing&, Thing& target) { target.object.setActive(false); },
                  [](Thing&, Thing& target) { target.object.setActive(true); }},
        LeaveCase{"TargetParentDeactivated",
                  [](Thing&, Thing& target) { target.object.parent()->setActive(false); },
                  [](Thing&, Thing& target) { target.object.parent()->setActive(true); }},
        LeaveCase{"TargetColliderDisabled",
                  [](Thing&, Thing& target) { target.collider.enabled(false); },
                  [](Thing&, Thing& target) { target.collider.enabled(true); }},
        LeaveCase{"MoverBodyDisabled", [](Thing& mover, Thing&) { mover.body->enabled(false); },
                  [](Thing& mover, Thing&) { mover.body->enabled(true); }}),
    caseName<LeaveCase>);

// --- time --------------------------------------------------------------------------------------

struct ScaleCase {
    float timeScale;
    int frames;
    std::int64_t steps;
};

// This suite passes no name generator, so the printed text is what tells the rows apart.
void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << "time scale " << c.timeScale << " for " << c.frames << " frames";
}

class TimeScaled : public Physics, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaled, StepsFixedSlicesOfScaledTimeAtMostEightAFrame) {
    Thing mover = spawn("mover", {0, 0}, BodyType::Dynamic, false);
    mover.body->velocity({1, 0});
    e.timeScale(GetParam().timeScale);

    frames(GetParam().frames);

    EXPECT_EQ(e.physics().stepCount(), GetParam().steps);
    // Speed 1 gives 0.02 units a step, so the distance counts the steps that really moved the
    // body: 25 steps make 0.5.
    EXPECT_NEAR(mover.object.worldPosition().x, 0.02f * static_cast<float>(GetParam().steps),
                1e-4f);
}

// Frames / 60 * scale / 0.02 gives the steps, so 60 frames at 0.5 make 25. At scale 100 a frame
// asks for about 83 steps and gets 8, so 10 frames make 80.
INSTANTIATE_TEST_SUITE_P(Physics, TimeScaled,
                         ::testing::Values(ScaleCase{0.0f, 60, 0}, ScaleCase{1.0f, 60, 50},
                                           ScaleCase{0.5f, 60, 25}, ScaleCase{100.0f, 10, 80}));

// A world with no body skips Box2D's step but keeps time exactly as one that has bodies.
TEST_F(Physics, EmptyWorldCountsStepsWithoutRunningBox2D) {
    frames(60);
    EXPECT_EQ(e.physics().stepCount(), 50);
    // The second counter covers only the steps that Box2D ran, none while there is no body.
    EXPECT_EQ(e.physics().solvedStepCount(), 0);

    Thing mover = spawn("mover", {0, 0}, BodyType::Dynamic, false);
    mover.body->velocity({1, 0});
    frames(60);
    EXPECT_EQ(e.physics().stepCount(), 100);
    // Of the 100 steps, only the 50 taken while the mover existed were solved.
    EXPECT_EQ(e.physics().solvedStepCount(), 50);
    EXPECT_NEAR(mover.object.worldPosition().x, 1.0f, 1e-4f);

    mover.object.destroy();  // gone at the end of the next frame, which holds no step
    frames(60);
    EXPECT_EQ(e.physics().stepCount(), 150);
    // After 120 frames exactly 100 steps are used up, so the next frame brings only 0.0167 s. Had
    // it held a step, the mover would still have been there and the count would be 51.
    EXPECT_EQ(e.physics().solvedStepCount(), 50);
}

TEST_F(Physics, PausedWorldFindsNoContactUntilTimeRuns) {
    Thing mover = spawn("mover", {-3, 0}, BodyType::Dynamic, true);
    Thing target = spawn("target", {0, 0}, BodyType::Kinematic, true);
    frames(2);
    e.timeScale(0);
    mover.object.worldPosition({0, 0});
    // Frames are counted here because nextStep would wait forever with time stopped.
    frames(30);
    EXPECT_TRUE(mover.log.entered.empty());

    e.timeScale(1);
    // Two frames bring 0.033 s, enough for at least one step to find the overlap left by the
    // teleport.
    frames(2);
    EXPECT_EQ(mover.log.entered, Names{"target"});
    EXPECT_EQ(target.log.entered, Names{"mover"});
}

// --- motion ------------------------------------------------------------------------------------

struct MotionCase {
    const char* name;
    BodyType type;
    float gravityScale;
    Vec2 worldGravity;
    Vec2 velocity;
    Vec2 moved;  // after one second (50 steps)
};

void PrintTo(const MotionCase& c, std::ostream* os) {
    *os << c.name;
}

class Motion : public Physics, public ::testing::WithParamInterface<MotionCase> {};

// The body sits under a turned, moved parent: the object must move by world displacement.
TEST_P(Motion, BodyMovesItsObject) {
    const MotionCase& c = GetParam();
    Object& holder = e.create("holder");
    holder.localPosition({10, 5});
    // With a quarter turn, a world displacement of (2, 1) wrongly applied as a local one would
    // come out as (-1, 2), which the checks below tell apart.
    holder.localRotation(90);
    Thing mover = spawn("mover", {10, 5}, c.type, false, &holder);
    mover.body->gravityScale(c.gravityScale);
    mover.body->velocity(c.velocity);
    e.physics().gravity(c.worldGravity);

    frames(60);

    const Vec2 p = mover.object.worldPosition() - Vec2{10, 5};
    EXPECT_NEAR(p.x, c.moved.x, 1e-3f);
    EXPECT_NEAR(p.y, c.moved.y, 1e-3f);
}

// Box2D integrates velocity first: 50 steps under g cover g * 0.02² * (1 + … + 50).
constexpr float kFallFactor = 0.02f * 0.02f * 1275.0f;

// The sum 1 + ... + 50 is 1275, so kFallFactor is 0.51 rather than the 0.5 of continuous motion,
// and a fall under 9.81 covers about 5.003 units. The sideways row doubles its gravity of 3
// through the body's scale, and the static row has both velocity and gravity yet expects no
// movement.
INSTANTIATE_TEST_SUITE_P(
    Physics, Motion,
    ::testing::Values(
        MotionCase{"DynamicByVelocity", BodyType::Dynamic, 0, {0, -9.81f}, {2, 1}, {2, 1}},
        MotionCase{
            "DynamicByGravity", BodyType::Dynamic, 1, {0, -9.81f}, {}, {0, -9.81f * kFallFactor}},
        MotionCase{
            "DynamicBySideGravityScaled", BodyType::Dynamic, 2, {3, 0}, {}, {6 * kFallFactor, 0}},
        MotionCase{"KinematicIgnoresGravity", BodyType::Kinematic, 1, {0, -9.81f}, {1, 0}, {1, 0}},
        MotionCase{"StaticStays", BodyType::Static, 1, {0, -9.81f}, {1, 1}, {0, 0}}),
    caseName<MotionCase>);

// --- world units -------------------------------------------------------------------------------

struct UnitsCase {
    const char* name;
    float unitsPerMetre;
    bool scaleSetLate;  // set after the body exists and has moved a step
    float gravityScale;
    Vec2 worldGravity;  // game units per second²
    Vec2 velocity;      // game units per second
    Vec2 moved;         // after one second (50 steps)
};

void PrintTo(const UnitsCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldUnits : public Physics, public ::testing::WithParamInterface<UnitsCase> {};

// Box2D moves a body at most 2 of its units a step; canvas pixels need a scale to stay under it.
TEST_P(WorldUnits, BodiesMoveInGameUnits) {
    const UnitsCase& c = GetParam();
    // Set before the body exists in most rows; the late row below has to convert a body that is
    // already moving.
    if (!c.scaleSetLate)
        e.physics().unitsPerMetre(c.unitsPerMetre);
    Thing mover = spawn("mover", {300, 200}, BodyType::Dynamic, true);
    mover.body->gravityScale(c.gravityScale);
    mover.body->velocity(c.velocity);
    e.physics().gravity(c.worldGravity);
    if (c.scaleSetLate) {
        nextStep();
        e.physics().unitsPerMetre(c.unitsPerMetre);
        // The step above has already moved the body by 50 * 0.02 = 1 unit, so it is put back for
        // the distance to be measured from the start.
        mover.object.worldPosition({300, 200});
    }
    const auto steps = e.physics().stepCount();
    // Counts steps instead of 60 frames, because the late row begins with a part of a step left
    // over. A frame is shorter than a step, so the loop cannot run past 50.
    while (e.physics().stepCount() < steps + 50)
        e.step();

    const Vec2 p = mover.object.worldPosition() - Vec2{300, 200};
    EXPECT_NEAR(p.x, c.moved.x, 0.01f);
    EXPECT_NEAR(p.y, c.moved.y, 0.01f);
    // After one second the velocity has grown by the gravity times the body's scale, and it must
    // read back in game units.
    EXPECT_NEAR(mover.body->velocity().x, c.velocity.x + c.gravityScale * c.worldGravity.x, 0.01f);
    EXPECT_EQ(e.physics().gravity(), c.worldGravity);
}

// At (400, -600) the body covers about 14.4 units a step, far over Box2D's limit of 2, but only
// 0.144 once divided by 100. The gravity row expects -500 * 0.51 = -255.
INSTANTIATE_TEST_SUITE_P(
    Physics, WorldUnits,
    ::testing::Values(
        UnitsCase{"OneUnitAMetre", 1, false, 0, {}, {1.5f, -1}, {1.5f, -1}},
        UnitsCase{"CanvasPixelsAtSpeed", 100, false, 0, {}, {400, -600}, {400, -600}},
        UnitsCase{
            "CanvasPixelsUnderGravity", 100, false, 1, {-500, 0}, {}, {-500 * kFallFactor, 0}},
        UnitsCase{"ScaleSetWhileMoving", 100, true, 0, {}, {50, 0}, {50, 0}}),
    caseName<UnitsCase>);

TEST_F(Physics, CanvasSizedCollidersTouchAtTheirOwnSize) {
    e.physics().unitsPerMetre(100);
    Thing mover = spawn("mover", {-400, 0}, BodyType::Dynamic, true);
    // The mover passes in steps of 16 and stands at x = 0 after 25 of them. At a height of 99 the
    // circles overlap only within about 14 units of that point, so a slightly smaller size would
    // miss the contact.
    Thing near = spawn("near", {0, 99}, BodyType::Kinematic, true);  // radii 50 + 50 reach it
    Thing far = spawn("far", {0, -101}, BodyType::Kinematic, true);  // just out of reach
    // Turns the radius of 0.5 into 50 game units.
    for (Thing* t : {&mover, &near, &far})
        t->object.localScale({100, 100});
    mover.body->velocity({800, 0});

    frames(60);

    EXPECT_EQ(mover.log.entered, Names{"near"});
    EXPECT_EQ(near.log.entered, Names{"mover"});
    EXPECT_TRUE(far.log.entered.empty());
    EXPECT_NEAR(mover.object.worldPosition().x, 400.0f, 0.05f);  // 50 steps of 16 units
}

TEST_F(Physics, UnitsPerMetreRefusesWhatIsNotAPositiveNumber) {
    e.physics().unitsPerMetre(100);
    engine::ConsoleCapture console;
    // NaN needs its own row because every ordered comparison with it is false, so a plain test for
    // zero or less would let it through.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        e.physics().unitsPerMetre(bad);
    }
    // A refused value leaves the last good one in place, with one error for each of the four.
    EXPECT_EQ(e.physics().unitsPerMetre(), 100.0f);
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 4u);
}

}  // namespace
