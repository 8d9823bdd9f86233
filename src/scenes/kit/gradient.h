#pragma once
// A two-colour gradient over a panel, button or text the kit made: the UIGradient mesh effect
// added to its object with the ends named by where they sit.

#include "engine/engine.h"
#include "game/util/ui_gradient.h"

namespace melorix::scenes::kit {

// `bottom` at the near end and `top` at the far end; angle 0 runs bottom to top, 90 left to
// right (so `bottom` is then the left colour). Each vertex colour is multiplied by the gradient.
UIGradient& gradient(engine::Object& object, engine::Color bottom, engine::Color top,
                     float angle = 0.0f);

}  // namespace melorix::scenes::kit
