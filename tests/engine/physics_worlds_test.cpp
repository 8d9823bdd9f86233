// Subtree worlds: a PhysicsWorldRoot gives its subtree its own units per metre and gravity,
// contacts stay inside a world, and a body keeps the world it joined until it joins again.

#include "engine/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "engine/console.h"
#include "engine/engine.h"

#include "physics_test_kit.h"

namespace {

using namespace physics_test;
using engine::PhysicsWorldRoot;

constexpr float kPixelsPerMetre = 100.0f;

class Worlds : public Physics {
  protected:
    // A root object playing in canvas pixels, gravity off unless asked.
    Object& pixelRoot(const std::string& name = "pixels", Vec2 gravity = {0.0f, 0.0f}) {
        Object& root = e.create(name);
        root.add<PhysicsWorldRoot>(kPixelsPerMetre, gravity);
        return root;
    }

    // A thing of the kit with a circle of the given radius (canvas pixels in a pixel world).
    Thing ball(const std::string& name, Vec2 at, std::optional<BodyType> type, bool trigger,
               Object* parent, float radius) {
        Thing t = spawn(name, at, type, trigger, parent);
        static_cast<CircleCollider2D&>(t.collider).radius(radius);
        return t;
    }
};

// --- motion ------------------------------------------------------------------------------------

struct SpeedCase {
    std::string name;
    bool inPixelWorld;
    float expectedDistance;  // after one second
};

void PrintTo(const SpeedCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldSpeed : public Worlds, public ::testing::WithParamInterface<SpeedCase> {};

// Box2D moves a body at most 2 of its metres a step: at one unit per metre a note asked for
// 565 px/s covers 100 px a second, in a pixel world the whole 565.
TEST_P(WorldSpeed, NoteAskedFor565PixelsASecondCoversWhatItsWorldAllows) {
    Object* parent = GetParam().inPixelWorld ? &pixelRoot() : nullptr;
    Thing note = ball("note", {0, 0}, BodyType::Dynamic, false, parent, 40.0f);
    note.body->velocity({565.0f, 0.0f});

    frames(60);

    EXPECT_EQ(e.physics().stepCount(), 50);
    EXPECT_NEAR(note.object.worldPosition().x, GetParam().expectedDistance, 0.5f);
    EXPECT_NEAR(note.object.worldPosition().y, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, WorldSpeed,
                         ::testing::Values(SpeedCase{"pixel_world", true, 565.0f},
                                           SpeedCase{"default_world_capped", false, 100.0f}),
                         caseName<SpeedCase>);

struct GravityCase {
    std::string name;
    float unitsPerMetre;
    Vec2 gravity;
};

void PrintTo(const GravityCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldGravity : public Worlds, public ::testing::WithParamInterface<GravityCase> {};

// Each world pulls with its own gravity, in its own units, while the default world keeps its.
TEST_P(WorldGravity, BodiesFallWithTheGravityOfTheirWorld) {
    const GravityCase& c = GetParam();
    Object& root = e.create("root");
    auto& world = root.add<PhysicsWorldRoot>(c.unitsPerMetre, c.gravity);
    Thing inside = spawn("inside", {0, 0}, BodyType::Dynamic, false, &root);
    Thing outside = spawn("outside", {500, 0}, BodyType::Dynamic, false);
    inside.body->gravityScale(1.0f);
    outside.body->gravityScale(1.0f);

    frames(60);  // 50 steps, one second

    EXPECT_EQ(world.stepCount(), 50);
    const Vec2 v = inside.body->velocity();
    EXPECT_NEAR(v.x, c.gravity.x, 1e-3f * (1.0f + std::abs(c.gravity.x)));
    EXPECT_NEAR(v.y, c.gravity.y, 1e-3f * (1.0f + std::abs(c.gravity.y)));
    EXPECT_NEAR(outside.body->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(outside.body->velocity().x, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WorldGravity,
    ::testing::Values(GravityCase{"pixels_falling", kPixelsPerMetre, {0.0f, -980.0f}},
                      GravityCase{"pixels_weightless", kPixelsPerMetre, {0.0f, 0.0f}},
                      GravityCase{"sideways_at_one_unit", 1.0f, {3.0f, 0.0f}}),
    caseName<GravityCase>);

// Setting a root's world afterwards keeps every pose and velocity as the game sees it, as the
// default world does (Box2D's cap then applies from the next step); bad values are refused
// with one error line each, before and after the world is made.
TEST_F(Worlds, RootSettingsChangeItsWorldOnly) {
    engine::ConsoleCapture console;
    PhysicsWorldRoot unmade(-1.0f);
    EXPECT_EQ(unmade.unitsPerMetre(), 1.0f);
    Object& root = pixelRoot();
    auto& world = *root.get<PhysicsWorldRoot>();
    Thing note = ball("note", {0, 0}, BodyType::Dynamic, false, &root, 40.0f);
    note.body->velocity({150.0f, 0.0f});
    nextStep();
    const float before = note.object.worldPosition().x;

    world.unitsPerMetre(1.0f);
    world.unitsPerMetre(-3.0f);
    world.gravity({0.0f, -1.0f});

    EXPECT_EQ(world.unitsPerMetre(), 1.0f);
    EXPECT_EQ(world.gravity(), (Vec2{0.0f, -1.0f}));
    EXPECT_NEAR(note.body->velocity().x, 150.0f, 1e-3f);
    EXPECT_EQ(note.object.worldPosition().x, before);
    nextStep();
    EXPECT_NEAR(note.object.worldPosition().x - before, 2.0f, 1e-3f);  // 2 of its metres a step
    EXPECT_EQ(e.physics().unitsPerMetre(), 1.0f);
    EXPECT_EQ(e.physics().gravity(), (Vec2{0.0f, -9.81f}));
    EXPECT_EQ(console.texts(engine::Channel::Error).size(), 2u);
}

// --- contacts ----------------------------------------------------------------------------------

struct ContactCase {
    std::string name;
    bool moverInPixelWorld;
    bool targetInPixelWorld;
    bool layersApart;  // the layer matrix (shared by every world) keeps their layers apart
    Names journal;
};

void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << c.name;
}

class WorldContacts : public Worlds, public ::testing::WithParamInterface<ContactCase> {};

// A fast note crosses a pixel-sized sensor: inside one pixel world the pair meets once; across
// worlds it never meets, even while the two overlap for many steps.
TEST_P(WorldContacts, ContactsStayInsideTheirWorld) {
    const ContactCase& c = GetParam();
    Object& root = pixelRoot();
    Thing mover = ball("mover", {-300, 0}, BodyType::Dynamic, true,
                       c.moverInPixelWorld ? &root : nullptr, 20.0f);
    Thing target = ball("target", {0, 0}, BodyType::Dynamic, true,
                        c.targetInPixelWorld ? &root : nullptr, 60.0f);
    target.body->velocity({0, 0});
    if (c.layersApart) {
        const int notes = e.physics().layer("Notes");
        mover.collider.layer(notes);
        target.collider.layer(notes);
        e.physics().layersTouch(notes, notes, false);
    }
    mover.body->velocity({300.0f, 0.0f});

    frames(120);  // two seconds: crosses the target and leaves it

    EXPECT_EQ(journal, c.journal);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, WorldContacts,
    ::testing::Values(
        ContactCase{"both_in_pixel_world", true, true, false, {"mover<-target", "target<-mover"}},
        ContactCase{"mover_in_pixels_target_default", true, false, false, {}},
        ContactCase{"mover_default_target_in_pixels", false, true, false, {}},
        ContactCase{"shared_layer_matrix", true, true, true, {}}),
    caseName<ContactCase>);

// A body in one world does not stop a body in another: a dynamic ball falls through a floor
// that sits in the other world, and lands on the floor of its own.
TEST_F(Worlds, BodiesInDifferentWorldsNeverCollide) {
    Object& root = pixelRoot("pixels", {0.0f, -980.0f});
    Object& otherFloor = e.create("other floor");
    otherFloor.worldPosition({0, -100});
    otherFloor.add<BoxCollider2D>(Vec2{1000.0f, 20.0f});
    Object& ownFloor = e.create("own floor", &root);
    ownFloor.worldPosition({0, -300});
    ownFloor.add<BoxCollider2D>(Vec2{1000.0f, 20.0f});
    Thing falling = ball("falling", {0, 0}, BodyType::Dynamic, false, &root, 20.0f);
    falling.body->gravityScale(1.0f);

    frames(120);

    EXPECT_NEAR(falling.object.worldPosition().y, -300.0f + 10.0f + 20.0f, 2.0f);
    EXPECT_TRUE(journal.empty());
}

// --- lifetime ----------------------------------------------------------------------------------

// A builder may add the root after the bodies under it: they still join its world.
TEST_F(Worlds, RootAddedAfterItsChildrenInABuilderStillTakesThem) {
    Object& made = e.instantiate(
        [](Object& root) {
            Object& note = root.engine().create("note", &root);
            note.add<Rigidbody2D>().gravityScale(0.0f);
            note.add<CircleCollider2D>(40.0f);
            root.add<PhysicsWorldRoot>(kPixelsPerMetre, Vec2{0.0f, 0.0f});
        },
        {0, 0});
    auto* note = made.children().front()->get<Rigidbody2D>();
    note->velocity({565.0f, 0.0f});

    frames(60);

    EXPECT_NEAR(note->object().worldPosition().x, 565.0f, 0.5f);
}

// A body keeps the world it joined when moved out from under its root, until it is enabled
// again; then it joins the world it finds.
TEST_F(Worlds, ReparentedBodyKeepsItsWorldUntilEnabledAgain) {
    Object& root = pixelRoot();
    Thing note = ball("note", {0, 0}, BodyType::Dynamic, false, &root, 40.0f);
    note.body->velocity({565.0f, 0.0f});
    note.object.setParent(nullptr);
    frames(60);
    EXPECT_NEAR(note.object.worldPosition().x, 565.0f, 0.5f);

    note.object.setActive(false);
    note.object.setActive(true);
    note.object.worldPosition({0, 0});
    note.body->velocity({565.0f, 0.0f});
    frames(60);
    EXPECT_NEAR(note.object.worldPosition().x, 100.0f, 0.5f);
}

// An inactive or disabled root pauses its world; the default world steps on.
TEST_F(Worlds, InactiveRootPausesItsWorld) {
    Object& root = pixelRoot();
    auto& world = *root.get<PhysicsWorldRoot>();
    Thing note = ball("note", {0, 0}, BodyType::Dynamic, false, &root, 40.0f);
    note.body->velocity({100.0f, 0.0f});
    frames(30);
    const auto steps = world.stepCount();

    world.enabled(false);
    frames(30);
    EXPECT_EQ(world.stepCount(), steps);
    const Vec2 paused = note.object.worldPosition();
    world.enabled(true);
    root.setActive(false);
    frames(30);
    EXPECT_EQ(world.stepCount(), steps);
    EXPECT_EQ(e.physics().stepCount(), 75);

    root.setActive(true);
    frames(30);
    EXPECT_GT(world.stepCount(), steps);
    EXPECT_EQ(note.body->velocity(), (Vec2{100.0f, 0.0f}));
    EXPECT_GT(note.object.worldPosition().x, paused.x);
}

// Destroying the root takes its world; bodies of its subtree go with it, and a body that was
// moved out and outlives it drops out of physics until it is enabled again (in the default
// world then).
TEST_F(Worlds, DestroyedRootTakesItsWorldAndOutlivingBodiesDropOut) {
    Object& root = pixelRoot();
    ball("inside", {0, 0}, BodyType::Dynamic, true, &root, 40.0f);
    Thing outlives = ball("outlives", {0, 0}, BodyType::Dynamic, true, &root, 40.0f);
    ball("other", {0, 0}, BodyType::Dynamic, true, nullptr, 40.0f);
    outlives.object.setParent(nullptr);
    outlives.body->velocity({50.0f, 0.0f});
    nextStep();
    journal.clear();

    root.destroy();
    frames(2);  // the root and its subtree go at the end of the frame
    const Vec2 at = outlives.object.worldPosition();
    frames(30);
    EXPECT_EQ(outlives.object.worldPosition(), at);  // out of physics
    EXPECT_TRUE(journal.empty());

    outlives.object.setActive(false);
    outlives.object.setActive(true);
    frames(3);
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Names{"other<-outlives", "outlives<-other"}));
}

// A root kept across a scene load keeps its world and its bodies.
TEST_F(Worlds, KeptRootKeepsItsWorldAcrossLoads) {
    e.registerScene(0, "a", [](Engine&) {});
    e.registerScene(1, "b", [](Engine&) {});
    e.loadScene(0);
    frames(1);
    Object& root = pixelRoot();
    root.keepAcrossLoads();
    Thing note = ball("note", {0, 0}, BodyType::Dynamic, false, &root, 40.0f);
    note.body->velocity({565.0f, 0.0f});

    e.loadScene(1);
    frames(60);

    EXPECT_NEAR(note.object.worldPosition().x, 565.0f, 0.5f);
}

}  // namespace
