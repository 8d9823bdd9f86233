// Object hierarchies and look-ups: activity through parents, finding objects and components,
// world poses, and messages to components.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

#include "objects_test_kit.h"

namespace {

using namespace objects_test;

// Each case gets a fresh engine with the chain root, mid, leaf, applies one change and reads all
// three objects. An object is active in the hierarchy when its own switch and those of its
// ancestors are on, so switching mid off gives {true, false, false}: root stands above the change,
// leaf below it.
TEST(Hierarchy, ActiveInHierarchyFollowsActivationAndReparenting) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Object& root, Object& mid, Object& leaf)> change;
        std::vector<bool> expected;  // root, mid, leaf
    };
    const std::vector<Case> cases = {
        {"all active", [](Engine&, Object&, Object&, Object&) {}, {true, true, true}},
        {"root off",
         [](Engine&, Object& r, Object&, Object&) { r.setActive(false); },
         {false, false, false}},
        {"mid off",
         [](Engine&, Object&, Object& m, Object&) { m.setActive(false); },
         {true, false, false}},
        {"root off and on",
         [](Engine&, Object& r, Object&, Object&) {
             r.setActive(false);
             r.setActive(true);
         },
         {true, true, true}},
        {"leaf moved to the root from under an inactive mid",
         [](Engine&, Object&, Object& m, Object& l) {
             // The order matters: leaf is first hidden through mid, then freed from it. Its own
             // switch was never touched, so it turns active again as soon as it has no parent.
             m.setActive(false);
             l.setParent(nullptr);
         },
         {true, false, true}},
        {"leaf moved under an inactive object",
         [](Engine& e, Object&, Object&, Object& l) {
             // A separate root object is used here, so root and mid keep their activity and just
             // leaf changes.
             Object& hidden = e.create("hidden");
             hidden.setActive(false);
             l.setParent(&hidden);
         },
         {true, true, false}},
        {"inactive leaf moved to an active parent",
         [](Engine&, Object& r, Object&, Object& l) {
             // The own switch travels with the object: an active parent does not turn leaf back
             // on.
             l.setActive(false);
             l.setParent(&r);
         },
         {true, true, false}},
        {"mid reactivated while root is off",
         [](Engine&, Object& r, Object& m, Object&) {
             m.setActive(false);
             r.setActive(false);
             // This sets mid's own switch, but root above it is still off, so mid and leaf stay
             // inactive.
             m.setActive(true);
         },
         {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Object& root = e.create("root");
        Object& mid = e.create("mid", &root);
        Object& leaf = e.create("leaf", &mid);
        // Added before the change, so the component has to pick up activity that alters later.
        auto& ticker = leaf.add<Ticker>();
        c.change(e, root, mid, leaf);
        EXPECT_EQ((std::vector<bool>{root.activeInHierarchy(), mid.activeInHierarchy(),
                                     leaf.activeInHierarchy()}),
                  c.expected);
        EXPECT_EQ(ticker.isActiveAndEnabled(), c.expected[2]);
        // A child made after the change takes its activity from the parent at once; with mid off,
        // for example, it starts inactive under leaf.
        EXPECT_EQ(e.create("new", &leaf).activeInHierarchy(), c.expected[2]);
    }
}

TEST(Lookups, FindByNameTagAndPath) {
    Engine e;
    Object& canvas = e.create("Canvas");
    Object& dialog = e.create("dialog_blur", &canvas);
    Object& buttons = e.create("LoseButtons", &dialog);
    Object& cont = e.create("continue btn", &buttons);
    cont.tag("ui");
    Object& hidden = e.create("hidden", &canvas);
    hidden.tag("ui");
    hidden.setActive(false);

    EXPECT_EQ(e.findPath("/Canvas/dialog_blur/LoseButtons/continue btn"), &cont);
    EXPECT_EQ(e.findPath("/Canvas/nothing"), nullptr);
    EXPECT_EQ(e.find("continue btn"), &cont);
    EXPECT_EQ(e.find("hidden"), nullptr);            // active objects only
    EXPECT_EQ(canvas.findChild("hidden"), &hidden);  // inactive found by path
    // Both cont and hidden carry the tag, so a result of one object shows that the inactive one is
    // skipped.
    EXPECT_EQ(e.findAllWithTag("ui"), std::vector<Object*>{&cont});
    EXPECT_EQ(cont.path(), "/Canvas/dialog_blur/LoseButtons/continue btn");

    // The button's own switch stays on, but an ancestor two levels up is now off. That is enough
    // to hide it from path and tag searches, and the other tagged object was inactive already.
    dialog.setActive(false);
    EXPECT_EQ(e.findPath("/Canvas/dialog_blur/LoseButtons/continue btn"), nullptr);
    EXPECT_EQ(e.findWithTag("ui"), nullptr);
}

TEST(Lookups, ComponentsOnSelfParentsAndChildren) {
    struct Marker : engine::Component {};
    Engine e;
    Object& root = e.create("root");
    Object& mid = e.create("mid", &root);
    Object& leaf = e.create("leaf", &mid);
    // mid gets no Marker, so a search starting there has to walk up to root or down to leaf.
    auto& onRoot = root.add<Marker>();
    auto& onLeaf = leaf.add<Marker>();

    EXPECT_EQ(leaf.getInParent<Marker>(), &onLeaf);  // self first
    EXPECT_EQ(mid.getInParent<Marker>(), &onRoot);
    EXPECT_EQ(mid.getInChildren<Marker>(), &onLeaf);
    // The object searched from counts too: one Marker on root plus one on leaf makes two.
    EXPECT_EQ(root.getAllInChildren<Marker>().size(), 2u);

    leaf.setActive(false);
    EXPECT_EQ(mid.getInChildren<Marker>(), nullptr);
    // Passing true lets the search include inactive objects; the default leaves them out.
    EXPECT_EQ(mid.getInChildren<Marker>(true), &onLeaf);
    EXPECT_EQ(root.getAllInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root.getAllInChildren<Marker>(true).size(), 2u);
    EXPECT_EQ(e.findObjectOfType<Marker>(), &onRoot);
}

// Each lookup runs twice: the first answers a class's question with dynamic_cast, the second
// from what the first learned; both must agree with dynamic_cast's answer.
TEST(Lookups, ComponentsAreFoundByTheirClassOrAnyBase) {
    struct Base : engine::Component {};
    struct Derived : Base {};
    struct MoreDerived : Derived {};
    struct Other : engine::Component {};
    struct Clickable {
        virtual ~Clickable() = default;
    };
    // Clickable is the second base, so its part of the object lies at another address than the
    // component itself. A lookup for it must adjust the pointer, not just reinterpret it.
    struct ClickableOther : Other, Clickable {};

    Engine e;
    Object& o = e.create("o");
    // The order of adding matters: Derived comes before Base, so a search for Base meets a derived
    // class before the exact one.
    auto& other = o.add<Other>();
    auto& derived = o.add<Derived>();
    auto& base = o.add<Base>();
    auto& deepest = o.add<MoreDerived>();
    Object& plain = e.create("plain");
    auto& onlyBase = plain.add<Base>();
    auto& clickable = plain.add<ClickableOther>();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The first component of the class or of one derived from it, in component order.
        EXPECT_EQ(o.get<engine::Component>(), &other);
        EXPECT_EQ(o.get<Other>(), &other);
        // The first match wins over the exact match, hence derived and not base.
        EXPECT_EQ(o.get<Base>(), &derived);
        EXPECT_EQ(o.get<Derived>(), &derived);
        // A const class finds the same component as the plain one.
        EXPECT_EQ(o.get<const MoreDerived>(), &deepest);
        // o holds an Other, but a base object does not answer for a class derived from it.
        EXPECT_EQ(o.get<ClickableOther>(), nullptr);
        EXPECT_EQ(o.get<Clickable>(), nullptr);
        // Being a Derived's base does not make a plain Base a Derived.
        EXPECT_EQ(plain.get<Derived>(), nullptr);
        EXPECT_EQ(plain.get<Base>(), &onlyBase);
        EXPECT_EQ(plain.get<Other>(), &clickable);
        // A base that is not a component is reached across from the component.
        EXPECT_EQ(plain.get<Clickable>(), static_cast<Clickable*>(&clickable));
        EXPECT_EQ(o.getAllInChildren<Base>(), (std::vector<Base*>{&derived, &base, &deepest}));
        EXPECT_EQ(o.getAllInChildren<Derived>(), (std::vector<Derived*>{&derived, &deepest}));
    }
}

TEST(Lookups, HierarchyVersionChangesWithWhatSceneSearchesRead) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Object&, Object&)> change;
        bool changes;
    };
    const Case cases[] = {
        {"object created", [](Engine& e, Object&, Object&) { e.create("new"); }, true},
        {"child created", [](Engine& e, Object& a, Object&) { e.create("new", &a); }, true},
        {"deactivated", [](Engine&, Object& a, Object&) { a.setActive(false); }, true},
        {"reparented", [](Engine&, Object& a, Object& b) { b.setParent(&a); }, true},
        {"re-tagged", [](Engine&, Object& a, Object&) { a.tag("ball"); }, true},
        {"renamed", [](Engine&, Object& a, Object&) { a.name("other"); }, true},
        {"destroyed and freed",
         [](Engine& e, Object&, Object& b) {
             // Destruction is completed by the frame, so the version is compared after both calls.
             b.destroy();
             e.step();
         },
         true},
        {"a frame", [](Engine& e, Object&, Object&) { e.step(); }, false},
        {"moved",
         [](Engine&, Object& a, Object&) {
             // Position is not something the scene searches read, so moving must leave the version
             // alone.
             a.localPosition({3, 4});
         },
         false},
        {"activated again", [](Engine&, Object& a, Object&) { a.setActive(true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        Object& a = e.create("a");
        Object& b = e.create("b");
        // The baseline is taken after one frame, so work left over from creating a and b cannot be
        // mistaken for the effect of the change.
        e.step();
        const std::uint64_t before = e.hierarchyVersion();
        c.change(e, a, b);
        // Just inequality is checked; the size of the step is not part of the contract.
        EXPECT_EQ(e.hierarchyVersion() != before, c.changes);
    }
    // Another engine never shows a value this one had.
    Engine first;
    first.create("x");
    // Both engines live at once and have done the same work, so a plain count kept per engine
    // would give equal values here.
    Engine second;
    second.create("x");
    EXPECT_NE(first.hierarchyVersion(), second.hierarchyVersion());
}

TEST(Transforms, WorldPoseFollowsTheParentChain) {
    Engine e;
    Object& parent = e.create("parent");
    parent.localPosition({10, 0});
    parent.localRotation(90);
    parent.localScale({2, 2});
    Object& child = e.create("child", &parent);
    child.localPosition({1, 0});

    // The local offset (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then added
    // to the parent's (10, 0).
    expectNear(child.worldPosition(), {10, 2});
    EXPECT_NEAR(child.worldRotation(), 90, 1e-4f);
    expectNear(child.worldScale(), {2, 2});

    // Setting a world position runs the chain backwards: (10, -4) minus (10, 0) is (0, -4), turned
    // by -90 degrees it is (-4, 0), and divided by 2 it is (-2, 0).
    child.worldPosition({10, -4});
    expectNear(child.localPosition(), {-2, 0});

    child.setParent(nullptr);  // keeps its world pose
    expectNear(child.worldPosition(), {10, -4});
    EXPECT_NEAR(child.worldRotation(), 90, 1e-4f);
    // With no parent left to supply the factor of 2, the local scale has to take it over.
    expectNear(child.localScale(), {2, 2});
}

TEST(Transforms, InstantiatePlacesTheTemplateBeforeItsComponentsAreCreated) {
    struct ReadPosition : engine::Component {
        Vec2 seen;
        // Records the position at creation time, which shows whether placement came before the
        // hook.
        void onCreate() override { seen = object().worldPosition(); }
    };
    Engine e;
    Object& parent = e.create("spawner");
    parent.localPosition({0, 5});
    const engine::Template ball = [](Object& root) {
        root.name("ball");
        root.tag("ball");
        root.add<ReadPosition>();
    };
    // The position given is in world space: under a parent at (0, 5), (1, 5) becomes the local
    // position (1, 0).
    Object& b = e.instantiate(ball, {1, 5}, &parent);
    EXPECT_EQ(b.parent(), &parent);
    expectNear(b.localPosition(), {1, 0});
    expectNear(b.get<ReadPosition>()->seen, {1, 5});
}

TEST(Operations, SendMessageReachesEveryComponentThatOffersIt) {
    struct IntTaker : engine::Component {
        // Starts at -1 so that a handler never called can be told from one called with the neutral
        // value 0.
        int got = -1;
        IntTaker() {
            // The handler captures this, so each instance stores the value in its own field.
            offer<int>("set", [this](int v) { got = v; });
        }
    };
    struct Silent : engine::Component {};
    Engine e;
    Object& o = e.create("o");
    auto& a = o.add<IntTaker>();
    o.add<Silent>();
    auto& b = o.add<IntTaker>();
    // The result counts the components that took the message; Silent offers nothing and is left
    // out.
    EXPECT_EQ(o.sendMessage("set", 7), 2);
    EXPECT_EQ(a.got, 7);
    EXPECT_EQ(b.got, 7);
    EXPECT_EQ(o.sendMessage("missing"), 0);
    o.sendMessage("set");  // no argument: the neutral value
    EXPECT_EQ(a.got, 0);
}

}  // namespace
