#include "scenes/level_dialogs.h"

#include <string>

#include "engine/clip_builder.h"
#include "game/gameplay/gm_maneger.h"
#include "game/services/share_on_social_media.h"
#include "game/services/ui_controller.h"
#include "scenes/kit/contrast.h"
#include "scenes/kit/elements.h"
#include "scenes/kit/toggle_label.h"
#include "scenes/kit/world.h"
#include "scenes/level.h"
#include "scenes/level_settings.h"

namespace melorix::scenes {
namespace {

using engine::clip;
using engine::ClipBuilder;
using engine::Color;
using engine::Ease;
using engine::Object;
using engine::Span;
using engine::Vec2;
namespace ui = engine::ui;
namespace names = level_buttons;

constexpr float kBackdropAlpha = 0.72f;
constexpr float kShowSeconds = 0.35f;
constexpr float kHideSeconds = 0.25f;
constexpr float kScorePulseSeconds = 0.22f;
constexpr float kScorePulseEvery = 0.36f;  // a pulse starts at most this often: under 3 a second
constexpr Vec2 kPanelPlace{0.0f, 60.0f};
constexpr Vec2 kSlide{0.0f, -420.0f};
constexpr Color kText{0.95f, 0.96f, 1.0f, 1.0f};
constexpr Color kQuiet{0.72f, 0.76f, 0.88f, 1.0f};
constexpr Color kCrownGold{1.0f, 0.82f, 0.25f, 1.0f};
constexpr Color kPanel{0.10f, 0.11f, 0.20f, 1.0f};  // opaque: a panel over another hides it
// The secondary buttons: light enough to stand out on the panel, dark enough for white labels.
constexpr Color kPlain{0.38f, 0.43f, 0.62f, 1.0f};
// The backdrop while the pause countdown runs: the ring shows through, the numbers stand out.
constexpr float kCountDownBackdrop = 0.5f;
// The game-over dialogs' results row, over their panels under the title; it slides with them.
constexpr Vec2 kResultsPlace = kPanelPlace + Vec2{0.0f, 250.0f};

// A dialog's slide in: the backdrop dims, the panel comes up from below and settles.
// The lose dialog stays active while hidden, parked below the screen: the level controller
// looks its continue button up by path before the dialog shows, and a path finds active
// objects only. The other panels are inactive while hidden.
constexpr const char* kParkedPanel = "LoseButtons";
constexpr Vec2 kParked{0.0f, -2400.0f};

bool parks(const std::string& panel) {
    return panel == kParkedPanel;
}

// The dialogs' timing: the game's, or shortened for a player who asked for less motion. Every
// moment of a dialog's clip is at(t) of the game's; the countdown's seconds are not.
struct Slides {
    float pace = 1.0f;
    float at(float seconds) const { return seconds * pace; }
    float show() const { return at(kShowSeconds); }
    float hide() const { return at(kHideSeconds); }
};

ClipBuilder showClip(const Slides& s, const std::string& name, const std::string& panel,
                     float length) {
    ClipBuilder c = clip(name, length);
    if (!parks(panel))
        c.active(panel, 0.0f, true);
    return c.ease(Ease::Out)
        .fade("", 0.0f, kBackdropAlpha, Span{0.0f, s.show()})
        .ease(Ease::OutCubic)
        .move(panel, kPanelPlace + kSlide, kPanelPlace, Span{0.0f, s.show()});
}
ClipBuilder hideClip(const Slides& s, const std::string& name, const std::string& panel,
                     float length) {
    // A parked panel slides out a frame sooner and then jumps to its parking place.
    const float slide = parks(panel) ? s.hide() - s.at(0.02f) : s.hide();
    ClipBuilder c = clip(name, length)
                        .ease(Ease::In)
                        .fade("", kBackdropAlpha, 0.0f, Span{0.0f, s.hide()})
                        .move(panel, kPanelPlace, kPanelPlace + kSlide, Span{0.0f, slide});
    if (parks(panel))
        return c.move(panel, kPanelPlace + kSlide, kParked, Span{slide, s.hide()});
    return c.active(panel, s.hide(), false);
}

// A game-over dialog's show clip: the shared results come with it; the ring hides once the
// player has seen the miss; the best-record variant drops the crown with its sounds.
ClipBuilder gameOverShow(const Slides& s, const std::string& trigger, const std::string& panel,
                         bool record, bool winEffect) {
    auto c = showClip(s, trigger, panel, s.at(record ? 1.4f : 0.8f))
                 .move("Results", kResultsPlace + kSlide, kResultsPlace, Span{0.0f, s.show()})
                 .active("Results", 0.0f, true)
                 .event(s.at(0.5f), "viewd_Rings_and_Paths", 0)
                 .event(s.at(0.45f), "gain_sound");
    if (winEffect)
        c.event(s.at(0.3f), "runWinEfect");
    if (record) {
        c.active("Results/Crown", 0.0f, false)
            .active("Results/Crown", s.at(0.5f), true)
            .event(s.at(0.5f), "playCrownRotate_sound")
            .ease(Ease::In)
            .move("Results/Crown", {0.0f, 260.0f}, {0.0f, 0.0f}, Span{s.at(0.5f), s.at(0.9f)})
            .rotate("Results/Crown", 0.0f, 720.0f, Span{s.at(0.5f), s.at(0.9f)})
            .event(s.at(0.9f), "playCrownCollision_sound")
            .ease(Ease::OutCubic)
            .scale("Results/Crown", 1.5f, 1.0f, Span{s.at(0.9f), s.at(1.2f)})
            .event(s.at(1.0f), "newRecord_Sound");
    } else {
        c.active("Results/Crown", 0.0f, false);
    }
    return c;
}
ClipBuilder gameOverHide(const Slides& s, const std::string& trigger, const std::string& panel) {
    return hideClip(s, trigger, panel, s.hide())
        .move("Results", kResultsPlace, kResultsPlace + kSlide, Span{0.0f, s.hide()})
        .active("Results", s.hide(), false)
        .event(s.hide(), "viewd_Rings_and_Paths", 1);
}

// One layer per dialog: Off, then a state per trigger, each entered from any state.
struct LayerState {
    std::string trigger;
    std::shared_ptr<const engine::AnimationClip> clip;
};
// No state added here moves on by itself: a layer stays in the state of its last trigger until
// another one arrives. The trigger doubles as the state's name, so it must be unique within its
// layer.
void addLayer(engine::ControllerBuilder& c, const std::string& name,
              std::initializer_list<LayerState> states) {
    c.layer(name).state("Off");
    for (const LayerState& s : states)
        c.state(s.trigger, s.clip).onAny(s.trigger, s.trigger);
}

// A large white 3, 2, 1 (one a second, each popping in) from `from` on over a lighter
// backdrop, which clears as the run resumes.
ClipBuilder countDownThenResume(ClipBuilder c, float from) {
    const float end = from + 3.0f;
    c.ease(Ease::Out)
        .fade("", kCountDownBackdrop, 0.0f, Span{end - 0.2f, end})
        .active("CountDown", 0.0f, false)
        .active("CountDown", from, true)
        .active("CountDown", end, false);
    for (int i = 0; i < 3; ++i) {
        const float at = from + static_cast<float>(i);
        // Each number pops in, then holds still and solid until the next one (the tracks
        // would otherwise tween on towards the next number's start).
        c.event(at, "setCountDownLableNumber", 3 - i)
            .ease(Ease::Out)
            .scale("CountDown", 1.5f, 1.0f, Span{at, at + 0.3f})
            .scale("CountDown", 1.0f, 1.0f, Span{at + 0.3f, at + 0.99f})
            .fade("CountDown", 0.4f, 1.0f, Span{at, at + 0.15f})
            .fade("CountDown", 1.0f, 1.0f, Span{at + 0.15f, at + 0.99f});
    }
    return c.event(end, "resumeGame");
}

// The pause dialog's closing: the panel leaves, the ring comes back under a lighter backdrop,
// the countdown, then the run resumes.
ClipBuilder pauseClosing(const Slides& s) {
    ClipBuilder c = clip("hiden pause", s.hide() + 3.0f);
    c.ease(Ease::In)
        .fade("", kBackdropAlpha, kCountDownBackdrop, Span{0.0f, s.hide()})
        .move("PausePanel", kPanelPlace, kPanelPlace + kSlide, Span{0.0f, s.hide()})
        .active("PausePanel", s.hide(), false)
        .event(s.hide(), "viewd_Rings_and_Paths", 1);
    return countDownThenResume(std::move(c), s.hide());
}

// A continued run: the lose dialog's own closing hides it and brings the ring back; the same
// countdown follows once it is gone, its backdrop lightening as the dialog's goes.
ClipBuilder continueCountDown(const Slides& s) {
    ClipBuilder c = clip(kResumeCountDown, s.hide() + 3.0f);
    c.ease(Ease::In).fade("", kBackdropAlpha, kCountDownBackdrop, Span{0.0f, s.hide()});
    return countDownThenResume(std::move(c), s.hide());
}

ui::Button& toggle(ui::Button& button, std::string name) {
    button.object().add<kit::ToggleLabel>().name = std::move(name);
    return button;
}

ui::Button& dialogButton(Object& parent, std::string_view name, std::string label, Vec2 size,
                         Color color) {
    return kit::button(parent, std::string(name), std::move(label), kit::sized(size),
                       {.color = color, .label = {.size = 50.0f, .color = kit::inkOn(color)}});
}

Object& dialogPanel(Object& layer, const std::string& name, const std::string& title, Vec2 size) {
    const kit::Panel p = kit::panel(layer, name, kit::centred(kPanelPlace + kSlide, size),
                                    {.color = kPanel,
                                     .title = title,
                                     .titleStyle = {.size = 72.0f, .color = kText},
                                     .titleHeight = 150.0f});
    p.object.setActive(false);
    return p.object;
}

// The caller adds buttons to the returned group's object and the column places them. The height
// must hold the buttons plus 26 between them: the four settings buttons need 4 * 130 + 3 * 26 =
// 598 of 600.
ui::LayoutGroup& buttonColumn(Object& panel, float y, float height) {
    return kit::column(panel, "Buttons", kit::centred({0.0f, y}, {700.0f, height}),
                       {.spacing = 26.0f});
}

// The arguments are fixed at build time, so every click calls the method with the same ones.
template <class Method, class... Args>
void bind(ui::Button& button, Gm_Maneger& gm, Method method, Args... args) {
    ui::bindClick(button, engine::Ref<Gm_Maneger>(gm), method, args...);
}

// The settings button in a dialog's upper right corner, in its title row.
void settingsButton(Object& panel, std::string_view name, Vec2 panelSize, Gm_Maneger& gm) {
    constexpr float kSide = 110.0f;
    const Vec2 corner{0.5f * panelSize.x - 20.0f - 0.5f * kSide,
                      0.5f * panelSize.y - 20.0f - 0.5f * kSide};
    // The secondary buttons' face, which stands out on the panel; its ink reads on it.
    bind(kit::button(panel, std::string(name), "\u2699", kit::centred(corner, {kSide, kSide}),
                     {.color = kPlain, .label = {.size = 56.0f, .color = kit::inkOn(kPlain)}}),
         gm, &Gm_Maneger::settingBtnClick);
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> dialogController(float pace) {
    const Slides s{pace};
    engine::ControllerBuilder c = engine::controller();
    addLayer(c, "start",
             {{"view start",
               showClip(s, "view start", "StartPanel", s.at(0.6f)).event(0.0f, "startStep", 1)},
              {"hiden start", hideClip(s, "hiden start", "StartPanel", s.hide())
                                  .event(0.0f, "viewd_Rings_and_Paths", 1)}});
    addLayer(c, "guide",
             {{"view guide", showClip(s, "view guide", "GuidePanel", s.show())},
              {"hiden guide", hideClip(s, "hiden guide", "GuidePanel", s.hide())}});
    addLayer(c, "settings",
             {{"click setting btn", showClip(s, "click setting btn", "SettingsPanel", s.show())},
              {"back click setting btn",
               hideClip(s, "back click setting btn", "SettingsPanel", s.hide())}});
    addLayer(
        c, "pause",
        {{"view pause", showClip(s, "view pause", "PausePanel", s.show())
                            .event(0.0f, "viewd_Rings_and_Paths", 0)},
         {"hiden pause", pauseClosing(s)},
         {kResumeCountDown, continueCountDown(s)},
         {"hiden pause and restart", hideClip(s, "hiden pause and restart", "PausePanel", s.hide())
                                         .event(s.hide(), "viewd_Rings_and_Paths", 1)},
         {"hiden pause and quit", hideClip(s, "hiden pause and quit", "PausePanel", s.hide())}});
    for (const auto& [base, panel, winEffect] :
         {std::tuple{"lose", "LoseButtons", false}, std::tuple{"win", "WinPanel", true},
          std::tuple{"next", "NextPanel", true}}) {
        const std::string view = std::string("view ") + base;
        const std::string hide = std::string("hiden ") + base;
        const std::string record = " best record";
        c.layer(base).state("Off");
        for (const auto& [trigger, clipOf] :
             {std::pair{view, gameOverShow(s, view, panel, false, winEffect)},
              std::pair{view + record, gameOverShow(s, view + record, panel, true, winEffect)},
              std::pair{hide, gameOverHide(s, hide, panel)},
              std::pair{hide + record, gameOverHide(s, hide + record, panel)}}) {
            c.state(trigger, clipOf).onAny(trigger, trigger);
        }
        if (std::string_view(base) == "next") {
            c.state(kLeaveForNextLevel,
                    hideClip(s, kLeaveForNextLevel, panel, s.hide() + s.at(0.05f))
                        .active("Results", s.hide(), false)
                        .event(s.hide() + s.at(0.05f), "nextLevel"))
                .onAny(kLeaveForNextLevel, kLeaveForNextLevel);
        }
    }
    // The score pulse grows the score and settles it, then holds still until the next pulse may
    // start, so that it pulses at most three times a second however fast the catches come: a
    // catch during a pulse is kept (one, however many come) and pulses when the hold ends.
    c.layer("score")
        .state("Still")
        .state("add score",
               clip("add score", kScorePulseEvery)
                   .ease(Ease::Out)
                   .scale("ScoreGroup/score_txt", 1.3f, 1.0f, Span{0.0f, kScorePulseSeconds}))
        .then("Still")
        .on("add score", "Still", "add score");
    return c;
}

DialogLayer buildDialogLayer(Object& canvas, Gm_Maneger& gm, const LevelSettings& row,
                             UIController& leaderboard, float dialogPace) {
    Object& layer =
        kit::image(canvas, "dialog_blur", "", kit::fill(), {0.02f, 0.02f, 0.07f, 0.0f}).object();
    engine::Animator& animator =
        kit::animator(layer, dialogController(dialogPace), engine::Animator::UpdateMode::Unscaled);
    const Color accent = row.accent;
    const Color plain = kPlain;
    const Vec2 wide{620.0f, 130.0f};

    // The run's score sits on the layer, over the dim backdrop, so it stays readable behind
    // every dialog; "add score" pulses it.
    Object& scoreGroup =
        kit::element(layer, "ScoreGroup", kit::fromCorner({540, 1730}, {600, 200}));
    ui::Text& score = kit::text(scoreGroup, "score_txt", "0", kit::fill(), {.size = 150.0f});

    // Start.
    Object& start = dialogPanel(layer, "StartPanel", std::string(row.name), {860, 900});
    settingsButton(start, names::kStartSettings, {860, 900}, gm);
    kit::text(start, "Hint", "Turn the ring so every ball meets its colour",
              kit::centred({0, 200}, {780, 60}), {.size = 36.0f, .color = kQuiet});
    auto& startButtons = buttonColumn(start, -120, 480);
    ui::Button& play =
        dialogButton(startButtons.object(), names::kStart, "Play", {620, 170}, accent);
    play.focusFirst = true;
    bind(play, gm, &Gm_Maneger::start_Btn_Clicked);
    bind(dialogButton(startButtons.object(), names::kGuide, "How to play", wide, plain), gm,
         &Gm_Maneger::helpBtnClick);

    // Guide.
    Object& guide = dialogPanel(layer, "GuidePanel", "How to play", {900, 1000});
    const char* lines[] = {"Balls fall on one to three lanes.",
                           "Turn the ring with the arrows or the",
                           "buttons so each ball meets its colour.", "A wrong colour ends the run.",
                           "More lanes and speed at every level step."};
    float y = 260.0f;
    for (const char* line : lines) {
        kit::text(guide, "Line", line, kit::centred({0, y}, {840, 60}), {.size = 38.0f});
        y -= 70.0f;
    }
    ui::Button& closeGuide = dialogButton(guide, names::kCloseGuide, "Got it", wide, accent);
    closeGuide.object().localPosition({0, -330});
    closeGuide.focusFirst = closeGuide.cancel = true;
    bind(closeGuide, gm, &Gm_Maneger::closeHelpBtnClick);

    // Pause.
    Object& pause = dialogPanel(layer, "PausePanel", "Paused", {860, 860});
    settingsButton(pause, names::kPauseSettings, {860, 860}, gm);
    auto& pauseButtons = buttonColumn(pause, -60, 600);
    ui::Button& resume =
        dialogButton(pauseButtons.object(), names::kResume, "Resume", {620, 160}, accent);
    resume.focusFirst = true;
    bind(resume, gm, &Gm_Maneger::resume_Btn_Clicked);
    bind(dialogButton(pauseButtons.object(), names::kPauseRestart, "Restart", wide, plain), gm,
         static_cast<void (Gm_Maneger::*)(bool)>(&Gm_Maneger::restart), false);
    bind(dialogButton(pauseButtons.object(), names::kPauseMenu, "Menu", wide, plain), gm,
         &Gm_Maneger::goToMenu);
    ui::Text& countDown =
        kit::text(layer, "CountDown", "3", kit::centred({0, 0}, {600, 520}), {.size = 400.0f});
    countDown.object().setActive(false);

    // Game over: lose (with the continue offer), win, next.
    const auto shareAndBoard = [&](Object& panel, std::string_view share, std::string_view board) {
        auto& r = kit::row(panel, "Social", kit::centred({0, -390}, {700, 110}));
        ui::Button& s = dialogButton(r.object(), share, "Share", {300, 110}, plain);
        if (auto* sharer = canvas.get<ShareOnSocialMedia>())
            ui::bindClick(s, engine::Ref<ShareOnSocialMedia>(*sharer),
                          &ShareOnSocialMedia::ShareScore);
        if (!board.empty()) {
            ui::Button& b = dialogButton(r.object(), board, "Ranking", {300, 110}, plain);
            ui::bindClick(b, engine::Ref<UIController>(leaderboard),
                          &UIController::OnButtonShowLeaderboard);
        }
    };
    Object& lose = dialogPanel(layer, kParkedPanel, "Missed!", {860, 980});
    lose.setActive(true);
    lose.localPosition(kParked);
    settingsButton(lose, names::kLoseSettings, {860, 980}, gm);
    // The continue button sits on the panel itself: dialog_blur/LoseButtons/continue btn.
    // Its image is white: the level controller dims it to grey (all four channels) when the
    // continue video is capped, so the label carries the colour.
    ui::Button& continueButton = kit::button(
        lose, std::string(names::kContinue), "\u25B6  Continue", kit::centred({0, 90}, {620, 140}),
        {.color = Color::white(), .label = {.size = 52.0f, .color = {0.08f, 0.09f, 0.18f, 1.0f}}});
    bind(continueButton, gm, &Gm_Maneger::continue_Btn_Clicked);
    auto& loseButtons = buttonColumn(lose, -140, 290);
    ui::Button& restart =
        dialogButton(loseButtons.object(), names::kRestart, "Restart", wide, accent);
    restart.focusFirst = true;
    bind(restart, gm, &Gm_Maneger::restart_Btn_Clicked);
    bind(dialogButton(loseButtons.object(), names::kLoseMenu, "Menu", wide, plain), gm,
         &Gm_Maneger::goToMenu);
    shareAndBoard(lose, names::kLoseShare, names::kLoseLeaderboard);

    Object& win = dialogPanel(layer, "WinPanel", "Great run!", {860, 980});
    settingsButton(win, names::kWinSettings, {860, 980}, gm);
    auto& winButtons = buttonColumn(win, -20, 360);
    ui::Button& again =
        dialogButton(winButtons.object(), names::kWinRestart, "Play again", wide, accent);
    again.focusFirst = true;
    bind(again, gm, &Gm_Maneger::restart_Btn_Clicked);
    bind(dialogButton(winButtons.object(), names::kWinMenu, "Menu", wide, plain), gm,
         &Gm_Maneger::goToMenu);
    shareAndBoard(win, names::kWinShare, names::kWinLeaderboard);

    Object& next = dialogPanel(layer, "NextPanel", "Level complete!", {860, 980});
    settingsButton(next, names::kNextSettings, {860, 980}, gm);
    auto& nextButtons = buttonColumn(next, -80, 480);
    // The next button plays the next dialog's closing, which ends with nextLevel.
    ui::Button& nextLevel =
        dialogButton(nextButtons.object(), names::kNext, "Next level", {620, 160}, accent);
    nextLevel.focusFirst = true;
    ui::bindClick(nextLevel, engine::Ref<engine::Animator>(animator), &engine::Animator::setTrigger,
                  std::string(kLeaveForNextLevel));
    bind(dialogButton(nextButtons.object(), names::kNextRestart, "Play again", wide, plain), gm,
         &Gm_Maneger::restart_Btn_Clicked);
    bind(dialogButton(nextButtons.object(), names::kNextMenu, "Menu", wide, plain), gm,
         &Gm_Maneger::goToMenu);
    shareAndBoard(next, names::kNextShare, "");

    // Results shared by the game-over dialogs, over their panels under the title: the run's
    // coins, the best score and, between them, the crown of a new record.
    // The coins on the left, the best on the right, the crown in the gap between them.
    Object& results = kit::element(layer, "Results", kit::centred(kResultsPlace, {860.0f, 120.0f}));
    results.setActive(false);
    ui::Text& coins = kit::text(results, "coins_txt", "+ 0", kit::centred({-235, 0}, {310, 90}),
                                {.size = 64.0f, .color = kCrownGold});
    kit::text(results, "BestLabel", "BEST", kit::centred({235, 40}, {310, 50}),
              {.size = 34.0f, .color = kQuiet});
    ui::Text& lastBest = kit::text(results, "lastBestScoreText", "0",
                                   kit::centred({235, -20}, {310, 80}), {.size = 60.0f});
    kit::text(results, "Crown", "\u265B", kit::centred({0, 0}, {150, 150}),
              {.size = 120.0f, .color = kCrownGold})
        .object()
        .setActive(false);

    // Settings, opened from the dialogs, built last so that it lies over the dialog it is
    // opened from, and opaque so that nothing of it shows through. The three toggles show
    // their state by their image's alpha and say it in their labels.
    Object& settings = dialogPanel(layer, "SettingsPanel", "Settings", {860, 860});
    if (auto* panel = settings.get<ui::Image>())
        panel->color.a = 1.0f;
    auto& toggles = buttonColumn(settings, -60, 600);
    ui::Button& music =
        toggle(dialogButton(toggles.object(), names::kMusic, "Music", wide, accent), "Music");
    ui::Button& sound =
        toggle(dialogButton(toggles.object(), names::kSound, "Sound", wide, accent), "Sound");
    ui::Button& vibrate = toggle(
        dialogButton(toggles.object(), names::kVibrate, "Vibration", wide, accent), "Vibration");
    bind(music, gm, &Gm_Maneger::musicMuteBtnClick);
    bind(sound, gm, &Gm_Maneger::soundMuteBtnClick);
    bind(vibrate, gm, &Gm_Maneger::vibratorBtnClick);
    bind(dialogButton(toggles.object(), names::kCloseSettings, "Back", wide, plain), gm,
         &Gm_Maneger::settingBtnClick);

    return {layer,          countDown.object(), score.object(),   coins.object(), lastBest.object(),
            music.object(), sound.object(),     vibrate.object(), results};
}

}  // namespace melorix::scenes
