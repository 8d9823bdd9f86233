#pragma once
// A body that follows the finger sideways: while a finger touches the screen, the element's
// Rigidbody2D moves horizontally towards the world point under the first touch, at `speed`
// units per second for each unit of distance; when that touch ends, the body stops. Frames
// with no touch change nothing, so the body keeps the velocity of the last touched frame.
//
// The touches are read as the element's object sees them (Input::frameFor): the element still
// hears the finger while its own minigame (an ancestor) holds the input capture, and hears
// nothing while another object holds it.
//
// Each touched frame logs its phase: "TOUCH MOVED", "TOUCH BEGAN" or "TOUCH END". A canceled
// touch (taken away by the system) stops the body like an ended one, without a line. An
// object without a Rigidbody2D gets one error line "kelvo-script: DragElement.onStart ..."
// when the element starts, and the element does nothing.
//
// The engine is 2D: the touch point and the direction are plane vectors.

#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"

namespace melorix {

class DragElement : public engine::Component {
  public:
    engine::Touch touch{};                  // the first touch of the last touched frame
    engine::Vec2 touch_position{};          // the world point under that touch
    engine::Vec2 direction{};               // from the element's world position to touch_position
    engine::Ref<engine::Rigidbody2D> body;  // the object's own body, taken at start
    float speed = 10.0f;                    // velocity per world unit of distance
    // Which axes may be dragged; kept for the scene data, the drag is horizontal whatever
    // they say.
    bool XDrag = true;
    bool YDrag = true;
    bool ZDrag = true;

    void onFrame() override;

  protected:
    void onStart() override;
};

}  // namespace melorix
