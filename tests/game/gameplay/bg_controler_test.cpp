// The background's colour sets: the pool draw, the set each number picks, and the switching of
// the background images (sorting orders and the "bgView"/"bgHiden" triggers of child 0).

#include "game/gameplay/bg_controler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "game/config/savings_fixture.h"

namespace {

using engine::Animator;
using engine::Channel;
using engine::Color;
using engine::ConsoleCapture;
using engine::Engine;
using engine::Object;
using engine::ui::Canvas;
using melorix::Bg_Controler;
using melorix::bg_img;
using melorix::ColorSet;
using melorix::makeColorSet;
using Pool = std::vector<std::int32_t>;

// Not zero, so an image that setBg sends back to order 0 can be told from one it left alone.
constexpr int kStartOrder = 5;  // sorting order of every image before the test

// What an image child carries.
struct ImageParts {
    // Both parts default to true, so a value-initialised entry is a complete image and a fault
    // case names just the part it leaves out.
    bool canvas = true;
    bool animator = true;
};

// Tests build a background, set its public fields directly and call one method at a time; the
// console capture then shows what was logged as an error.
class BgControlerTest : public configtest::SavingsTest {
  protected:
    // A started background object with one image child per entry.
    Bg_Controler& makeBackground(const std::vector<ImageParts>& images) {
        Object& background = engine_.create("background");
        Bg_Controler& bg = background.add<Bg_Controler>();
        for (std::size_t i = 0; i < images.size(); ++i) {
            Object& image = engine_.create("image " + std::to_string(i), &background);
            if (images[i].canvas)
                image.add<Canvas>().sortingOrder = kStartOrder;
            if (images[i].animator)
                image.add<Animator>();
            image.add<bg_img>();
        }
        // The components start during this step: the pool is filled and an image's bg_img finds
        // its background here. Children must therefore be complete before it, and tests overwrite
        // fields after it.
        engine_.step();
        return bg;
    }
    // Shorthand for images that all have a canvas and an animator.
    Bg_Controler& makeBackground(std::size_t imageCount) {
        return makeBackground(std::vector<ImageParts>(imageCount));
    }
    // Reseeds the engine's generator with a seed whose next draws, each from 0 up to the size
    // given, give the numbers wanted.
    void seedFor(const std::vector<std::pair<int, int>>& sizesAndDraws) {
        // Brute-force search: the sequence 3 of 4, 0 of 3, 1 of 2, 0 of 1 fits roughly one seed in
        // 24, so the limit leaves ample room. An empty pool asks for range(0, 0), which has to
        // give 0 for a seed to be found.
        for (std::uint64_t seed = 1; seed < 100000; ++seed) {
            // A separate generator tries the seed, because testing it uses up the draws. The
            // engine's own generator is reseeded after a match and so starts at the first wanted
            // number.
            engine::Random twin(seed);
            bool fits = true;
            for (auto [size, draw] : sizesAndDraws)
                fits = fits && twin.range(0, size) == draw;
            if (fits) {
                engine_.random().reseed(seed);
                return;
            }
        }
        // Stops the test instead of letting it run on with draws that its expectations were not
        // written for.
        throw std::logic_error("no seed gives these draws");
    }
    std::vector<std::string> errors() const {
        return configtest::loggerLines(console_, Channel::Error);
    }
    // The log is cumulative and in order of arrival. The child must exist and carry an Animator,
    // since the pointer is not checked here.
    static const std::vector<std::string>& imageTriggers(const Bg_Controler& bg,
                                                         std::size_t index) {
        return bg.object().child(index).get<Animator>()->triggerLog();
    }
    static std::vector<int> sortingOrders(const Bg_Controler& bg) {
        std::vector<int> orders;
        // An image without a canvas still takes a place, as -1, so that positions in the result
        // stay equal to child indices.
        for (const auto& image : bg.object().children())
            orders.push_back(image->get<Canvas>() ? image->get<Canvas>()->sortingOrder : -1);
        return orders;
    }

    // The fixed seed makes tests that don't call seedFor repeatable too.
    Engine engine_{11};
    ConsoleCapture console_;
};

TEST_F(BgControlerTest, StartFillsThePoolAndNothingHasBeenShown) {
    Bg_Controler& bg = makeBackground(2);
    EXPECT_EQ(bg.number_for_random_bgColor, (Pool{0, 1, 2, 3}));
    // -1 stands for "no image shown yet"; setBg and the hidener treat it as having nothing to
    // hide.
    EXPECT_EQ(bg.last_random, -1);
    // A leftover entry shows that set_random_array replaces the pool; appending would give 3, 0,
    // 1, 2, 3.
    bg.number_for_random_bgColor = {3};
    bg.set_random_array();
    EXPECT_EQ(bg.number_for_random_bgColor, (Pool{0, 1, 2, 3}));
}

struct Draw {
    std::int32_t result;
    Pool poolAfter;
};
struct DrawCase {
    const char* name;
    Pool pool;
    std::vector<Draw> draws;
};

// The draw is of a position below the pool's size; it removes the entry of that value, if any.
TEST_F(BgControlerTest, DrawsNarrowAPositionRangeAndRemoveTheEntryOfTheDrawnValue) {
    // The third case traced: 3 is drawn from four positions and removed, 0 from three, 1 from two.
    // That leaves the pool at {2} with size 1, so further draws give 0 and the 2 can't come out
    // until a refill. In the fourth case position 1 holds 2, yet drawing 1 removes the 1.
    const std::vector<DrawCase> cases = {
        {"a drawn number can come again while below the size",
         {0, 1, 2, 3},
         {{2, {0, 1, 3}}, {2, {0, 1, 3}}}},
        {"from 1, 3: 0 removes nothing, 1 leaves 3, then always 0",
         {1, 3},
         {{0, {1, 3}}, {1, {3}}, {0, {3}}, {0, {3}}}},
        {"once 3 is removed only positions below 3 come",
         {0, 1, 2, 3},
         {{3, {0, 1, 2}}, {0, {1, 2}}, {1, {2}}, {0, {2}}}},
        {"the value, not the entry at the position, is removed",
         {3, 2, 1, 0},
         {{1, {3, 2, 0}}, {0, {3, 2}}}},
        {"an empty pool draws 0", {}, {{0, {}}, {0, {}}}},
    };
    Bg_Controler& bg = makeBackground(1);
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> sizesAndDraws;
        // The range of a draw is the pool's size just before it, so the first comes from the
        // starting pool and later ones from the pool expected after the previous draw.
        std::size_t size = c.pool.size();
        for (const Draw& d : c.draws) {
            sizesAndDraws.emplace_back(static_cast<int>(size), d.result);
            size = d.poolAfter.size();
        }
        // Seeding comes after the background is built and directly before the draws, so nothing
        // else can use up a number in between.
        seedFor(sizesAndDraws);
        bg.number_for_random_bgColor = c.pool;
        for (const Draw& d : c.draws) {
            EXPECT_EQ(bg.create_random_num(), d.result);
            EXPECT_EQ(bg.number_for_random_bgColor, d.poolAfter);
        }
    }
}

TEST_F(BgControlerTest, SixDrawsFromASeedRepeatAndStayBelowThePoolsSize) {
    // Each call builds its own engine and background, so two runs with one seed share no state and
    // must agree entirely.
    auto drawSix = [](std::uint64_t seed) {
        Engine engine{seed};
        Bg_Controler& bg = engine.create("background").add<Bg_Controler>();
        engine.step();
        std::vector<std::int32_t> drawn;
        for (int i = 0; i < 6; ++i) {
            // Read before the draw, which may shrink the pool: drawing 3 from four entries leaves
            // three, and 3 < 3 would fail. The lower bound of 1 in the check below admits the 0
            // that an empty pool gives.
            const std::size_t size = bg.number_for_random_bgColor.size();
            drawn.push_back(bg.create_random_num());
            EXPECT_LT(drawn.back(), static_cast<std::int32_t>(std::max<std::size_t>(size, 1)));
            EXPECT_GE(drawn.back(), 0);
        }
        return drawn;
    };
    for (std::uint64_t seed : {1u, 2u, 42u, 2026u})
        EXPECT_EQ(drawSix(seed), drawSix(seed)) << "seed " << seed;
}

// The sets a level sees: refilled pool, then a draw per step.
TEST_F(BgControlerTest, ThePoolOfZeroToThreePicksOnlyTheFirstFourSets) {
    Bg_Controler& bg = makeBackground(1);
    bg.color1 = makeColorSet({Color::white()});
    bg.color2 = makeColorSet({Color::black()});
    bg.color3 = makeColorSet({Color::clear()});
    bg.color4 = makeColorSet({{1, 0, 0, 1}});
    bg.color5 = makeColorSet({{0, 1, 0, 1}});
    // Sets are told apart by address, which works because the background's fields keep all five
    // alive.
    std::set<const void*> picked;
    for (int run = 0; run < 50; ++run) {
        // Without the refill, a number once removed could stay out of reach, such as 3 after the
        // pool has dropped to three entries. A full pool has four, so 4, the number of color5, is
        // not drawn.
        bg.set_random_array();
        for (int step = 1; step <= 6; ++step) {
            bg.set();
            picked.insert(bg.curent_ring_colors.get());
        }
    }
    EXPECT_EQ(picked, (std::set<const void*>{bg.color1.get(), bg.color2.get(), bg.color3.get(),
                                             bg.color4.get()}));
}

struct PickCase {
    Pool pool;
    std::int32_t draw;
    int set;  // 1 to 5, 0: the current set stays
};

TEST_F(BgControlerTest, TheNumberDrawnPicksItsSetAndOthersKeepTheCurrentOne) {
    // The pool's size decides which numbers are possible, so 4 needs five entries and 5 needs six.
    // Seven nines allow a 6 although no entry holds that value.
    const std::vector<PickCase> cases = {
        {{0, 1, 2, 3}, 0, 1},          {{0, 1, 2, 3}, 1, 2},    {{0, 1, 2, 3}, 2, 3},
        {{0, 1, 2, 3}, 3, 4},          {{0, 1, 2, 3, 4}, 4, 5}, {{0, 1, 2, 3, 4, 5}, 5, 0},
        {{9, 9, 9, 9, 9, 9, 9}, 6, 0},
    };
    Bg_Controler& bg = makeBackground(1);
    const std::vector<ColorSet> sets = {
        makeColorSet({Color::white()}), makeColorSet({Color::black()}),
        makeColorSet({Color::clear()}), makeColorSet({{1, 0, 0, 1}}), makeColorSet({{0, 1, 0, 1}})};
    bg.color1 = sets[0];
    bg.color2 = sets[1];
    bg.color3 = sets[2];
    bg.color4 = sets[3];
    bg.color5 = sets[4];
    // Differs from all five sets, so keeping the current set can't be mistaken for picking one.
    const ColorSet before = makeColorSet({{0, 0, 1, 1}});
    for (const PickCase& c : cases) {
        SCOPED_TRACE("draw " + std::to_string(c.draw));
        bg.number_for_random_bgColor = c.pool;
        // Reset for each case; otherwise a case expecting no change would see the set picked by
        // the case before.
        bg.curent_ring_colors = before;
        seedFor({{static_cast<int>(c.pool.size()), c.draw}});
        bg.set();
        EXPECT_EQ(bg.random, c.draw);
        // Shared with the setting, not a copy.
        EXPECT_EQ(bg.curent_ring_colors, c.set == 0 ? before : sets[c.set - 1]);
    }
}

// The trigger lists hold child 0's whole log at that moment, so the second list repeats what setBg
// had already sent.
struct SwitchCase {
    const char* name;
    std::size_t images;
    std::int32_t lastRandom;
    std::int32_t random;
    std::vector<int> ordersAfterSetBg;
    std::vector<std::string> childZeroAfterSetBg;
    std::vector<std::string> childZeroAfterHidener;
};

TEST_F(BgControlerTest, SetBgAndTheHidenerSwitchTheImagesThroughChildZero) {
    const int k = kStartOrder;
    // With last 2 and new 1, image 2 drops to order 0 and the others keep 5; "bgView" goes to
    // child 0, not to image 1. With equal numbers the image's order still drops, but no trigger is
    // sent by either method.
    const std::vector<SwitchCase> cases = {
        {"first image of the scene", 2, -1, 1, {k, k}, {"bgView"}, {"bgView"}},
        {"first image, number 0", 3, -1, 0, {k, k, k}, {"bgView"}, {"bgView"}},
        {"another number", 3, 2, 1, {k, k, 0}, {"bgView"}, {"bgView", "bgHiden"}},
        {"another number, image 0 before", 2, 0, 1, {0, k}, {"bgView"}, {"bgView", "bgHiden"}},
        {"the same number again", 3, 1, 1, {k, 0, k}, {}, {}},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh background per case, because orders and trigger logs would carry over.
        Bg_Controler& bg = makeBackground(c.images);
        bg.last_random = c.lastRandom;
        bg.random = c.random;
        bg.setBg();
        EXPECT_EQ(sortingOrders(bg), c.ordersAfterSetBg);
        EXPECT_EQ(imageTriggers(bg, 0), c.childZeroAfterSetBg);
        // Must follow setBg: it copies random into last_random, after which setBg would see two
        // equal numbers and send no "bgView".
        bg.last_random_hidener();
        EXPECT_EQ(imageTriggers(bg, 0), c.childZeroAfterHidener);
        EXPECT_EQ(bg.last_random, c.random);
        for (std::size_t i = 1; i < c.images; ++i)
            EXPECT_TRUE(imageTriggers(bg, i).empty());
    }
    // Checked over all cases, so a last number of -1 is also shown not to be reported as a missing
    // image.
    EXPECT_TRUE(errors().empty());
}

struct FaultCase {
    const char* name;
    std::vector<ImageParts> images;
    std::int32_t lastRandom;
    std::int32_t random;
    std::vector<int> ordersAfterSetBg;  // -1: no canvas
    bool childZeroShows;                // "bgView" still reaches child 0
    const char* setBgError;             // end of the one error line; empty: none
};

TEST_F(BgControlerTest, AMissingImageOrPartIsSkippedWithOneErrorLine) {
    const ImageParts full{};
    const ImageParts noCanvas{false, true};
    const ImageParts noAnimator{true, false};
    // Hiding the previous image and triggering child 0 fail independently: a bad last number still
    // lets "bgView" through, and a missing animator still lets image 1 drop to 0. Of the negative
    // numbers tried, -1 skips the hiding quietly while -2 is reported. With no images and last -1,
    // the one error is therefore about child 0.
    const std::vector<FaultCase> cases = {
        {"last number beyond the images",
         {full, full},
         3,
         0,
         {5, 5},
         true,
         "background has 2 images, none at 3"},
        {"negative last number",
         {full, full},
         -2,
         0,
         {5, 5},
         true,
         "background has 2 images, none at -2"},
        {"image before without canvas",
         {full, noCanvas},
         1,
         0,
         {5, -1},
         true,
         "image image 1 has no Canvas"},
        {"image 0 without animator",
         {noAnimator, full},
         1,
         0,
         {5, 0},
         false,
         "image image 0 has no Animator"},
        {"no images", {}, -1, 0, {}, false, "background has 0 images, none at 0"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the lines of the previous case, as the check below expects exactly one.
        console_.clear();
        Bg_Controler& bg = makeBackground(c.images);
        bg.last_random = c.lastRandom;
        bg.random = c.random;
        bg.setBg();
        EXPECT_EQ(sortingOrders(bg), c.ordersAfterSetBg);
        // imageTriggers needs child 0 and its animator, so cases lacking either skip this check.
        if (!c.images.empty() && c.images[0].animator) {
            EXPECT_EQ(imageTriggers(bg, 0), c.childZeroShows ? std::vector<std::string>{"bgView"}
                                                             : std::vector<std::string>{});
        }
        const std::vector<std::string> lines = errors();
        // Asserts rather than expects, since the next check reads the first line and must not run
        // on an empty list.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0],
                  std::string("kelvo-script:  kelvo-script: Bg_Controler.setBg ") + c.setBgError);
    }
}

TEST_F(BgControlerTest, TheHidenerWithoutChildZerosAnimatorStillRecordsTheNumber) {
    for (const std::vector<ImageParts>& images :
         {std::vector<ImageParts>{}, std::vector<ImageParts>{{true, false}}}) {
        console_.clear();
        Bg_Controler& bg = makeBackground(images);
        // The numbers differ, so the hidener has a reason to trigger child 0. Recording the new
        // number must not depend on that trigger succeeding.
        bg.last_random = 2;
        bg.random = 0;
        bg.last_random_hidener();
        EXPECT_EQ(bg.last_random, 0);
        const std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(
            lines[0].starts_with("kelvo-script:  kelvo-script: Bg_Controler.last_random_hidener "))
            << lines[0];
    }
}

TEST_F(BgControlerTest, AnImagesAnimationEventReachesTheHidenerOfItsParent) {
    Bg_Controler& bg = makeBackground(3);
    // The event is sent to child 2 but the trigger lands on child 0, which shows the path: image,
    // parent's hidener, child 0.
    Object& image = bg.object().child(2);
    EXPECT_EQ(image.get<bg_img>()->bg_Controler.get(), &bg);
    bg.last_random = 1;
    bg.random = 2;
    EXPECT_EQ(image.sendMessage("last_random_gameObj_hidener"), 1);
    EXPECT_EQ(imageTriggers(bg, 0), std::vector<std::string>{"bgHiden"});
    EXPECT_EQ(bg.last_random, 2);
}

TEST_F(BgControlerTest, AnImageOutsideABackgroundLogsInsteadOfCrashing) {
    // Created without a parent, so the step below gives bg_img no background to find. The message
    // still counts as handled, because the method exists and logs by itself.
    Object& stray = engine_.create("stray image");
    stray.add<bg_img>();
    engine_.step();
    EXPECT_EQ(stray.sendMessage("last_random_gameObj_hidener"), 1);
    const std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "kelvo-script:  kelvo-script: bg_img.last_random_gameObj_hidener no "
              "Bg_Controler on the parent of stray image");
}

// An empty expected value also means that one error line is due; a colour means none.
struct ColorCase {
    const char* name;
    bool present;
    std::int32_t index;
    std::optional<Color> expected;
};

TEST_F(BgControlerTest, AColourSetShorterThanAskedForGivesNoneWithOneErrorLine) {
    const ColorSet set = makeColorSet({Color::white(), Color::black(), {1, 0, 0, 1}});
    // Three colours make 0 to 2 the valid indices, so 3 and -1 test both edges. A null set gives
    // the same outcome as a bad index, even at 0.
    const std::vector<ColorCase> cases = {
        {"first", true, 0, Color::white()},          {"last", true, 2, Color{1, 0, 0, 1}},
        {"one past the end", true, 3, std::nullopt}, {"negative", true, -1, std::nullopt},
        {"no set", false, 0, std::nullopt},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        console_.clear();
        EXPECT_EQ(melorix::colorOfSet(c.present ? set : nullptr, c.index, "Ring.Create_Ring"),
                  c.expected);
        EXPECT_EQ(errors().size(), c.expected ? 0u : 1u);
    }
}

}  // namespace
