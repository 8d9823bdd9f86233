// The hit-notes minigame: where a round puts its notes and how it colours them, the notes'
// motion, taps, the one Completed per round, fresh rounds, and scene data that gives no note.

#include "game/minigames/hit_notes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/time.h"
#include "minigame_fixture.h"

namespace {

using namespace minigametest;
using melorix::HitNotes;
using melorix::NoteToHit;

class HitNotesTest : public MinigameTest {
  protected:
    // A started hit-notes minigame on a root without gravity.
    HitNotes& game(int count = 6) {
        HitNotes* made = nullptr;
        root({0.0f, 0.0f}, [&](Object& r) {
            HitNotes& g = r.add<HitNotes>();
            g.numberToSpawn = count;
            g.spawnPool = {note<NoteToHit>("NoteToHit")};
            g.quad = engine::ObjectRef(quad_);
            g.bg_controller = engine::Ref<melorix::Bg_Controler>(*bg_);
            g.Completed.subscribe(this, [this] { ++completed_; });
            made = &g;
        });
        engine_.step();
        return *made;
    }
    std::vector<Object*> notes(const HitNotes& g) const {
        std::vector<Object*> out;
        for (const auto& ref : g.spawned)
            out.push_back(ref.get());
        return out;
    }
    int completed_ = 0;
};

struct ColourCase {
    std::string name;
    int colours;
};

class HitNotesColours : public HitNotesTest, public ::testing::WithParamInterface<ColourCase> {};

// Every note of a round sits 100 pixels or more inside the area (0, 0)-(2X, 2Y) that the quad's
// maximum corner (X, Y) spans, is the quad's child, and takes a colour of the set but its last.
TEST_P(HitNotesColours, NotesLandInsideTheAreaPaintedFromAllButTheLastColour) {
    std::vector<Color> set;
    for (int i = 0; i < GetParam().colours; ++i)
        set.push_back({0.1f * static_cast<float>(i + 1), 0.5f, 0.5f, 1.0f});
    colours(set);
    HitNotes& g = game(60);
    g.spawnObjects();
    ASSERT_EQ(g.spawned.size(), 60u);
    std::set<int> used;
    for (Object* n : notes(g)) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->parent(), quad_);
        EXPECT_EQ(n->tag(), "NoteToHit");
        const Vec2 p = n->worldPosition();
        EXPECT_GE(p.x, 100.0f);
        EXPECT_LE(p.x, 2 * kCorner.x - 100.0f);
        EXPECT_GE(p.y, 100.0f);
        EXPECT_LE(p.y, 2 * kCorner.y - 100.0f);
        const Color c = n->get<ui::Image>()->color;
        const auto at = std::find(set.begin(), set.end(), c);
        ASSERT_NE(at, set.end());
        used.insert(static_cast<int>(at - set.begin()));
    }
    EXPECT_EQ(static_cast<int>(used.size()), GetParam().colours - 1);
    EXPECT_FALSE(used.contains(GetParam().colours - 1));
}

INSTANTIATE_TEST_SUITE_P(Minigames, HitNotesColours,
                         ::testing::Values(ColourCase{"two", 2}, ColourCase{"three", 3},
                                           ColourCase{"five", 5}),
                         caseName<ColourCase>);

// A note moves by its direction times its speed times the physics step, unnormalised, and
// keeps that velocity in a world without gravity.
TEST_F(HitNotesTest, ANoteMovesByItsDirectionTimesItsSpeedTimesThePhysicsStep) {
    HitNotes& g = game(4);
    g.spawnObjects();
    engine_.step();  // the notes start
    for (Object* n : notes(g)) {
        const auto* hit = n->get<NoteToHit>();
        EXPECT_GE(hit->Direction.x, -100.0f);
        EXPECT_LT(hit->Direction.x, 100.0f);
        EXPECT_EQ(hit->Direction.x, std::floor(hit->Direction.x));
        EXPECT_GE(hit->speed, hit->speedMin);
        EXPECT_LE(hit->speed, hit->speedMax);
        const Vec2 expected = hit->Direction * (hit->speed * engine::Time::kFixedStepSeconds);
        const Vec2 v = hit->Body->velocity();
        EXPECT_NEAR(v.x, expected.x, 1e-2f);
        EXPECT_NEAR(v.y, expected.y, 1e-2f);
    }
}

// Taps go through the buttons: each removes its note with a sound, and only the last raises
// Completed, once, though the last note is tapped twice in its frame.
TEST_F(HitNotesTest, TappingEveryNoteCompletesTheRoundOnce) {
    HitNotes& g = game(3);
    g.spawnObjects();
    engine_.step();
    std::vector<Object*> round = notes(g);
    for (std::size_t i = 0; i + 1 < round.size(); ++i) {
        tap(*round[i]);
        engine_.step();
        EXPECT_EQ(g.spawned.size(), round.size() - 1 - i);
        EXPECT_EQ(completed_, 0);
    }
    const engine::Ref<Object> last(round.back());
    tap(*round.back());
    engine_.step();
    g.NoteClicked(last);  // the same note again, as a second finger in that frame would
    engine_.step();
    EXPECT_EQ(completed_, 1);
    EXPECT_TRUE(g.spawned.empty());
    EXPECT_TRUE(engine_.findAllWithTag("NoteToHit").empty());
    const auto sounds = played();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sounds/note_hit_sound"), 3);
    const auto lines = debugLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "kelvo-script:  touch"), 3);
}

// A round started while an earlier round's notes are listed (a minigame that spawns on start
// and is started by the level controller too) lists only its own notes, and completes.
TEST_F(HitNotesTest, ASecondRoundStartsWithFreshNotesAndCanComplete) {
    HitNotes& g = game(4);
    g.spawnObjects();
    engine_.step();
    const std::vector<Object*> first = notes(g);
    const engine::Ref<Object> stale(first.front());
    g.spawnObjects();
    engine_.step();
    EXPECT_FALSE(stale);  // destroyed with its round
    ASSERT_EQ(g.spawned.size(), 4u);
    for (Object* n : notes(g))
        EXPECT_EQ(std::count(first.begin(), first.end(), n), 0);
    EXPECT_EQ(engine_.findAllWithTag("NoteToHit").size(), 4u);
    for (Object* n : notes(g))
        g.NoteClicked(engine::Ref<Object>(n));
    EXPECT_EQ(completed_, 1);

    // And once more after the completed round.
    g.spawnObjects();
    engine_.step();
    EXPECT_EQ(g.spawned.size(), 4u);
    EXPECT_EQ(completed_, 1);
}

struct EmptyCase {
    std::string name;
    int count;
    bool pool;
    int colours;
    bool quad;
    bool logged;
};

class HitNotesEmpty : public HitNotesTest, public ::testing::WithParamInterface<EmptyCase> {};

// Scene data that gives no note makes a round without notes, which completes at once instead of
// waiting for taps that cannot come; bad data says so in one error line.
TEST_P(HitNotesEmpty, ARoundWithoutNotesCompletesAtOnce) {
    const EmptyCase& c = GetParam();
    colours(std::vector<Color>(kColours.begin(), kColours.begin() + c.colours));
    HitNotes& g = game(c.count);
    if (!c.pool)
        g.spawnPool.clear();
    if (!c.quad)
        g.quad = nullptr;
    g.spawnObjects();
    engine_.step();
    EXPECT_TRUE(g.spawned.empty());
    EXPECT_TRUE(engine_.findAllWithTag("NoteToHit").empty());
    EXPECT_EQ(completed_, 1);
    EXPECT_EQ(errorLines().size(), c.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Minigames, HitNotesEmpty,
                         ::testing::Values(EmptyCase{"no_notes_asked", 0, true, 3, true, false},
                                           EmptyCase{"empty_pool", 5, false, 3, true, true},
                                           EmptyCase{"one_colour", 5, true, 1, true, true},
                                           EmptyCase{"no_colours", 5, true, 0, true, true},
                                           EmptyCase{"no_quad", 5, true, 3, false, true}),
                         caseName<EmptyCase>);

}  // namespace
