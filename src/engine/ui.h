#pragma once
// The UI model. (Being written.)

namespace engine {
class Engine;
namespace ui {
void routeClicks(Engine& engine);
}
}  // namespace engine
