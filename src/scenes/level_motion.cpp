#include "scenes/level_motion.h"

#include <exception>

#include "game/config/savings.h"

namespace melorix::scenes {

LevelMotion playerMotion() {
    try {
        return Savings::ReduceMotion() ? kReducedMotion : kFullMotion;
    } catch (const std::exception&) {
        return kFullMotion;  // no store bound (a scene built in a bare test): the default look
    }
}

}  // namespace melorix::scenes
