// The level rows, checked as geometry and tuning: every lane of every reachable step meets a
// laid-out arc clear of its ends in every orientation the step's turns reach, every ball
// colour can be turned under every lane, the segment counts never leave a segment out of
// place, and the rows ramp up (the colours are checked in palette_test.cpp).

#include "scenes/level_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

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
