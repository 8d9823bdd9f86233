#pragma once
// The animator. (Being written.)

namespace engine {

class Engine;
void updateAnimators(Engine& engine);

}  // namespace engine
