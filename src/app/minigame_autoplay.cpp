#include "app/minigame_autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/physics.h"
#include "engine/ui.h"
#include "game/gameplay/gm_maneger.h"
#include "game/minigames/hit_notes.h"
#include "game/minigames/release_notes.h"

namespace app {
namespace {

// A swipe: the press, this many frames of drag, then the release.
constexpr int kDragFrames = 5;
// How far a swipe drags, as a share of the screen's width.
constexpr float kSwipeShare = 0.3f;
// A note slower than this (world units a second), seen for a little while (not just made and
// not thrown yet), rests on the platform.
constexpr float kRestingSpeed = 5.0f;
constexpr double kSettleSeconds = 0.3;
// Once this long has passed since the notes were first seen, or since the last swipe, the bot
// swipes whether they rest or not.
constexpr double kPatienceSeconds = 2.0;

std::optional<engine::Vec2> screenPoint(const engine::Object& element) {
    const auto* rt = element.rectTransform();
    if (rt == nullptr || !element.activeInHierarchy())
        return std::nullopt;
    return engine::ui::localToScreen(*rt).apply(rt->localRect().center());
}

}  // namespace

double MinigameAutoplay::seenFor(const engine::ObjectRef& note, double now) {
    const auto it =
        std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.note == note; });
    if (it != seen_.end())
        return now - it->since;
    seen_.push_back({note, now});
    return 0.0;
}

std::optional<engine::FrameInput> MinigameAutoplay::decide(const engine::Engine& engine,
                                                           const melorix::Gm_Maneger& controller) {
    const engine::Object* root = controller.ActiveMinigame.get();
    if (root == nullptr || !root->activeInHierarchy()) {
        seen_.clear();
        swipeFrame_ = 0;
        lastPress_.reset();
        return std::nullopt;
    }
    engine::FrameInput input;
    // An interstitial over the minigame: wait for it to go.
    if (const engine::Object* holder = engine.input().captureHolder();
        holder != nullptr && holder != root)
        return input;
    std::erase_if(seen_, [](const Seen& s) { return !s.note; });
    if (const auto* hit = root->getInChildren<melorix::HitNotes>())
        tap(engine, *hit, input);
    else if (const auto* release = root->getInChildren<melorix::ReleaseNotes>())
        swipe(engine, *release, input);
    return input;
}

void MinigameAutoplay::tap(const engine::Engine& engine, const melorix::HitNotes& game,
                           engine::FrameInput& input) {
    const double now = engine.time().unscaledTime;
    const engine::Object* target = nullptr;
    for (const auto& ref : game.spawned) {
        const engine::Object* note = ref.get();
        if (note == nullptr || note->destroyRequested() || !note->activeInHierarchy())
            continue;
        if (seenFor(ref, now) >= reaction_ && target == nullptr)
            target = note;
    }
    if (target == nullptr || !rested(now))
        return;
    if (const auto point = screenPoint(*target)) {
        input.clicks.push_back(*point);
        lastPress_ = now;
        ++taps_;
    }
}

void MinigameAutoplay::swipe(const engine::Engine& engine, const melorix::ReleaseNotes& game,
                             engine::FrameInput& input) {
    const double now = engine.time().unscaledTime;
    const engine::Object* platform = game.SwipeElement.get();
    if (platform == nullptr)
        return;
    if (swipeFrame_ > 0) {
        // Dragging to the left, then letting go where the drag ends.
        const float length = kSwipeShare * engine.screenSize().x;
        const float share = std::min(1.0f, static_cast<float>(swipeFrame_) / kDragFrames);
        const engine::Vec2 at{swipeFrom_.x - length * share, swipeFrom_.y};
        const bool done = swipeFrame_ > kDragFrames;
        input.touches.push_back(
            {0, at, {}, done ? engine::TouchPhase::Ended : engine::TouchPhase::Moved});
        if (done) {
            input.clicks.push_back(at);
            swipeFrame_ = 0;
            lastPress_ = now;
            ++swipes_;
        } else {
            ++swipeFrame_;
        }
        return;
    }
    // Every note seen for the reaction time, and all of them at rest on the platform (or the
    // oldest seen for a while).
    bool any = false, ready = true, resting = true;
    double oldest = 0.0;
    for (const auto& ref : game.spawned) {
        const engine::Object* note = ref.get();
        if (note == nullptr || note->destroyRequested())
            continue;
        any = true;
        const double seen = seenFor(ref, now);
        oldest = std::max(oldest, seen);
        ready = ready && seen >= reaction_;
        const auto* body = note->get<engine::Rigidbody2D>();
        resting = resting && seen >= kSettleSeconds &&
                  (body == nullptr || std::abs(body->velocity().y) < kRestingSpeed);
    }
    const bool settled = resting || oldest >= kPatienceSeconds;
    // After a swipe that left notes behind, the next one waits a while.
    const bool patient = !lastPress_ || now - *lastPress_ >= kPatienceSeconds;
    if (!any || !ready || !settled || !patient || !rested(now))
        return;
    const auto from = screenPoint(*platform);
    if (!from)
        return;
    swipeFrom_ = *from;
    input.touches.push_back({0, swipeFrom_, {}, engine::TouchPhase::Began});
    swipeFrame_ = 1;
}

}  // namespace app
