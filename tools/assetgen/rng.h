#pragma once
// The seeded generator that scatters motifs: the same seed gives the same pictures every build.

#include "common/rng.h"

namespace assetgen {

using Rng = tools::Rng;

}  // namespace assetgen
