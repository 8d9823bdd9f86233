#include "scenes/level_settings.h"

#include "scenes/palette.h"

#include <algorithm>
#include <cmath>

namespace melorix::scenes {
namespace {

using engine::Color;
namespace rc = ring_colours;

// Four-colour sets (rings of three and four: a ring of three has a fourth segment from step 4
// on). Any two ring colours stay apart (see palette.h); the sets differ so that a level's
// backgrounds change the ring's look. color5 is never drawn; it repeats color1.
std::array<std::vector<Color>, 5> fourColours(int first) {
    const std::vector<Color> sets[] = {
        {rc::kSkyBlue, rc::kYellow, rc::kViolet, rc::kVermillion},
        {rc::kSkyBlue, rc::kYellow, rc::kVermillion, rc::kPink},
        {rc::kTeal, rc::kYellow, rc::kVermillion, rc::kPink},
        {rc::kTeal, rc::kSkyBlue, rc::kViolet, rc::kVermillion},
    };
    std::array<std::vector<Color>, 5> out;
    for (int i = 0; i < 4; ++i)
        out[i] = sets[(first + i) % 4];
    out[4] = out[0];
    return out;
}

std::array<std::vector<Color>, 5> fiveColours() {
    const std::vector<Color> a{rc::kSkyBlue, rc::kYellow, rc::kViolet, rc::kVermillion, rc::kPink};
    const std::vector<Color> b{rc::kTeal, rc::kYellow, rc::kViolet, rc::kVermillion, rc::kPink};
    const std::vector<Color> c{rc::kSkyBlue, rc::kTeal, rc::kYellow, rc::kVermillion, rc::kPink};
    return {a, b, c, a, a};
}

// All six ring colours.
std::array<std::vector<Color>, 5> sixColours() {
    const std::vector<Color> six{rc::kSkyBlue, rc::kTeal,       rc::kYellow,
                                 rc::kViolet,  rc::kVermillion, rc::kPink};
    return {six, six, six, six, six};
}

// The rows, easiest first. Fields in order: scene, name, turns of steps 1-5 and 6, num_rings,
// x, nextNumToUnlock, degrees, color_seted length; speeds per step; first waits and their
// decrements (seconds); numDupClrBall, nominal thresholds of steps 2-6, delta; colour sets,
// accent, background picture. Speeds rise and waits shrink from Rock to Metal among rings of
// as many segments; a ring of more segments asks more presses per ball, so Disco80's speeds start
// lower than Classical's. Steps 4-5 add a third lane, so step 4 steps back a little, and step 5,
// the last before the next dialog, spans a wide range of speeds: its fastest balls are the ones a
// slower player misses, so a slower reaction loses more often rather than always or never. On
// Rock that step is short (six balls, at speeds from 2.0 to 3.8), so that a quick player is not
// always through and a slow one not always out.
// Metal's step 1 is a start a slow player survives a while; its step 6, the only step 6 ever
// played, is meant to end in a miss: its balls are the fastest of the game.
std::vector<LevelSettings> makeRows() {
    return {
        {2,
         "Rock",
         90,
         120,
         4,
         3,
         5,
         {0.0f, 45.0f, 45.0f, 23.5f, 23.5f, 9.0f},
         5,
         {{{1.8f, 2.1f}, {2.0f, 2.3f}, {2.2f, 2.5f}, {2.3f, 2.6f}, {2.0f, 3.8f}, {2.4f, 2.7f}}},
         {1.7f, 1.6f, 1.5f, 1.6f, 1.5f, 1.4f},
         {0.25f, 0.02f, 0.02f, 0.015f, 0.015f, 0.2f},
         2,
         {6, 14, 24, 36, 42},
         2,
         fourColours(0),
         {0.93f, 0.36f, 0.22f, 1.0f},
         "backgrounds/rock_sfondo"},
        {3,
         "Pop",
         120,
         90,
         3,
         3,
         4,
         {90.0f, 270.0f, 270.0f, 126.5f, 126.5f, 0.0f},
         4,
         {{{2.0f, 2.3f}, {2.2f, 2.5f}, {2.4f, 2.7f}, {2.3f, 2.7f}, {2.6f, 3.4f}, {2.6f, 2.9f}}},
         {1.615f, 1.52f, 1.425f, 1.52f, 1.425f, 1.33f},
         {0.237f, 0.019f, 0.019f, 0.014f, 0.014f, 0.19f},
         2,
         {8, 18, 30, 44, 60},
         2,
         fourColours(1),
         {0.96f, 0.42f, 0.72f, 1.0f},
         "backgrounds/pop_sfondo"},
        {4,
         "Reggae",
         90,
         72,
         4,
         3,
         5,
         {0.0f, 45.0f, 45.0f, 23.5f, 23.5f, 18.0f},
         5,
         {{{2.2f, 2.5f}, {2.4f, 2.7f}, {2.6f, 2.9f}, {2.4f, 2.7f}, {2.6f, 3.5f}, {2.8f, 3.1f}}},
         {1.53f, 1.44f, 1.35f, 1.44f, 1.35f, 1.26f},
         {0.225f, 0.018f, 0.018f, 0.013f, 0.013f, 0.18f},
         2,
         {8, 18, 30, 44, 60},
         3,
         fourColours(2),
         {0.35f, 0.78f, 0.36f, 1.0f},
         "backgrounds/reggae_sfondo"},
        {5,
         "Classical",
         72,
         60,
         5,
         4,
         6,
         {18.0f, 54.0f, 54.0f, 41.5f, 41.5f, 30.0f},
         6,
         {{{2.4f, 2.7f}, {2.6f, 2.9f}, {2.8f, 3.1f}, {2.6f, 2.9f}, {2.8f, 3.6f}, {3.0f, 3.3f}}},
         {1.496f, 1.408f, 1.32f, 1.408f, 1.32f, 1.232f},
         {0.22f, 0.018f, 0.018f, 0.013f, 0.013f, 0.176f},
         2,
         {10, 20, 32, 46, 62},
         3,
         fiveColours(),
         {0.86f, 0.74f, 0.45f, 1.0f},
         "backgrounds/classical_sfondo"},
        {6,
         "Disco80",
         60,
         60,
         6,
         5,
         7,
         {30.0f, 210.0f, 210.0f, 210.0f, 210.0f, 9.0f},
         7,
         {{{2.4f, 2.7f}, {2.4f, 2.7f}, {2.6f, 2.9f}, {2.6f, 2.9f}, {2.9f, 3.45f}, {3.2f, 3.5f}}},
         {1.445f, 1.36f, 1.275f, 1.36f, 1.275f, 1.19f},
         {0.212f, 0.017f, 0.017f, 0.013f, 0.013f, 0.17f},
         2,
         {10, 22, 36, 52, 70},
         3,
         sixColours(),
         {0.78f, 0.45f, 0.95f, 1.0f},
         "backgrounds/disco_sfondo"},
        {7,
         "Trap",
         60,
         60,
         6,
         5,
         7,
         {30.0f, 210.0f, 210.0f, 210.0f, 210.0f, 9.0f},
         7,
         {{{2.5f, 2.8f}, {2.7f, 3.0f}, {2.9f, 3.2f}, {2.8f, 3.1f}, {2.9f, 3.7f}, {3.4f, 3.7f}}},
         {1.394f, 1.312f, 1.23f, 1.312f, 1.23f, 1.148f},
         {0.205f, 0.016f, 0.016f, 0.012f, 0.012f, 0.164f},
         1,
         {10, 22, 36, 52, 70},
         3,
         sixColours(),
         {0.45f, 0.55f, 0.98f, 1.0f},
         "backgrounds/trap_sfondo"},
        {8,
         "Electro",
         60,
         60,
         6,
         5,
         7,
         {30.0f, 210.0f, 210.0f, 210.0f, 210.0f, 9.0f},
         7,
         {{{2.6f, 2.9f}, {2.8f, 3.1f}, {3.0f, 3.3f}, {3.0f, 3.3f}, {3.3f, 3.7f}, {3.6f, 3.9f}}},
         {1.36f, 1.28f, 1.2f, 1.28f, 1.2f, 1.12f},
         {0.2f, 0.016f, 0.016f, 0.012f, 0.012f, 0.16f},
         1,
         {12, 24, 38, 54, 72},
         3,
         sixColours(),
         {0.25f, 0.9f, 0.92f, 1.0f},
         "backgrounds/electro_sfondo"},
        {9,
         "Metal",
         60,
         60,
         3,
         3,
         4,
         {0.0f, 240.0f, 240.0f, 240.0f, 240.0f, 0.0f},
         4,
         {{{2.4f, 2.7f}, {3.5f, 3.8f}, {3.7f, 4.0f}, {3.5f, 3.8f}, {3.7f, 4.0f}, {4.0f, 4.6f}}},
         {1.275f, 1.2f, 1.125f, 1.2f, 1.125f, 0.95f},
         {0.188f, 0.015f, 0.015f, 0.011f, 0.011f, 0.15f},
         1,
         {12, 24, 38, 54, 72},
         3,
         fourColours(3),
         {0.72f, 0.74f, 0.8f, 1.0f},
         "backgrounds/metal_sfondo"},
    };
}

}  // namespace

const std::vector<LevelSettings>& levelRows() {
    static const std::vector<LevelSettings> rows = makeRows();
    return rows;
}

const LevelSettings* levelSettings(int scene) {
    for (const LevelSettings& row : levelRows()) {
        if (row.scene == scene)
            return &row;
    }
    return nullptr;
}

float laneContactDegrees(float laneX, float k) {
    const float reach = k + kSegmentBand * 0.5f + kBallRadius;
    const float c = std::clamp(laneX / reach, -1.0f, 1.0f);
    return std::acos(c) * 180.0f / 3.14159265f;
}

}  // namespace melorix::scenes
