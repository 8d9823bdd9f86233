#include "game/gameplay/ball_creter.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
void BallCreter::change_step() {}
void BallCreter::setBallColor() {}
void BallCreter::remove_Childs(bool) {}
void BallCreter::setGmRunning(bool) {}
void BallCreter::setPaused(bool) {}
std::optional<BallCreter::SpeedRange> BallCreter::speedRange(std::int32_t) const {
    return {};
}
void BallCreter::onFrame() {}
void BallCreter::onStart() {}
}  // namespace melorix
