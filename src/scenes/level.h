#pragma once
// The eight level scenes (2 Rock ... 9 Metal), all made by one builder from the level's row in
// level_settings.h.
//
// What a level holds (names are the scene's object names):
// - "ring_parent" at the world origin: MainRing_Controler and the turn animator (ringTurns in
//   level_clips.h). Its child "main_ring" carries Main_Ring and the step animator; its children
//   are the segments Create_Ring makes from the segment template.
// - "ball_creater" above the ring (BallCreter; the balls are its children), "path_maneger"
//   (BallPathManeger; the lane markers), "gm_maneger" (Gm_Maneger, tag "gm_maneger"),
//   "sound_manager" (AudioManeger with the standard sound table), "win_vfx" (VfxManeger).
// - Canvas "Backdrop" behind the world: "bg_controler" (Bg_Controler, its four images) and
//   "Img 1", the picture the level controller switches.
// - Canvas "Canvas": the HUD, the turn and pause buttons, and "dialog_blur" (the dialog layer,
//   level_dialogs.h) with the continue button at "/Canvas/dialog_blur/LoseButtons/continue btn".
// - The minigame roots "HitNotesGame" and "ReleaseNotesGame" (level_minigames.h), inactive
//   until a restart chooses one, over everything else.
//
// Turning: the turn buttons and the arrow keys call MainRing_Controler::rotate. A press while a
// turn runs is kept, one per direction, and turns once the running turn ends (the turn
// animator keeps untaken triggers and a trigger set twice counts once).
//
// Carried score: a level entered through "next level" starts from the score stored in
// Savings::BestscoreWin. The level controller moves to a step only when the score equals its
// threshold exactly, so a carried score above the nominal thresholds would keep the run in
// step 1. The builder therefore has the controller move its thresholds by the score each run
// starts with (Gm_Maneger::thresholdsFollowStartScore): the carried score for the first run,
// 0 for a restart.
//
// Settings: the settings button sits on the start, pause and game-over dialogs, where no run is
// going; the settings panel opens over them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "scenes/level_settings.h"

namespace melorix {
class UIController;
}

namespace melorix::scenes {

inline constexpr int kFirstLevelScene = 2;
inline constexpr int kLastLevelScene = 9;

// Button names, stable for tests, the autoplay bot and --click-button NAME@FRAME.
namespace level_buttons {
inline constexpr std::string_view kTurnLeft = "btn_L";
inline constexpr std::string_view kTurnRight = "btn_R";
inline constexpr std::string_view kPause = "pause btn";
// One settings button on each dialog where no run is going.
inline constexpr std::string_view kStartSettings = "start setting btn";
inline constexpr std::string_view kPauseSettings = "pause setting btn";
inline constexpr std::string_view kLoseSettings = "lose setting btn";
inline constexpr std::string_view kWinSettings = "win setting btn";
inline constexpr std::string_view kNextSettings = "next setting btn";
inline constexpr std::string_view kStart = "start btn";
inline constexpr std::string_view kGuide = "guide btn";
inline constexpr std::string_view kCloseGuide = "close guide btn";
inline constexpr std::string_view kMusic = "music btn";
inline constexpr std::string_view kSound = "sound btn";
inline constexpr std::string_view kVibrate = "vibrator btn";
inline constexpr std::string_view kCloseSettings = "back setting btn";
inline constexpr std::string_view kResume = "resume btn";
inline constexpr std::string_view kPauseRestart = "pause restart btn";
inline constexpr std::string_view kPauseMenu = "pause menu btn";
inline constexpr std::string_view kContinue = "continue btn";
inline constexpr std::string_view kRestart = "restart btn";
inline constexpr std::string_view kLoseMenu = "lose menu btn";
inline constexpr std::string_view kLoseShare = "lose share btn";
inline constexpr std::string_view kLoseLeaderboard = "lose leaderboard btn";
inline constexpr std::string_view kWinRestart = "win restart btn";
inline constexpr std::string_view kWinMenu = "win menu btn";
inline constexpr std::string_view kWinShare = "win share btn";
inline constexpr std::string_view kWinLeaderboard = "win leaderboard btn";
inline constexpr std::string_view kNext = "next btn";
inline constexpr std::string_view kNextRestart = "next restart btn";
inline constexpr std::string_view kNextMenu = "next menu btn";
inline constexpr std::string_view kNextShare = "next share btn";
}  // namespace level_buttons

// The leaderboard buttons' controller: the one kept from an earlier scene, else a new one on an
// object of its own (it keeps its object across loads).
melorix::UIController& leaderboardController(engine::Engine& engine);

// Registers scenes 2 to 9 and their run summaries.
void registerLevels(engine::Engine& engine);
// Builds the level of a row into the engine (the scene builder of that level).
void buildLevel(engine::Engine& engine, const LevelSettings& row);

// What a level run reports when it ends (the headless summary): "state" (0 start dialog,
// 1 running, 2 paused, 3 a game-over dialog, 4 none of those: a guide over a stopped run, or
// between two dialogs), "running", "paused",
// "dialog" (0/1), "score", "step", "wallet", "bestScore". Empty when the scene has no level
// controller.
std::vector<std::pair<std::string, std::int64_t>> levelSummary(const engine::Engine& engine);

}  // namespace melorix::scenes
