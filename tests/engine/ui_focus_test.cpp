// Keyboard focus: where it starts, how the arrows and Tab move it, Enter and Escape, what a
// dialog over other buttons does to it, the ring's visibility and suspension.

#include "engine/ui_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

#include "ui_test_kit.h"

namespace {

using namespace ui_test;
using engine::Key;
using engine::ui::Image;

// A 3 × 2 grid of buttons on a full canvas, named by row and column:
//   a1 a2 a3   (top)
//   b1 b2 b3
// plus a "dialog" (an image covering the grid) with "yes" and "no" that appears on demand.
class FocusTest : public ::testing::Test {
  protected:
    // Lays out the grid first and the dialog last. The dialog is a later sibling, so once active
    // its image is drawn over the grid, and that covering is what takes the grid's buttons out of
    // reach.
    FocusTest() {
        Object& canvas = makeCanvas(e, "Canvas", 0);
        const char* names[2][3] = {{"a1", "a2", "a3"}, {"b1", "b2", "b3"}};
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Rects are placed by their lower-left corner and y grows upwards, so row 0 is the
                // top one. For b3, row 1 and column 2 give x = 100 + 640 = 740 and y = 1200 - 400
                // = 800.
                const float x = 100.0f + 320.0f * static_cast<float>(col);
                const float y = 1200.0f - 400.0f * static_cast<float>(row);
                button(canvas, names[row][col], {x, y, 240, 200});
            }
        }
        dialog = &e.create("dialog", &canvas);
        placeAt(*dialog, {0, 0, 1080, 1920});
        dialog->add<Image>();
        yes = &button(*dialog, "yes", {200, 800, 300, 150});
        no = &button(*dialog, "no", {600, 800, 300, 150});
        // Escape presses the reachable button that has this set, so it acts on "no" only while the
        // dialog is active.
        no->cancel = true;
        dialog->setActive(false);
    }

    // The listener keeps its own copy of the name, because the string behind the parameter may be
    // a temporary that is gone once this call returns.
    Button& button(Object& parent, const std::string& name, const Rect& r) {
        Object& o = e.create(name, &parent);
        placeAt(o, r);
        Button& b = o.add<Button>();
        b.onClick.subscribe(this, [this, name] { clicked.push_back(name); });
        return b;
    }

    // One call is one frame, and all its keys go down together in that frame. A sequence of key
    // presses therefore needs one call per key.
    void press(std::vector<Key> keys) {
        engine::FrameInput input;
        input.keysDown = std::move(keys);
        e.input().inject(input);
        e.step();
    }

    // Answers "none" when nothing has the focus, so a failed comparison prints a readable name
    // instead of dereferencing null.
    std::string focused() const {
        const Button* b = e.keyboardFocus().focused();
        return b != nullptr ? b->object().name() : "none";
    }

    // Searches only the buttons the focus can reach, so an inactive, disabled or covered button
    // gives null. Callers dereference the result unchecked and must look a button up before making
    // it unreachable.
    Button* find(const std::string& name) {
        for (Button* b : engine::ui::focusableButtons(e)) {
            if (b->object().name() == name)
                return b;
        }
        return nullptr;
    }

    Engine e;
    Object* dialog = nullptr;
    Button* yes = nullptr;
    Button* no = nullptr;
    std::vector<std::string> clicked;
};

// All cases run on one engine, so each starts by putting the focus back on a1.
TEST_F(FocusTest, KeysMoveTheFocusAcrossTheGrid) {
    struct Case {
        const char* name;
        std::vector<Key> keys;  // after the first key that shows the ring on a1
        const char* expected;
    };
    const Case cases[] = {
        {"right", {Key::Right}, "a2"},
        {"right twice", {Key::Right, Key::Right}, "a3"},
        {"right at the edge stays", {Key::Right, Key::Right, Key::Right}, "a3"},
        {"down", {Key::Down}, "b1"},
        {"down then right", {Key::Down, Key::Right}, "b2"},
        {"up from the top stays", {Key::Up}, "a1"},
        {"left from the left stays", {Key::Left}, "a1"},
        {"down, right, up", {Key::Down, Key::Right, Key::Up}, "a2"},
        {"tab reads along the row", {Key::Tab, Key::Tab}, "a3"},
        {"tab goes on to the next row", {Key::Tab, Key::Tab, Key::Tab}, "b1"},
        {"tab wraps around", {Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab, Key::Tab}, "a1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ring is shown here already. With it hidden, the first key would only reveal it and
        // each case would end one move short.
        e.keyboardFocus().focus(*find("a1"), true);
        for (const Key k : c.keys)
            press({k});
        EXPECT_EQ(focused(), c.expected);
        EXPECT_TRUE(e.keyboardFocus().ringVisible());
    }
    // Arrows and Tab only move the focus; a press would have left a name here.
    EXPECT_TRUE(clicked.empty());
}

TEST_F(FocusTest, TheFirstKeyShowsTheRingOnTheFirstButtonWithoutMovingIt) {
    EXPECT_FALSE(e.keyboardFocus().ringVisible());
    press({Key::Right});
    EXPECT_EQ(focused(), "a1");  // reading order's first: nothing is marked to start on
    EXPECT_TRUE(e.keyboardFocus().ringVisible());
    press({Key::Right});
    EXPECT_EQ(focused(), "a2");
}

// The mark overrides reading order, and the first arrow is used up by showing the ring.
TEST_F(FocusTest, TheFocusStartsOnTheMarkedButton) {
    find("b2")->focusFirst = true;
    press({Key::Down});
    EXPECT_EQ(focused(), "b2");
}

// No key comes before Enter here: unlike an arrow, it both finds the starting button and presses
// it in the same frame.
TEST_F(FocusTest, EnterPressesTheFocusedButtonAsAClickWould) {
    find("b3")->focusFirst = true;
    press({Key::Enter});
    EXPECT_EQ(clicked, std::vector<std::string>{"b3"});
    EXPECT_EQ(find("b3")->pressedFrame, e.time().frameCount);  // drawn pressed
    // The taken flag is how the game can tell that the interface has already used this key.
    EXPECT_TRUE(e.keyboardFocus().keyDownTaken(Key::Enter));
}

TEST_F(FocusTest, ADialogTakesTheFocusAndGivesItBack) {
    // The first Tab only shows the ring on a1; the second moves it to a2.
    press({Key::Tab});
    press({Key::Tab});
    ASSERT_EQ(focused(), "a2");
    dialog->setActive(true);
    yes->focusFirst = true;
    e.step();
    EXPECT_EQ(focused(), "yes");  // the ring follows the dialog by itself
    // The grid under the dialog's panel cannot be reached.
    for (int i = 0; i < 4; ++i) {
        press({Key::Tab});
        EXPECT_TRUE(focused() == "yes" || focused() == "no") << focused();
    }
    press({Key::Escape});
    EXPECT_EQ(clicked, std::vector<std::string>{"no"});
    EXPECT_TRUE(e.keyboardFocus().keyDownTaken(Key::Escape));
    // The listener merely records the click, so the test closes the dialog itself.
    dialog->setActive(false);
    e.step();
    // The focus does not return to a2, where it stood before the dialog opened.
    EXPECT_EQ(focused(), "a1");  // back on the grid, where reading starts
    EXPECT_TRUE(e.keyboardFocus().ringVisible());
}

// The dialog's "no" is a cancel button too, but it is inactive here and so does not count.
TEST_F(FocusTest, EscapeWithoutACancelButtonIsLeftToTheGame) {
    press({Key::Escape});
    EXPECT_FALSE(e.keyboardFocus().keyDownTaken(Key::Escape));
    EXPECT_TRUE(clicked.empty());
}

// One button for each way to drop out of the list: not interactable, not focusable, and inactive.
// The rest keep their reading order.
TEST_F(FocusTest, UnreachableButtonsAreSkipped) {
    find("a2")->interactable = false;
    find("a3")->focusable = false;
    find("b1")->object().setActive(false);
    std::vector<std::string> names;
    for (Button* b : engine::ui::focusableButtons(e))
        names.push_back(b->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"a1", "b2", "b3"}));
}

TEST_F(FocusTest, AMouseMoveOrAClickHidesTheRing) {
    struct Case {
        const char* name;
        engine::FrameInput input;
    };
    engine::FrameInput moved;
    moved.pointerMoved = true;
    engine::FrameInput click;
    click.clicks = {{5, 5}};  // on no button
    const Case cases[] = {{"mouse move", moved}, {"click", click}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the ring back for every case, since the case before has just hidden it.
        press({Key::Down});
        ASSERT_TRUE(e.keyboardFocus().ringVisible());
        // Injected directly because press() can only carry keys.
        e.input().inject(c.input);
        e.step();
        EXPECT_FALSE(e.keyboardFocus().ringVisible());
    }
}

TEST_F(FocusTest, SuspendedFocusReadsNoKeys) {
    bool playing = true;
    Object& game = e.create("game");
    // The condition is tied to the game object and reads the local flag by reference, so changing
    // the flag is enough to suspend or resume.
    e.keyboardFocus().suspendWhile(game, [&playing] { return playing; });
    press({Key::Right});
    press({Key::Enter});
    EXPECT_FALSE(e.keyboardFocus().ringVisible());
    EXPECT_TRUE(clicked.empty());
    playing = false;  // asked in the frame itself: the next key already counts
    press({Key::Enter});
    EXPECT_EQ(clicked, std::vector<std::string>{"a1"});
    // The condition would suspend the focus again from here, so the last Enter can only arrive
    // because destroying its object removed it.
    playing = true;
    game.destroy();
    e.step();
    press({Key::Enter});  // the suspension went with its object
    EXPECT_EQ(clicked, (std::vector<std::string>{"a1", "a1"}));
}

// The capture is taken while the dialog is still inactive and must hold once it appears. Neither
// button is marked to start on, so either one is accepted.
TEST_F(FocusTest, AnInputCaptureKeepsTheFocusUnderItsHolder) {
    e.input().capture(*dialog);
    dialog->setActive(true);
    press({Key::Tab});
    press({Key::Tab});
    press({Key::Tab});
    EXPECT_TRUE(focused() == "yes" || focused() == "no") << focused();
}

}  // namespace
