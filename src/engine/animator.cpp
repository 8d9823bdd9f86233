/*
 * Plays layered state machines of animation clips on an object. Once per frame the engine's list
 * of animators is walked; each one first turns waiting triggers into state changes, then advances
 * its layers in index order, applying tracks, firing due events and following the state to enter
 * at a clip's end. Applying and firing run other code, which may change the state, replace the
 * controller or stop the animator. So every state entry gets a new number, and after such calls
 * that number and the animator's own condition are checked again before the layer is touched.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/console.h"
#include "engine/engine.h"

namespace engine {
namespace {

// A very short looping clip played fast could wrap thousands of times in one frame; its
// events fire for this many loops at most per update.
constexpr double kMaxLoopsPerUpdate = 100.0;

// A negative speed or length counts as 0, so a speed of -1 freezes playback rather than reversing
// it.
double nonNegative(float value) {
    return std::max(static_cast<double>(value), 0.0);
}

// A looping clip without length is played as a one-shot, which keeps the later fmod and divisions
// by length away from zero.
bool loops(const AnimationClip& clip) {
    return clip.loop && clip.length > 0.0f;
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
    enterDefaultStates();
}

Animator::~Animator() {
    // Does nothing when onDestroy already ran or the animator was never created, as the flag is
    // then false and the engine is not touched.
    unregister();
}

void Animator::onCreate() {
    engine().animators().push_back(this);
    registered_ = true;
}

void Animator::onDestroy() {
    unregister();
}

void Animator::unregister() {
    if (!registered_)
        return;
    registered_ = false;
    // Leave a hole rather than erase: an update pass may be walking the list right now.
    auto& list = engine().animators();
    std::replace(list.begin(), list.end(), static_cast<Animator*>(this),
                 static_cast<Animator*>(nullptr));
}

// Restarts every layer, but pending triggers and both logs carry over to the new controller.
void Animator::controller(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    enterDefaultStates();
}

// The entry counter is not reset here, so a number remembered from the old controller cannot match
// a new entry. Clearing the checked clips lets their problems be reported again.
void Animator::enterDefaultStates() {
    layers_.clear();
    checkedClips_.clear();
    if (!controller_)
        return;
    layers_.resize(controller_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = controller_->layers[i];
        // No default name means the first state. A name that matches nothing leaves the layer
        // without a state instead of falling back to the first.
        const std::size_t state = layer.defaultState.empty() ? (layer.states.empty() ? kNoState : 0)
                                                             : findState(i, layer.defaultState);
        layers_[i] = {.state = state, .time = 0.0, .fresh = true, .entry = ++entries_};
    }
}

void Animator::reportTypos(const AnimationClip& clip, const ClipBinding& binding) {
    if (std::find(checkedClips_.begin(), checkedClips_.end(), &clip) != checkedClips_.end())
        return;
    // Recorded before the checks, so a clip is examined once per controller whether or not it has
    // problems.
    checkedClips_.push_back(&clip);
    std::vector<std::string> problems;
    for (const std::string& path : binding.missingPaths())
        problems.push_back("no object at \"" + path + "\"");
    std::vector<std::string_view> unoffered;
    for (const AnimationEvent& event : clip.events) {
        const auto offers = [&](const auto& c) { return c->offers(event.operation); };
        const auto& components = object().components();
        // An operation used by several events is listed once in the warning.
        if (std::none_of(components.begin(), components.end(), offers) &&
            std::find(unoffered.begin(), unoffered.end(), event.operation) == unoffered.end()) {
            unoffered.push_back(event.operation);
            problems.push_back("no component offers \"" + event.operation + "\"");
        }
    }
    if (problems.empty())
        return;
    std::string line = "Animator on " + object().path() + ", clip \"" + clip.name + "\": ";
    for (std::size_t i = 0; i < problems.size(); ++i)
        line += (i == 0 ? "" : "; ") + problems[i];
    console::warning(line);
}

// --- triggers and states -------------------------------------------------------------------

void Animator::setTrigger(std::string name) {
    // Every call is logged, but a trigger waits only once: setting it twice before an update gives
    // two log entries and one pending trigger.
    triggerLog_.push_back(name);
    if (!triggerPending(name))
        pendingTriggers_.push_back(std::move(name));
}

void Animator::resetTrigger(std::string_view name) {
    std::erase(pendingTriggers_, name);
}

bool Animator::triggerPending(std::string_view name) const {
    return std::find(pendingTriggers_.begin(), pendingTriggers_.end(), name) !=
           pendingTriggers_.end();
}

// Takes effect at once and restarts the state even if it is already playing. Without a controller
// there are no layers, so the first test returns before findState would dereference it.
bool Animator::play(std::string_view state, std::size_t layer) {
    if (layer >= layers_.size())
        return false;
    const std::size_t index = findState(layer, state);
    if (index == kNoState)
        return false;
    enter(layer, index, {});
    return true;
}

const std::string& Animator::currentState(std::size_t layer) const {
    // Static, so the returned reference stays valid when there is no state to name.
    static const std::string none;
    const AnimatorState* state = stateOf(layer);
    return state != nullptr ? state->name : none;
}

double Animator::stateTime(std::size_t layer) const {
    return layer < layers_.size() ? layers_[layer].time : 0.0;
}

// Loops are not wrapped: 2.5 seconds into a one-second loop gives 2.5, the whole part being the
// finished loops.
double Animator::normalizedTime(std::size_t layer) const {
    const AnimatorState* state = stateOf(layer);
    if (state == nullptr || !state->clip || state->clip->length <= 0.0f)
        return 0.0;
    return layers_[layer].time / state->clip->length;
}

void Animator::clearLogs() {
    triggerLog_.clear();
    stateLog_.clear();
}

std::size_t Animator::findState(std::size_t layerIndex, std::string_view name) const {
    const auto& states = controller_->layers[layerIndex].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name)
            return i;
    }
    return kNoState;
}

const AnimatorState* Animator::stateOf(std::size_t layerIndex) const {
    if (layerIndex >= layers_.size() || layers_[layerIndex].state == kNoState)
        return nullptr;
    return &controller_->layers[layerIndex].states[layers_[layerIndex].state];
}

void Animator::enter(std::size_t layerIndex, std::size_t state, std::string trigger) {
    const auto& states = controller_->layers[layerIndex].states;
    // Logged before the layer is overwritten, while currentState still names the state being left.
    stateLog_.push_back(
        {layerIndex, currentState(layerIndex), states[state].name, std::move(trigger)});
    // The new entry number is how advance and fireEvents notice that the layer moved on while they
    // were running other code.
    layers_[layerIndex] = {.state = state, .time = 0.0, .fresh = true, .entry = ++entries_};
}

// Each trigger moves at most one layer, the first with a matching transition. Triggers are handled
// in the order set and see the states earlier ones entered: with A to B on one and B to C on the
// next, a single update ends in C and B's clip is never applied.
void Animator::takeTriggerTransitions() {
    if (pendingTriggers_.empty())
        return;
    auto pending = std::move(pendingTriggers_);
    pendingTriggers_.clear();
    std::vector<std::string> untaken;
    for (std::string& trigger : pending) {
        bool taken = false;
        for (std::size_t i = 0; i < layers_.size() && !taken; ++i) {
            for (const AnimatorTransition& t : controller_->layers[i].transitions) {
                // An empty `from` matches whatever state the layer is in, even none.
                if (t.trigger != trigger || (!t.from.empty() && t.from != currentState(i)))
                    continue;
                const std::size_t target = findState(i, t.to);
                // A transition to an unknown state is passed over, and the search goes on with the
                // next one.
                if (target == kNoState)
                    continue;
                enter(i, target, trigger);
                taken = true;
                break;
            }
        }
        if (!taken && controller_->triggers == TriggerPolicy::KeepUntilTaken)
            untaken.push_back(std::move(trigger));
    }
    pendingTriggers_ = std::move(untaken);
}

// --- playback ------------------------------------------------------------------------------

bool Animator::mayContinue() const {
    return isActiveAndEnabled() && !object().destroyRequested();
}

void Animator::update() {
    if (!mayContinue())
        return;
    // Every layer idle and no trigger waiting: the update would change nothing.
    if (pendingTriggers_.empty() &&
        std::all_of(layers_.begin(), layers_.end(), [](const auto& l) { return l.idle; })) {
        return;
    }
    const auto keep = controller_;  // an event may replace the controller
    if (!keep) {
        pendingTriggers_.clear();
        return;
    }
    takeTriggerTransitions();
    const Time& time = engine().time();
    const float frame = updateMode == UpdateMode::Scaled ? time.deltaTime : time.unscaledDeltaTime;
    const double seconds = static_cast<double>(frame) * nonNegative(speed);
    appliedInUpdate_ = false;
    // The size is read anew each round, because an event in one layer may replace the controller
    // and leave fewer layers.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        if (!advance(i, seconds))
            return;
    }
}

// Returns false only when the animator itself must stop, which also ends the later layers' update.
// A mere change of this layer's state returns true.
bool Animator::advance(std::size_t layerIndex, double seconds) {
    const AnimatorState* state = stateOf(layerIndex);
    if (state == nullptr || !state->clip) {
        layers_[layerIndex].fresh = false;
        layers_[layerIndex].idle = true;
        return true;
    }
    const std::shared_ptr<const AnimationClip> clip = state->clip;
    // Read only while this layer is still in the state's entry, which keeps its controller.
    const std::string& onClipEnd = state->onClipEnd;
    const double length = nonNegative(clip->length);

    LayerPlayback& playback = layers_[layerIndex];
    // Copied out because `playback` refers into layers_, which may be rebuilt while tracks are
    // applied; after that the layer is reached by index only.
    const std::uint64_t entry = playback.entry;
    const double from = playback.time;
    const bool includeStart = std::exchange(playback.fresh, false);
    // A one-shot stops exactly at its length, while a loop's time keeps growing so that fireEvents
    // can tell which loops were crossed.
    double to = from + seconds * nonNegative(state->speed);
    if (!loops(*clip))
        to = std::min(to, length);
    // A clip that ended at an earlier update holds the pose it applied then: nothing is due, and
    // its tracks are applied again only over an earlier layer of this update, which may have
    // driven the same properties.
    if (!includeStart && !loops(*clip) && from >= length && playback.clip == clip &&
        !appliedInUpdate_) {
        playback.idle = true;
        return true;
    }
    playback.time = to;

    // Re-entering a state binds again even for the same clip, so relative tracks start from the
    // pose of that moment. The layer keeps the clip beside the binding, which must not outlive it.
    if (includeStart || playback.clip != clip) {
        playback.clip = clip;
        playback.binding = ClipBinding(*clip, object());
        reportTypos(*clip, playback.binding);
    }
    // Applying may run hooks (an active track enables components) that change this layer's
    // state; the binding is held aside meanwhile and put back only if the state is unchanged.
    ClipBinding binding = std::move(playback.binding);
    // Wraps a loop's time for sampling: 2.25 seconds in a one-second loop samples at 0.25, and
    // exactly 2.0 samples the start.
    const double local = loops(*clip) ? std::fmod(to, length) : to;
    binding.apply(static_cast<float>(local));
    appliedInUpdate_ = true;
    if (!mayContinue())
        return false;
    // The size is tested before indexing. If a hook changed the state, the old state's events are
    // not fired and its binding is discarded.
    if (layers_.size() <= layerIndex || layers_[layerIndex].entry != entry)
        return true;
    layers_[layerIndex].binding = std::move(binding);
    if (!fireEvents(layerIndex, *clip, from, to, includeStart))
        return false;
    if (layers_.size() <= layerIndex || layers_[layerIndex].entry != entry)
        return true;  // an event changed the state

    // True only in the update that reaches the end. For a zero-length clip `from < length` is 0 <
    // 0, so the first update after entry counts instead.
    const bool endedNow = !loops(*clip) && to >= length && (from < length || includeStart);
    if (endedNow && !onClipEnd.empty()) {
        const std::size_t next = findState(layerIndex, onClipEnd);
        // The next state begins at time 0 in the following update; the overshoot is not carried
        // over. From 0.95 with a step of 0.1 in a one-second clip, the spare 0.05 is lost.
        if (next != kNoState)
            enter(layerIndex, next, {});
    }
    return true;
}

// Fires events later than `from` and up to `to`, so one lying on the border of two updates fires
// once. An event at the very start needs includeStart, as nothing came before it.
bool Animator::fireEvents(std::size_t layerIndex, const AnimationClip& clip, double from, double to,
                          bool includeStart) {
    struct Due {
        double at;
        const AnimationEvent* event;
    };
    if (clip.events.empty())
        return true;
    std::vector<Due> due;
    const auto collect = [&](double cycleStart) {
        for (const AnimationEvent& event : clip.events) {
            const double at = cycleStart + event.time;
            if ((at > from || (includeStart && at == from)) && at <= to)
                due.push_back({at, &event});
        }
    };
    if (loops(clip)) {
        const double length = clip.length;
        const double first = std::floor(from / length);
        // With length 1, going from 0.9 to 2.1 visits cycles 0, 1 and 2, so an event at 0 fires at
        // 1.0 and 2.0. Events beyond the cap are lost, since the layer's time has already moved to
        // `to`.
        const double last = std::min(std::floor(to / length), first + kMaxLoopsPerUpdate);
        for (double cycle = first; cycle <= last; ++cycle)
            collect(cycle * length);
        // An event placed after the loop's end would otherwise fire during a later cycle.
        // One-shots need no such step, because `to` never passes their length.
        std::erase_if(due, [&](const Due& d) { return d.event->time > clip.length; });
    } else {
        collect(0.0);
    }
    // Stable, so events at the same moment keep the clip's order, and one at a loop's end precedes
    // one at the next loop's start.
    std::stable_sort(due.begin(), due.end(),
                     [](const Due& a, const Due& b) { return a.at < b.at; });

    const std::uint64_t entry = layers_[layerIndex].entry;
    for (const Due& d : due) {
        object().sendMessage(d.event->operation, d.event->arg);
        if (!mayContinue())
            return false;
        // Events still due belong to the state that was left and are dropped.
        if (layers_.size() <= layerIndex || layers_[layerIndex].entry != entry)
            return true;
    }
    return true;
}

void updateAnimators(Engine& engine) {
    // Events may add animators (they update from the next frame) or remove them (their slot
    // turns empty), so walk by index over the animators that were there when the pass began.
    auto& list = engine.animators();
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        if (Animator* animator = list[i])
            animator->update();
    }
    // Empty slots are removed only after the walk, so indices do not shift under it.
    std::erase(list, nullptr);
}

}  // namespace engine
