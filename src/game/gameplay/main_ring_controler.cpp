/*
 * Turns a left or right request into the animator trigger that the catalogue names for the current
 * step. onStart loads the catalogue and picks the active scene's entry once; rotate then reads
 * curent_step and can_tuch_to_rotate, which other components write, on each call.
 */
#include "game/gameplay/main_ring_controler.h"

#include <string>
#include <string_view>

#include "engine/engine.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {
namespace {

void rotateError(std::string_view message) {
    KelvoLogger::ErrorLog("kelvo-script: MainRing_Controler.rotate " + std::string(message));
}

}  // namespace

void MainRing_Controler::onStart() {
    animator = object().get<engine::Animator>();
    config = SceneManager::Load();
    // Must follow the load, since lvl points into config; replacing config later would need a new
    // lookup.
    lvl = config.GetScene(engine().activeSceneIndex());
}

void MainRing_Controler::rotate(std::int32_t dirction) {
    const SubLevel* step = lvl != nullptr ? lvl->GetSubLevel(curent_step) : nullptr;
    if (step == nullptr) {
        if (lvl == nullptr) {
            rotateError("no level for scene " + std::to_string(engine().activeSceneIndex()));
        } else {
            rotateError("no step " + std::to_string(curent_step) + " in level " + lvl->Title);
        }
        return;
    }
    // Checked after the lookup, so a missing record is reported even while turning is locked.
    if (!can_tuch_to_rotate)
        return;
    const std::string* trigger = nullptr;
    if (dirction == -1) {
        trigger = &step->animationLeft;
    } else if (dirction == 1) {
        trigger = &step->animationRight;
    } else {
        return;
    }
    if (animator == nullptr) {
        rotateError("no animator on " + object().name());
        return;
    }
    animator->setTrigger(*trigger);
}

}  // namespace melorix
