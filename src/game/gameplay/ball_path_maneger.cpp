#include "game/gameplay/ball_path_maneger.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
void BallPathManeger::pathControler(std::int32_t) {}
void BallPathManeger::createPath() {}
void BallPathManeger::path_viwer(bool, bool) {}
void BallPathManeger::onStart() {}
void Path::onCreate() {}
}  // namespace melorix
