#include "game/gameplay/dialog.h"
// Placeholder bodies: each is replaced by the real behaviour.
namespace melorix {
void VfxManeger::plyWinVfx() {}
void VfxManeger::PlayVibrate() {}
void VfxManeger::onCreate() {}
void Dialog::reset_after_lose() {}
void Dialog::reset_After_Pause() {}
void Dialog::quit_After_Pause() {}
void Dialog::resumeGame() {}
void Dialog::nextLevel() {}
void Dialog::runWinEfect() {}
void Dialog::setCountDownLableNumber(std::int32_t) {}
void Dialog::viewd_Rings_and_Paths(std::int32_t) {}
void Dialog::playAnimDot_sound() {}
void Dialog::playCrownCollision_sound() {}
void Dialog::playCrownRotate_sound() {}
void Dialog::newRecord_Sound() {}
void Dialog::gain_sound() {}
void Dialog::showAds() {}
void Dialog::resetAds() {}
void Dialog::onCreate() {}
void RingVfx::onCreate() {}
}  // namespace melorix
