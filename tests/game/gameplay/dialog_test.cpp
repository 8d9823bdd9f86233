// The dialog relay heard from its side: operations reached by animation events under their
// names, the sounds they name, the count-down text, the trigger sent to segments and the lane
// markers' flag, the win effects with their delayed vibration, the ring-hit effect's removal, and
// scene references left unset.

#include "game/gameplay/dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/clip_builder.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "game/audio/audio_manager.h"
#include "game/audio/vibration.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"
#include "game/gameplay/ball_path_maneger.h"
#include "game/gameplay/gm_maneger.h"
#include "platform/services.h"
#include "support/fake_android_bridge.h"

namespace {

using engine::Animator;
using engine::Channel;
using engine::ConsoleCapture;
using engine::Engine;
using engine::Object;
using engine::ParticleSystem;
using engine::headless::AudioAction;
using engine::headless::AudioRecorder;
using melorix::AudioManeger;
using melorix::BallPathManeger;
using melorix::Dialog;
using melorix::Gm_Maneger;
using melorix::RingVfx;
using melorix::Savings;
using melorix::VfxManeger;
using Strings = std::vector<std::string>;

// Tests turn seconds into engine steps with this, so kFramesPerSecond / 4 is 15 steps for a
// quarter second. The division is integral: kFramesPerSecond / 8 gives 7 steps, not 7.5.
constexpr int kFramesPerSecond = 60;
// Error lines are compared whole, so the repeated tag and its uneven spacing must match the logged
// text exactly; the class and method name follow it directly.
const std::string kError = "kelvo-script:  kelvo-script: ";

// GoogleTest builds a new fixture for each test, so the engine, the recorded sounds and the
// captured console start fresh. The helpers build small scenes in that engine, and the tests then
// read back what the relay did through the recorder, the console, the trigger logs and the
// bridge's call list.
class DialogTest : public configtest::SavingsTest {
  protected:
    // The recorder is attached before a test creates its first object, so sounds played during
    // scene creation are recorded too; tests that don't want those clear it.
    DialogTest() { engine_.audioBackend(recorder_); }
    // The services are shared by the process and may point at this fixture's bridge, which dies
    // after this method. The pointer and the vibration state are therefore dropped before the base
    // class tears down its own part.
    void TearDown() override {
        platform::updateServices([](platform::Services& s) { s.android = nullptr; });
        melorix::Vibration::Reset();
        configtest::SavingsTest::TearDown();
    }

    // The scene's sound player with every standard entry.
    void addSoundPlayer() {
        engine_.instantiate(
            [](Object& root) {
                root.name("AudioManeger");
                root.add<AudioManeger>().sounds = melorix::standardSounds();
            },
            {0.0f, 0.0f});
    }
    // The clips played so far, by resource path.
    Strings played() const {
        // Lists plays in the order they happened since the recorder was last cleared; other
        // recorded audio actions are left out.
        Strings out;
        for (const auto& entry : recorder_->entries(AudioAction::Play))
            out.push_back(entry.clip);
        return out;
    }
    // A dialog object with the relay, its references set by the builder as a scene sets them.
    Dialog& makeDialog(const std::function<void(Dialog&)>& wire = {}) {
        // The component is made inside the builder, so its address is carried out through this
        // pointer. The returned reference holds as long as the dialog object lives.
        Dialog* made = nullptr;
        engine_.instantiate(
            [&](Object& root) {
                root.name("dialog_blur");
                made = &root.add<Dialog>();
                if (wire)
                    wire(*made);
            },
            {0.0f, 0.0f});
        return *made;
    }
    // Each segment is a direct child with an animator of its own. Giving the ring an animator as
    // well lets a test show that the ring's own is passed over while those below it are triggered.
    Object& makeRing(bool ownAnimator, int segments) {
        Object& ring = engine_.create("main_ring");
        if (ownAnimator)
            ring.add<Animator>();
        for (int i = 0; i < segments; ++i)
            engine_.create("segment " + std::to_string(i), &ring).add<Animator>();
        return ring;
    }
    // The path display with one lane marker shown on it.
    BallPathManeger& makePaths() {
        Object& paths = engine_.create("paths");
        // The marker has to be the first child, because markerTriggers reads child 0.
        engine_.create("marker", &paths).add<Animator>();
        return paths.add<BallPathManeger>();
    }
    static const Strings& markerTriggers(const BallPathManeger& paths) {
        return paths.object().child(0).get<Animator>()->triggerLog();
    }
    // A level controller that is there to be called and read, but does not run a level of its
    // own: its object is inactive, so it never starts.
    Gm_Maneger& makeLevelController() {
        Object& gm = engine_.create("gm_maneger");
        gm.tag("gm_maneger");
        // Deactivated before the controller is added; in the other order the component would join
        // an active object and could start a level.
        gm.setActive(false);
        return gm.add<Gm_Maneger>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.step();
    }
    // The error lines of the relay and the win effects (the level controller has its own).
    Strings errors() const {
        // Filtering by class prefix keeps the comparison exact even when a relayed call makes the
        // level controller log errors of its own.
        Strings lines;
        for (std::string& line : configtest::loggerLines(console_, Channel::Error)) {
            if (line.starts_with(kError + "Dialog.") || line.starts_with(kError + "VfxManeger."))
                lines.push_back(std::move(line));
        }
        return lines;
    }

    // A phone whose vibrator records its calls; Init only when asked.
    void bindPhone(bool init) {
        // Both pointers lead to members of this fixture, so nothing is copied and TearDown has to
        // take the bridge away again.
        platform::updateServices([this](platform::Services& s) {
            s.device = &phone_;
            s.android = &bridge_;
        });
        if (init)
            melorix::Vibration::Init();
        // Calls made while binding and initialising are dropped, so a test can compare the list
        // with exactly the calls its own action caused.
        bridge_.calls.clear();
    }

    Engine engine_{7};
    // Shared with the engine's audio, so the test reads the same record that the engine writes to.
    std::shared_ptr<AudioRecorder> recorder_ = std::make_shared<AudioRecorder>();
    ConsoleCapture console_;
    engine::DeviceInfo phone_ = testsupport::phone();
    testsupport::RecordingAndroidBridge bridge_{29};
};

TEST_F(DialogTest, SoundEventsPlayTheirNamedSounds) {
    addSoundPlayer();
    Dialog& dialog = makeDialog();
    struct Case {
        const char* operation;
        const char* clip;
    };
    const Case cases[] = {
        {"playAnimDot_sound", "sounds/ball_to_ring_true"},
        {"playCrownCollision_sound", "sounds/crown_down"},
        {"playCrownRotate_sound", "sounds/crown_rotate"},
        {"newRecord_Sound", "sounds/new_record"},
        {"gain_sound", "sounds/score_gain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Cleared for each row, so the list compared below holds this row's clip alone and a
        // second or leftover sound would fail.
        recorder_->clear();
        // The result is 1 here and also in the test without a sound player, so it tells that the
        // relay took the message, not that a sound came out.
        EXPECT_EQ(dialog.object().sendMessage(c.operation), 1);
        EXPECT_EQ(played(), Strings{c.clip});
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, WithoutASoundPlayerTheSoundEventsStaySilent) {
    Dialog& dialog = makeDialog();
    for (const char* operation : {"playAnimDot_sound", "playCrownCollision_sound",
                                  "playCrownRotate_sound", "newRecord_Sound", "gain_sound"})
        EXPECT_EQ(dialog.object().sendMessage(operation), 1) << operation;
    EXPECT_TRUE(played().empty());
    // This reads the whole error channel instead of errors(), so a complaint from any component
    // would fail the test, not just one from the relay.
    EXPECT_TRUE(console_.texts(Channel::Error).empty());
}

TEST_F(DialogTest, EveryOperationIsOfferedUnderItsOwnName) {
    Dialog& dialog = makeDialog();
    // Clips name their operations by string, so these spellings are part of the contract with the
    // animation data. Renaming a method without keeping its offered name would break the events
    // that use it.
    for (const char* operation :
         {"reset_after_lose", "reset_After_Pause", "quit_After_Pause", "resumeGame", "nextLevel",
          "startStep", "runWinEfect", "setCountDownLableNumber", "viewd_Rings_and_Paths",
          "playAnimDot_sound", "playCrownCollision_sound", "playCrownRotate_sound",
          "newRecord_Sound", "gain_sound", "showAds", "resetAds"})
        EXPECT_TRUE(dialog.offers(operation)) << operation;
}

TEST_F(DialogTest, LevelControllerRelaysNeedTheControllerAndNameTheEventWithout) {
    struct Case {
        const char* operation;
        engine::EventArg arg;
    };
    const Case cases[] = {
        {"reset_after_lose", {}}, {"reset_After_Pause", {}}, {"quit_After_Pause", {}},
        {"resumeGame", {}},       {"nextLevel", {}},         {"startStep", 4},
    };
    Dialog& unwired = makeDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Each row starts with an empty console, so the comparison proves one line per event,
        // carrying that event's own operation name.
        console_.clear();
        unwired.object().sendMessage(c.operation, c.arg);
        EXPECT_EQ(errors(), Strings{kError + "Dialog." + c.operation + " no gm_Maneger_script"});
    }

    Gm_Maneger& gm = makeLevelController();
    // The unwired dialog is still in the scene, but messages go to the wired dialog's object, so
    // it adds no errors to the second half.
    Dialog& wired = makeDialog([&](Dialog& d) { d.gm_Maneger_script = gm; });
    console_.clear();
    for (const Case& c : cases)
        wired.object().sendMessage(c.operation, c.arg);
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, EachRelayReachesTheLevelController) {
    struct Case {
        const char* operation;
        engine::EventArg arg;
        std::function<void(Gm_Maneger&)> before;
        std::function<void(Engine&, const Gm_Maneger&)> check;
    };
    // Each of these values differs from what backAtStepOne expects (3 against 1, 42 and 20 against
    // 0), so a relay that did nothing would fail the check.
    const auto midRun = [](Gm_Maneger& gm) {
        gm.curent_step = 3;
        gm.score = 42;
        gm.coins = 20;
    };
    const auto backAtStepOne = [](Engine&, const Gm_Maneger& gm) {
        EXPECT_EQ(gm.curent_step, 1);
        EXPECT_EQ(gm.score, 0);
        EXPECT_EQ(gm.coins, 0);
    };
    const Case cases[] = {
        // Whatever step the clip names, the run starts at the first.
        {"startStep", 4, [](Gm_Maneger& gm) { gm.curent_step = 3; },
         [](Engine&, const Gm_Maneger& gm) { EXPECT_EQ(gm.curent_step, 1); }},
        {"reset_After_Pause", {}, midRun, backAtStepOne},
        {"quit_After_Pause", {}, midRun, backAtStepOne},
        {"reset_after_lose",
         {},
         midRun,
         [&](Engine& e, const Gm_Maneger& gm) {
             backAtStepOne(e, gm);
             EXPECT_EQ(Savings::Wallet(), 20);  // the run's coins were credited
         }},
        {"resumeGame",
         {},
         [](Gm_Maneger& gm) {
             // Both effects of resuming are undone first: time stands still and the run is off.
             // The check then sees the relay restore each of them.
             gm.engine().timeScale(0.0f);
             gm.gm_runing = false;
         },
         [](Engine& e, const Gm_Maneger& gm) {
             EXPECT_EQ(e.timeScale(), 1.0f);
             EXPECT_TRUE(gm.gm_runing);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The wallet outlives the row's controller. Starting from 0 makes the 20 expected after
        // reset_after_lose exactly the 20 coins of that run, not a sum with what earlier rows
        // credited.
        Savings::Wallet(0);
        Gm_Maneger& gm = makeLevelController();
        Dialog& dialog = makeDialog([&](Dialog& d) { d.gm_Maneger_script = gm; });
        c.before(gm);
        EXPECT_EQ(dialog.object().sendMessage(c.operation, c.arg), 1);
        c.check(engine_, gm);
        // Destruction is given one frame to take effect, so the next row builds its controller
        // without an older one bearing the same tag beside it.
        gm.object().destroy();
        dialog.object().destroy();
        frames(1);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, NextLevelMovesTheControllerToTheFollowingLevel) {
    Gm_Maneger& gm = makeLevelController();
    gm.sceneIndex = 2;
    Dialog& dialog = makeDialog([&](Dialog& d) { d.gm_Maneger_script = gm; });
    dialog.object().sendMessage("nextLevel");
    // The controller stands at scene 2, so the level expected next is the one configured for scene
    // 3. Its ID is looked up in the same configuration, which keeps the test independent of the
    // actual ID values.
    const melorix::SceneConfiguration* next =
        melorix::GlobalConfig::SceneConfig()->GetLevelByScene(3);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(melorix::GlobalConfig::CurrentSceneID(), next->ID);
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, ControllerGoneLaterReadsAsUnset) {
    Gm_Maneger& gm = makeLevelController();
    Dialog& dialog = makeDialog([&](Dialog& d) { d.gm_Maneger_script = gm; });
    // After the frame below, the dialog's reference reads as empty. A destroyed controller then
    // takes the same path as one that was never set: one error line and no call into a dead
    // object.
    gm.object().destroy();
    frames(1);
    dialog.resumeGame();
    EXPECT_EQ(errors(), Strings{kError + "Dialog.resumeGame no gm_Maneger_script"});
}

TEST_F(DialogTest, TheCountDownLabelShowsTheNumberInDecimal) {
    Object& label = engine_.create("countDown");
    auto& text = label.add<engine::ui::Text>();
    text.text = "go";
    Dialog& dialog = makeDialog([&](Dialog& d) { d.countDownLable = label; });
    // Zero gets no special text, the minus sign is kept, and 2147483647, the largest 32-bit signed
    // value, is written in full. The label starts as "go", so the first pass also shows that old
    // text is replaced.
    for (int number : {3, 0, -1, 2147483647}) {
        dialog.object().sendMessage("setCountDownLableNumber", number);
        EXPECT_EQ(text.text, std::to_string(number));
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, ACountDownLabelUnsetOrWithoutTextIsOneErrorLine) {
    // The two failures read differently: an unset reference is reported by the field name
    // countDownLable, while an object lacking a text component is reported by its own name,
    // countDown.
    Dialog& unset = makeDialog();
    unset.setCountDownLableNumber(3);
    EXPECT_EQ(errors(), Strings{kError + "Dialog.setCountDownLableNumber no countDownLable"});

    console_.clear();
    Object& bare = engine_.create("countDown");
    Dialog& textless = makeDialog([&](Dialog& d) { d.countDownLable = bare; });
    textless.setCountDownLableNumber(3);
    EXPECT_EQ(errors(), Strings{kError + "Dialog.setCountDownLableNumber no text on countDown"});
}

TEST_F(DialogTest, ViewerOneShowsEveryOtherValueHides) {
    struct Case {
        std::int32_t viewer;
        const char* trigger;
        bool canViwed;
    };
    // The argument is compared with 1 and not treated as true or false: 2 and -1 are nonzero, yet
    // they hide just as 0 does.
    const Case cases[] = {
        {1, "view", true}, {0, "hiden", false}, {2, "hiden", false}, {-1, "hiden", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewer);
        Object& ring = makeRing(true, 3);
        // Segments laid out later or waiting inactive take the trigger too, as do animators
        // further down.
        ring.child(1).setActive(false);
        // This animator sits two levels below the ring, so it is reached only if the search goes
        // past the direct children.
        Animator& nested = engine_.create("arc", &ring.child(2)).add<Animator>();
        BallPathManeger& paths = makePaths();
        // The flag starts at the opposite of the expected value, so the check fails unless the
        // relay really writes it.
        paths.canViwed = !c.canViwed;
        Dialog& dialog = makeDialog([&](Dialog& d) {
            d.main_ring = ring;
            d.BallPathManeger_script = paths;
        });
        dialog.object().sendMessage("viewd_Rings_and_Paths", c.viewer);

        EXPECT_TRUE(ring.get<Animator>()->triggerLog().empty());  // the ring's own: none
        // The whole log is compared, so each segment must get the trigger exactly once; a repeated
        // trigger would fail as well as a missing one.
        for (std::size_t i = 0; i < ring.childCount(); ++i)
            EXPECT_EQ(ring.child(i).get<Animator>()->triggerLog(), Strings{c.trigger}) << i;
        EXPECT_EQ(nested.triggerLog(), Strings{c.trigger});
        EXPECT_EQ(paths.canViwed, c.canViwed);
        EXPECT_EQ(markerTriggers(paths), Strings{c.trigger});  // allowed first, then shown
        // Each row builds its own ring, paths and dialog, and removes them so that trigger logs
        // never carry over to the next viewer value.
        ring.destroy();
        paths.object().destroy();
        dialog.object().destroy();
        frames(1);
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, ARingWithNoAnimatorBelowItsOwnGetsNoTrigger) {
    Object& ring = makeRing(true, 0);
    // The ring has a child but no animator below itself. An empty search result is no error, and
    // the path display is still updated afterwards.
    engine_.create("plain segment", &ring);
    BallPathManeger& paths = makePaths();
    Dialog& dialog = makeDialog([&](Dialog& d) {
        d.main_ring = ring;
        d.BallPathManeger_script = paths;
    });
    dialog.viewd_Rings_and_Paths(1);
    EXPECT_TRUE(ring.get<Animator>()->triggerLog().empty());
    EXPECT_TRUE(paths.canViwed);
    EXPECT_TRUE(errors().empty());
}

TEST_F(DialogTest, AMissingRingOrPathDisplaySkipsOnlyItsOwnPart) {
    Object& ring = makeRing(true, 2);
    // The ring and the path display are handled independently: whichever reference is missing
    // costs one error line naming that field, and the other part still gets its trigger.
    Dialog& noPaths = makeDialog([&](Dialog& d) { d.main_ring = ring; });
    noPaths.viewd_Rings_and_Paths(1);
    EXPECT_EQ(ring.child(0).get<Animator>()->triggerLog(), Strings{"view"});
    EXPECT_EQ(errors(), Strings{kError + "Dialog.viewd_Rings_and_Paths no BallPathManeger_script"});

    console_.clear();
    BallPathManeger& paths = makePaths();
    Dialog& noRing = makeDialog([&](Dialog& d) { d.BallPathManeger_script = paths; });
    noRing.viewd_Rings_and_Paths(1);
    EXPECT_TRUE(paths.canViwed);
    EXPECT_EQ(markerTriggers(paths), Strings{"view"});
    EXPECT_EQ(errors(), Strings{kError + "Dialog.viewd_Rings_and_Paths no main_ring"});
}

TEST_F(DialogTest, AClipEventReachesTheRelayWithItsArgument) {
    // The dialog animator plays on unscaled time: its clips run while the game is paused.
    Object& label = engine_.create("countDown");
    auto& text = label.add<engine::ui::Text>();
    engine_.instantiate(
        [&](Object& root) {
            root.name("dialog_blur");
            // The clip carries two events, at its very start and halfway through its 0.5 seconds,
            // each with its own number. The label's text therefore tells which of them has been
            // delivered.
            Animator& animator = root.add<Animator>(engine::controller().state(
                "count", engine::clip("count down", 0.5f)
                             .event(0.0f, "setCountDownLableNumber", 3)
                             .event(0.25f, "setCountDownLableNumber", 2)));
            animator.updateMode = Animator::UpdateMode::Unscaled;
            root.add<Dialog>().countDownLable = label;
        },
        {0.0f, 0.0f});
    // With the time scale at 0, an animator on game time would stand still; the unscaled mode set
    // above is what lets the events below arrive.
    engine_.timeScale(0.0f);
    frames(1);
    EXPECT_EQ(text.text, "3");
    // These 15 steps add a quarter second to the first frame, enough to pass the event at 0.25 but
    // not to reach the clip's end.
    frames(kFramesPerSecond / 4);
    EXPECT_EQ(text.text, "2");
    // The text would show that an event found no component to take it; its absence confirms that
    // both were matched by name.
    EXPECT_FALSE(console_.contains("no component offers"));
}

// --- win effects -----------------------------------------------------------------------------

class WinEffectsTest : public DialogTest {
  protected:
    // Left and right bursts, each with a child burst; the effects wired to them.
    VfxManeger& makeEffects(Gm_Maneger* gm) {
        // The three bursts are kept as members so that tests can watch them directly. Passing a
        // null controller leaves that reference unset, which suits tests that look only at
        // creation.
        left_ = &engine_.create("win_vfx_L").add<ParticleSystem>();
        right_ = &engine_.create("win_vfx_R").add<ParticleSystem>();
        leftChild_ = &engine_.create("sparks", &left_->object()).add<ParticleSystem>();
        for (ParticleSystem* ps : {left_, right_, leftChild_})
            ps->play(false);  // already bursting when the scene is made
        VfxManeger* made = nullptr;
        engine_.instantiate(
            [&](Object& root) {
                root.name("vfx");
                made = &root.add<VfxManeger>();
                // The references are set inside the builder because creation looks up the particle
                // systems through them; set after instantiate returned, they would come too late
                // and be reported as missing.
                made->win_vfx_L = left_->object();
                made->win_vfx_R = right_->object();
                if (gm != nullptr)
                    made->gm_Maneger_script = *gm;
            },
            {0.0f, 0.0f});
        return *made;
    }
    // The child burst counts too, so a stop that reached just the two top systems would not pass.
    bool anyPlaying() const {
        return left_->isPlaying() || right_->isPlaying() || leftChild_->isPlaying();
    }

    ParticleSystem* left_ = nullptr;
    ParticleSystem* right_ = nullptr;
    ParticleSystem* leftChild_ = nullptr;
};

TEST_F(WinEffectsTest, CreationFindsAndStopsBothBursts) {
    VfxManeger& vfx = makeEffects(nullptr);
    EXPECT_EQ(vfx.win_vfx_L_ps.get(), left_);
    EXPECT_EQ(vfx.win_vfx_R_ps.get(), right_);
    EXPECT_FALSE(anyPlaying());
    EXPECT_TRUE(errors().empty());
}

TEST_F(WinEffectsTest, TheWinEffectBurstsSoundsAndVibratesAFifthOfASecondLater) {
    addSoundPlayer();
    bindPhone(true);
    Gm_Maneger& gm = makeLevelController();
    VfxManeger& vfx = makeEffects(&gm);
    Dialog& dialog = makeDialog([&](Dialog& d) { d.vfxManeger_script = vfx; });
    // Clears away anything played while the scene was being built, leaving the effect's own sound
    // as the single expected entry.
    recorder_->clear();

    dialog.object().sendMessage("runWinEfect");
    EXPECT_TRUE(left_->isPlaying());
    EXPECT_TRUE(right_->isPlaying());
    EXPECT_TRUE(leftChild_->isPlaying());
    EXPECT_EQ(played(), Strings{"sounds/win_vfx"});
    // The bursts and the sound come within the call itself, while the vibration is merely
    // scheduled.
    EXPECT_TRUE(bridge_.calls.empty());

    // Game time stops while paused: the vibration waits for it.
    engine_.timeScale(0.0f);
    frames(kFramesPerSecond);
    EXPECT_TRUE(bridge_.calls.empty());
    engine_.timeScale(1.0f);
    // Six steps make 0.1 seconds of game time, half of the delay, so the phone must still be
    // quiet.
    frames(kFramesPerSecond / 10);
    EXPECT_TRUE(bridge_.calls.empty());
    // Seven more steps make 13 in all, about 0.217 seconds. The delay is 12 steps; the extra one
    // keeps the check from depending on rounding right at the boundary.
    frames(kFramesPerSecond / 10 + 1);
    // The last argument, -1, is Android's value for a waveform that does not repeat.
    EXPECT_EQ(bridge_.calls, (Strings{"VibrationEffect.createWaveform([50L,50L,50L], -1)",
                                      "vibrator.vibrate(effect)"}));
    frames(kFramesPerSecond);
    EXPECT_EQ(bridge_.calls.size(), 2u);  // once only
    EXPECT_TRUE(errors().empty());
}

TEST_F(WinEffectsTest, WithVibrationOffTheEffectStillBurstsAndSounds) {
    addSoundPlayer();
    bindPhone(true);
    Gm_Maneger& gm = makeLevelController();
    // The switch is tried by both ways in: the delayed vibration of plyWinVfx, given a full second
    // to arrive, and a direct call of PlayVibrate. Turned off, it is a normal state and logs
    // nothing.
    gm.canVibrate = false;
    VfxManeger& vfx = makeEffects(&gm);
    recorder_->clear();
    vfx.plyWinVfx();
    EXPECT_TRUE(left_->isPlaying());
    EXPECT_TRUE(right_->isPlaying());
    EXPECT_EQ(played(), Strings{"sounds/win_vfx"});
    frames(kFramesPerSecond);
    vfx.PlayVibrate();
    EXPECT_TRUE(bridge_.calls.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(WinEffectsTest, AFailingVibrationEndsInOneErrorLine) {
    bindPhone(false);  // a phone before Init has no vibrator: the call throws
    Gm_Maneger& gm = makeLevelController();
    VfxManeger& vfx = makeEffects(&gm);
    // The exception is caught inside PlayVibrate, since the test would otherwise end here. It
    // becomes a log line whose tail is the exception's own text, so only the prefix is compared.
    vfx.PlayVibrate();
    const Strings lines = errors();
    // Stops the test when the count is wrong, because the next line reads the first element.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with(kError + "VfxManeger.PlayVibrate ")) << lines[0];
}

TEST_F(WinEffectsTest, TheVibrationDiesWithTheEffects) {
    bindPhone(true);
    Gm_Maneger& gm = makeLevelController();
    VfxManeger& vfx = makeEffects(&gm);
    vfx.plyWinVfx();
    // The effects go before a frame has passed, so the vibration is still waiting. The full second
    // below is well beyond its 0.2 second delay and shows that it was dropped.
    vfx.object().destroy();
    frames(kFramesPerSecond);
    EXPECT_TRUE(bridge_.calls.empty());
}

TEST_F(WinEffectsTest, UnsetReferencesAreOneErrorLineEach) {
    Dialog& dialog = makeDialog();
    dialog.runWinEfect();
    EXPECT_EQ(errors(), Strings{kError + "Dialog.runWinEfect no vfxManeger_script"});

    console_.clear();
    VfxManeger* vfx = nullptr;
    // Nothing is wired, so creation itself logs two lines, left before right; the comparison
    // depends on that order.
    engine_.instantiate([&](Object& root) { vfx = &root.add<VfxManeger>(); }, {0.0f, 0.0f});
    EXPECT_EQ(errors(), (Strings{kError + "VfxManeger.onCreate no win_vfx_L",
                                 kError + "VfxManeger.onCreate no win_vfx_R"}));
    console_.clear();
    vfx->plyWinVfx();
    // Half a second lets the delayed vibration come due. Its error line shows that missing bursts
    // don't stop plyWinVfx from scheduling it.
    frames(kFramesPerSecond / 2);
    EXPECT_EQ(errors(), (Strings{kError + "VfxManeger.plyWinVfx no win_vfx_L_ps",
                                 kError + "VfxManeger.plyWinVfx no win_vfx_R_ps",
                                 kError + "VfxManeger.PlayVibrate no gm_Maneger_script"}));
}

TEST_F(WinEffectsTest, ABurstObjectWithoutParticlesIsNamed) {
    // The left reference is set but its object has no particle system. The error therefore names
    // the object, and the right side, which is complete, adds no line.
    Object& empty = engine_.create("win_vfx_L");
    Object& right = engine_.create("win_vfx_R");
    right.add<ParticleSystem>();
    engine_.instantiate(
        [&](Object& root) {
            auto& vfx = root.add<VfxManeger>();
            vfx.win_vfx_L = empty;
            vfx.win_vfx_R = right;
        },
        {0.0f, 0.0f});
    EXPECT_EQ(errors(), Strings{kError + "VfxManeger.onCreate no particle system on win_vfx_L"});
}

// --- ring-hit effect -------------------------------------------------------------------------

TEST_F(DialogTest, TheRingHitEffectRemovesItselfWhenItsAnimationSaysSo) {
    Object& effect = engine_.instantiate(
        [](Object& root) {
            root.name("ring_vfx");
            root.add<Animator>(engine::controller().state(
                "flash", engine::clip("flash", 0.25f).event(0.25f, "Destroy")));
            root.add<RingVfx>();
        },
        {0.0f, 0.0f});
    // A Ref reads as empty once its object is destroyed, so it can be tested after the effect is
    // gone, when the plain reference could no longer be used.
    const engine::Ref<Object> ref = effect;
    // Seven steps are about 0.117 seconds, short of the event at 0.25. The 15 that follow bring
    // the total to 22, about 0.367 seconds, so the event and the removal it asks for are both
    // past.
    frames(kFramesPerSecond / 8);
    EXPECT_TRUE(ref);
    frames(kFramesPerSecond / 4);
    EXPECT_FALSE(ref);
}

}  // namespace
