// The drag element: the velocity each touched frame gives the body, what a frame without a
// touch keeps, whose input it hears while a capture is held, its log lines, and an object
// without a body.

#include "game/minigames/drag_element.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "game/config/savings_fixture.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using engine::Engine;
using engine::FrameInput;
using engine::Object;
using engine::Rigidbody2D;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using melorix::DragElement;

// A finger in one frame, placed from the element's world position at that frame.
struct Finger {
    Vec2 offset;
    TouchPhase phase = TouchPhase::Moved;
};
// One frame's touches (none: a frame without a finger).
using Frame = std::vector<Finger>;

// The body starts moving straight up, so a frame that sets the velocity shows in both axes.
constexpr Vec2 kStartVelocity{0.0f, 3.0f};

// An engine with a minigame root off the origin and the element under it, also off its
// parent's origin, so that the direction must count from the element's world position. The
// camera is off the origin and zoomed in: a finger's screen point is not its world point.
// Time stands still: no physics step moves the body between a finger's injection and the drag
// step that reads it, so each frame's velocity is exactly what that frame's finger asks.
struct Rig {
    explicit Rig(bool withBody = true) {
        engine.timeScale(0.0f);
        engine.camera().position = {0.5f, 1.0f};
        engine.camera().orthographicSize = 4.0f;
        root = &engine.create("minigame");
        root->localPosition({1.2f, -0.8f});
        Object& bar = engine.create("bar", root);
        bar.localPosition({0.5f, 0.3f});
        if (withBody)
            bar.add<Rigidbody2D>(engine::BodyType::Kinematic).velocity(kStartVelocity);
        drag = &bar.add<DragElement>();
        engine.step();  // the element starts
    }

    // Injects the frame's fingers (screen pixels, through the camera) and steps it.
    void play(const Frame& frame) {
        FrameInput input;
        int id = 0;
        for (const Finger& f : frame) {
            const Vec2 world = drag->object().worldPosition() + f.offset;
            input.touches.push_back(Touch{id++, engine.worldToScreen(world), {}, f.phase});
        }
        engine.input().inject(input);
        engine.step();
    }
    Vec2 velocity() const { return drag->object().get<Rigidbody2D>()->velocity(); }

    Engine engine{3};
    Object* root = nullptr;
    DragElement* drag = nullptr;
};

void expectVelocity(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

class DragElementTest : public configtest::SavingsTest {
  protected:
    std::vector<std::string> lines(Channel channel) const {
        return configtest::loggerLines(console_, channel);
    }

    ConsoleCapture console_;
};

TEST_F(DragElementTest, EachTouchedFrameDrivesTheBodyByTheHorizontalDistanceAlone) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        Vec2 velocity;  // after the last frame
        float speed = 10.0f;
    };
    const Case cases[] = {
        {"a finger 2 units to the right", {{{{2.0f, 0.0f}}}}, {20.0f, 0.0f}},
        {"a finger held at the element's own x, above it, after a drag",
         {{{{2.0f, 0.0f}, TouchPhase::Began}}, {{{0.0f, 1.5f}, TouchPhase::Stationary}}},
         {0.0f, 0.0f}},
        {"a finger to the left and above: only x counts", {{{{-1.5f, 2.5f}}}}, {-15.0f, 0.0f}},
        {"a finger just down, right and below",
         {{{{0.75f, -3.0f}, TouchPhase::Began}}},
         {7.5f, 0.0f}},
        {"the touch's end stops the body in its frame",
         {{{{2.0f, 0.0f}, TouchPhase::Began}}, {{{2.0f, 0.0f}, TouchPhase::Ended}}},
         {0.0f, 0.0f}},
        {"a canceled touch stops the body too",
         {{{{2.0f, 0.0f}}}, {{{-1.0f, 0.0f}, TouchPhase::Canceled}}},
         {0.0f, 0.0f}},
        {"frames without a touch keep the last touched frame's velocity",
         {{{{2.0f, 0.0f}}}, {}, {}},
         {20.0f, 0.0f}},
        {"after the end, frames without a touch keep the body still",
         {{{{2.0f, 0.0f}}}, {{{2.0f, 0.0f}, TouchPhase::Ended}}, {}},
         {0.0f, 0.0f}},
        {"no touch at all changes nothing", {{}, {}}, kStartVelocity},
        {"only the first of two touches counts",
         {{{{1.0f, 0.0f}}, {{-2.0f, 0.0f}}}},
         {10.0f, 0.0f}},
        {"speed scales the velocity", {{{{2.0f, 0.0f}}}}, {5.0f, 0.0f}, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.drag->speed = c.speed;
        for (const Frame& frame : c.frames)
            rig.play(frame);
        expectVelocity(rig.velocity(), c.velocity);
    }
}

TEST_F(DragElementTest, StartTakesTheBodyAndATouchRecordsItsPointAndDirection) {
    Rig rig;
    EXPECT_EQ(rig.drag->body.get(), rig.drag->object().get<Rigidbody2D>());
    EXPECT_EQ(rig.drag->speed, 10.0f);
    EXPECT_TRUE(rig.drag->XDrag && rig.drag->YDrag && rig.drag->ZDrag);

    const Vec2 at = rig.drag->object().worldPosition();
    rig.play({{{-1.5f, 2.5f}, TouchPhase::Began}});
    EXPECT_EQ(rig.drag->touch.phase, TouchPhase::Began);
    EXPECT_NEAR(rig.drag->touch_position.x, at.x - 1.5f, 1e-3f);
    EXPECT_NEAR(rig.drag->touch_position.y, at.y + 2.5f, 1e-3f);
    EXPECT_NEAR(rig.drag->direction.x, -1.5f, 1e-3f);
    EXPECT_NEAR(rig.drag->direction.y, 2.5f, 1e-3f);
}

// While a capture is held, the element hears the finger only when the holder is its own
// object or one above it (its minigame).
TEST_F(DragElementTest, UnderACaptureOnlyTheHoldersSubtreeIsDragged) {
    enum class Holder { None, Other, Ancestor, Itself };
    struct Case {
        const char* name;
        Holder holder;
        bool hears;
    };
    const Case cases[] = {
        {"no capture", Holder::None, true},
        {"another object holds the input", Holder::Other, false},
        {"its minigame holds the input", Holder::Ancestor, true},
        {"it holds the input itself", Holder::Itself, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console_.clear();
        Rig rig;
        Object& overlay = rig.engine.create("overlay");
        switch (c.holder) {
            case Holder::None:
                break;
            case Holder::Other:
                rig.engine.input().capture(overlay);
                break;
            case Holder::Ancestor:
                rig.engine.input().capture(*rig.root);
                break;
            case Holder::Itself:
                rig.engine.input().capture(rig.drag->object());
                break;
        }
        rig.play({{{2.0f, 0.0f}, TouchPhase::Began}});
        rig.play({{{2.0f, 0.0f}, TouchPhase::Moved}});
        if (c.hears) {
            expectVelocity(rig.velocity(), {20.0f, 0.0f});
            EXPECT_EQ(lines(Channel::Plain).size(), 2u);
        } else {
            expectVelocity(rig.velocity(), kStartVelocity);
            EXPECT_TRUE(lines(Channel::Plain).empty());
        }
        // Once the overlay gives the input back, the element hears the finger again.
        rig.engine.input().release(overlay);
        rig.play({{{1.0f, 0.0f}, TouchPhase::Moved}});
        expectVelocity(rig.velocity(), {10.0f, 0.0f});
    }
}

TEST_F(DragElementTest, EachPhaseLogsItsLine) {
    Rig rig;
    console_.clear();
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                   TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
        rig.play({{{1.0f, 0.0f}, phase}});
    rig.play({});
    const std::vector<std::string> expected = {
        "kelvo-script:  TOUCH BEGAN", "kelvo-script:  TOUCH MOVED", "kelvo-script:  TOUCH MOVED",
        "kelvo-script:  TOUCH END"};
    EXPECT_EQ(lines(Channel::Plain), expected);
    EXPECT_TRUE(lines(Channel::Error).empty());
}

TEST_F(DragElementTest, AnObjectWithoutABodySaysSoOnceAndIgnoresTheFinger) {
    Rig rig(false);
    for (const TouchPhase phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended})
        rig.play({{{2.0f, 0.0f}, phase}});
    EXPECT_FALSE(rig.drag->body);
    const auto errors = lines(Channel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("DragElement"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("bar has no Rigidbody2D"), std::string::npos) << errors[0];
    EXPECT_TRUE(lines(Channel::Plain).empty()) << "no touch is heard";
}

}  // namespace
