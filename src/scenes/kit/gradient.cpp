/*
 * Adds a new UIGradient on every call and fills it from the caller's ends.
 */
#include "scenes/kit/gradient.h"

namespace melorix::scenes::kit {

UIGradient& gradient(engine::Object& object, engine::Color bottom, engine::Color top, float angle) {
    auto& effect = object.add<UIGradient>();
    // The near end is the effect's second colour.
    effect.m_color2 = bottom;
    effect.m_color1 = top;
    effect.m_angle = angle;
    return effect;
}

}  // namespace melorix::scenes::kit
