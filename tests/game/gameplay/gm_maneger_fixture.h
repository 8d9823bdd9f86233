/*
 * Builds complete scenes in code, so that the level controller can be driven frame by frame
 * without assets. Set-up registers ten scenes and binds the engine and the fake SDKs as services;
 * the builders run when a scene is loaded and wire the controller's references. Tests then call
 * the controller or step frames, and read the outcome from the recorder, the animator's log, the
 * texts and the captured console. Whatever shapes a scene, such as the step scores or the extra
 * hook, must be set before that scene is started or loaded.
 */
#pragma once
// A level scene around the level controller, built directly: the ring (Main_Ring and its
// animator) under its parent (MainRing_Controler), the spawner, the background colour sets, the
// dialog layer with its animator and the lose dialog's continue button, the texts and toggles,
// the sound player over the headless recorder, the dispatcher, the recording ad SDK with an ads
// configuration, and Savings in a temp data folder. Scenes 0 and 1 carry a bare controller, as
// the start-up and menu scenes do.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/engine.h"
#include "engine/headless/audio_recorder.h"
#include "engine/preference_store.h"
#include "engine/ui.h"
#include "game/ads/ads_fixture.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/config/global_config.h"
#include "game/config/savings.h"
#include "game/config/savings_fixture.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/bg_controler.h"
#include "game/gameplay/gm_maneger.h"
#include "game/gameplay/main_ring.h"
#include "game/gameplay/main_ring_controler.h"
#include "game/util/dispatcher.h"
#include "platform/services.h"
#include "support/fake_ad_sdk.h"
#include "support/patience.h"

namespace gmtest {

using engine::Animator;
using engine::Engine;
using engine::Object;
using melorix::Gm_Maneger;
using melorix::Savings;
using Kind = testsupport::FakeAdSdk::Kind;

constexpr int kStartup = 0;
// The highest index that gets the bare scene; every index above it gets the full level.
constexpr int kMenu = 1;
constexpr int kRock = 2;   // catalogue id 3
constexpr int kMetal = 9;  // the last level

// The scene's nominal step scores; delta 0 makes them the thresholds.
struct Steps {
    // With these values a run enters step 2 on its 5th catch and step 3 on its 10th; after 24
    // catches it is still in step 5.
    int s2 = 5, s3 = 10, s4 = 15, s5 = 20, s6 = 25, delta = 0;
};

inline nlohmann::json gmAdsConfig() {
    nlohmann::json config = adstest::adsConfig();
    // The entries added here go on top of the shared ads configuration. The number ending the
    // banner keys is kRock's scene index.
    config["Placement_Name_InterstitialMinigame"] = "inter-mini";
    config["Placement_Name_Banner_2"] = "banner-rock";
    config["Banner_Size_2"] = "SMART";
    config["Banner_Position_2"] = 4;
    return config;
}

// References handed out by the helpers belong to the scene that is loaded at that moment. After
// another load they have to be fetched again.
class GmTest : public configtest::SavingsTest {
  protected:
    void SetUp() override {
        // Comes first because the Savings call further down needs the store that the base class
        // prepares.
        SavingsTest::SetUp();
        engine_ = std::make_unique<Engine>(7);
        engine_->audioBackend(recorder_);
        engine_->addStartupHook([](Engine& e) { melorix::Dispatcher::Initialize(e); });
        // Indices 0 to 9: two bare scenes and eight levels, with kMetal as the last.
        for (int index = 0; index <= 9; ++index) {
            engine_->registerScene(index, "scene " + std::to_string(index),
                                   [this, index](Engine& e) {
                                       if (index <= kMenu)
                                           buildBare(e);
                                       else
                                           buildLevel(e);
                                   });
        }
        // The services keep plain pointers to members of this fixture, so TearDown has to clear
        // them before the members go.
        platform::updateServices([this](platform::Services& bound) {
            bound.engine = engine_.get();
            bound.ads = &sdk_;
            bound.social = &social_;
        });
        answer(gmAdsConfig());
        // With the first login over, the start button starts the run at once; a test of the first
        // login raises the flag again.
        Savings::FirstLogin(false);
        melorix::KelvoLogger::ClearBuffer();
    }
    void TearDown() override {
        // Work still queued on the SDK thread is finished while the engine exists, since its
        // callbacks may reach into the scene.
        sdk_.drainSdkThread();
        // Destroyed while the services are still bound, so scene objects can still reach them as
        // they go. The pointers are cleared only afterwards.
        engine_.reset();
        platform::updateServices([](platform::Services& bound) {
            bound.engine = nullptr;
            bound.ads = nullptr;
            bound.social = nullptr;
        });
        SavingsTest::TearDown();
    }

    // Starts a scene and runs its first frame: the controller has started.
    Gm_Maneger& start(int sceneIndex) {
        engine_->start(sceneIndex);
        // Starting the scene is not enough: the controller does its own start in this first frame.
        engine_->step();
        return controller();
    }
    Gm_Maneger& controller() const {
        Gm_Maneger* gm = engine_->findObjectOfType<Gm_Maneger>();
        // A missing controller fails the test with a message instead of a null dereference.
        if (gm == nullptr)
            throw std::logic_error("the scene has no level controller");
        return *gm;
    }
    // A level scene past its start dialog, running, with the first step entered as the start
    // clip's startStep event does.
    Gm_Maneger& running(int sceneIndex = kRock) {
        Gm_Maneger& gm = start(sceneIndex);
        // SetUp ended the first login, so this press also opens the spawner.
        gm.start_Btn_Clicked();
        gm.start_step(1);
        engine_->step();
        return gm;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_->step();
    }
    // Runs frames until the condition holds; the SDK thread may take its time.
    template <class Condition>
    bool framesUntil(Condition done) {
        // The limit is wall-clock time, not a number of frames, because the SDK thread runs on its
        // own schedule.
        const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
        // The condition is tested before the deadline, so one that is already met returns true
        // without a frame being run. A false result means that the time ran out.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Drained before the step, so that what the SDK thread has handed over is there for
            // the frame that follows.
            sdk_.drainSdkThread();
            engine_->step();
        }
        return true;
    }
    // A key pressed in the next frame.
    void press(engine::Key key) {
        engine::FrameInput input;
        input.keysDown.push_back(key);
        engine_->input().inject(input);
    }
    // Points are added one at a time, as balls are caught, so every threshold is met in turn: 10
    // catches pass step 2 at 5 and reach step 3 at 10. A single call with 10 would be a different
    // case.
    void catches(Gm_Maneger& gm, int n) {
        for (int i = 0; i < n; ++i)
            gm.add_score(1);
    }

    // Needs a level scene. The bare scenes have no spawner, and the lookup is not checked here,
    // nor is it in the two helpers below.
    melorix::BallCreter& spawner() const {
        return *engine_->findObjectOfType<melorix::BallCreter>();
    }
    melorix::MainRing_Controler& rotation() const {
        return *engine_->findObjectOfType<melorix::MainRing_Controler>();
    }
    melorix::Main_Ring& ring() const { return *engine_->findObjectOfType<melorix::Main_Ring>(); }
    std::string text(const char* name) const {
        Object* o = engine_->find(name);
        // A missing object yields a marker text, so a comparison fails readably instead of
        // crashing. An object that exists must carry a Text.
        return o != nullptr ? o->get<engine::ui::Text>()->text : "<none>";
    }
    // Whether an element under the canvas is active.
    bool shown(const char* name) const {
        // The name has to exist under the canvas, since the result of findChild is used unchecked.
        return engine_->find("Canvas")->findChild(name)->activeSelf();
    }
    engine::ui::Image& image(const char* name) const {
        return *engine_->find(name)->get<engine::ui::Image>();
    }
    Object& continueButton() const {
        // The path mirrors the nesting made in buildLevel; renaming an object there breaks this
        // lookup.
        return *engine_->findPath("/Canvas/dialog_blur/LoseButtons/continue btn");
    }
    const std::vector<std::string>& dialogTriggers() const {
        // Read from the animator itself, which lets a test compare it with the controller's own
        // firedTriggers.
        return engine_->find("dialog_blur")->get<Animator>()->triggerLog();
    }
    // Clips the sound player started (or stopped) since the last clear.
    std::vector<std::string> heard(engine::headless::AudioAction action) const {
        std::vector<std::string> out;
        // Keeps the recorder's order and its repeats, so a clip started twice is listed twice.
        for (const auto& entry : recorder_->entries(action))
            out.push_back(entry.clip);
        return out;
    }
    bool contains(const std::vector<std::string>& list, const std::string& item) const {
        // Compares whole strings: "musics/Rock" does not match an entry "musics/Rock1".
        return std::find(list.begin(), list.end(), item) != list.end();
    }
    std::vector<std::string> errors() const {
        return configtest::loggerLines(console_, engine::Channel::Error);
    }
    // The controller's own error lines (the fixture plays no step clip, so the spawner may
    // report lanes it was never given).
    std::vector<std::string> ownErrors() const {
        std::vector<std::string> own;
        for (const std::string& line : errors()) {
            // Only the beginning of a line is compared, so a controller line that merely mentions
            // the spawner or the ring further on is kept.
            if (!line.starts_with("kelvo-script:  kelvo-script: BallCreter") &&
                !line.starts_with("kelvo-script:  kelvo-script: Main_Ring"))
                own.push_back(line);
        }
        return own;
    }

    // Copied into the controller at each level build, so a change after the start has no effect
    // until the next load. Scores of 100 and up keep a run of 61 catches in step 1.
    Steps steps_;
    // Runs at the end of each level build, with the controller wired (more scene data).
    std::function<void(Engine&, Gm_Maneger&)> extraScene_;
    // Shared with the engine, which plays into it while the tests read and clear it.
    std::shared_ptr<engine::headless::AudioRecorder> recorder_ =
        std::make_shared<engine::headless::AudioRecorder>();
    testsupport::FakeAdSdk sdk_;
    adstest::RecordingSocialSdk social_;
    // Declared after the recorder and the fake SDKs, so that it is destroyed before them even
    // where TearDown has not reset it.
    std::unique_ptr<Engine> engine_;
    engine::ConsoleCapture console_;

  private:
    static Object& textObject(Engine& e, Object& canvas, const char* name) {
        Object& o = e.create(name, &canvas);
        o.add<engine::ui::RectTransform>();
        o.add<engine::ui::Text>();
        return o;
    }
    static Object& imageObject(Engine& e, Object& parent, const char* name) {
        Object& o = e.create(name, &parent);
        o.add<engine::ui::RectTransform>();
        // Three different channel values at full alpha, so that a toggle which changed the colour
        // along with the alpha would be noticed.
        o.add<engine::ui::Image>().color = engine::Color{0.2f, 0.4f, 0.6f, 1.0f};
        return o;
    }
    static void addSounds(Engine& e) {
        Object& audio = e.create("AudioManeger");
        audio.add<melorix::AudioManeger>().sounds = melorix::standardSounds();
    }

    void buildBare(Engine& e) {
        addSounds(e);
        // None of the controller's references are wired here, so in these scenes it has to get by
        // without ring, spawner, dialog or texts.
        Object& gm = e.create("gm_maneger");
        gm.tag("gm_maneger");
        gm.add<Gm_Maneger>();
    }

    // The ring, the spawner and the dialog are made before the controller, because it is handed
    // references to them. Object names matter as much as the wiring: the helpers above look
    // elements up by name.
    void buildLevel(Engine& e) {
        addSounds(e);
        Object& ringParent = e.create("ring parent");
        ringParent.add<Animator>();
        auto& rotation = ringParent.add<melorix::MainRing_Controler>();
        Object& ringObject = e.create("ring", &ringParent);
        auto& mainRing = ringObject.add<melorix::Main_Ring>();
        ringObject.add<Animator>();
        Object& spawnerObject = e.create("spawner");
        auto& balls = spawnerObject.add<melorix::BallCreter>();
        balls.main_Ring = ringObject;
        balls.main_Ring_script = mainRing;
        // Gives each ball made from the template the plain "ball" tag, as opposed to the tag of a
        // missed ball.
        balls.ball_template = [](Object& ball) { ball.tag("ball"); };
        Object& bg = e.create("background");
        auto& colours = bg.add<melorix::Bg_Controler>();
        // All five sets get the same three colours, so none is left empty whichever one a step
        // uses.
        for (melorix::ColorSet* set : {&colours.color1, &colours.color2, &colours.color3,
                                       &colours.color4, &colours.color5}) {
            *set = melorix::makeColorSet(
                {engine::Color::white(), engine::Color::black(), engine::Color::white()});
        }

        Object& canvas = e.create("Canvas");
        canvas.add<engine::ui::Canvas>();
        Object& dialog = e.create("dialog_blur", &canvas);
        dialog.add<Animator>();
        Object& loseButtons = e.create("LoseButtons", &dialog);
        Object& continueBtn = imageObject(e, loseButtons, "continue btn");
        continueBtn.add<engine::ui::Button>();
        imageObject(e, canvas, "Img 1");
        Object& right = imageObject(e, canvas, "btn_R");
        Object& left = imageObject(e, canvas, "btn_L");

        Object& gmObject = e.create("gm_maneger");
        gmObject.tag("gm_maneger");
        auto& gm = gmObject.add<Gm_Maneger>();
        // Written after the component is added but before the first frame, in which the controller
        // starts and works out its thresholds from these scores.
        gm.num_for_step_2 = steps_.s2;
        gm.num_for_step_3 = steps_.s3;
        gm.num_for_step_4 = steps_.s4;
        gm.num_for_step_5 = steps_.s5;
        gm.num_for_step_6 = steps_.s6;
        gm.delta_number_for_random = steps_.delta;
        gm.mainRing = ringObject;
        gm.ball_creater = spawnerObject;
        gm.mainRing_Controler_script = rotation;
        gm.bg_Controler_script = colours;
        gm.dialog_blur = dialog;
        gm.btn_R = right;
        gm.btn_L = left;
        gm.score_txt = textObject(e, canvas, "score");
        gm.coins_txt = textObject(e, canvas, "coins");
        gm.bestScoreText = textObject(e, canvas, "best");
        gm.wallet_txt = textObject(e, canvas, "wallet");
        gm.lastBestScoreText = textObject(e, canvas, "last best");
        // Assigned to no field of the controller, so it can be reached only by its name.
        textObject(e, canvas, "StepText");
        // The three toggles are looked up in tests by these object names, not by the names of the
        // fields.
        gm.music_btn = imageObject(e, canvas, "music toggle");
        gm.sound_btn = imageObject(e, canvas, "sound toggle");
        gm.vibrator_btn = imageObject(e, canvas, "vibration toggle");
        // Runs last, so it can override anything set above, for example by switching on
        // thresholdsFollowStartScore before the controller starts.
        if (extraScene_)
            extraScene_(e, gm);
    }
};

}  // namespace gmtest
