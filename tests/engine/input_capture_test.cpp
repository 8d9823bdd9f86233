// Modal input capture: the holder hears the frame and takes the clicks, everyone else hears
// nothing, captures stack, and a destroyed holder gives the input back by itself.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"

#include "ui_test_kit.h"

namespace {

// One frame of pressed keys and clicks.
engine::FrameInput pressing(std::vector<engine::Key> keys, std::vector<engine::Vec2> clicks = {}) {
    // Held keys and touches stay empty; a test that needs them adds them to the result.
    engine::FrameInput input;
    input.keysDown = std::move(keys);
    input.clicks = std::move(clicks);
    return input;
}

using namespace ui_test;
using engine::FrameInput;
using engine::Key;

// Two canvases cover the same screen, with the dialog's drawn above the game's. The game button
// fills the whole screen, while the dialog's own button takes up only a corner, so the click point
// alone decides what lies under it.
struct CaptureTest : ::testing::Test {
    CaptureTest() {
        Object& game = makeCanvas(e, "game", 0);
        Object& top = makeCanvas(e, "top", 100);
        gameButton = &button(game, "game button", {0, 0, 1080, 1920});
        // Has an area but no button of its own, so without a capture a click beside its button
        // falls through to the game.
        dialog = &e.create("dialog", &top);
        placeAt(*dialog, {0, 0, 1080, 1920});
        dialogButton = &button(*dialog, "close", {100, 100, 200, 200});
    }

    Button& button(Object& parent, const std::string& name, const Rect& r) {
        Object& o = e.create(name, &parent);
        placeAt(o, r);
        Button& b = o.add<Button>();
        // The name is copied into the handler, because the parameter may refer to a temporary that
        // is gone when the click comes. The button serves as its own key.
        b.onClick.subscribe(&b, [this, name] { clicked.push_back(name); });
        return b;
    }

    // The input is injected before the step, which then carries out the frame that reads it.
    void frame(FrameInput input) {
        e.input().inject(input);
        e.step();
    }

    Engine e;
    Button* gameButton = nullptr;
    Button* dialogButton = nullptr;
    Object* dialog = nullptr;
    std::vector<std::string> clicked;
};

// The plain queries are put from outside the holder and must see an idle frame, though a key
// press, a held key and a touch were all injected. Only frameFor, asked on behalf of the holder or
// something below it, gives the real input.
TEST_F(CaptureTest, TheHolderHearsEverythingAndTheRestNothing) {
    e.input().capture(*dialog);
    FrameInput input = pressing({Key::Escape});
    input.keysHeld = {Key::Left};
    input.touches.emplace_back();
    frame(input);

    const engine::Input& in = e.input();
    EXPECT_FALSE(in.keyDown(Key::Escape));
    EXPECT_FALSE(in.key(Key::Left));
    EXPECT_EQ(in.touchCount(), 0);
    // A reader that belongs to no object counts as being outside the holder.
    EXPECT_TRUE(in.frameFor(nullptr).keysDown.empty()) << "a reader outside the holder";
    EXPECT_TRUE(in.frameFor(gameButton ? &gameButton->object() : nullptr).keysDown.empty());
    EXPECT_EQ(in.frameFor(dialog).keysDown, std::vector<Key>{Key::Escape});
    EXPECT_EQ(in.frameFor(&dialogButton->object()).keysHeld, std::vector<Key>{Key::Left})
        << "objects under the holder read as the holder";
}

// Click points against which button takes them, with and without a capture.
TEST_F(CaptureTest, ClicksGoOnlyToButtonsUnderTheHolder) {
    struct Case {
        const char* name;
        bool capture;
        Vec2 click;
        std::vector<std::string> clicked;
    };
    const std::vector<Case> cases = {
        {"free: the game takes a click beside the dialog's button",
         false,
         {800, 800},
         {"game button"}},
        {"free: the dialog's button is on top", false, {150, 150}, {"close"}},
        {"captured: a click beside the dialog's button is swallowed", true, {800, 800}, {}},
        {"captured: the dialog's button still works", true, {150, 150}, {"close"}},
    };
    // The cases share one engine, so the capture is set or released before each click. The first
    // release finds nothing held, and the last case captures again what is already held; neither
    // may change the outcome.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        if (c.capture)
            e.input().capture(*dialog);
        else
            e.input().release(*dialog);
        frame(pressing({}, {c.click}));
        EXPECT_EQ(clicked, c.clicked);
    }
}

TEST_F(CaptureTest, CapturesStackAndTheLatestHolds) {
    // Lies above the dialog and covers the whole screen but has no button, so a click it takes
    // leaves no entry in the log.
    Object& second = e.create("second", &makeCanvas(e, "higher", 200));
    placeAt(second, {0, 0, 1080, 1920});
    e.input().capture(*dialog);
    e.input().capture(second);
    EXPECT_EQ(e.input().captureHolder(), &second);

    // The point lies on the dialog's button, which would answer if the earlier capture still
    // counted.
    frame(pressing({Key::Space}, {{150, 150}}));
    EXPECT_TRUE(e.input().frameFor(dialog).keysDown.empty());
    EXPECT_TRUE(clicked.empty()) << "the earlier holder's button is not under the latest";

    // Releasing the latest holder hands the input back to the one before it, and its button works
    // again in the next frame.
    e.input().release(second);
    EXPECT_EQ(e.input().captureHolder(), dialog);
    frame(pressing({}, {{150, 150}}));
    EXPECT_EQ(clicked, std::vector<std::string>{"close"});

    // The dialog is already the holder here. A second entry for it would outlast the single
    // release and leave the input captured.
    e.input().capture(*dialog);  // capturing again moves to the top, never holds twice
    e.input().release(*dialog);
    EXPECT_FALSE(e.input().captured());
}

TEST_F(CaptureTest, ADestroyedHolderGivesTheInputBack) {
    e.input().capture(*dialog);
    dialog->destroy();
    EXPECT_FALSE(e.input().captured()) << "lapses as soon as the destruction is asked for";
    e.step();  // the dialog is freed here
    // Neither release nor any other call on the input was made after the destruction, yet the key
    // and the click reach the game again.
    frame(pressing({Key::B}, {{800, 800}}));
    EXPECT_TRUE(e.input().keyDown(Key::B));
    EXPECT_EQ(clicked, std::vector<std::string>{"game button"});
}

}  // namespace
