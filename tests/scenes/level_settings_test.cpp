// The level rows, checked as geometry and colour: every lane of every reachable step meets a
// laid-out arc clear of its ends in every orientation the step's turns reach, every ball
// colour can be turned under every lane, the segment counts never leave a segment out of
// place, the colour sets stay apart for colour-blind players, and the rows ramp up.

#include "scenes/level_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

using engine::Color;
using melorix::scenes::kBoundaryMargin;
using melorix::scenes::kRingRadius;
using melorix::scenes::levelRows;
using melorix::scenes::LevelSettings;

constexpr float kCos30 = 0.8660254f;

// The steps a level reaches: step 6 only on the last level (elsewhere reaching it ends the run
// with the next dialog before the ring is built for it).
int lastStep(const LevelSettings& row) {
    return row.scene == levelRows().back().scene ? 6 : 5;
}

std::vector<float> lanes(int step) {
    const float k = kRingRadius;
    switch (step) {
        case 1:
        case 6:
            return {0.0f};
        case 2:
        case 3:
            return {k * kCos30, -k * kCos30};
        default:
            return {0.0f, k * kCos30, -k * kCos30};
    }
}

double wrap(double degrees) {
    double d = std::fmod(degrees + 180.0, 360.0);
    if (d < 0)
        d += 360.0;
    return d - 180.0;
}

// How far inside its arc a lane's contact point lies (degrees to the nearer end), and which
// segment that arc is, for a ring of n laid-out segments turned by `turn` degrees in all.
struct Hit {
    int segment;
    double clearance;
};
Hit hitAt(double contact, int n, double turn) {
    // Whole-number spacing, as the ring lays out; each arc covers its share.
    const double spacing = static_cast<double>(360 / n);
    const double share = spacing;
    Hit best{-1, -1e9};
    for (int i = 0; i < n; ++i) {
        const double centre = spacing * i + turn;
        const double clearance = share * 0.5 - std::abs(wrap(contact - centre));
        if (clearance > best.clearance)
            best = {i, clearance};
    }
    return best;
}

TEST(LevelGeometry, EveryLaneMeetsAnArcClearOfItsEndsInEveryReachableOrientation) {
    for (const LevelSettings& row : levelRows()) {
        for (int step = 1; step <= lastStep(row); ++step) {
            const int n = step <= 5 ? row.num_rings : row.num_rings + 1;
            const int turnDegrees = step <= 5 ? row.turn15 : row.turn6;
            const int orientations = 360 / std::gcd(turnDegrees, 360);
            ASSERT_EQ(360 % n, 0) << row.name << ": a ring that shares the circle evenly";
            // Every colour of the balls (color_seted without its last entry) lies on the circle.
            const int ballColours = std::min(row.colorSetedLength - 1, n);
            for (const float laneX : lanes(step)) {
                const double contact = melorix::scenes::laneContactDegrees(laneX);
                ASSERT_GT(contact, 0.0);
                ASSERT_LT(contact, 180.0) << "first crossing from above";
                std::vector<bool> reachable(static_cast<std::size_t>(n), false);
                for (int t = 0; t < orientations; ++t) {
                    const double turn = row.degrees[step - 1] + t * turnDegrees;
                    const Hit hit = hitAt(contact, n, turn);
                    EXPECT_GE(hit.clearance, kBoundaryMargin)
                        << row.name << " step " << step << " lane " << laneX << " turn " << turn;
                    reachable[static_cast<std::size_t>(hit.segment)] = true;
                }
                for (int colour = 0; colour < ballColours; ++colour) {
                    EXPECT_TRUE(reachable[static_cast<std::size_t>(colour)])
                        << row.name << " step " << step << ": segment " << colour
                        << " never comes under lane " << laneX;
                }
            }
        }
    }
}

TEST(LevelGeometry, ASideLaneMeetsTheUpperArcNearThirtyDegrees) {
    // The band and the ball make the side lanes touch above 30°, and symmetric.
    const double right = melorix::scenes::laneContactDegrees(kRingRadius * kCos30);
    const double left = melorix::scenes::laneContactDegrees(-kRingRadius * kCos30);
    EXPECT_GT(right, 30.0);
    EXPECT_LT(right, 60.0);
    EXPECT_NEAR(left, 180.0 - right, 1e-3);
    EXPECT_NEAR(melorix::scenes::laneContactDegrees(0.0f), 90.0, 1e-3);
}

// Create_Ring's segment count rules over a run's builds: steps 1 to the level's last, then a
// restart (step 1) from each of steps 4, 5 and 6 that the level reaches. A segment exists
// until a trim removes it; a segment that was laid out and is later left out while it still
// exists would sit on the circle out of place.
TEST(LevelGeometry, BuildsAndRestartsNeverLeaveASegmentOutOfPlaceOrUncoloured) {
    for (const LevelSettings& row : levelRows()) {
        for (int restartFrom = 4; restartFrom <= lastStep(row); ++restartFrom) {
            int children = 0;
            std::vector<bool> laidOut;  // per child: laid out by an earlier build
            int curentRing = 0;
            std::vector<int> builds;
            for (int s = 1; s <= restartFrom; ++s)
                builds.push_back(s);
            builds.push_back(1);
            for (const int step : builds) {
                const std::string at = std::string(row.name) + " step " + std::to_string(step) +
                                       " (restart from " + std::to_string(restartFrom) + ")";
                curentRing = step <= 5 ? row.num_rings : row.num_rings + 1;
                const int before = children;
                if (before == 0) {
                    children = curentRing;
                    laidOut.assign(static_cast<std::size_t>(children), false);
                }
                if (before <= row.x && step >= 4) {
                    ++children;
                    laidOut.push_back(false);
                }
                const bool trim = before >= row.nextNumToUnlock && step <= 3 && before >= 4;
                // Colouring counts the children still there this frame, trimmed ones too.
                for (const auto& set : row.colourSets)
                    EXPECT_GE(static_cast<int>(set.size()), children) << at;
                EXPECT_GE(row.colorSetedLength, children) << at;
                if (trim) {
                    children = 3;
                    laidOut.resize(3);
                }
                ASSERT_LE(curentRing, children) << at << ": lays out a segment that is not there";
                for (int i = 0; i < children; ++i) {
                    const bool now = i < curentRing;
                    EXPECT_FALSE(laidOut[static_cast<std::size_t>(i)] && !now)
                        << at << ": segment " << i << " left on the circle out of place";
                    laidOut[static_cast<std::size_t>(i)] =
                        laidOut[static_cast<std::size_t>(i)] || now;
                }
                // Balls draw color_seted[0 .. length-2]: each is a laid-out segment's colour.
                EXPECT_LE(row.colorSetedLength - 1, curentRing) << at;
            }
        }
    }
}

// --- colour ---------------------------------------------------------------------------------

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Machado, Oliveira and Fernandes (2009), severity 1, on linear RGB.
const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtan{{{0.152286, 1.052583, -0.204868},
                      {0.114503, 0.786281, 0.099216},
                      {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeutan{{{0.367322, 0.860646, -0.227968},
                      {0.280085, 0.672501, 0.047413},
                      {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritan{{{1.255528, -0.076749, -0.178779},
                      {-0.078411, 0.930809, 0.147602},
                      {0.004733, 0.691367, 0.303900}}};

Vec3 lab(const Color& c, const Matrix& m) {
    const Vec3 in{linear(c.r), linear(c.g), linear(c.b)};
    Vec3 l{};
    for (int i = 0; i < 3; ++i)
        l[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    const double x = (0.4124564 * l[0] + 0.3575761 * l[1] + 0.1804375 * l[2]) / 0.95047;
    const double y = 0.2126729 * l[0] + 0.7151522 * l[1] + 0.0721750 * l[2];
    const double z = (0.0193339 * l[0] + 0.1191920 * l[1] + 0.9503041 * l[2]) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double rad(double d) {
    return d * 3.14159265358979323846 / 180.0;
}

// CIEDE2000 (Sharma, Wu and Dalal 2005).
double ciede2000(const Vec3& p, const Vec3& q) {
    const double c1 = std::hypot(p[1], p[2]);
    const double c2 = std::hypot(q[1], q[2]);
    const double cb7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cb7 / (cb7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p[1];
    const double a2 = (1.0 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]);
    const double c2p = std::hypot(a2, q[2]);
    const auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(p[2], a1);
    const double h2 = hue(q[2], a2);
    const double dl = q[0] - p[0];
    const double dc = c2p - c1p;
    double dh = 0.0;
    if (c1p * c2p != 0.0) {
        dh = h2 - h1;
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2.0));
    const double lb = (p[0] + q[0]) / 2.0;
    const double cbp = (c1p + c2p) / 2.0;
    double hb = h1 + h2;
    if (c1p * c2p != 0.0) {
        hb = (h1 + h2) / 2.0;
        if (std::abs(h1 - h2) > 180.0)
            hb += h1 + h2 < 360.0 ? 180.0 : -180.0;
    }
    const double t = 1.0 - 0.17 * std::cos(rad(hb - 30.0)) + 0.24 * std::cos(rad(2.0 * hb)) +
                     0.32 * std::cos(rad(3.0 * hb + 6.0)) - 0.20 * std::cos(rad(4.0 * hb - 63.0));
    const double dTheta = 30.0 * std::exp(-std::pow((hb - 275.0) / 25.0, 2.0));
    const double cbp7 = std::pow(cbp, 7.0);
    const double rc = 2.0 * std::sqrt(cbp7 / (cbp7 + std::pow(25.0, 7.0)));
    const double sl =
        1.0 + 0.015 * (lb - 50.0) * (lb - 50.0) / std::sqrt(20.0 + (lb - 50.0) * (lb - 50.0));
    const double sc = 1.0 + 0.045 * cbp;
    const double sh = 1.0 + 0.015 * cbp * t;
    const double rt = -std::sin(rad(2.0 * dTheta)) * rc;
    return std::sqrt(std::pow(dl / sl, 2) + std::pow(dc / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dc / sc) * (dH / sh));
}

TEST(LevelColours, TheDistanceMatchesPublishedPairs) {
    // Pairs from Sharma, Wu and Dalal's CIEDE2000 test data (L*, a*, b*).
    struct Pair {
        Vec3 a, b;
        double expected;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
    };
    for (const Pair& p : pairs)
        EXPECT_NEAR(ciede2000(p.a, p.b), p.expected, 1e-4);
}

TEST(LevelColours, EveryPairOfASetStaysApartInEveryKindOfVision) {
    struct Vision {
        const char* name;
        const Matrix* matrix;
    };
    const Vision visions[] = {
        {"normal", &kNormal}, {"protan", &kProtan}, {"deutan", &kDeutan}, {"tritan", &kTritan}};
    for (const LevelSettings& row : levelRows()) {
        for (std::size_t s = 0; s < row.colourSets.size(); ++s) {
            const auto& set = row.colourSets[s];
            for (std::size_t i = 0; i < set.size(); ++i) {
                for (std::size_t j = i + 1; j < set.size(); ++j) {
                    for (const Vision& v : visions) {
                        EXPECT_GE(ciede2000(lab(set[i], *v.matrix), lab(set[j], *v.matrix)),
                                  melorix::scenes::kMinColourDistance)
                            << row.name << " set " << s + 1 << " colours " << i << "," << j
                            << " in " << v.name << " vision";
                    }
                }
            }
        }
    }
}

// --- tuning ---------------------------------------------------------------------------------

TEST(LevelTuning, RowsAreValidAndRampFromRockToMetal) {
    const auto& rows = levelRows();
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LevelSettings& row = rows[i];
        EXPECT_EQ(row.scene, static_cast<int>(i) + 2);
        EXPECT_EQ(row.colorSetedLength, row.num_rings + 1) << row.name;
        // The level controller's rule: delta < step 2 < ... < step 6, strictly.
        EXPECT_LT(row.delta, row.num_for_step[0]) << row.name;
        for (std::size_t s = 1; s < 5; ++s) {
            // Drawn thresholds never meet: each spread stays clear of the next one.
            EXPECT_GT(row.num_for_step[s] - row.num_for_step[s - 1], 2 * row.delta) << row.name;
        }
        for (std::size_t s = 0; s < 6; ++s) {
            EXPECT_LE(row.speeds[s].min, row.speeds[s].max) << row.name;
            EXPECT_GT(row.firstSeconds[s], 0.0f) << row.name;
        }
        // The wait of steps 2-5 shrinks ball by ball; over the step's likely length it stays
        // above half a second.
        for (int step = 2; step <= 5; ++step) {
            const int balls = row.num_for_step[static_cast<std::size_t>(step - 1)] -
                              row.num_for_step[static_cast<std::size_t>(step - 2)] + row.delta * 2;
            const float last =
                row.firstSeconds[static_cast<std::size_t>(step - 1)] -
                row.minerSeconds[static_cast<std::size_t>(step - 1)] * static_cast<float>(balls);
            EXPECT_GT(last, 0.5f) << row.name << " step " << step;
        }
        EXPECT_GT(row.firstSeconds[0] - row.minerSeconds[0], 0.5f) << row.name;
        // Against the last easier level with a ring of as many segments: a ring of more
        // segments asks more presses per ball, so its speeds start lower again.
        const LevelSettings* before = nullptr;
        for (std::size_t j = 0; j < i; ++j) {
            if (rows[j].num_rings == row.num_rings)
                before = &rows[j];
        }
        if (before == nullptr)
            continue;
        const LevelSettings& easier = *before;
        for (std::size_t s = 0; s < 6; ++s) {
            EXPECT_GE(row.speeds[s].min, easier.speeds[s].min) << row.name << " step " << s + 1;
            EXPECT_LE(row.firstSeconds[s], easier.firstSeconds[s]) << row.name;
        }
    }
}

}  // namespace
