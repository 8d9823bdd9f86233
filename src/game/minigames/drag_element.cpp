/*
 * Steers a physics body from the first touch of a frame. The body is looked up once at start, and
 * each touched frame turns the sideways distance to the finger into a velocity.
 */
#include "game/minigames/drag_element.h"

#include <string>

#include "engine/engine.h"
#include "game/diagnostics/kelvo_logger.h"

namespace melorix {

void DragElement::onStart() {
    body = object().get<engine::Rigidbody2D>();
    if (!body) {
        KelvoLogger::ErrorLog("kelvo-script: DragElement.onStart " + object().name() +
                              " has no Rigidbody2D and does not follow the finger");
    }
}

void DragElement::onFrame() {
    if (!body)
        return;
    const auto& touches = engine().input().frameFor(&object()).touches;
    if (touches.empty())
        return;
    touch = touches.front();
    touch_position = engine().screenToWorld(touch.position);
    direction = touch_position - object().worldPosition();
    // At speed 10, a touch 0.5 units to the right gives 5 units per second. The vertical part is
    // set to zero, wiping out any falling speed.
    body->velocity(engine::Vec2{direction.x, 0.0f} * speed);
    switch (touch.phase) {
        case engine::TouchPhase::Moved:
            KelvoLogger::DebugLog("TOUCH MOVED");
            break;
        case engine::TouchPhase::Began:
            KelvoLogger::DebugLog("TOUCH BEGAN");
            break;
        case engine::TouchPhase::Ended:
            KelvoLogger::DebugLog("TOUCH END");
            // Overrides the velocity set above; later frames without touches return early and
            // would leave the body moving.
            body->velocity({});
            break;
        case engine::TouchPhase::Canceled:
            // The finger is gone without an end: nothing would ever stop the body otherwise.
            body->velocity({});
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

}  // namespace melorix
