// The release-notes minigame: the band its notes start in and their throw, the release check
// (below the end line and not rising), the one Completed per round, swipes of the platform and
// the round that puts it back, and taps that only log.

#include "game/minigames/release_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/time.h"
#include "minigame_fixture.h"

namespace {

using namespace minigametest;
using melorix::NoteToRelease;
using melorix::ReleaseNotes;
using melorix::SwipeElement;

constexpr float kEndLineY = 300.0f;
constexpr Vec2 kPlatformAt{540.0f, 600.0f};

class ReleaseNotesTest : public MinigameTest {
  protected:
    // A started release-notes minigame (its world without gravity unless asked), its platform
    // and end line under the root.
    ReleaseNotes& game(int count = 5, Vec2 gravity = {0.0f, 0.0f}) {
        ReleaseNotes* made = nullptr;
        root_ = &root(gravity, [&](Object& r) {
            Object& platform = engine_.create("platform", &r);
            platform.localPosition(kPlatformAt);
            swipe_ = &platform.add<SwipeElement>();
            Object& line = engine_.create("end line", &r);
            line.localPosition({540.0f, kEndLineY});
            ReleaseNotes& g = r.add<ReleaseNotes>();
            g.numberToSpawn = count;
            g.spawnPool = {note<NoteToRelease>("NoteToRelease")};
            g.quad = engine::ObjectRef(quad_);
            g.SwipeElement = engine::ObjectRef(&platform);
            g.EndLine = engine::ObjectRef(&line);
            g.bg_controller = engine::Ref<melorix::Bg_Controler>(*bg_);
            g.Completed.subscribe(this, [this] { ++completed_; });
            made = &g;
        });
        engine_.step();
        return *made;
    }
    Object& platform() const { return swipe_->object(); }
    // A touch from one screen point to another: began, moved, ended over three frames.
    void swipe(Vec2 from, Vec2 to) {
        using engine::TouchPhase;
        for (const auto& [phase, at] :
             {std::pair{TouchPhase::Began, from}, std::pair{TouchPhase::Moved, (from + to) * 0.5f},
              std::pair{TouchPhase::Ended, to}}) {
            engine::FrameInput input;
            input.touches.push_back({0, at, {}, phase});
            engine_.input().inject(input);
            engine_.step();
        }
    }
    // Puts a listed note at a height with a vertical velocity.
    static void place(Object& note, float y, float vy) {
        note.worldPosition({note.worldPosition().x, y});
        note.get<engine::Rigidbody2D>()->velocity({0.0f, vy});
    }

    Object* root_ = nullptr;
    SwipeElement* swipe_ = nullptr;
    int completed_ = 0;
};

// Notes start in the band from 1.5 Y + 100 to 2 Y - 100 under the quad's maximum corner, and
// are thrown down at 500 to 800 times their speed times the physics step, falling at twice the
// world's gravity.
TEST_F(ReleaseNotesTest, NotesStartInTheTopBandThrownDownwards) {
    ReleaseNotes& g = game(30);
    engine_.physics().layersTouch(0, 0, false);  // the notes fall through each other here
    g.spawnObjects();
    ASSERT_EQ(g.spawned.size(), 30u);
    for (const auto& ref : g.spawned) {
        const Object& n = *ref.get();
        EXPECT_EQ(n.parent(), quad_);
        EXPECT_GE(n.worldPosition().y, 1.5f * kCorner.y + 100.0f);
        EXPECT_LE(n.worldPosition().y, 2.0f * kCorner.y - 100.0f);
        EXPECT_GE(n.worldPosition().x, 100.0f);
        EXPECT_LE(n.worldPosition().x, 2.0f * kCorner.x - 100.0f);
    }
    engine_.step();
    for (const auto& ref : g.spawned) {
        const auto* note = ref.get()->get<NoteToRelease>();
        EXPECT_EQ(note->Direction.x, 0.0f);
        EXPECT_GE(note->Direction.y, -800.0f);
        EXPECT_LE(note->Direction.y, -500.0f);
        EXPECT_EQ(note->Body->gravityScale(), 2.0f);
        EXPECT_NEAR(note->Body->velocity().y,
                    note->Direction.y * note->speed * engine::Time::kFixedStepSeconds, 0.5f);
    }
}

struct ReleaseCase {
    std::string name;
    float y;
    float vy;
    bool released;
};

class ReleaseCheck : public ReleaseNotesTest, public ::testing::WithParamInterface<ReleaseCase> {};

// A note is released once it is below the end line and its vertical velocity is below 1: a
// note that bounces up below the line waits, one above the line waits however it moves.
TEST_P(ReleaseCheck, ANoteIsReleasedBelowTheLineWhenNotRising) {
    ReleaseNotes& g = game(2);
    g.spawnObjects();
    engine_.step();
    Object& watched = *g.spawned[0].get();
    Object& other = *g.spawned[1].get();
    place(other, 900.0f, 0.0f);  // stays listed above the line
    place(watched, GetParam().y, GetParam().vy);
    engine_.step();
    const bool listed = std::find(g.spawned.begin(), g.spawned.end(),
                                  engine::Ref<Object>(&watched)) != g.spawned.end();
    EXPECT_EQ(!listed, GetParam().released);
    EXPECT_EQ(g.spawned.size(), GetParam().released ? 1u : 2u);
    EXPECT_TRUE(watched.activeSelf());  // released notes stay in the scene
    EXPECT_EQ(completed_, 0);
}

INSTANTIATE_TEST_SUITE_P(Minigames, ReleaseCheck,
                         ::testing::Values(ReleaseCase{"below_falling", 100.0f, -300.0f, true},
                                           ReleaseCase{"below_resting", 100.0f, 0.0f, true},
                                           ReleaseCase{"below_slowly_rising", 100.0f, 0.5f, true},
                                           ReleaseCase{"below_bouncing_up", 100.0f, 60.0f, false},
                                           ReleaseCase{"below_rising_at_one", 100.0f, 1.0f, false},
                                           ReleaseCase{"above_falling", 400.0f, -300.0f, false},
                                           ReleaseCase{"above_resting", 400.0f, 0.0f, false}),
                         caseName<ReleaseCase>);

// The last release raises Completed in its frame, once; the check rests while nothing is listed.
TEST_F(ReleaseNotesTest, TheLastReleaseCompletesTheRoundOnce) {
    ReleaseNotes& g = game(3);
    g.spawnObjects();
    engine_.step();
    for (const auto& ref : g.spawned)
        place(*ref.get(), 100.0f, 0.0f);
    engine_.step();
    EXPECT_TRUE(g.spawned.empty());
    EXPECT_EQ(completed_, 1);
    frames(5);
    EXPECT_EQ(completed_, 1);
    const auto lines = debugLines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "kelvo-script:  Minigame releasenotescompleted "),
        1);
}

// Notes falling under the world's gravity onto nothing are released by themselves.
TEST_F(ReleaseNotesTest, NotesThatFallPastTheLineCompleteTheRound) {
    ReleaseNotes& g = game(4, {0.0f, -981.0f});
    g.spawnObjects();
    for (int i = 0; i < 600 && completed_ == 0; ++i)
        engine_.step();
    EXPECT_EQ(completed_, 1);
}

struct SwipeCase {
    std::string name;
    std::vector<std::pair<Vec2, Vec2>> swipes;  // screen points, from and to
    float moved;                                // in units of move
};

class Swipes : public ReleaseNotesTest, public ::testing::WithParamInterface<SwipeCase> {};

// Each swipe that ends left (right) of where it began moves the platform left (right) by
// `move` with a sound; a vertical swipe or a touch ending where it began moves nothing. The
// next round puts the platform back.
TEST_P(Swipes, TheEndOfASwipeMovesThePlatformSidewaysByMove) {
    ReleaseNotes& g = game(1);
    g.spawnObjects();
    engine_.step();
    const float startX = platform().worldPosition().x;
    for (const auto& [from, to] : GetParam().swipes)
        swipe(from, to);
    EXPECT_FLOAT_EQ(platform().worldPosition().x, startX + GetParam().moved * swipe_->move);
    EXPECT_FLOAT_EQ(platform().worldPosition().y, kPlatformAt.y);
    const auto sounds = played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sounds/note_released_sound"),
              std::count_if(GetParam().swipes.begin(), GetParam().swipes.end(),
                            [](const auto& s) { return s.first.x != s.second.x; }));

    g.spawnObjects();
    EXPECT_EQ(platform().worldPosition(), kPlatformAt);
}

INSTANTIATE_TEST_SUITE_P(
    Minigames, Swipes,
    ::testing::Values(
        SwipeCase{"two_left", {{{800, 900}, {300, 900}}, {{700, 900}, {650, 1000}}}, -2.0f},
        SwipeCase{"one_right", {{{300, 900}, {800, 700}}}, 1.0f},
        SwipeCase{"left_then_right", {{{800, 900}, {300, 900}}, {{300, 900}, {800, 900}}}, 0.0f},
        SwipeCase{"vertical", {{{500, 300}, {500, 1500}}}, 0.0f},
        SwipeCase{"tap", {{{500, 900}, {500, 900}}}, 0.0f}),
    caseName<SwipeCase>);

// The platform hears the finger while its own minigame holds the input, and not while something
// else does.
TEST_F(ReleaseNotesTest, ThePlatformHearsSwipesOnlyWhenTheInputIsItsMinigames) {
    game(1);
    const float startX = platform().worldPosition().x;
    engine_.input().capture(*root_);
    swipe({800, 900}, {300, 900});
    EXPECT_FLOAT_EQ(platform().worldPosition().x, startX - swipe_->move);

    Object& overlay = engine_.create("overlay");
    engine_.input().capture(overlay);
    swipe({800, 900}, {300, 900});
    EXPECT_FLOAT_EQ(platform().worldPosition().x, startX - swipe_->move);
}

// A tap on a note logs "touch" and changes nothing else.
TEST_F(ReleaseNotesTest, ATapOnANoteOnlyLogs) {
    ReleaseNotes& g = game(1);
    g.spawnObjects();
    engine_.step();
    Object& n = *g.spawned.front().get();
    place(n, 900.0f, 0.0f);
    const Vec2 before = platform().worldPosition();
    console_.clear();
    tap(n);
    engine_.step();
    EXPECT_EQ(debugLines(), std::vector<std::string>{"kelvo-script:  touch"});
    EXPECT_EQ(g.spawned.size(), 1u);
    EXPECT_TRUE(n.activeSelf());
    EXPECT_FALSE(n.destroyRequested());
    EXPECT_EQ(platform().worldPosition(), before);
    EXPECT_EQ(completed_, 0);
}

}  // namespace
