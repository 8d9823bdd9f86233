#include "engine/input.h"

namespace engine {

void Input::inject(const FrameInput& input) {
    auto append = [](auto& into, const auto& from) {
        into.insert(into.end(), from.begin(), from.end());
    };
    append(pending_.keysDown, input.keysDown);
    append(pending_.keysHeld, input.keysHeld);
    append(pending_.touches, input.touches);
    append(pending_.clicks, input.clicks);
}

void Input::beginFrame() {
    const auto none = [](const FrameInput& f) {
        return f.keysDown.empty() && f.keysHeld.empty() && f.touches.empty() && f.clicks.empty();
    };
    if (none(pending_) && none(current_))
        return;  // a frame without input, like the last one
    current_ = std::move(pending_);
    pending_ = {};
}

}  // namespace engine
