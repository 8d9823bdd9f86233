#pragma once
// The effects, each a few notes on the instruments.

#include <optional>
#include <string_view>
#include <vector>

#include "sequencer.h"

namespace audiogen {

struct Effect {
    float seconds;  // under two
    float reverb;   // send to a small room
    std::vector<Hit> hits;
};

// The effect written for a path ("sounds/win_vfx", ...), or none.
std::optional<Effect> effectFor(std::string_view path);

}  // namespace audiogen
