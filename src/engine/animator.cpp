#include "engine/animator.h"

namespace engine {

void updateAnimators(Engine&) {}

}  // namespace engine
