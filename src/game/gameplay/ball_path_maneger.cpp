/*
 * Puts the step's lane markers on the ring's circle and sends their animators the view and hide
 * triggers. Start-up copies the ring's radius, first scale and height into this component;
 * pathControler then handles a step change by triggering the old markers, creating the new ones
 * below this object and showing them. Path ends a marker's life when its animation event arrives.
 */
#include "game/gameplay/ball_path_maneger.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/animator.h"
#include "game/diagnostics/kelvo_logger.h"
#include "game/gameplay/ball_creter.h"
#include "game/gameplay/main_ring.h"

namespace melorix {
namespace {

void logError(std::string_view operation, const std::string& message) {
    KelvoLogger::ErrorLog("kelvo-script: BallPathManeger." + std::string(operation) + " " +
                          message);
}

}  // namespace

void BallPathManeger::onStart() {
    const Main_Ring* ring = main_ring ? main_ring->get<Main_Ring>() : nullptr;
    // Without a ring the fields keep the values they had, and createPath goes on with those.
    if (ring == nullptr) {
        logError("onStart", "has no Main_Ring; markers use scale " +
                                std::to_string(main_ring_first_scale_x) + " and radius " +
                                std::to_string(radius));
        return;
    }
    radius = ring->radius;
    main_ring_first_scale_x = ring->main_ring_first_scale_x;
    main_ring_Distanse_from_center = main_ring->worldPosition().y;
}

void BallPathManeger::pathControler(std::int32_t step) {
    curent_step = step;
    // Runs before createPath, so that "hiden and remove" does not reach the markers made for the
    // new step.
    path_viwer(false, true);
    createPath();
    path_viwer(true, false);
}

void BallPathManeger::createPath() {
    // k is the circle's radius after scaling. With scale 0.5, radius 4 and d = -3, k is 2, so the
    // side markers sit at height -3 + 0.5 * 2 = -2 and the top one at -1.
    const float k = main_ring_first_scale_x * radius;
    const float d = main_ring_Distanse_from_center;
    std::vector<engine::Vec2> markers;
    switch (curent_step) {
        case 1:
        case 6: {
            // The top marker follows the ring's scale as it is now.
            float s = main_ring_first_scale_x;
            if (main_ring)
                s = main_ring->localScale().x;
            else
                logError("createPath", "has no ring; the top marker uses the starting scale");
            markers = {{s * radius * kLaneCos90, d + s * radius}};
            break;
        }
        case 2:
        case 3:
            markers = {{k * kLaneCos30, d + 0.5f * k}, {k * kLaneCos150, d + 0.5f * k}};
            break;
        case 4:
        case 5:
            // The side lanes' balls fall onto the upper half of the ring and are caught where
            // they first cross it, at 30 and 150 degrees: the markers sit there, not on the
            // lower crossings the balls never reach.
            markers = {{k * kLaneCos30, d + 0.5f * k},
                       {k * kLaneCos90, d + k},
                       {k * kLaneCos150, d + 0.5f * k}};
            break;
        default:
            // A step outside 1 to 6 makes no markers and writes no error line.
            return;
    }
    if (!template_path) {
        logError("createPath", "has no marker template");
        return;
    }
    for (engine::Vec2 at : markers)
        engine().instantiate(template_path, at, &object(), 0.0f);
}

void BallPathManeger::path_viwer(bool view, bool hidenAndRemove) {
    const char* trigger = nullptr;
    if (view) {
        // canViwed holds back only showing; both hiding triggers are sent whatever its value.
        if (!canViwed)
            return;
        trigger = "view";
    } else {
        trigger = hidenAndRemove ? "hiden and remove" : "hiden";
    }
    for (engine::Animator* animator : object().getAllInChildren<engine::Animator>())
        animator->setTrigger(trigger);
}

void Path::onCreate() {
    // The animation event finds the method by this string, so the spelling must stay the same as
    // in the clip.
    offer("desroy", &Path::desroy);
}

void Path::desroy() {
    object().destroy();
}

}  // namespace melorix
