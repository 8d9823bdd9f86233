#pragma once
// One settings row per level scene (2 Rock ... 9 Metal): the ring's tuning, the spawner's
// speeds and waits, the step thresholds and the colour sets. The level builder (level.h) makes
// every level from its row; nothing else differs between two levels.
//
// Geometry the rows keep (tests/scenes/level_settings_test.cpp checks it):
// - The ring sits at the world origin; its segments are arcs of the circle of radius
//   kRingRadius, each covering its share of the circle. The lanes are the vertical lines
//   x = 0 and x = ±k·cos 30° (k = radius × the ring's scale, 1 here); a falling ball meets the
//   first arc its line crosses from above, at the angle where the ball touches the arc band's
//   outer edge (laneContactDegrees).
// - Segment counts follow the catalogue's turn of steps 1-5, so that one turn moves the ring by
//   one segment: 90° → 4 segments, 120° → 3, 72° → 5, 60° → 6; except Metal (the last level),
//   whose step 6 lays out one more segment: the ring's restart trim only keeps a ring of three
//   consistent, so Metal has 3 segments turned 60° (two presses per segment).
// - Rings of three: x = 3 and nextNumToUnlock = 4 (a fourth segment is made at step 4, waits at
//   the centre with its arc off, and is laid out at step 6; a restart trims it). Other rings:
//   x below num_rings (no segment added) and nextNumToUnlock above num_rings (no trim).
// - degrees[step - 1] turns the ring at each step so that, for every orientation the step's
//   turns reach, every lane of that step meets an arc at least kBoundaryMargin from the arc's
//   ends (the ball's own half-width at the band plus the sprite's visual gap), and every ball
//   colour can be brought under every lane.
// - color_seted is one longer than num_rings (the spawner never draws its last entry, so the
//   balls use every laid-out colour of steps 1-5).
// - Colour sets are drawn from the ring's six colours (palette.h): any two of them stay apart for
//   colour-blind players and from every level's backdrop, and each has its own symbol.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace melorix::scenes {

// World geometry shared by the ring, the segment and ball templates and the geometry checks.
inline constexpr float kRingRadius = 1.6f;      // Main_Ring::radius, world units
inline constexpr float kSegmentBand = 0.32f;    // the arc band's width, world units
inline constexpr float kBallRadius = 0.15f;     // the ball's collider and sprite radius
inline constexpr float kSegmentGapDeg = 4.0f;   // visual gap between two drawn arcs
inline constexpr float kBoundaryMargin = 8.0f;  // degrees a lane keeps from an arc's ends
inline constexpr float kSpawnerY = 4.3f;        // where balls appear (the ring's top is ~1.8)

struct SpeedRange {
    float min;
    float max;
};

struct LevelSettings {
    int scene;               // 2 ... 9
    std::string_view name;   // the catalogue's level, for logs and tests
    int turn15;              // the catalogue's turn of steps 1-5, degrees
    int turn6;               // and of step 6
    std::int32_t num_rings;  // Main_Ring
    std::int32_t x;
    std::int32_t nextNumToUnlock;
    std::array<float, 6> degrees;  // start angle of steps 1 ... 6
    std::int32_t colorSetedLength;
    std::array<SpeedRange, 6> speeds;  // world units a second, steps 1 ... 6
    // The spawner's waits in seconds (the builder converts them, see level.cpp): first_time_1
    // ... first_time_6 and miner_time_1 ... miner_time_6.
    std::array<float, 6> firstSeconds;
    std::array<float, 6> minerSeconds;
    std::int32_t numDupClrBall;
    std::array<std::int32_t, 5> num_for_step;              // num_for_step_2 ... num_for_step_6
    std::int32_t delta;                                    // delta_number_for_random
    std::array<std::vector<engine::Color>, 5> colourSets;  // Bg_Controler color1 ... color5
    engine::Color accent;                                  // the level's interface tint
    std::string_view background;                           // the level's picture
};

// Every level's row, scenes 2 to 9 in order.
const std::vector<LevelSettings>& levelRows();
// The row of a scene; nullptr when the scene is not a level.
const LevelSettings* levelSettings(int scene);

// Where (in degrees about the ring's centre) a ball falling on the lane at x meets the ring's
// band from above: the ball touches the band's outer edge. The lanes are 0 and ±k·cos 30°.
float laneContactDegrees(float laneX, float k = kRingRadius);

}  // namespace melorix::scenes
