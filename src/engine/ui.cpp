#include "engine/ui.h"

namespace engine::ui {

void routeClicks(Engine&) {}

}  // namespace engine::ui
