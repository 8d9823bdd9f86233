// The minigames of every level scene, built for real: both roots inactive until chosen, each in
// a physics world of its own in canvas pixels, with a round's notes inside the play area the
// player sees, the release platform between the notes and the end line, the walls that keep
// the hit notes in, and the colours of the level's background.

#include "scenes/level_minigames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/bg_controler.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring_controler.h"
#include "game/minigames/hit_notes.h"
#include "game/minigames/note_round.h"
#include "game/minigames/release_notes.h"
#include "scenes/level.h"
#include "scenes/level_settings.h"

namespace {

namespace scenes = melorix::scenes;
namespace ui = engine::ui;
using engine::Engine;
using engine::Object;
using engine::Vec2;

class LevelMinigames : public configtest::SavingsTest {
  protected:
    void build(Engine& e, int scene) {
        scenes::registerLevels(e);
        e.start(scene);
        e.step();
    }
    static Object& root(const Engine& e, std::string_view name) {
        const auto* gm = e.findObjectOfType<melorix::Gm_Maneger>(true);
        for (const auto& ref : *gm->Minigames) {
            if (ref->name() == name)
                return *ref.get();
        }
        throw std::logic_error("no minigame root " + std::string(name));
    }
    // Rock built, with one of its minigames shown as the level controller shows it.
    template <class Game>
    Game& shown(Engine& e, std::string_view name) {
        build(e, scenes::kFirstLevelScene);
        Object& game = root(e, name);
        game.setActive(true);
        return *game.getInChildren<Game>();
    }
    // The play area as the player sees it, in canvas pixels.
    static engine::Bounds playArea(const Object& game) {
        return *melorix::minigames::rendererBounds(*game.findChild("PlayArea"));
    }
    // Every listed note's drawn box lies inside the area.
    static void expectInside(const std::vector<engine::ObjectRef>& notes,
                             const engine::Bounds& area, const std::string& where) {
        for (const auto& ref : notes) {
            const auto box = melorix::minigames::rendererBounds(*ref.get());
            ASSERT_TRUE(box.has_value());
            EXPECT_TRUE(area.contains(box->min) && area.contains(box->max))
                << where << ": a note at " << ref->worldPosition().x << ", "
                << ref->worldPosition().y;
        }
    }
};

// Many rounds in every level: the notes the round draws from the quad's maximum corner all land
// inside the play area, the release notes above the platform, which sits above the end line.
TEST_F(LevelMinigames, EveryRoundOfEveryLevelPutsItsNotesInsideThePlayArea) {
    for (const scenes::LevelSettings& row : scenes::levelRows()) {
        const std::string name(row.name);
        Engine e(static_cast<std::uint64_t>(row.scene));
        build(e, row.scene);
        Object& hitRoot = root(e, scenes::kHitNotesRoot);
        Object& releaseRoot = root(e, scenes::kReleaseNotesRoot);
        EXPECT_FALSE(hitRoot.activeSelf()) << name;
        EXPECT_FALSE(releaseRoot.activeSelf()) << name;
        for (Object* game : {&hitRoot, &releaseRoot}) {
            const auto* world = game->get<engine::PhysicsWorldRoot>();
            ASSERT_NE(world, nullptr) << name;
            EXPECT_EQ(world->unitsPerMetre(), 100.0f) << name;
        }

        hitRoot.setActive(true);
        auto* hit = hitRoot.getInChildren<melorix::HitNotes>();
        ASSERT_NE(hit, nullptr) << name;
        EXPECT_GE(hit->numberToSpawn, 5) << name;
        for (int round = 0; round < 20; ++round) {
            hit->spawnObjects();
            ASSERT_EQ(static_cast<int>(hit->spawned.size()), hit->numberToSpawn) << name;
            expectInside(hit->spawned, playArea(hitRoot), name + " hit notes");
        }
        hitRoot.setActive(false);

        releaseRoot.setActive(true);
        auto* release = releaseRoot.getInChildren<melorix::ReleaseNotes>();
        ASSERT_NE(release, nullptr) << name;
        const float platformTop =
            melorix::minigames::rendererBounds(*release->SwipeElement.get())->max.y;
        EXPECT_LT(release->EndLine->worldPosition().y, platformTop - scenes::kNoteSize) << name;
        for (int round = 0; round < 20; ++round) {
            release->spawnObjects();
            ASSERT_EQ(static_cast<int>(release->spawned.size()), release->numberToSpawn) << name;
            expectInside(release->spawned, playArea(releaseRoot), name + " release notes");
            for (const auto& note : release->spawned)
                EXPECT_GT(note->worldPosition().y - scenes::kNoteSize / 2, platformTop) << name;
        }
    }
}

// The notes bounce off the walls at the speed they were thrown with and never leave the area:
// the fastest note a round can throw (about 565 pixels a second) covers its speed in a second.
TEST_F(LevelMinigames, HitNotesBounceInsideThePlayAreaWithoutLosingSpeed) {
    Engine e(21);
    auto* hit = &shown<melorix::HitNotes>(e, scenes::kHitNotesRoot);
    Object& game = hit->object();
    hit->numberToSpawn = 1;
    hit->spawnObjects();
    e.step();
    Object& note = *hit->spawned.front().get();
    auto* noteToHit = note.get<melorix::NoteToHit>();
    // The fastest throw, towards the upper right.
    noteToHit->Direction = {99.0f, 99.0f};
    const Vec2 thrown = noteToHit->Direction * (noteToHit->speedMax * 0.02f);
    noteToHit->Body->velocity(thrown);
    note.worldPosition({540.0f, 850.0f});
    const float speed = std::sqrt(thrown.x * thrown.x + thrown.y * thrown.y);
    EXPECT_NEAR(speed, 560.0f, 1.0f);
    const engine::Bounds area = playArea(game);
    for (int frame = 0; frame < 600; ++frame) {
        e.step();
        const Vec2 v = noteToHit->Body->velocity();
        ASSERT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), speed, speed * 0.01f) << "frame " << frame;
        const auto box = melorix::minigames::rendererBounds(note);
        ASSERT_TRUE(area.contains(box->center())) << "frame " << frame;
    }
}

// Notes take the level background's current colours, never its last one.
TEST_F(LevelMinigames, NotesArePaintedFromTheLevelsColourSet) {
    Engine e(4);
    auto* hit = &shown<melorix::HitNotes>(e, scenes::kHitNotesRoot);
    e.step();  // it starts: a fresh colour set of the level's background
    const melorix::ColorSet set = hit->bg_controller->curent_ring_colors;
    ASSERT_TRUE(set);
    hit->numberToSpawn = 40;
    hit->spawnObjects();
    for (const auto& note : hit->spawned) {
        const engine::Color c = note->get<ui::Image>()->color;
        const auto at = std::find(set->begin(), set->end(), c);
        ASSERT_NE(at, set->end());
        EXPECT_NE(at + 1, set->end()) << "the last colour is never drawn";
    }
}

// While a minigame is under way it has the whole input: the arrow keys turn nothing, and the
// turn, pause, settings and restart buttons under it take no click; its own notes do.
TEST_F(LevelMinigames, WhileAMinigamePlaysTheLevelsKeysAndButtonsDoNothing) {
    Engine e(8);
    build(e, scenes::kFirstLevelScene);
    auto* gm = e.findObjectOfType<melorix::Gm_Maneger>();
    ASSERT_TRUE(melorix::Savings::ADSEnabled(false));
    gm->start_Btn_Clicked();
    gm->start_step(1);
    for (int i = 0; i < 60; ++i)
        e.step();
    gm->lose();
    for (int i = 0; i < 60; ++i)
        e.step();
    gm->restart_Btn_Clicked();
    Object* chosen = gm->ActiveMinigame.get();
    ASSERT_NE(chosen, nullptr);
    e.step();
    const auto* turner = e.findObjectOfType<melorix::MainRing_Controler>();
    ASSERT_NE(turner, nullptr);
    const auto* turns = turner->object().get<engine::Animator>();
    const std::size_t turnsBefore = turns->triggerLog().size();
    const std::size_t dialogBefore = gm->firedTriggers().size();

    engine::FrameInput keys;
    keys.keysDown = {engine::Key::Left, engine::Key::Right, engine::Key::Escape};
    e.input().inject(keys);
    e.step();
    for (const auto button :
         {scenes::level_buttons::kTurnLeft, scenes::level_buttons::kPause,
          scenes::level_buttons::kLoseSettings, scenes::level_buttons::kRestart}) {
        Object* target = e.find(button);
        if (target == nullptr)
            continue;  // not on screen now
        const auto* rt = target->rectTransform();
        e.input().inject({{}, {}, {}, {ui::localToScreen(*rt).apply(rt->localRect().center())}});
        e.step();
    }
    EXPECT_EQ(turns->triggerLog().size(), turnsBefore) << "the ring did not turn";
    EXPECT_EQ(gm->firedTriggers().size(), dialogBefore) << "no dialog moved";
    EXPECT_FALSE(gm->ispaused);
    EXPECT_FALSE(gm->setting_opened);
    EXPECT_EQ(gm->ActiveMinigame.get(), chosen);
    EXPECT_TRUE(chosen->activeSelf());
}

// The thrown notes land on the platform and stay where they landed; once a swipe moves the
// platform aside they fall past the end line and the round completes.
TEST_F(LevelMinigames, ReleaseNotesRestOnThePlatformUntilItMovesAside) {
    Engine e(4);
    auto* release = &shown<melorix::ReleaseNotes>(e, scenes::kReleaseNotesRoot);
    int completed = 0;
    release->Completed.subscribe(this, [&] { ++completed; });
    release->spawnObjects();
    for (int i = 0; i < 90; ++i)
        e.step();
    const float platformTop =
        melorix::minigames::rendererBounds(*release->SwipeElement.get())->max.y;
    std::vector<Vec2> landed;
    for (const auto& note : release->spawned) {
        EXPECT_NEAR(note->worldPosition().y - scenes::kNoteSize / 2, platformTop, 2.0f);
        landed.push_back(note->worldPosition());
    }
    for (int i = 0; i < 120; ++i)
        e.step();
    ASSERT_EQ(release->spawned.size(), landed.size());
    for (std::size_t i = 0; i < landed.size(); ++i) {
        EXPECT_NEAR(release->spawned[i]->worldPosition().x, landed[i].x, 0.5f) << "no sliding";
        EXPECT_NEAR(release->spawned[i]->worldPosition().y, landed[i].y, 0.5f);
    }
    EXPECT_EQ(completed, 0);

    Object& platform = *release->SwipeElement.get();
    platform.worldPosition(platform.worldPosition() - Vec2{1500.0f, 0.0f});
    for (int i = 0; i < 180 && completed == 0; ++i)
        e.step();
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(release->spawned.empty());
}

}  // namespace
