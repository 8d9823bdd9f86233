#include "game/gameplay/interface_bits.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
void ScoreView::onFrame() {}
void ScoreView::onStart() {}
void addScore::add() {}
void addScore::Submit() {}
void addScore::onStart() {}
void deActive_btns::onCreate() {}
DontDestroyThis* DontDestroyThis::instance() {
    return {};
}
void DontDestroyThis::onFrame() {}
void DontDestroyThis::onCreate() {}
void DontDestroyThis::onDestroy() {}
}  // namespace melorix
