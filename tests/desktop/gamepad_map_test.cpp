// A game controller as the game reads it: which key each button gives, the stick's cursor and
// its taps, the d-pad's swipes, and which controller plays when several are plugged in.

#include "engine/sdl/gamepad_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::FrameInput;
using engine::Key;
using engine::TouchPhase;
using engine::Vec2;
using engine::sdl::GamepadMap;
using engine::sdl::PadButton;
using engine::sdl::PointerTouch;

const Vec2 kScreen{540.0f, 960.0f};

bool has(const std::vector<Key>& keys, Key key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// One controller and the mouse's touch, polled frame by frame as the input pump does.
struct Pad {
    GamepadMap map;
    PointerTouch touch;
    FrameInput frame;

    // Gathers into the frame in progress, so several presses and releases can fall into one poll;
    // a test sees their effect only in what poll() returns.
    void press(int pad, PadButton button, bool down = true) {
        map.button(pad, button, down, frame, touch);
    }
    void release(int pad, PadButton button) { press(pad, button, false); }
    // Ends this poll and gives what the frame sees.
    FrameInput poll() {
        // The map is handed the touch as well as the frame, so it goes first; the touch then
        // reports the state the map left it in.
        map.report(frame, touch, kScreen);
        touch.report(frame);
        FrameInput seen = std::move(frame);
        // Starts the next poll from an empty frame, so keys and clicks of this one cannot show up
        // twice. A key that is still held comes back because the map remembers it, not the frame.
        frame = {};
        return seen;
    }
};

TEST(GamepadMap, EachButtonGivesItsKeyWhileHeld) {
    const struct {
        PadButton button;
        Key key;
    } cases[] = {
        {PadButton::DpadLeft, Key::Left},   {PadButton::LeftShoulder, Key::Left},
        {PadButton::DpadRight, Key::Right}, {PadButton::RightShoulder, Key::Right},
        {PadButton::DpadUp, Key::Up},       {PadButton::DpadDown, Key::Down},
        {PadButton::A, Key::Enter},         {PadButton::B, Key::Escape},
        {PadButton::Start, Key::Pause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        Pad pad;
        // An empty poll first, so the map has been given the screen size before any button
        // arrives.
        pad.poll();
        pad.press(3, c.button);
        const FrameInput pressed = pad.poll();
        EXPECT_EQ(pressed.keysDown, std::vector<Key>{c.key});
        EXPECT_TRUE(has(pressed.keysHeld, c.key));
        const FrameInput held = pad.poll();
        EXPECT_TRUE(held.keysDown.empty());
        EXPECT_TRUE(has(held.keysHeld, c.key));
        pad.release(3, c.button);
        EXPECT_FALSE(has(pad.poll().keysHeld, c.key));
        EXPECT_TRUE(pressed.clicks.empty()) << "no button clicks while the cursor is hidden";
    }
}

TEST(GamepadMap, DpadSidewaysSwipesTheTouchWithoutAClick) {
    const struct {
        PadButton button;
        float direction;
    } cases[] = {{PadButton::DpadLeft, -1.0f}, {PadButton::DpadRight, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        Pad pad;
        pad.poll();
        // The button is never released here: the swipe begins in one poll and ends in the next by
        // itself, and holding on does not start another.
        pad.press(0, c.button);
        const FrameInput began = pad.poll();
        ASSERT_EQ(began.touches.size(), 1u);
        EXPECT_EQ(began.touches[0].phase, TouchPhase::Began);
        const FrameInput ended = pad.poll();
        ASSERT_EQ(ended.touches.size(), 1u);
        EXPECT_EQ(ended.touches[0].phase, TouchPhase::Ended);
        const float moved = ended.touches[0].position.x - began.touches[0].position.x;
        // Multiplying by the direction makes a correct swipe positive either way: a move of -60 to
        // the left becomes 60, which passes the limit of 540 * 0.1 = 54 pixels.
        EXPECT_GT(moved * c.direction, kScreen.x * 0.1f);
        EXPECT_TRUE(began.clicks.empty() && ended.clicks.empty());
        EXPECT_TRUE(pad.poll().touches.empty()) << "the swipe is over";
    }
}

TEST(GamepadMap, StickMovesTheCursorAndATapsUnderIt) {
    Pad pad;
    // The comma runs the poll before the cursor is read, so the position comes from a map that
    // knows the screen.
    const Vec2 centre = (pad.poll(), pad.map.cursor());
    EXPECT_FALSE(pad.map.cursorShown());
    // The stick's y is negative upwards while the screen's y grows upwards, so the map has to flip
    // it. The deflection stays in force over the polls until another stick call replaces it.
    pad.map.stick(0, {1.0f, -1.0f});  // right and up
    for (int i = 0; i < 10; ++i)
        pad.poll();
    ASSERT_TRUE(pad.map.cursorShown());
    const Vec2 at = pad.map.cursor();
    EXPECT_GT(at.x, centre.x + 20.0f);
    EXPECT_GT(at.y, centre.y + 20.0f) << "stick up is screen up";
    pad.map.stick(0, {0.1f, 0.0f});  // inside the dead zone: the cursor stays
    pad.poll();
    EXPECT_EQ(pad.map.cursor(), at);

    pad.press(0, PadButton::A);
    const FrameInput began = pad.poll();
    EXPECT_TRUE(began.keysDown.empty()) << "a tap, not a confirmation";
    ASSERT_EQ(began.touches.size(), 1u);
    EXPECT_EQ(began.touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(began.touches[0].position, at);
    pad.release(0, PadButton::A);
    // The click comes with the release, at the cursor, not with the press.
    const FrameInput ended = pad.poll();
    ASSERT_EQ(ended.clicks.size(), 1u);
    EXPECT_EQ(ended.clicks[0], at);

    // A d-pad press hides the cursor: A confirms again.
    pad.press(0, PadButton::DpadUp);
    // Pressed and released within a single poll, which is still enough to hide the cursor.
    pad.release(0, PadButton::DpadUp);
    pad.poll();
    pad.press(0, PadButton::A);
    EXPECT_TRUE(has(pad.poll().keysDown, Key::Enter));
}

TEST(GamepadMap, HeldTapFollowsTheCursorLikeADrag) {
    Pad pad;
    pad.poll();
    pad.map.stick(0, {1.0f, 0.0f});
    pad.poll();
    pad.press(0, PadButton::A);
    // The stick is still pushed right, so the cursor moves on under the held A in the next poll.
    // If no touch was reported, at() throws and the test fails instead of reading past the end.
    const Vec2 from = pad.poll().touches.at(0).position;
    const FrameInput dragged = pad.poll();
    ASSERT_EQ(dragged.touches.size(), 1u);
    EXPECT_EQ(dragged.touches[0].phase, TouchPhase::Moved);
    EXPECT_GT(dragged.touches[0].position.x, from.x);
}

TEST(GamepadMap, CursorStaysOnTheScreen) {
    Pad pad;
    pad.poll();
    // Left and down, towards the origin at the bottom left. The polls go on long after the corner
    // is reached, and the exact comparison holds only if the cursor is clamped there.
    pad.map.stick(0, {-1.0f, 1.0f});
    for (int i = 0; i < 400; ++i)
        pad.poll();
    EXPECT_EQ(pad.map.cursor(), (Vec2{0.0f, 0.0f}));
}

TEST(GamepadMap, FirstControllerPressedPlaysUntilUnplugged) {
    Pad pad;
    pad.poll();
    pad.map.stick(7, {0.1f, 0.1f});  // resting in the dead zone claims nothing
    EXPECT_FALSE(pad.map.player());
    pad.press(1, PadButton::DpadRight);
    // Both presses land in the same poll, so the order of the calls decides: controller 1 came
    // first and 2 is ignored, leaving Right as the only key.
    pad.press(2, PadButton::DpadLeft);
    EXPECT_EQ(pad.poll().keysDown, std::vector<Key>{Key::Right});
    EXPECT_EQ(pad.map.player(), 1);
    // A full push, which would bring up the cursor if it came from the player.
    pad.map.stick(2, {1.0f, 0.0f});
    pad.poll();
    EXPECT_FALSE(pad.map.cursorShown()) << "another controller's stick";

    pad.map.removed(2, pad.touch);  // not the player: nothing changes
    EXPECT_TRUE(has(pad.poll().keysHeld, Key::Right));
    // No release was sent for the held button; removal itself must drop the key and free the place
    // at once, before the next poll.
    pad.map.removed(1, pad.touch);
    EXPECT_FALSE(pad.map.player());
    EXPECT_FALSE(has(pad.poll().keysHeld, Key::Right)) << "an unplugged controller lets go";
    // The place is free again, so this press claims it. Controller 2's earlier DpadLeft, ignored
    // at the time, is not made up for now: Escape is the only new key.
    pad.press(2, PadButton::B);
    EXPECT_EQ(pad.poll().keysDown, std::vector<Key>{Key::Escape});
    EXPECT_EQ(pad.map.player(), 2);
}

TEST(GamepadMap, UnpluggedDuringATapEndsTheTouchWithoutAClick) {
    Pad pad;
    pad.poll();
    // Pushing the stick shows the cursor, without which A would give Enter and no touch.
    pad.map.stick(4, {0.0f, 1.0f});
    pad.poll();
    pad.press(4, PadButton::A);
    ASSERT_EQ(pad.poll().touches.at(0).phase, TouchPhase::Began);
    // Removal takes the touch so that it can end it. Unlike letting go of A, this must not click,
    // or pulling the plug would press whatever lies under the cursor.
    pad.map.removed(4, pad.touch);
    const FrameInput after = pad.poll();
    ASSERT_EQ(after.touches.size(), 1u);
    EXPECT_EQ(after.touches[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(after.clicks.empty());
    EXPECT_FALSE(pad.touch.down());
}

}  // namespace
