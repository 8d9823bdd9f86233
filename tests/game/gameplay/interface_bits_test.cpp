// The small interface pieces: the best-score view, the add-ten counter, the button that switches
// itself off, and the one object kept from the start-up scene through the menu until a level.

#include "game/gameplay/interface_bits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using engine::Engine;
using engine::Object;
using engine::ui::Button;
using engine::ui::Text;
using melorix::addScore;
using melorix::deActive_btns;
using melorix::DontDestroyThis;
using melorix::Savings;
using melorix::ScoreView;
using Strings = std::vector<std::string>;

// Starts each expected error line; the tests append class, method, message and object name and
// compare the whole line, so the doubled prefix matters.
const std::string kError = "kelvo-script:  kelvo-script: ";

class InterfaceBitsTest : public configtest::SavingsTest {
  protected:
    // Returns the logger's error lines captured so far; comparing the whole list makes a repeated
    // or unexpected line fail the test.
    Strings errors() const { return configtest::loggerLines(console_, Channel::Error); }

    Engine engine_{7};
    // Declared after engine_, so it is constructed after the engine and destroyed before it.
    ConsoleCapture console_;
};

TEST_F(InterfaceBitsTest, TheScoreViewFollowsTheBestScoreEveryFrame) {
    Object& label = engine_.create("best");
    Text& text = label.add<Text>();
    // A text other than "0", so that the check after the first step proves the view wrote it.
    text.text = "best";
    label.add<ScoreView>();
    engine_.step();
    EXPECT_EQ(text.text, "0");  // a fresh installation
    // 7 follows 1234 so that the view must also follow a falling value; the largest 32-bit value
    // checks that the number is shown in full.
    for (int best : {1234, 7, std::numeric_limits<std::int32_t>::max()}) {
        Savings::Bestscore(best);
        engine_.step();
        EXPECT_EQ(text.text, std::to_string(best));
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(InterfaceBitsTest, AScoreViewWithoutTextSaysSoOnce) {
    engine_.create("best").add<ScoreView>();
    // Three frames but one expected line: the missing text is reported at the start and not again
    // on later frames.
    for (int i = 0; i < 3; ++i)
        engine_.step();
    EXPECT_EQ(errors(), Strings{kError + "ScoreView.onStart no text on best"});
}

TEST_F(InterfaceBitsTest, TheCounterShowsItsSceneValueAndAddsTen) {
    Object& label = engine_.create("counter");
    Text& text = label.add<Text>();
    addScore& counter = label.add<addScore>();
    // Set before the first step, as a scene would set it, so that starting the counter shows 5 and
    // does not reset it.
    counter.score = 5;
    engine_.step();
    EXPECT_EQ(text.text, "5");
    counter.add();
    counter.add();
    // 5 + 10 + 10 = 25; no step runs after the two calls, so add() itself must refresh the text.
    EXPECT_EQ(counter.score, 25);
    EXPECT_EQ(text.text, "25");
    counter.Submit();
    EXPECT_EQ(text.text, "25");
    EXPECT_TRUE(errors().empty());
}

TEST_F(InterfaceBitsTest, TheCounterStopsAtTheLargestNumberInsteadOfWrapping) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t before;
        std::int32_t after;
    };
    // The first case lands exactly on the limit, the second would pass it by 7, and the third is
    // already there; -15 shows that a negative score is raised normally.
    const Case cases[] = {{kMax - 10, kMax}, {kMax - 3, kMax}, {kMax, kMax}, {-15, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Object& label = engine_.create("counter");
        Text& text = label.add<Text>();
        addScore& counter = label.add<addScore>();
        counter.score = c.before;
        engine_.step();
        counter.add();
        EXPECT_EQ(counter.score, c.after);
        EXPECT_EQ(text.text, std::to_string(c.after));
        // The cases share one engine, so a case's label is destroyed before the next one is
        // created.
        label.destroy();
    }
}

TEST_F(InterfaceBitsTest, ACounterWithoutTextStillCounts) {
    addScore& counter = engine_.create("counter").add<addScore>();
    engine_.step();
    EXPECT_EQ(errors(), Strings{kError + "addScore.onStart no text on counter"});
    counter.add();
    // The score was never set, so 10 means it began at 0 and that counting does not depend on the
    // text.
    EXPECT_EQ(counter.score, 10);
}

TEST_F(InterfaceBitsTest, DeActiveHidesTheButtonAndStopsItsClicks) {
    Object& btn = engine_.create("continue btn");
    Button& button = btn.add<Button>();
    int clicks = 0;
    button.onClick.subscribe(&clicks, [&clicks] { ++clicks; });
    deActive_btns& off = btn.add<deActive_btns>();
    // The message below is sent by name, so the component has to offer that name first.
    ASSERT_TRUE(off.offers("deActive"));

    EXPECT_EQ(btn.sendMessage("deActive"), 1);  // as an animation event calls it
    EXPECT_FALSE(btn.activeSelf());
    EXPECT_FALSE(button.interactable);
    button.click();
    EXPECT_EQ(clicks, 0);
    // This line is expected without the logger prefix, unlike the error lines.
    EXPECT_EQ(console_.texts(Channel::Plain), Strings{"deActive"});
    EXPECT_TRUE(errors().empty());
}

TEST_F(InterfaceBitsTest, DeActiveWithoutAButtonStillHides) {
    Object& panel = engine_.create("panel");
    panel.add<deActive_btns>().deActive();
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_EQ(errors(), Strings{kError + "deActive_btns.deActive no button on panel"});
}

// --- one object kept through the start-up scene and the menu ----------------------------------

class KeptObjectTest : public InterfaceBitsTest {
  protected:
    void SetUp() override {
        // The base set-up runs first, before the scenes are registered.
        InterfaceBitsTest::SetUp();
        // Every scene brings its own copy, under a canvas as scenes place it.
        for (int index : {0, 1, 2}) {
            engine_.registerScene(index, "scene " + std::to_string(index), [](Engine& e) {
                Object& canvas = e.create("Canvas");
                // The keeper starts as a child, so staying alive across loads requires it to leave
                // its canvas for the root.
                e.create("keeper", &canvas).add<DontDestroyThis>();
            });
        }
    }
    // Searches the whole tree under each root, so a copy still under its canvas counts as well as
    // one moved to the root.
    int keepers() const {
        int n = 0;
        for (const auto& root : engine_.roots())
            n += root->getAllInChildren<DontDestroyThis>(true).size();
        return n;
    }
};

TEST_F(KeptObjectTest, TheFirstCopyLivesThroughTheMenuAndEndsWithALevel) {
    engine_.start(0);
    DontDestroyThis* first = DontDestroyThis::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object().parent(), nullptr);  // moved to the root to be kept
    EXPECT_TRUE(first->object().keptAcrossLoads());
    engine_.step();

    engine_.loadScene(1);
    engine_.step();  // the menu's copy removes itself
    engine_.step();
    // Comparing the pointer shows that the menu's copy did not replace the first one; the count
    // below shows that the menu's copy is gone.
    EXPECT_EQ(DontDestroyThis::instance(), first);
    EXPECT_EQ(keepers(), 1);

    engine_.loadScene(2);
    engine_.step();  // the level is built; the level's own copy goes at once
    engine_.step();  // the kept one sees a level
    engine_.step();
    // From here first may dangle, so it must not be dereferenced.
    EXPECT_EQ(DontDestroyThis::instance(), nullptr);
    EXPECT_EQ(keepers(), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(KeptObjectTest, AfterTheInstanceIsGoneTheNextCopyTakesOver) {
    engine_.start(0);
    // Goes straight from the start-up scene to the level, so the instance ends without passing
    // through the menu.
    engine_.loadScene(2);
    engine_.step();
    engine_.step();
    ASSERT_EQ(DontDestroyThis::instance(), nullptr);

    engine_.loadScene(1);  // back to the menu: its copy is the one now
    engine_.step();
    DontDestroyThis* next = DontDestroyThis::instance();
    ASSERT_NE(next, nullptr);
    engine_.step();
    // A further frame in the menu must not end the new instance, since only a level does that.
    EXPECT_EQ(DontDestroyThis::instance(), next);
    EXPECT_EQ(keepers(), 1);
}

TEST_F(KeptObjectTest, AnInstanceOfAnEngineThatWentAwayReadsAsNone) {
    {
        Engine other{3};
        other.create("keeper").add<DontDestroyThis>();
        // No step has run: adding the component is enough to make it the instance, and the
        // instance is not tied to engine_.
        ASSERT_NE(DontDestroyThis::instance(), nullptr);
    }
    // The other engine has been destroyed with its objects, so the shared instance must read as
    // null instead of pointing at a dead object.
    EXPECT_EQ(DontDestroyThis::instance(), nullptr);
    engine_.start(0);
    EXPECT_NE(DontDestroyThis::instance(), nullptr);
}

}  // namespace
