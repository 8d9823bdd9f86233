#pragma once
// How much a level's animations move. Full motion is the game's look; a player who asked for
// less motion (Savings::ReduceMotion) gets the dialogs' slides and the ring's turns, step and
// segment clips at half their length (the step's shrink half as deep), and particles that
// appear and fade where they are instead of flying out. The countdown keeps its one number a
// second: it is a clock, not a motion.

namespace melorix::scenes {

struct LevelMotion {
    float dialogPace = 1.0f;  // multiplies the dialogs' slide and fade lengths
    float ringPace = 1.0f;    // multiplies the ring's turn, step and segment clip lengths
    bool stillParticles = false;
};

inline constexpr LevelMotion kFullMotion{};
inline constexpr LevelMotion kReducedMotion{0.5f, 0.5f, true};

// The player's choice, read from Savings; full motion when it cannot be read.
LevelMotion playerMotion();

}  // namespace melorix::scenes
