#pragma once
// What every run of the game starts, whichever scene it opens on: the social SDK (analytics),
// the game-services sign-in and the menu song's player, kept across scene loads. The start-up
// scene starts them as part of its scene; a run that opens on another scene (a level for a
// test, a bot or a player who skips the intro) starts them the same way before that scene is
// built, so that analytics, the leaderboard and the menu's music behave as in a full game.

#include "engine/engine.h"

namespace melorix::scenes {

// The scene object of the menu song: "back_ground_music" with BackgroundMusic playing
// "game_song". It moves itself to the root and stays for the whole run.
engine::Object& addMenuMusic(engine::Engine& engine, engine::Object* parent = nullptr);

// Puts the social SDK's start (FacebookSDK) and the sign-in (GPManager) on `holder`, and makes
// the menu song's player under `musicParent` (the holder when none is given) unless one is
// already playing its part.
void startSessionServices(engine::Engine& engine, engine::Object& holder,
                          engine::Object* musicParent = nullptr);

// For a run opening on a scene other than the start-up scene: the same services on a kept
// "session_services" object, and the purchase service on a kept "Purchase" object, made before
// the scene is built (call from a start-up hook).
void startSessionServicesBeforeScene(engine::Engine& engine);

}  // namespace melorix::scenes
