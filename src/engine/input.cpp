/*
 * Injected input gathers in pending_ until beginFrame turns it into current_, which then stays
 * unchanged until the next beginFrame. Reads depend on the capture stack: frameFor climbs from the
 * reader through its parents looking for the live holder, and hands out either current_ or empty_.
 */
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
    pending_.pointerMoved = pending_.pointerMoved || input.pointerMoved;
}

void Input::capture(Object& holder) {
    // Dropping an older entry first leaves one entry per holder, so a single release ends its
    // capture.
    release(holder);
    captures_.emplace_back(holder);
}

void Input::release(const Object& holder) {
    std::erase_if(captures_, [&](const ObjectRef& r) { return !r || r.get() == &holder; });
}

Object* Input::captureHolder() const {
    for (auto it = captures_.rbegin(); it != captures_.rend(); ++it) {
        // A destroyed object stays alive until the end of the frame, so its reference still
        // resolves; the flag ends its capture at once.
        if (Object* holder = it->get(); holder != nullptr && !holder->destroyRequested())
            return holder;
    }
    return nullptr;
}

const FrameInput& Input::frameFor(const Object* reader) const {
    const Object* holder = captureHolder();
    if (holder == nullptr)
        return current_;
    for (const Object* o = reader; o != nullptr; o = o->parent()) {
        if (o == holder)
            return current_;
    }
    return empty_;
}

void Input::beginFrame() {
    if (!captures_.empty())
        std::erase_if(captures_, [](const ObjectRef& r) { return !r; });
    if (filter_)
        filter_(pending_);
    const auto none = [](const FrameInput& f) {
        return f.keysDown.empty() && f.keysHeld.empty() && f.touches.empty() && f.clicks.empty() &&
               !f.pointerMoved;
    };
    // If only current_ has input the swap must still run, or the last frame's key presses would be
    // seen again.
    if (none(pending_) && none(current_))
        return;  // a frame without input, like the last one
    current_ = std::move(pending_);
    pending_ = {};
}

}  // namespace engine
