// The level controller's dialogs and settings: start dialog and start of play, the guide with
// the first-login walkthrough, the settings panel and its three toggles, pause and resume, and
// the picture behind the dialogs.

#include <string>

#include "engine/preference_store.h"
#include "game/ads/ads_manager.h"
#include "game/audio/audio_manager.h"
#include "game/config/savings.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/gm_maneger.h"

namespace melorix {

namespace {

// Alpha of a toggle's picture: 1.0 while its feature is on, 0.5 while it is off. The mute settings
// store the opposite sense of the vibration setting, so a stored 1 gives kOff for music and sound
// but kOn for vibration.
constexpr float kOn = 1.0f;
constexpr float kOff = 0.5f;

}  // namespace

void Gm_Maneger::toggleAlpha(const engine::Ref<engine::Object>& toggle, std::string_view name,
                             float alpha) {
    engine::Object* holder = need(toggle, name);
    if (holder == nullptr)
        return;
    if (auto* image = holder->get<engine::ui::Image>())
        image->color.a = alpha;
    else
        missing(std::string(name) + " image");
}

// The banner needs the ID of the active scene's catalogue entry. The rewarded video does not, so
// it is still requested when that entry is missing.
void Gm_Maneger::loadBannerAndContinueVideo() {
    ADSManager* manager = ads();
    if (manager == nullptr)
        return;
    if (const SceneConfiguration* lvl = activeScene())
        manager->LoadBanner(lvl->ID);
    else
        missing("catalogue entry of the active scene");
    manager->LoadRewardVideo(std::nullopt, Savings::RewardPlacement());
}

// The music switch depends on the first-login flag in opposite ways. On a first login, showing
// starts the dialog music and hiding leaves it playing, so it carries on under the guide. Once the
// flag is cleared, hiding changes to the game music.
void Gm_Maneger::view_start_dialog(bool view) {
    if (view) {
        isDialogViewed = true;
        if (Savings::FirstLogin()) {
            play("meno background");
            stop("gm background");
        }
        SetBackground(false);
        fire("view start");
        setRLbtnsActive(false);
    } else {
        isDialogViewed = false;
        if (!Savings::FirstLogin()) {
            play("gm background");
            stop("meno background");
        }
        SetBackground(true);
        fire("hiden start");
    }
}

void Gm_Maneger::start_Btn_Clicked() {
    start_game();
}

// Runs twice on a first login. The first pass hides the dialog, marks the run as running,
// schedules the guide and returns before allowBalls. Closing the guide clears the flag and calls
// this again, and that second pass reaches the turn buttons and the balls.
void Gm_Maneger::start_game() {
    loadBannerAndContinueVideo();
    play("btns sound");
    view_start_dialog(false);
    set_gm_Running(true);
    if (Savings::FirstLogin()) {
        // The guide opens a moment after the start dialog has gone; balls wait for its closing.
        invoke(1.0f, [this] { helpBtnClick(); });
        setRLbtnsActive(false);
        return;
    }
    Savings::FirstLogin(false);
    setRLbtnsActive(true);
    allowBalls(true);
}

// One button both opens and closes the guide, with help_opened telling which is due. While that
// flag is set, pause() returns before it freezes time.
void Gm_Maneger::helpBtnClick() {
    play("btns sound");
    KelvoLogger::DebugLog("helpBtnClick");
    if (!help_opened) {
        fire("view guide");
        help_opened = true;
        return;
    }
    // Closing the guide starts play only on a first login and only from scene index 2 up. In
    // scenes 0 and 1 the flag stays set, so the walkthrough is still due in a later scene.
    if (Savings::FirstLogin() && engine().activeSceneIndex() >= 2) {
        // Must come before start_game, which would otherwise take its first-login branch again and
        // schedule another guide instead of releasing the balls.
        Savings::FirstLogin(false);
        start_game();
    }
    // Over a paused run the pause dialog is still up, so its music is left playing.
    if (!ispaused)
        play("gm background");
    fire("hiden guide");
    help_opened = false;
}

void Gm_Maneger::closeHelpBtnClick() {
    // helpBtnClick is a toggle, so without this check a close request on a closed guide would open
    // it.
    if (!help_opened)
        return;
    play("btns sound");
    helpBtnClick();
}

void Gm_Maneger::dialogOnClick() {
    play("btns sound");
    closePanels();
}

// Also called by view_gameover_dialog when it hides, to close a panel left open. It toggles, so a
// caller that wants only to close must check setting_opened first.
void Gm_Maneger::settingBtnClick() {
    play("btns sound");
    KelvoLogger::DebugLog("settingBtnClick");
    if (setting_opened) {
        fire("back click setting btn");
        setting_opened = false;
    } else {
        fire("click setting btn");
        setting_opened = true;
    }
}

void Gm_Maneger::pause_button() {
    pause(true);
}

void Gm_Maneger::resume_Btn_Clicked() {
    resume(false);
}

// Hiding does not bring back the turn buttons or restart time; resumeGame does both.
void Gm_Maneger::view_pause_dialog(bool view) {
    if (view) {
        isDialogViewed = true;
        play("meno background");
        stop("gm background");
        fire("view pause");
        setRLbtnsActive(false);
    } else {
        isDialogViewed = false;
        play("gm background");
        stop("meno background");
        fire("hiden pause");
    }
    SetBackground(false);
}

// False leaves a pause; true continues a run after a game-over dialog. Time stays frozen here in
// both cases, until resumeGame sets the scale back to 1.
void Gm_Maneger::resume(bool resumewithoutDialog) {
    closePanels();
    play("btns sound");
    if (ispaused) {
        view_pause_dialog(false);
        setIsPaused(false);
    }
    KelvoLogger::DebugLog(std::string("kelvo-script: ") + (resumewithoutDialog ? "True" : "False"));
    if (resumewithoutDialog) {
        // view_gameover_dialog stores the hide trigger that matches what it showed, with " best
        // record" added for a record. The name is empty if no such dialog has been shown.
        if (!hidenName.empty())
            fire(hidenName);
        // The game-over dialog is gone: its music goes with it, as when the dialog is hidden.
        isDialogViewed = false;
        stop("meno background");
        removeBalls(false);
        // The run resumes as after a pause: the dialog's animator counts 3-2-1 and ends with
        // resumeGame, so the player has the ring in hand before the first ball falls.
        fire("resume countdown");
    }
    loadBannerAndContinueVideo();
    play("gm background");
    // Has to follow view_pause_dialog, which ends by putting the dialog picture back.
    SetBackground(true);
}

// True puts up the transparent picture used during play. False puts up the picture behind dialogs:
// the level's own for a catalogue entry of type Level, else the general one.
void Gm_Maneger::SetBackground(bool reset) {
    engine::Object* holder = engine().find("Img 1");
    auto* image = holder != nullptr ? holder->get<engine::ui::Image>() : nullptr;
    if (image == nullptr) {
        missing("Img 1");
        return;
    }
    if (reset) {
        image->sprite = "backgrounds/sfondo_gm_transp";
        return;
    }
    const SceneConfiguration* lvl = activeScene();
    image->sprite = lvl != nullptr && lvl->Scene_Type == SceneConfiguration::SceneType::Level
                        ? lvl->BackgroundImage
                        : "backgrounds/sfondo";
}

// Each setting is handled in the same three ways. An absent value is written with its default and
// shown as on, 0 or 1 is applied, and any other number changes nothing. For example, a stored
// music value of 1 mutes both players and dims the toggle to 0.5, while 2 leaves flags and toggle
// alone.
void Gm_Maneger::AudioSet() {
    engine::PreferenceStore* store = preferences();
    if (store == nullptr)
        return;
    AudioManeger* player = sounds();
    BackgroundMusic* music = menuMusic();

    const auto storedMusicMute = Savings::StoredInt(MUSIC_MUTE);
    if (!storedMusicMute) {
        store->setInt(MUSIC_MUTE, 0);
        toggleAlpha(music_btn, "music_btn", kOn);
    } else if (const auto value = *storedMusicMute; value == 0 || value == 1) {
        if (music != nullptr)
            music->musicMute = value == 1;
        if (player != nullptr)
            player->musicMute = value == 1;
        toggleAlpha(music_btn, "music_btn", value == 1 ? kOff : kOn);
    }

    const auto storedSoundMute = Savings::StoredInt(SOUND_MUTE);
    if (!storedSoundMute) {
        store->setInt(SOUND_MUTE, 0);
        toggleAlpha(sound_btn, "sound_btn", kOn);
    } else if (const auto value = *storedSoundMute; value == 0 || value == 1) {
        if (player != nullptr)
            player->soundMute = value == 1;
        toggleAlpha(sound_btn, "sound_btn", value == 1 ? kOff : kOn);
    }

    const auto storedCanVibrate = Savings::StoredInt(CAN_VIBRATE);
    if (!storedCanVibrate) {
        store->setInt(CAN_VIBRATE, 1);
        canVibrate = true;
        toggleAlpha(vibrator_btn, "vibrator_btn", kOn);
    } else if (const auto value = *storedCanVibrate; value == 0 || value == 1) {
        canVibrate = value == 1;
        toggleAlpha(vibrator_btn, "vibrator_btn", value == 1 ? kOn : kOff);
    }
}

void Gm_Maneger::soundMuteBtnClick() {
    AudioManeger* player = sounds();
    if (player == nullptr)
        return;
    // The player's live flag decides, not the stored value, so the toggle still works for this
    // session without a store.
    player->soundMute = !player->soundMute;
    if (engine::PreferenceStore* store = preferences())
        store->setInt(SOUND_MUTE, player->soundMute ? 1 : 0);
    toggleAlpha(sound_btn, "sound_btn", player->soundMute ? kOff : kOn);
}

void Gm_Maneger::musicMuteBtnClick() {
    AudioManeger* player = sounds();
    BackgroundMusic* music = menuMusic();
    engine::PreferenceStore* store = preferences();
    const bool inMenus = sceneIndex <= 1;
    // Either player being muted counts as muted, so two flags that disagree are brought together:
    // with one true and one false, a click clears both and stores 0.
    const bool muted =
        (music != nullptr && music->musicMute) || (player != nullptr && player->musicMute);
    if (muted) {
        if (store != nullptr)
            store->setInt(MUSIC_MUTE, 0);
        if (music != nullptr)
            music->musicMute = false;
        if (player != nullptr)
            player->musicMute = false;
        // The music of what is on screen: the dialog music while a dialog is up (settings
        // opens from the dialogs), else the game music.
        play(isDialogViewed ? "meno background" : "gm background");
        toggleAlpha(music_btn, "music_btn", kOn);
        if (inMenus && music != nullptr)
            music->play("game_song");
    } else {
        if (store != nullptr)
            store->setInt(MUSIC_MUTE, 1);
        if (music != nullptr)
            music->musicMute = true;
        if (player != nullptr)
            player->musicMute = true;
        // Both tracks are stopped because either may be playing, depending on whether a dialog is
        // up.
        stop("gm background");
        stop("meno background");
        toggleAlpha(music_btn, "music_btn", kOff);
        if (inMenus && music != nullptr)
            music->stop("game_song");
    }
}

// Unlike the sound toggle, this one goes by the stored value, and canVibrate follows it. Without a
// store the click does nothing.
void Gm_Maneger::vibratorBtnClick() {
    engine::PreferenceStore* store = preferences();
    if (store == nullptr)
        return;
    // Absent counts as the first start's default: vibration on.
    switch (Savings::StoredInt(CAN_VIBRATE).value_or(1)) {
        case 1:
            store->setInt(CAN_VIBRATE, 0);
            canVibrate = false;
            toggleAlpha(vibrator_btn, "vibrator_btn", kOff);
            break;
        case 0:
            store->setInt(CAN_VIBRATE, 1);
            canVibrate = true;
            toggleAlpha(vibrator_btn, "vibrator_btn", kOn);
            break;
        default:
            break;  // a stored value of another kind: the toggle does nothing
    }
}

}  // namespace melorix
