#pragma once
// Where a loop comes round: its last moments lead into its first. A loop whose arrangement
// thins out at its end (a part that stops, a one-drop bar, a pad's release) is heard starting
// again, however clean the join of its samples. `flowIntoHead` then lays a swell under the loop's
// last beat (noise that rises and brightens towards the downbeat, as a reversed cymbal does),
// just loud enough that the end carries the level of the start into it.

#include <vector>

#include "dsp.h"

namespace audiogen {

// Loudness of the start and the end of a loop, in mean squares over a window.
struct SeamLevels {
    double head, tail;
};
SeamLevels seamLevels(const std::vector<float>& loop, float windowSeconds);

// Adds the swell under the last `beatSeconds` (at least 0.6 s) of the loop when its last 500 ms
// or last 50 ms falls more than a few decibels under its first; a loop that already flows is
// left as it is. Draws its noise from `rng`.
void flowIntoHead(std::vector<float>& loop, float beatSeconds, Rng& rng);

}  // namespace audiogen
