#pragma once
// Scene 0, the start-up scene: the title and a short ring motif play while the remote
// configuration is fetched, then Intro opens the level-select menu.
//
// What it holds (names are the scene's object names):
// - "intro" at the world origin: Intro and the intro animator. Its child "ring" is a ring of
//   coloured segments ("Segment0" ...) that grow into place one after another while the ring
//   turns home; the clip ("intro", kIntroSeconds) ends with the event "goToLevel".
// - Canvas "IntroCanvas": the title "Melorix" and a tagline, faded in by its own animator.
// - "gm_maneger" (tag "gm_maneger"): the level controller with its references unset; it
//   starts the remote-configuration fetch and answers the back key by leaving the game.
// - "session_services": the social SDK's start and the game-services sign-in
//   (session_services.h).
// - "dont_destroy": DontDestroyThis, carried into the menu and gone once a level starts. The
//   menu song's player "back_ground_music" is made under it and moves itself to the root,
//   where it stays for the whole run (a level's menu button finds it there).
// The level controller is not carried into the menu: the menu has a controller of its own,
// and this one (scene index 0) would answer the menu's back key by leaving the game.

#include "engine/engine.h"

namespace melorix::scenes {

inline constexpr int kStartupScene = 0;
// The intro animation's length; its end raises "goToLevel".
inline constexpr float kIntroSeconds = 2.5f;

// Registers scene 0.
void registerStartup(engine::Engine& engine);
// The scene builder of scene 0.
void buildStartup(engine::Engine& engine);

}  // namespace melorix::scenes
