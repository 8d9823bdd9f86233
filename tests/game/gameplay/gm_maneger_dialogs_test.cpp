// The level controller's dialogs and settings: the first-login walkthrough, the guide and
// settings panels, the three toggles and their stored preferences, the music switch, and a
// window that loses focus.

#include <string>
#include <variant>
#include <vector>

#include "game/gameplay/gm_maneger_fixture.h"

namespace gmtest {
namespace {

using engine::headless::AudioAction;

// The guide comes up by itself some time after the start button on a first login, and the spawner
// stays shut until it is closed. The run already counts as running in between, so gm_runing alone
// does not tell whether balls may fall.
TEST_F(GmTest, TheFirstLoginStartsBallsOnlyOnceTheGuideIsClosed) {
    // SetUp stores false here, so the flag has to be raised again before the start button is
    // pressed.
    Savings::FirstLogin(true);
    Gm_Maneger& gm = start(kRock);
    gm.start_step(1);
    // Cleared just before the press, so heard() lists only clips started from here on.
    recorder_->clear();
    gm.start_Btn_Clicked();
    EXPECT_EQ(gm.firedTriggers().back(), "hiden start");
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_FALSE(spawner().canCreate);
    EXPECT_FALSE(shown("btn_R"));
    EXPECT_FALSE(contains(heard(AudioAction::Play), "musics/Rock1") ||
                 contains(heard(AudioAction::Play), "musics/Rock2"));  // dialog music plays on

    frames(30);  // half a second: no guide yet
    EXPECT_FALSE(gm.help_opened);
    // With the 30 frames above this makes 70, so the guide has to open after frame 30 and no later
    // than frame 70.
    frames(40);
    EXPECT_TRUE(gm.help_opened);
    EXPECT_EQ(gm.firedTriggers().back(), "view guide");
    EXPECT_FALSE(spawner().canCreate);
    // Opening the guide does not use up the first login; the flag drops when the guide is closed.
    EXPECT_TRUE(Savings::FirstLogin());

    gm.closeHelpBtnClick();
    EXPECT_FALSE(gm.help_opened);
    EXPECT_FALSE(Savings::FirstLogin());
    EXPECT_TRUE(spawner().canCreate);
    EXPECT_TRUE(shown("btn_R"));
    EXPECT_EQ(gm.firedTriggers().back(), "hiden guide");

    // From now on the start button starts the run at once.
    engine_->loadScene(kRock);
    frames(2);
    // The load builds a new controller, so it is looked up again and gm is not used past this
    // point.
    Gm_Maneger& again = controller();
    again.start_Btn_Clicked();
    EXPECT_TRUE(spawner().canCreate);
    // 90 frames is more than the 70 within which the first login's guide opened, so a guide still
    // scheduled would have shown by now.
    frames(90);
    EXPECT_FALSE(again.help_opened);
}

// helpBtnClick flips the guide. The first two presses open and close it around a pause that does
// not take hold, the last two do the same inside a real pause.
TEST_F(GmTest, TheGuideDoesNotPauseAndClosingItWhilePausedLeavesTheMusicOff) {
    Gm_Maneger& gm = running();
    gm.helpBtnClick();
    EXPECT_TRUE(gm.help_opened);
    gm.pause(true);  // only hides the banner while the guide is open
    EXPECT_TRUE(gm.gm_runing);
    EXPECT_EQ(engine_->timeScale(), 1.0f);
    gm.helpBtnClick();
    gm.pause(true);
    ASSERT_TRUE(gm.ispaused);
    gm.helpBtnClick();
    // Cleared between opening and closing, so only what the closing press starts is examined.
    recorder_->clear();
    gm.helpBtnClick();
    EXPECT_FALSE(gm.help_opened);
    // The game music may be Rock1 or Rock2, so the shared prefix is tested rather than one clip
    // name.
    for (const std::string& clip : heard(AudioAction::Play))
        EXPECT_FALSE(clip.starts_with("musics/Rock")) << clip;
}

TEST_F(GmTest, PanelsAreClosedByTheDialogLayerAndByHidingAGameOverDialog) {
    Gm_Maneger& gm = running();
    gm.settingBtnClick();
    gm.helpBtnClick();
    // One click on the dialog layer closes both panels, although they were opened separately.
    gm.dialogOnClick();
    EXPECT_FALSE(gm.setting_opened);
    EXPECT_FALSE(gm.help_opened);
    gm.lose();
    gm.settingBtnClick();
    // Passing false hides the lose dialog first and then closes the settings panel left open over
    // it, which gives the order of the last two triggers below.
    gm.view_lose_dialog(false);
    EXPECT_FALSE(gm.setting_opened);
    const std::vector<std::string> expectedTail = {"view lose", "click setting btn", "hiden lose",
                                                   "back click setting btn"};
    const auto& fired = gm.firedTriggers();
    // Has to stop the test on failure, because fired.end() - 4 needs at least four entries.
    ASSERT_GE(fired.size(), expectedTail.size());
    EXPECT_EQ(std::vector<std::string>(fired.end() - 4, fired.end()), expectedTail);
    // The controller's own list and the log of the dialog's animator have to agree for the whole
    // scene, not just for the last four triggers.
    EXPECT_EQ(fired, dialogTriggers());
}

TEST_F(GmTest, TogglesStoreTheirPreferencesAndTheNextSceneAppliesThem) {
    Gm_Maneger& gm = start(kRock);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(prefs_->getInt("soundMute", -1), 0);
    EXPECT_EQ(prefs_->getInt("musicMute", -1), 0);
    EXPECT_EQ(prefs_->getInt("canVibrator", -1), 1);
    EXPECT_FLOAT_EQ(image("sound toggle").color.a, 1.0f);

    gm.soundMuteBtnClick();
    gm.musicMuteBtnClick();
    gm.vibratorBtnClick();
    EXPECT_EQ(prefs_->getInt("soundMute"), 1);
    EXPECT_EQ(prefs_->getInt("musicMute"), 1);
    // This key runs the other way from the two mute keys: 1 means on. One press on each button
    // therefore takes the stored values from 0, 0, 1 to 1, 1, 0, while all three icons dim alike.
    EXPECT_EQ(prefs_->getInt("canVibrator"), 0);
    EXPECT_FALSE(gm.canVibrate);
    for (const char* toggle : {"sound toggle", "music toggle", "vibration toggle"}) {
        EXPECT_FLOAT_EQ(image(toggle).color.a, 0.5f) << toggle;
        // 0.2 is the red that imageObject gives every image; a toggle changes the alpha and
        // nothing else.
        EXPECT_FLOAT_EQ(image(toggle).color.r, 0.2f) << toggle;  // colour kept
    }

    engine_->loadScene(kRock);
    frames(2);
    Gm_Maneger& next = controller();
    auto* sounds = melorix::AudioManeger::instance();
    ASSERT_NE(sounds, nullptr);
    EXPECT_TRUE(sounds->soundMute);
    EXPECT_TRUE(sounds->musicMute);
    EXPECT_FALSE(next.canVibrate);
    for (const char* toggle : {"sound toggle", "music toggle", "vibration toggle"})
        EXPECT_FLOAT_EQ(image(toggle).color.a, 0.5f) << toggle;

    // These presses start from values read out of the store, which shows that the loaded state,
    // and not only the icon, is what a press reverses.
    next.soundMuteBtnClick();
    next.musicMuteBtnClick();
    next.vibratorBtnClick();
    EXPECT_EQ(prefs_->getInt("soundMute"), 0);
    EXPECT_EQ(prefs_->getInt("musicMute"), 0);
    EXPECT_EQ(prefs_->getInt("canVibrator"), 1);
    EXPECT_TRUE(next.canVibrate);
    EXPECT_FLOAT_EQ(image("music toggle").color.a, 1.0f);
}

TEST_F(GmTest, TheMusicToggleUnmutesBothPlayersWhenEitherIsMuted) {
    Gm_Maneger& gm = running();
    auto* sounds = melorix::AudioManeger::instance();
    sounds->musicMute = true;  // only one of the two flags
    recorder_->clear();
    // With the two flags in disagreement the press counts the music as muted and turns it on,
    // instead of muting the other one as well. The preference, the icon and the clip started below
    // all follow that choice.
    gm.musicMuteBtnClick();
    EXPECT_FALSE(sounds->musicMute);
    EXPECT_EQ(prefs_->getInt("musicMute"), 0);
    EXPECT_FLOAT_EQ(image("music toggle").color.a, 1.0f);
    const auto played = heard(AudioAction::Play);
    EXPECT_TRUE(contains(played, "musics/Rock1") || contains(played, "musics/Rock2"));
}

// Settings opens from the dialogs: the music toggle there brings back the dialog music, not
// the game music under it, and muting silences whichever plays.
TEST_F(GmTest, TheMusicToggleInADialogPlaysTheDialogMusicOnly) {
    Gm_Maneger& gm = running();
    // The pause puts the dialog music on before the settings panel opens, so that is the music the
    // toggle finds playing.
    gm.pause(true);
    gm.settingBtnClick();
    recorder_->clear();
    gm.musicMuteBtnClick();  // mute
    const auto stopped = heard(AudioAction::Stop);
    EXPECT_TRUE(contains(stopped, "musics/meno_background"));
    recorder_->clear();
    gm.musicMuteBtnClick();  // unmute
    const auto played = heard(AudioAction::Play);
    EXPECT_TRUE(contains(played, "musics/meno_background"));
    EXPECT_FALSE(contains(played, "musics/Rock1") || contains(played, "musics/Rock2"));
}

TEST_F(GmTest, AStoredValueOtherThanZeroOrOneLeavesItsToggleAlone) {
    // Written before the start, since the controller takes the stored settings over when its scene
    // starts.
    prefs_->setInt("canVibrator", 2);
    prefs_->setInt("soundMute", 7);
    Gm_Maneger& gm = start(kRock);
    EXPECT_TRUE(gm.canVibrate);  // as the field was
    EXPECT_FLOAT_EQ(image("vibration toggle").color.a, 1.0f);
    // With 2 in the store the press matches neither on nor off, so both the number and the field
    // stay as they were.
    gm.vibratorBtnClick();
    EXPECT_EQ(prefs_->getInt("canVibrator"), 2);
    EXPECT_TRUE(gm.canVibrate);
    EXPECT_FALSE(melorix::AudioManeger::instance()->soundMute);
    // The sound button decides by the player's flag and always switches.
    gm.soundMuteBtnClick();
    // The player's flag was false, so the press mutes and stores 1, replacing the 7.
    EXPECT_EQ(prefs_->getInt("soundMute"), 1);
}

// A text where a setting's number belongs (a hand edit) gives the setting its default, which is
// stored; the text is kept aside.
TEST_F(GmTest, ATextInASettingsKeyGivesItsDefaultAndIsKeptAside) {
    prefs_->setString("canVibrator", "on");
    prefs_->setString("musicMute", "yes");
    Gm_Maneger& gm = start(kRock);
    EXPECT_TRUE(gm.canVibrate);
    EXPECT_FLOAT_EQ(image("vibration toggle").color.a, 1.0f);
    EXPECT_FALSE(melorix::AudioManeger::instance()->musicMute);
    EXPECT_EQ(prefs_->getInt("canVibrator", -1), 1);
    EXPECT_EQ(prefs_->getInt("musicMute", -1), 0);
    std::vector<std::string> kept;
    for (const auto& [key, value] : prefs_->entries()) {
        // The kept text sits under the setting's name, a dot and a corrupt- suffix. Cutting at the
        // first dot gives the bare name, so an entry reads canVibrator=on whatever follows the
        // suffix.
        if (key.find(".corrupt-") != std::string::npos)
            kept.push_back(key.substr(0, key.find('.')) + "=" + std::get<std::string>(value));
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"canVibrator=on", "musicMute=yes"}));
    // One error line for each of the two unreadable settings; lines from the spawner and the ring
    // are filtered out.
    EXPECT_EQ(ownErrors().size(), 2u);
}

TEST_F(GmTest, TheDialogMusicReplacesTheGameMusicAndTheBackgroundFollows) {
    Gm_Maneger& gm = running();
    // During a run the background is the transparent sprite; a dialog puts the scene's configured
    // picture back.
    EXPECT_EQ(image("Img 1").sprite, "backgrounds/sfondo_gm_transp");
    recorder_->clear();
    gm.pause(true);
    EXPECT_TRUE(contains(heard(AudioAction::Play), "musics/meno_background"));
    EXPECT_EQ(image("Img 1").sprite,
              melorix::GlobalConfig::SceneConfig()->GetScene(kRock)->BackgroundImage);
    recorder_->clear();
    gm.resume_Btn_Clicked();
    // No frame is stepped after the press, so the music and the background have to change within
    // the call itself.
    EXPECT_TRUE(contains(heard(AudioAction::Stop), "musics/meno_background"));
    EXPECT_EQ(image("Img 1").sprite, "backgrounds/sfondo_gm_transp");
}

TEST_F(GmTest, LosingFocusDuringARunPausesItAndGettingItBackChangesNothing) {
    Gm_Maneger& gm = start(kRock);
    engine_->focusChanged().raise(false);  // start dialog up, nothing running
    EXPECT_FALSE(gm.ispaused);
    EXPECT_EQ(engine_->timeScale(), 1.0f);
    gm.start_Btn_Clicked();
    // raise calls the handler directly, so the pause is in force before the next line without a
    // frame being run.
    engine_->focusChanged().raise(false);
    EXPECT_TRUE(gm.ispaused);
    EXPECT_EQ(engine_->timeScale(), 0.0f);
    EXPECT_EQ(gm.firedTriggers().back(), "view pause");
    // Regaining focus must not resume: the time scale stays 0 and no further trigger fires.
    engine_->focusChanged().raise(true);
    EXPECT_TRUE(gm.ispaused);
    EXPECT_EQ(engine_->timeScale(), 0.0f);
    EXPECT_EQ(gm.firedTriggers().back(), "view pause");
    // The controller leaves with its scene and takes its subscription along.
    engine_->loadScene(kMenu);
    frames(2);
    EXPECT_EQ(engine_->focusChanged().subscriberCount(), 1u);  // the menu's controller
    // Raised once more after the load, when a handler left behind by the level's controller would
    // run on an object that is gone.
    engine_->focusChanged().raise(false);
}

}  // namespace
}  // namespace gmtest
