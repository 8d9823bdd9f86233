/*
 * Sends two button presses to GPManager, whose sign-in state decides between opening a screen and
 * starting a sign-in. The leaderboard sound is optional: with no audio manager the press still
 * goes through.
 */
#include "game/services/ui_controller.h"

#include "game/audio/audio_manager.h"
#include "game/services/gp_manager.h"

namespace melorix {

void UIController::onStart() {
    object().keepAcrossLoads();
}

void UIController::OnButtonShowLeaderboard() {
    if (AudioManeger* audio = AudioManeger::instance())
        audio->play("Leaderboard");
    if (GPManager::IsAuthenticated())
        GPManager::ShowLeaderboardUI();
    else
        GPManager::AuthenticateUser(true);
}

void UIController::OnButtonShowAchievements() {
    if (GPManager::IsAuthenticated())
        GPManager::ShowAchievements();
    else
        GPManager::AuthenticateUser(true);
}

}  // namespace melorix
