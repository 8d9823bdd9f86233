// The level scenes, built for real and driven headless: what each level holds and how it is
// wired, the turn rule, the step clip's order, every dialog trigger's clip on unscaled time,
// the next button's way out, the carried score, the balls' clips, and the default start.

#include "scenes/level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/ball_path_maneger.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"
#include "game/services/ui_controller.h"
#include "scenes/level_clips.h"
#include "scenes/level_dialogs.h"
#include "scenes/level_settings.h"
#include "support/game_process.h"
#include "support/temp_dir.h"

namespace {

namespace scenes = melorix::scenes;
namespace ui = engine::ui;
using engine::Animator;
using engine::Engine;
using engine::Object;

// Offers the named operations and records every call with its argument.
struct Recorder : engine::Component {
    // The names are fixed before the component is created, because onCreate goes through them
    // once; a name added to the list later is not offered.
    explicit Recorder(std::vector<std::string> offered) : names(std::move(offered)) {}
    std::vector<std::string> names;
    std::vector<std::string> calls;
    // Optional hook, run after the call has been appended to the list. It runs inside the
    // operation, so a test can read the scene as it stands at that moment of the clip and not at
    // the end of the frame.
    std::function<void(const std::string&)> onCall;

    void onCreate() override {
        for (const std::string& name : names) {
            // The name is captured by value because the operation outlives this loop; a reference
            // to the loop variable would dangle by the time a clip calls it.
            offer(name, engine::Operation([this, name](const engine::EventArg& arg) {
                      std::string call = name;
                      // An int argument is written into the record, so set_scaling_bool with 1
                      // becomes "set_scaling_bool(1)". An argument of another kind leaves the bare
                      // name, as in "resumeGame", and the expected lists in the tests are spelled
                      // to match.
                      if (const int* i = std::get_if<int>(&arg))
                          call += "(" + std::to_string(*i) + ")";
                      calls.push_back(call);
                      if (onCall)
                          onCall(call);
                  }));
        }
    }
};

Recorder& record(Object& object, std::vector<std::string> names) {
    return object.add<Recorder>(std::move(names));  // offered at once: outside a builder
}

// Searches by name through every root and its descendants with an explicit stack. It never asks
// whether an object is active, so it also finds texts and buttons inside hidden panels. When a
// name occurs twice the first one met wins, and null means that no object has it.
Object* findAnywhere(const Engine& e, const std::string& name) {
    for (const auto& root : e.roots()) {
        if (root->name() == name)
            return root.get();
        std::vector<Object*> stack{root.get()};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->children()) {
                // Children are compared as they are pushed, so a popped object needs no check of
                // its own; the root was compared before the loop.
                if (c->name() == name)
                    return c.get();
                stack.push_back(c.get());
            }
        }
    }
    return nullptr;
}

// Runs whole frames one after another. The waits in these tests are counted at 60 frames to the
// second, so 45 frames stand for 0.75 s.
void steps(Engine& e, int frames) {
    for (int i = 0; i < frames; ++i)
        e.step();
}

class LevelScene : public configtest::SavingsTest {
  protected:
    void build(int scene) {
        scenes::registerLevels(engine_);
        engine_.start(scene);
        engine_.step();
    }
    Object& at(const std::string& path) {
        Object* o = engine_.findPath(path);
        if (o == nullptr)
            throw std::logic_error("no object at " + path);
        return *o;
    }
    Animator& dialogAnimator() { return *at("/Canvas/dialog_blur").get<Animator>(); }
    // Rock with its pause dialog in, the game frozen behind it; the dialog layer.
    Object& pauseDialogShown();

    Engine engine_{5};
};

constexpr float kRingRadiusForTest = scenes::kRingRadius;

const std::vector<std::string_view> kButtons = {
    scenes::level_buttons::kTurnLeft,        scenes::level_buttons::kTurnRight,
    scenes::level_buttons::kPause,           scenes::level_buttons::kStartSettings,
    scenes::level_buttons::kPauseSettings,   scenes::level_buttons::kLoseSettings,
    scenes::level_buttons::kWinSettings,     scenes::level_buttons::kNextSettings,
    scenes::level_buttons::kStart,           scenes::level_buttons::kGuide,
    scenes::level_buttons::kCloseGuide,      scenes::level_buttons::kMusic,
    scenes::level_buttons::kSound,           scenes::level_buttons::kVibrate,
    scenes::level_buttons::kCloseSettings,   scenes::level_buttons::kResume,
    scenes::level_buttons::kPauseRestart,    scenes::level_buttons::kPauseMenu,
    scenes::level_buttons::kContinue,        scenes::level_buttons::kRestart,
    scenes::level_buttons::kLoseMenu,        scenes::level_buttons::kLoseShare,
    scenes::level_buttons::kLoseLeaderboard, scenes::level_buttons::kWinRestart,
    scenes::level_buttons::kWinMenu,         scenes::level_buttons::kWinShare,
    scenes::level_buttons::kWinLeaderboard,  scenes::level_buttons::kNext,
    scenes::level_buttons::kNextRestart,     scenes::level_buttons::kNextMenu,
    scenes::level_buttons::kNextShare};

// "Next level" loads the following level: of the level before, only the objects kept across
// loads remain, and none of them carries the old HUD or its dialogs (the turn buttons of the
// level before must not show behind the new level's dialogs, nor its score under the new one).
TEST_F(LevelScene, NothingOfALevelOutlivesTheLoadOfTheNextButWhatIsKept) {
    for (int scene = scenes::kFirstLevelScene; scene < scenes::kLastLevelScene; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        Engine e(3);
        scenes::registerLevels(e);
        e.start(scene);
        steps(e, 3);  // every component has started (some keep their object when they start)
        std::vector<std::weak_ptr<Object>> before(e.roots().begin(), e.roots().end());
        e.loadScene(scene + 1);
        steps(e, 2);
        for (const std::weak_ptr<Object>& old : before) {
            const std::shared_ptr<Object> o = old.lock();
            if (o == nullptr || o->destroyRequested())
                continue;
            EXPECT_TRUE(o->keptAcrossLoads()) << o->name() << " outlived the load";
            EXPECT_EQ(o->get<ui::Canvas>(), nullptr) << o->name() << " kept a canvas";
        }
        int canvases = 0;
        int leftTurns = 0;
        for (const auto& root : e.roots()) {
            canvases += root->name() == "Canvas" ? 1 : 0;
            std::vector<Object*> stack{root.get()};
            while (!stack.empty()) {
                Object* o = stack.back();
                stack.pop_back();
                leftTurns += o->name() == scenes::level_buttons::kTurnLeft ? 1 : 0;
                for (const auto& c : o->children())
                    stack.push_back(c.get());
            }
        }
        EXPECT_EQ(canvases, 1);
        EXPECT_EQ(leftTurns, 1);
        // The kept leaderboard controller is the one the new level's ranking buttons use.
        EXPECT_EQ(e.findObjectOfType<melorix::UIController>(true) != nullptr, true);
    }
}

TEST_F(LevelScene, EveryLevelHoldsItsObjectsWiredFromItsRow) {
    for (const scenes::LevelSettings& row : scenes::levelRows()) {
        Engine e(3);
        scenes::registerLevels(e);
        e.start(row.scene);
        e.step();
        const std::string name(row.name);

        ASSERT_NE(e.findPath("/Canvas/dialog_blur/LoseButtons/continue btn"), nullptr) << name;
        for (const std::string_view button : kButtons) {
            const Object* o = findAnywhere(e, std::string(button));
            ASSERT_NE(o, nullptr) << name << ": " << button;
            EXPECT_NE(o->get<ui::Button>(), nullptr) << name << ": " << button;
        }
        for (const char* text : {"score_txt", "coins_txt", "bestScoreText", "wallet_txt",
                                 "lastBestScoreText", "StepText", "CountDown"})
            EXPECT_NE(findAnywhere(e, text)->get<ui::Text>(), nullptr) << name << ": " << text;
        EXPECT_NE(findAnywhere(e, "Img 1")->get<ui::Image>(), nullptr) << name;

        // The level controller's references, all set.
        const auto* gm = e.findObjectOfType<melorix::Gm_Maneger>();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->object().tag(), "gm_maneger");
        for (const engine::ObjectRef* ref :
             {&gm->mainRing, &gm->ball_creater, &gm->score_txt, &gm->coins_txt, &gm->bestScoreText,
              &gm->wallet_txt, &gm->lastBestScoreText, &gm->dialog_blur, &gm->music_btn,
              &gm->sound_btn, &gm->vibrator_btn, &gm->btn_R, &gm->btn_L})
            EXPECT_TRUE(*ref) << name;
        EXPECT_TRUE(gm->mainRing_Controler_script) << name;
        EXPECT_TRUE(gm->bg_Controler_script) << name;
        ASSERT_TRUE(gm->Minigames.has_value()) << name;
        ASSERT_EQ(gm->Minigames->size(), 2u) << name;
        EXPECT_EQ((*gm->Minigames)[0]->name(), "HitNotesGame") << name;
        EXPECT_EQ((*gm->Minigames)[1]->name(), "ReleaseNotesGame") << name;
        EXPECT_EQ(gm->num_for_step_2, row.num_for_step[0]) << name;
        EXPECT_EQ(gm->delta_number_for_random, row.delta) << name;

        // The ring from its row; the spawner's waits converted from seconds.
        const auto* ring = e.findObjectOfType<melorix::Main_Ring>();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->object().parent()->get<melorix::MainRing_Controler>() != nullptr, true);
        EXPECT_EQ(ring->num_rings, row.num_rings) << name;
        EXPECT_EQ(ring->x, row.x) << name;
        EXPECT_EQ(ring->nextNumToUnlock, row.nextNumToUnlock) << name;
        EXPECT_EQ(ring->degrees.size(), 6u) << name;
        EXPECT_EQ(static_cast<int>(ring->color_seted.size()), row.colorSetedLength) << name;
        EXPECT_EQ(ring->object().worldPosition().x, 0.0f);
        EXPECT_EQ(ring->object().worldPosition().y, 0.0f) << "the ring sits at the origin";
        const auto* spawner = e.findObjectOfType<melorix::BallCreter>();
        ASSERT_NE(spawner, nullptr);
        // Scaled by its first frame's time, a wait counts the frames it lasts.
        EXPECT_NEAR(spawner->first_time_1, row.firstSeconds[0] * 60.0f, 1e-3f) << name;
        EXPECT_NEAR(spawner->miner_time_3, row.minerSeconds[2] * 60.0f, 1e-3f) << name;
        EXPECT_FLOAT_EQ(spawner->max_spd_6, row.speeds[5].max);

        const auto* sound = e.findObjectOfType<melorix::AudioManeger>();
        ASSERT_NE(sound, nullptr);
        ASSERT_GT(sound->sounds.size(), 8u);
        EXPECT_EQ(sound->sounds[8].name, "gm background") << "entry 8 is the level music";

        // Animators' time: the ring plays on scaled time, the dialogs on unscaled.
        EXPECT_EQ(ring->object().get<Animator>()->updateMode, Animator::UpdateMode::Scaled);
        EXPECT_EQ(e.findPath("/Canvas/dialog_blur")->get<Animator>()->updateMode,
                  Animator::UpdateMode::Unscaled);

        // Balls never touch balls; balls touch segments.
        engine::PhysicsWorld& physics = e.physics();
        const int balls = physics.layer("balls");
        const int segments = physics.layer("segments");
        EXPECT_FALSE(physics.layersTouch(balls, balls)) << name;
        EXPECT_TRUE(physics.layersTouch(balls, segments)) << name;
        Object& ball = e.instantiate(spawner->ball_template, {0.0f, 3.0f});
        EXPECT_EQ(ball.tag(), "ball");
        EXPECT_EQ(ball.get<engine::Collider2D>()->layer(), balls);
        EXPECT_TRUE(ball.get<engine::Collider2D>()->isTrigger());
        EXPECT_EQ(ball.get<engine::Rigidbody2D>()->gravityScale(), 0.0f);
        Object& segment = e.instantiate(ring->template_rings, {});
        EXPECT_EQ(segment.get<engine::Collider2D>()->layer(), segments);
    }
}

// The geometry tests check the ring at multiples of turn15 and turn6, while the running game turns
// it by the clip named in the catalogue. This ties the two together: a row with a turn of 60 must
// name "L60" and "R60", otherwise the ring would stop at angles that were not checked.
TEST_F(LevelScene, TheCatalogueNamesTheTurnsEachRowWasTunedFor) {
    for (const scenes::LevelSettings& row : scenes::levelRows()) {
        Engine e(3);
        scenes::registerLevels(e);
        e.start(row.scene);
        e.step();
        const auto* turning = e.findObjectOfType<melorix::MainRing_Controler>();
        ASSERT_NE(turning, nullptr);
        ASSERT_NE(turning->lvl, nullptr) << row.name;
        for (const auto& step : turning->lvl->sublevels) {
            const int degrees = step.id <= 5 ? row.turn15 : row.turn6;
            EXPECT_EQ(step.animationLeft, "L" + std::to_string(degrees)) << row.name;
            EXPECT_EQ(step.animationRight, "R" + std::to_string(degrees)) << row.name;
        }
    }
}

// A press during a running turn is kept, one per direction, and turns when the running turn
// ends; presses go through MainRing_Controler::rotate as the buttons' and keys' do.
TEST_F(LevelScene, APressDuringATurnIsQueuedOncePerDirection) {
    struct Case {
        const char* name;
        std::vector<int> presses;  // the first starts a turn, the others come during it
        int turns;                 // the sum of the turns taken, in steps (+1 left)
    };
    // The sign of a press is the opposite of the sign of the turn: a press of 1 turns right, which
    // lowers the rotation and counts as -1. In the last case -1 starts a left turn, then one left
    // and one right are queued and the third -1 is dropped, so the sum is +1 +1 -1 = 1.
    const Case cases[] = {
        {"one press, one turn", {1}, -1},
        {"a second press of the same way turns once more", {1, 1}, -2},
        {"further presses of that way during the turn count once", {1, 1, 1, 1}, -2},
        {"a press the other way during a turn turns back after it", {1, -1}, 0},
        {"both ways queued: each taken once, in the order pressed", {-1, -1, 1, -1}, 1},
    };
    build(2);
    auto* turning = engine_.findObjectOfType<melorix::MainRing_Controler>();
    ASSERT_NE(turning, nullptr);
    Object& parent = turning->object();
    const float degrees = static_cast<float>(scenes::levelSettings(2)->turn15);
    // All the cases run on the same ring, so each measures its turn from the rotation the one
    // before left behind.
    for (const Case& c : cases) {
        // Step and touch permission are set by hand for each case, so the presses do not depend on
        // what the level's own start has done.
        turning->curent_step = 1;
        turning->can_tuch_to_rotate = true;
        const float before = parent.localRotation();
        turning->rotate(c.presses.front());
        // Two frames let the first turn leave "Idle". Without them the later presses could arrive
        // before any turn is running, and the case would not exercise the queue; the assertion
        // below makes sure of it.
        engine_.step();
        engine_.step();
        ASSERT_NE(parent.get<Animator>()->currentState(), "Idle") << c.name << ": turning";
        for (std::size_t i = 1; i < c.presses.size(); ++i)
            turning->rotate(c.presses[i]);
        steps(engine_, 60);
        // The difference is compared without wrapping it to a circle, so a ring that went round
        // the other way to the same place fails too.
        EXPECT_NEAR(parent.localRotation() - before, static_cast<float>(c.turns) * degrees, 1e-3f)
            << c.name;
        EXPECT_EQ(parent.get<Animator>()->currentState(), "Idle") << c.name;
    }
    // Every level's pairs are there: "L60" turns counter-clockwise by 60.
    auto* animator = parent.get<Animator>();
    // These triggers go straight to the animator and not through rotate, so pairs that this
    // level's own row may not use are checked as well.
    for (const char* trigger : {"L120", "R72", "L60"}) {
        const float before = parent.localRotation();
        animator->setTrigger(trigger);
        steps(engine_, 30);
        // The expected angle is read from the trigger's name: the first letter gives the sign and
        // the rest the degrees, so "R72" gives -72 and "L120" gives +120.
        const float expected = (trigger[0] == 'L' ? 1.0f : -1.0f) * std::stof(trigger + 1);
        EXPECT_NEAR(parent.localRotation() - before, expected, 1e-3f) << trigger;
    }
}

TEST_F(LevelScene, TheStepClipFreezesBuildsAndReleasesInOrderWithAPulse) {
    build(2);
    Object& ring = at("/ring_parent/main_ring");
    Recorder& calls = record(ring, {"set_scaling_bool", "set_bg_img_and_Colors_ring", "Create_Ring",
                                    "start_path_create", "chenge_stete_can_ball_Create"});
    float smallest = 1.0f;
    float scaleAtBuild = 0.0f;
    // The scale is taken at the very moment of the build. Sampling after step would give the value
    // at the end of the frame, which need not be the one the build saw.
    calls.onCall = [&](const std::string& call) {
        if (call == "Create_Ring")
            scaleAtBuild = ring.localScale().x;
    };
    ring.get<Animator>()->setTrigger("mainRingTriggerAnim");
    // The frames are run one at a time so that the smallest scale of the pulse is caught; after 70
    // frames in one go the ring would be back at its full size and the pulse would not show.
    for (int i = 0; i < 70; ++i) {
        engine_.step();
        smallest = std::min(smallest, ring.localScale().x);
    }
    // The whole list is compared, so order and number both count. Scaling is flagged first and
    // cleared last, and the ring is built before the paths and before balls are allowed again, so
    // no ball is let loose on a ring that is still being replaced.
    EXPECT_EQ(calls.calls,
              (std::vector<std::string>{"set_scaling_bool(1)", "set_bg_img_and_Colors_ring",
                                        "Create_Ring", "start_path_create",
                                        "chenge_stete_can_ball_Create", "set_scaling_bool(0)"}));
    EXPECT_LT(smallest, 0.9f) << "a visible pulse";
    EXPECT_LT(scaleAtBuild, 0.95f) << "built while pulsing";
    EXPECT_NEAR(ring.localScale().x, 1.0f, 1e-4f) << "back to its size";

    // Scaled time: while the game is paused the clip stands still.
    calls.calls.clear();
    // With time at zero the trigger is still taken and the event at the clip's start fires, but
    // the clip does not move on. The same 70 frames were enough for the full list above, so the
    // single call shows that it is standing still.
    engine_.timeScale(0.0f);
    ring.get<Animator>()->setTrigger("mainRingTriggerAnim");
    steps(engine_, 70);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"set_scaling_bool(1)"}));
}

// The operations the dialog clips may call, offered on the dialog layer by a Recorder. An
// operation that is not in this list is not recorded, so a clip that gains a new event needs its
// name here before the expected lists can mention it.
const std::vector<std::string> kDialogOperations = {"reset_after_lose",
                                                    "reset_After_Pause",
                                                    "quit_After_Pause",
                                                    "resumeGame",
                                                    "nextLevel",
                                                    "startStep",
                                                    "runWinEfect",
                                                    "setCountDownLableNumber",
                                                    "viewd_Rings_and_Paths",
                                                    "playAnimDot_sound",
                                                    "playCrownCollision_sound",
                                                    "playCrownRotate_sound",
                                                    "newRecord_Sound",
                                                    "gain_sound"};

TEST_F(LevelScene, EveryDialogTriggerPlaysItsClipWhileTheGameIsPaused) {
    struct Case {
        std::string trigger;
        std::string before;  // a trigger that shows the dialog first, or empty
        std::string panel;   // active after the trigger, or "!" + panel: inactive
        std::vector<std::string> events;
    };
    const std::vector<std::string> countdown = {
        "viewd_Rings_and_Paths(1)", "setCountDownLableNumber(3)", "setCountDownLableNumber(2)",
        "setCountDownLableNumber(1)", "resumeGame"};
    const Case cases[] = {
        {"view start", "", "StartPanel", {"startStep(1)"}},
        {"hiden start", "view start", "!StartPanel", {"viewd_Rings_and_Paths(1)"}},
        {"view guide", "", "GuidePanel", {}},
        {"hiden guide", "view guide", "!GuidePanel", {}},
        {"click setting btn", "", "SettingsPanel", {}},
        {"back click setting btn", "click setting btn", "!SettingsPanel", {}},
        {"view pause", "", "PausePanel", {"viewd_Rings_and_Paths(0)"}},
        {"hiden pause", "view pause", "!PausePanel", countdown},
        {"hiden pause and restart", "view pause", "!PausePanel", {"viewd_Rings_and_Paths(1)"}},
        {"hiden pause and quit", "view pause", "!PausePanel", {}},
        {"view lose", "", "LoseButtons", {"gain_sound", "viewd_Rings_and_Paths(0)"}},
        {"view lose best record",
         "",
         "LoseButtons",
         {"gain_sound", "viewd_Rings_and_Paths(0)", "playCrownRotate_sound",
          "playCrownCollision_sound", "newRecord_Sound"}},
        {"hiden lose", "view lose", "!LoseButtons", {"viewd_Rings_and_Paths(1)"}},
        {"hiden lose best record",
         "view lose best record",
         "!LoseButtons",
         {"viewd_Rings_and_Paths(1)"}},
        {"view win", "", "WinPanel", {"runWinEfect", "gain_sound", "viewd_Rings_and_Paths(0)"}},
        {"view win best record",
         "",
         "WinPanel",
         {"runWinEfect", "gain_sound", "viewd_Rings_and_Paths(0)", "playCrownRotate_sound",
          "playCrownCollision_sound", "newRecord_Sound"}},
        {"hiden win", "view win", "!WinPanel", {"viewd_Rings_and_Paths(1)"}},
        {"hiden win best record",
         "view win best record",
         "!WinPanel",
         {"viewd_Rings_and_Paths(1)"}},
        {"view next", "", "NextPanel", {"runWinEfect", "gain_sound", "viewd_Rings_and_Paths(0)"}},
        {"view next best record",
         "",
         "NextPanel",
         {"runWinEfect", "gain_sound", "viewd_Rings_and_Paths(0)", "playCrownRotate_sound",
          "playCrownCollision_sound", "newRecord_Sound"}},
        // Restarting from the next dialog hides it without leaving the level.
        {"hiden next", "view next", "!NextPanel", {"viewd_Rings_and_Paths(1)"}},
        {"hiden next best record",
         "view next best record",
         "!NextPanel",
         {"viewd_Rings_and_Paths(1)"}},
        {scenes::kLeaveForNextLevel, "view next", "!NextPanel", {"nextLevel"}},
        // A continued run: the lose dialog's closing brings the ring back, then the countdown.
        {scenes::kResumeCountDown,
         "",
         "!CountDown",
         {"setCountDownLableNumber(3)", "setCountDownLableNumber(2)", "setCountDownLableNumber(1)",
          "resumeGame"}},
        {"add score", "", "ScoreGroup", {}},
    };
    for (const Case& c : cases) {
        Engine e(3);
        scenes::registerLevels(e);
        e.start(2);
        e.step();
        Object& layer = *e.findPath("/Canvas/dialog_blur");
        // The calls are kept here: "nextLevel" loads the next level, and the layer goes with it.
        std::vector<std::string> heard;
        record(layer, kDialogOperations).onCall = [&heard](const std::string& call) {
            heard.push_back(call);
        };
        e.timeScale(0.0f);  // dialogs animate over a paused game
        auto& animator = *layer.get<Animator>();
        if (!c.before.empty()) {
            animator.setTrigger(c.before);
            steps(e, 120);
            heard.clear();
        }
        animator.setTrigger(c.trigger);
        steps(e, 300);
        EXPECT_EQ(heard, c.events) << c.trigger;
        const bool hidden = c.panel.starts_with('!');
        const Object* panel =
            e.findPath("/Canvas/dialog_blur")->findChild(hidden ? c.panel.substr(1) : c.panel);
        ASSERT_NE(panel, nullptr) << c.trigger;
        // Shown: active and on the screen; hidden: inactive, or (the lose dialog) off it.
        const ui::Rect screen{0.0f, 0.0f, 1080.0f, 1920.0f};
        const ui::Rect rect = panel->get<ui::RectTransform>()->canvasRect();
        const bool onScreen =
            panel->activeInHierarchy() && rect.y < screen.height && rect.y + rect.height > 0.0f;
        EXPECT_EQ(onScreen, !hidden) << c.trigger;
        const auto* shownAnimator = e.findPath("/Canvas/dialog_blur")->get<Animator>();
        EXPECT_TRUE(shownAnimator->triggerPending(c.trigger) == false) << c.trigger << ": taken";
    }
}

Object& LevelScene::pauseDialogShown() {
    build(2);
    Object& layer = at("/Canvas/dialog_blur");
    record(layer, kDialogOperations);
    engine_.timeScale(0.0f);
    dialogAnimator().setTrigger("view pause");
    steps(engine_, 60);
    return layer;
}

TEST_F(LevelScene, ThePauseCountdownShowsOneNumberASecondInTheMiddle) {
    Object& layer = pauseDialogShown();
    Object& countDown = *layer.findChild("CountDown");
    EXPECT_FALSE(countDown.activeSelf());
    dialogAnimator().setTrigger("hiden pause");
    steps(engine_, 45);  // 0.75 s: the first number is up
    EXPECT_TRUE(countDown.activeSelf());
    const auto* rect = countDown.get<ui::RectTransform>();
    EXPECT_NEAR(rect->canvasRect().center().x, 540.0f, 1.0f);
    EXPECT_NEAR(rect->canvasRect().center().y, 960.0f, 1.0f);
    EXPECT_GE(countDown.get<ui::Text>()->fontSize, 200.0f);
    steps(engine_, 180);
    EXPECT_FALSE(countDown.activeSelf()) << "gone when the run resumes";
}

// A continued run (the continue video paid) comes back through the pause's countdown: no
// ball falls until it has counted down.
TEST_F(LevelScene, AContinuedRunResumesAfterTheCountdown) {
    build(2);
    auto* gm = engine_.findObjectOfType<melorix::Gm_Maneger>();
    ASSERT_NE(gm, nullptr);
    melorix::Savings::FirstLogin(false);
    gm->start_Btn_Clicked();
    steps(engine_, 30);
    gm->lose();
    steps(engine_, 60);
    gm->resume(true);  // what the continue video's reward does
    Object& countDown = *at("/Canvas/dialog_blur").findChild("CountDown");
    std::vector<std::string> shown;
    for (int frame = 0; frame < 5 * 60 && !gm->gm_runing; ++frame) {
        engine_.step();
        const std::string number = countDown.get<ui::Text>()->text;
        if (countDown.activeSelf() && (shown.empty() || shown.back() != number))
            shown.push_back(number);
    }
    EXPECT_TRUE(gm->gm_runing);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(engine_.timeScale(), 1.0f);
}

// Settings is offered on the dialogs where no run is going, and not during play; its panel is
// drawn over them and takes the clicks that fall on it.
TEST_F(LevelScene, SettingsOpensFromTheDialogsOnlyAndCoversThem) {
    build(2);
    EXPECT_EQ(findAnywhere(engine_, "setting btn"), nullptr) << "no settings button in play";
    const std::pair<std::string_view, const char*> placed[] = {
        {scenes::level_buttons::kStartSettings, "StartPanel"},
        {scenes::level_buttons::kPauseSettings, "PausePanel"},
        {scenes::level_buttons::kLoseSettings, "LoseButtons"},
        {scenes::level_buttons::kWinSettings, "WinPanel"},
        {scenes::level_buttons::kNextSettings, "NextPanel"}};
    for (const auto& [button, panel] : placed) {
        const Object* o = findAnywhere(engine_, std::string(button));
        ASSERT_NE(o, nullptr) << button;
        EXPECT_EQ(o->parent()->name(), panel) << button;
    }

    auto* gm = engine_.findObjectOfType<melorix::Gm_Maneger>();
    melorix::Savings::FirstLogin(false);
    gm->start_Btn_Clicked();
    steps(engine_, 30);
    gm->pause(true);
    steps(engine_, 60);
    const auto click = [&](engine::Vec2 at) {
        engine::FrameInput input;
        input.clicks = {at};
        engine_.input().inject(input);
        steps(engine_, 30);
    };
    const auto centre = [&](std::string_view name) {
        return engine_.find(std::string(name))->get<ui::RectTransform>()->canvasRect().center();
    };
    click(centre(scenes::level_buttons::kPauseSettings));
    ASSERT_TRUE(gm->setting_opened);

    // A point of the resume button under the settings panel where no toggle is.
    const Object& settings = at("/Canvas/dialog_blur/SettingsPanel");
    const ui::Rect resume = engine_.find(std::string(scenes::level_buttons::kResume))
                                ->get<ui::RectTransform>()
                                ->canvasRect();
    std::optional<engine::Vec2> covered;
    for (float y = resume.y + 2.0f; !covered && y < resume.y + resume.height; y += 4.0f) {
        for (float x = resume.x + 2.0f; !covered && x < resume.x + resume.width; x += 8.0f) {
            bool onToggle = false;
            for (const ui::Button* b : settings.getAllInChildren<ui::Button>())
                onToggle =
                    onToggle || b->object().get<ui::RectTransform>()->canvasRect().contains({x, y});
            if (!onToggle && settings.get<ui::RectTransform>()->canvasRect().contains({x, y}))
                covered = engine::Vec2{x, y};
        }
    }
    ASSERT_TRUE(covered) << "the panel covers part of the resume button";
    click(*covered);
    ASSERT_TRUE(gm->ispaused) << "the covered resume button took the click";
    EXPECT_TRUE(gm->setting_opened);
    EXPECT_EQ(dialogAnimator().triggerLog().back(), "click setting btn");

    click(centre(scenes::level_buttons::kCloseSettings));
    EXPECT_FALSE(gm->setting_opened);
    click(centre(scenes::level_buttons::kResume));
    EXPECT_FALSE(gm->ispaused) << "uncovered again, the resume button works";
}

// Each number of the countdown is solid white at its full size from shortly after it pops in
// until the next one, over a backdrop that stays dimmed until just before the run resumes.
TEST_F(LevelScene, ThePauseCountdownIsSolidAndLargeOnADimmedBackdrop) {
    Object& layer = pauseDialogShown();
    Object& countDown = *layer.findChild("CountDown");
    const auto* number = countDown.get<ui::Text>();
    dialogAnimator().setTrigger("hiden pause");
    std::string shown;
    int sinceChange = 0;
    int numbers = 0;
    for (int frame = 0; frame < 240 && !(numbers > 0 && !countDown.activeSelf()); ++frame) {
        engine_.step();
        if (!countDown.activeSelf())
            continue;
        if (number->text != shown) {
            shown = number->text;
            sinceChange = 0;
            ++numbers;
            continue;
        }
        if (++sinceChange < 20)
            continue;
        SCOPED_TRACE("\"" + shown + "\", frame " + std::to_string(sinceChange));
        EXPECT_GE(number->color.a, 0.95f);
        EXPECT_GE(std::min(number->color.r, std::min(number->color.g, number->color.b)), 0.9f);
        EXPECT_NEAR(countDown.localScale().x, 1.0f, 0.05f);
        if (sinceChange <= 45) {  // it clears in the last moments before the run resumes
            EXPECT_GE(layer.get<ui::Image>()->color.a, 0.4f) << "the backdrop stays dimmed";
        }
    }
    EXPECT_EQ(numbers, 3);
}

// The settings toggles say whether their feature is on, not only by their dimming: a press
// switches the label with the state, and the state read at the start shows at once.
TEST_F(LevelScene, EachSettingsToggleSaysOnOrOff) {
    build(2);
    auto* gm = engine_.findObjectOfType<melorix::Gm_Maneger>();
    ASSERT_NE(gm, nullptr);
    dialogAnimator().setTrigger("click setting btn");
    steps(engine_, 30);
    const std::string panel = "/Canvas/dialog_blur/SettingsPanel/Buttons/";
    struct Case {
        const char* button;
        const char* name;
        void (melorix::Gm_Maneger::*press)();
    };
    const Case cases[] = {
        {"music btn", "Music", &melorix::Gm_Maneger::musicMuteBtnClick},
        {"sound btn", "Sound", &melorix::Gm_Maneger::soundMuteBtnClick},
        {"vibrator btn", "Vibration", &melorix::Gm_Maneger::vibratorBtnClick},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const auto* label = at(panel + c.button + "/Label").get<ui::Text>();
        EXPECT_EQ(label->text, std::string(c.name) + ": On");
        (gm->*c.press)();
        engine_.step();
        EXPECT_EQ(label->text, std::string(c.name) + ": Off");
        (gm->*c.press)();
        engine_.step();
        EXPECT_EQ(label->text, std::string(c.name) + ": On");
    }
}

// Settings opens from the start, pause and game-over dialogs: it is drawn over all of them
// and over the results row (a canvas draws its children in order).
TEST_F(LevelScene, TheSettingsPanelLiesOverTheDialogsItOpensFrom) {
    build(2);
    Object& layer = at("/Canvas/dialog_blur");
    const std::size_t settings = layer.findChild("SettingsPanel")->siblingIndex();
    for (const char* under : {"StartPanel", "GuidePanel", "PausePanel", "LoseButtons", "WinPanel",
                              "NextPanel", "Results"})
        EXPECT_LT(layer.findChild(under)->siblingIndex(), settings) << under;
}

TEST_F(LevelScene, TheNextButtonLeavesThroughTheNextDialogsClosing) {
    build(2);
    Object& layer = at("/Canvas/dialog_blur");
    std::vector<std::string> heard;  // kept here: the layer goes with the level it leaves
    record(layer, kDialogOperations).onCall = [&heard](const std::string& call) {
        heard.push_back(call);
    };
    dialogAnimator().setTrigger("view next");
    steps(engine_, 60);
    heard.clear();
    const Object* next = engine_.find(std::string(scenes::level_buttons::kNext));
    ASSERT_NE(next, nullptr);
    engine::FrameInput input;
    input.clicks = {next->get<ui::RectTransform>()->canvasRect().center()};
    engine_.input().inject(input);
    steps(engine_, 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"nextLevel"}));
}

TEST_F(LevelScene, AStartPressedWhileTheStartDialogSlidesInStillStartsTheRun) {
    build(2);
    Recorder& calls = record(at("/Canvas/dialog_blur"), kDialogOperations);
    dialogAnimator().setTrigger("view start");
    // A single frame, so the closing trigger arrives while the opening clip is still running.
    engine_.step();
    dialogAnimator().setTrigger("hiden start");
    steps(engine_, 60);
    // startStep(1) belongs to the opening clip and must come even though the closing was asked for
    // so early, and it must come before the ring and lanes are shown.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"startStep(1)", "viewd_Rings_and_Paths(1)"}));
}

// Both roads into a level: entered through "next level" with a carried score, the first run's
// thresholds sit that far above the level's own; a restart, and a fresh start, begin at 0 and
// use the level's own thresholds, so step 2 comes at its usual score.
TEST_F(LevelScene, TheThresholdsFollowTheScoreEachRunStartsWith) {
    const auto& row = *scenes::levelSettings(3);
    const auto inSpread = [&](std::int32_t threshold, std::size_t step, std::int32_t offset) {
        const std::int32_t nominal = row.num_for_step[step] + offset;
        return threshold >= nominal - row.delta && threshold <= nominal + row.delta;
    };
    struct Case {
        const char* name;
        std::int32_t carried;
    };
    for (const Case& c : {Case{"entered through next level", 40}, Case{"a fresh start", 0}}) {
        SCOPED_TRACE(c.name);
        melorix::Savings::BestscoreWin(c.carried);
        Engine e(5);
        scenes::registerLevels(e);
        e.start(3);
        e.step();
        auto* gm = e.findObjectOfType<melorix::Gm_Maneger>();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->score, c.carried);
        EXPECT_EQ(gm->num_for_step_2, row.num_for_step[0]) << "the scene keeps the level's own";
        EXPECT_TRUE(inSpread(gm->random_num_for_step_2, 0, c.carried)) << gm->random_num_for_step_2;
        EXPECT_TRUE(inSpread(gm->random_num_for_step_6, 4, c.carried)) << gm->random_num_for_step_6;
        const std::int32_t firstRun = gm->random_num_for_step_2;

        gm->start_Btn_Clicked();
        gm->lose();
        gm->restart(true);
        EXPECT_EQ(gm->score, 0);
        EXPECT_EQ(gm->random_num_for_step_2, firstRun - c.carried);
        while (gm->score < gm->random_num_for_step_2 && gm->curent_step == 1)
            gm->add_score(1);
        EXPECT_EQ(gm->curent_step, 2) << "at " << gm->score;
        EXPECT_TRUE(inSpread(gm->score, 0, 0)) << gm->score;
    }
}

// A carried score past 32 bits (a hand-edited store) is held at the end of the score's range,
// and so are the thresholds it raises.
TEST_F(LevelScene, ACarriedScorePastThirtyTwoBitsStopsAtTheEnd) {
    constexpr std::int32_t kFull = std::numeric_limits<std::int32_t>::max();
    melorix::Savings::BestscoreWin(std::numeric_limits<std::int64_t>::max());
    build(3);
    const auto* gm = engine_.findObjectOfType<melorix::Gm_Maneger>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->score, kFull);
    EXPECT_EQ(gm->random_num_for_step_2, kFull);
    EXPECT_EQ(gm->random_num_for_step_6, kFull);
}

// A ball's clips: a caught ball sinks and ends; a pause never stops a ball that is being
// removed (it would otherwise stay on screen for ever once the run resumes).
TEST_F(LevelScene, BallClipsAlwaysEndTheirBall) {
    struct Case {
        const char* name;
        std::vector<std::string> triggers;  // set one frame apart
        std::vector<std::string> events;
    };
    // The lists hold one "desttroy" each, and that is the point: in whatever order pause and
    // removal arrive, the ball must be ended once. A caught ball is stopped by setSpd_0 first, so
    // it does not travel on while it sinks.
    const Case cases[] = {
        {"caught", {"start_anim"}, {"setSpd_0", "desttroy"}},
        {"removed", {"remove"}, {"desttroy"}},
        {"paused while removed", {"remove", "pause", "run"}, {"desttroy"}},
        {"removed while paused", {"pause", "remove"}, {"desttroy"}},
        {"paused and run, then caught", {"pause", "run", "start_anim"}, {"setSpd_0", "desttroy"}},
        {"missed", {"ball_to_false_ring"}, {"desttroy"}},
    };
    for (const Case& c : cases) {
        Engine e(3);
        // A bare object with the ball's animator and a Recorder stands in for a ball. Its
        // "desttroy" only writes to the list and the object lives on, so a clip that called it
        // twice would show up as a second entry.
        Object& ball = e.create("ball");
        ball.add<Animator>(scenes::ballLook());
        Recorder& calls = record(ball, {"setSpd_0", "desttroy"});
        e.step();
        // A frame between the triggers lets the animator act on one before the next is set, which
        // gives the order of each case its meaning.
        for (const std::string& trigger : c.triggers) {
            ball.get<Animator>()->setTrigger(trigger);
            e.step();
        }
        steps(e, 180);
        EXPECT_EQ(calls.calls, c.events) << c.name;
    }
}

// The dialogs hide the ring and the lanes over a paused game and show them again: the
// segments' and markers' clips run on unscaled time. A segment hides by its scale, never its
// colour, which is what the balls are judged by.
TEST_F(LevelScene, SegmentsAndLaneMarkersHideAndShowWhileTheGameIsPaused) {
    build(2);
    const auto* ring = engine_.findObjectOfType<melorix::Main_Ring>();
    const auto* paths = engine_.findObjectOfType<melorix::BallPathManeger>();
    ASSERT_NE(ring, nullptr);
    ASSERT_NE(paths, nullptr);
    // Both objects are made from the templates the level itself uses, so the clips under test are
    // the ones the ring and the lanes get in play.
    Object& segment = engine_.instantiate(ring->template_rings, {kRingRadiusForTest, 0.0f});
    Object& marker = engine_.instantiate(paths->template_path, {0.0f, kRingRadiusForTest});
    engine_.step();
    const engine::Color before = segment.get<engine::SpriteRenderer>()->color;
    engine_.timeScale(0.0f);

    // The segment and the marker are sent opposite ways, then swapped further down, so both
    // directions of both animators run with the time scale at zero.
    segment.get<Animator>()->setTrigger("hiden");
    marker.get<Animator>()->setTrigger("view");
    steps(engine_, 30);
    EXPECT_NEAR(segment.localScale().x, 0.0f, 1e-4f);
    EXPECT_EQ(segment.get<engine::SpriteRenderer>()->color.a, before.a) << "colour untouched";
    EXPECT_GT(marker.get<engine::SpriteRenderer>()->color.a, 0.5f) << "marker shown";

    segment.get<Animator>()->setTrigger("view");
    segment.get<Animator>()->setTrigger("view");  // twice: shown once, no trigger left over
    marker.get<Animator>()->setTrigger("hiden");
    steps(engine_, 30);
    EXPECT_NEAR(segment.localScale().x, 1.0f, 1e-4f);
    EXPECT_FALSE(segment.get<Animator>()->triggerPending("view"));
    EXPECT_NEAR(marker.get<engine::SpriteRenderer>()->color.a, 0.0f, 1e-4f) << "marker hidden";

    // "hiden and remove" ends with the marker's removal (Path::desroy).
    const engine::ObjectRef gone(&marker);
    marker.get<Animator>()->setTrigger("hiden and remove");
    steps(engine_, 30);
    // The reference turns false once its object has been removed. The plain marker reference must
    // not be used from here on.
    EXPECT_FALSE(gone);
}

// A trigger the size of a ball, moved down a lane by its transform as balls are; it records
// the first segment it enters.
struct LaneProbe : engine::Component {
    // Stays null until the first contact and is not replaced afterwards, because a probe near the
    // end of an arc can go on to enter the neighbour as well.
    Object* hit = nullptr;
    void onTriggerEnter(engine::Collider2D& other) override {
        if (hit == nullptr)
            hit = &other.object();
    }
};

// The segment a player sees under a lane: the one whose drawn arc, about the ring's centre,
// covers the angle where the lane's ball reaches the ring.
Object* segmentSeenAt(const Object& ring, double contactDegrees) {
    // Works from what is drawn and leaves the colliders out, so it gives an independent answer to
    // compare with the probe's. The first enabled sprite whose arc covers the angle is returned,
    // and null means the angle falls where nothing is drawn.
    for (const auto& child : ring.children()) {
        const auto* sprite = child->get<engine::SpriteRenderer>();
        // A child without a sprite, or with its sprite switched off, is not visible to the player
        // and cannot be the segment seen.
        if (sprite == nullptr || !sprite->enabled())
            continue;
        const engine::Vec2 at = child->worldPosition() - ring.worldPosition();
        const double angle = std::atan2(at.y, at.x) * 180.0 / 3.14159265358979;
        // Brings the difference into -180 to 180. For a contact at 150 and an arc centred at -150
        // the sum is 840, which leaves 120 and gives -60: the short way round and not 300. Adding
        // 540 keeps the dividend positive, since fmod takes the sign of its first argument.
        double off = std::fmod(contactDegrees - angle + 540.0, 360.0) - 180.0;
        // The sweep is centred on the segment's position, so half of it lies on either side: an
        // arc of 120 degrees covers angles less than 60 from its centre.
        if (std::abs(off) < sprite->sweepDegrees * 0.5)
            return child.get();
    }
    return nullptr;
}

// Compares two views of the same ring for every level: the collider a falling ball enters and the
// arc drawn at that angle. If they drifted apart, a ball would be judged by a segment other than
// the one the player turned under it.
TEST_F(LevelScene, ABallOnEachLaneMeetsTheSegmentThePlayerSeesUnderIt) {
    for (const scenes::LevelSettings& row : scenes::levelRows()) {
        Engine e(4);
        scenes::registerLevels(e);
        e.start(row.scene);
        e.step();
        auto* ring = e.findObjectOfType<melorix::Main_Ring>();
        ASSERT_NE(ring, nullptr);
        Object& parent = *ring->object().parent();
        const int balls = e.physics().layer("balls");
        const int lastStep = row.scene == scenes::kLastLevelScene ? 6 : 5;
        // One step for each layout of lanes: 1 has the middle lane, 2 the two side lanes and 4 all
        // three. Step 3 has the lanes of step 2 and is left out. The last entry is 5 or, on the
        // last level, 6.
        for (const int step : {1, 2, 4, lastStep}) {
            const int turn = step <= 5 ? row.turn15 : row.turn6;
            for (const int turns : {0, 1, 2}) {
                // The step is handed over through the field, so it has to be set before
                // Create_Ring is called.
                ring->curent_step = step;
                ring->Create_Ring();
                // The rotation is set outright and not played as a turn, and the frame after it
                // puts the new build and its angle in place before a probe is dropped.
                parent.localRotation(static_cast<float>(turns * turn));
                e.step();
                const float k = scenes::kRingRadius;
                std::vector<float> lanes{0.0f};
                // Steps 2 to 5 replace the middle lane by the two side lanes, and steps 4 and 5
                // then add the middle one again. Steps 1 and 6 keep the single lane at 0. The
                // factor is the cosine of 30 degrees.
                if (step >= 2 && step <= 5)
                    lanes = {k * 0.8660254f, -k * 0.8660254f};
                if (step >= 4 && step <= 5)
                    lanes.push_back(0.0f);
                for (const float x : lanes) {
                    const std::string at = std::string(row.name) + " step " + std::to_string(step) +
                                           " turns " + std::to_string(turns) + " lane " +
                                           std::to_string(x);
                    Object& probe = e.create("probe");
                    probe.localPosition({x, 3.0f});
                    // Gravity is off so that the transform alone moves the probe and it goes
                    // straight down its lane.
                    probe.add<engine::Rigidbody2D>(engine::BodyType::Dynamic).gravityScale(0.0f);
                    auto& collider = probe.add<engine::CircleCollider2D>(scenes::kBallRadius);
                    collider.isTrigger(true);
                    // Contacts are decided by pairs of layers, so the probe must be on the balls'
                    // layer to meet segments at all.
                    collider.layer(balls);
                    auto& seen = probe.add<LaneProbe>();
                    // At 0.03 a frame, 200 frames take the probe from y = 3 down to y = -3; the
                    // loop ends early at the first contact.
                    for (int f = 0; f < 200 && seen.hit == nullptr; ++f) {
                        probe.localPosition(probe.localPosition() - engine::Vec2{0.0f, 0.03f});
                        e.step();
                    }
                    ASSERT_NE(seen.hit, nullptr) << at << ": fell through";
                    EXPECT_EQ(seen.hit,
                              segmentSeenAt(ring->object(), scenes::laneContactDegrees(x)))
                        << at;
                    probe.destroy();
                    // A frame after the destroy clears the old probe away before the next lane's
                    // probe is made.
                    e.step();
                }
            }
        }
    }
}

TEST(LevelRunner, TheGameOpensOnTheStartUpSceneAndTheMenuAndEveryLevelRunHeadless) {
    testsupport::TempDir temp;
    const std::string env = "env " + testsupport::gameEnvironment(temp.path(), false);
    const auto plain = testsupport::run(env + " " MELORIX_BINARY " --headless --frames 3", false);
    ASSERT_EQ(plain.exitCode, 0) << plain.out;
    EXPECT_EQ(testsupport::summaryOf(plain.out)["scene"], 0);
    for (int scene = 2; scene <= 9; ++scene) {
        const auto level = testsupport::run(
            env + " " MELORIX_BINARY " --headless --frames 2 --scene " + std::to_string(scene),
            false);
        ASSERT_EQ(level.exitCode, 0) << level.out;
        const auto summary = testsupport::summaryOf(level.out);
        EXPECT_EQ(summary["scene"], scene);
        for (const char* field : {"state", "score", "step", "wallet", "bestScore"})
            EXPECT_TRUE(summary.contains(field)) << field;
    }
    const auto menu =
        testsupport::run(env + " " MELORIX_BINARY " --headless --frames 2 --scene 1", false);
    ASSERT_EQ(menu.exitCode, 0) << menu.out;
    const auto summary = testsupport::summaryOf(menu.out);
    EXPECT_EQ(summary["scene"], 1);
    EXPECT_EQ(summary["levelButtons"], 8);
}

TEST_F(LevelScene, LoadingAMissingSceneStaysInTheLevel) {
    build(2);
    engine_.loadScene(1);
    // The frames give the request time to be handled, so the checks below would see a level that
    // had been torn down.
    steps(engine_, 2);
    EXPECT_EQ(engine_.activeSceneIndex(), 2);
    EXPECT_NE(engine_.findObjectOfType<melorix::Gm_Maneger>(), nullptr);
}

}  // namespace
