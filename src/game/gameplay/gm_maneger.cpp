#include "game/gameplay/gm_maneger.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
void Gm_Maneger::add_score(std::int32_t) {}
void Gm_Maneger::lose(bool, bool) {}
void Gm_Maneger::win(bool, bool) {}
void Gm_Maneger::next(bool, bool) {}
void Gm_Maneger::start_step(std::int32_t) {}
void Gm_Maneger::setChenges(std::int32_t) {}
void Gm_Maneger::createRandomNumberByDeltaForStep() {}
void Gm_Maneger::pause(bool) {}
void Gm_Maneger::set_gm_Running(bool) {}
void Gm_Maneger::setIsPaused(bool) {}
void Gm_Maneger::resumeGame() {}
void Gm_Maneger::setRLbtnsActive(bool) {}
void Gm_Maneger::restart(bool) {}
void Gm_Maneger::reset_after_lose() {}
void Gm_Maneger::reset_After_Pause() {}
void Gm_Maneger::quit_After_Pause() {}
void Gm_Maneger::quit_Btn_Clicked(std::int32_t) {}
void Gm_Maneger::quit_Btn_Clicked(bool) {}
void Gm_Maneger::quit() {}
void Gm_Maneger::goToMenu() {}
void Gm_Maneger::ExitGame() {}
void Gm_Maneger::PassLevel() {}
void Gm_Maneger::NextLevel() {}
void Gm_Maneger::view_lose_dialog(bool) {}
void Gm_Maneger::view_win_dialog(bool) {}
void Gm_Maneger::view_next_dialog(bool) {}
void Gm_Maneger::view_gameover_dialog(bool, const std::string&, const std::string&) {}
void Gm_Maneger::setScoreText(std::int32_t) {}
void Gm_Maneger::setBestScoreText(std::int32_t) {}
void Gm_Maneger::setLastBestScoreText(std::int32_t) {}
void Gm_Maneger::setWalletText(std::int32_t) {}
void Gm_Maneger::updateWalletText() {}
void Gm_Maneger::setCoinText(std::int32_t) {}
void Gm_Maneger::addCoinsToWallet(std::int32_t) {}
void Gm_Maneger::vibrateTrue() {}
void Gm_Maneger::vibrateFalse() {}
void Gm_Maneger::caricaRandomMusic(const SceneConfiguration*) {}
void Gm_Maneger::start_Btn_Clicked() {}
void Gm_Maneger::helpBtnClick() {}
void Gm_Maneger::closeHelpBtnClick() {}
void Gm_Maneger::dialogOnClick() {}
void Gm_Maneger::settingBtnClick() {}
void Gm_Maneger::pause_button() {}
void Gm_Maneger::resume_Btn_Clicked() {}
void Gm_Maneger::soundMuteBtnClick() {}
void Gm_Maneger::musicMuteBtnClick() {}
void Gm_Maneger::vibratorBtnClick() {}
void Gm_Maneger::view_start_dialog(bool) {}
void Gm_Maneger::start_game() {}
void Gm_Maneger::view_pause_dialog(bool) {}
void Gm_Maneger::resume(bool) {}
void Gm_Maneger::SetBackground(bool) {}
void Gm_Maneger::AudioSet() {}
void Gm_Maneger::ADSManagerInstance_RewardVideoCompleted(const RewardPayload&) {}
void Gm_Maneger::ADSManagerInstance_RewardVideoAvailable(bool) {}
void Gm_Maneger::ADSManagerInstance_InterstitialClosedEvent() {}
void Gm_Maneger::ADSManagerInstance_BannerLoaded() {}
void Gm_Maneger::showbanner() {}
void Gm_Maneger::restart_after_interstitial() {}
void Gm_Maneger::restart_Btn_Clicked() {}
void Gm_Maneger::continue_Btn_Clicked() {}
void Gm_Maneger::Gm_Maneger_HitNotes_Completed() {}
void Gm_Maneger::Gm_Maneger_ReleaseNotes_Completed() {}
Minigame* Gm_Maneger::GetMinigame(MinigameType) const {
    return {};
}
engine::Object* Gm_Maneger::GetMinigameRoot(MinigameType) const {
    return {};
}
std::optional<MinigameType> Gm_Maneger::GetMinigameType(const engine::Object*) const {
    return {};
}
void Gm_Maneger::CheckNetworkConnection() {}
void Gm_Maneger::onFrame() {}
void Gm_Maneger::onCreate() {}
void Gm_Maneger::onStart() {}
void Gm_Maneger::onDestroy() {}
}  // namespace melorix
