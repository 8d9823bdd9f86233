#pragma once
// The animator: a component that plays clips through a controller of layered state machines.
//
// Each layer of a controller is a small state machine. A state plays a clip (or none) at a
// speed; triggers take transitions from a given state or from any state, and a state whose
// clip does not loop may name a state to go to when the clip ends. Layers apply their tracks
// in order, so a later layer wins where two drive the same property.
//
// Once per frame (after delayed calls and routines, before render) every active animator:
//   1. takes its trigger transitions: the pending triggers, in the order they were set (one set
//      twice counts once), are each consumed by the first transition that uses it, looking in
//      layer order and, within a layer, in declared order, among the transitions from the
//      current state or from any state; a later trigger sees the states earlier ones entered.
//      A trigger no transition takes stays set for the next update, or is cleared, as the
//      controller's TriggerPolicy says (kept by default, as scene clips expect);
//   2. advances each layer's state by the frame time × speed × the state's speed (scaled or
//      unscaled frame time, by updateMode), applies its tracks at the new time (their targets are
//      found on the state's first update and kept, see ClipBinding), and fires every
//      event whose time lies in (previous time, new time] — on a state's first update the
//      interval includes time 0, so an event at 0 fires once on entry; a looping clip fires its
//      events again on each loop, several loops in one update included (up to 100), in time order;
//   3. when a non-looping clip reaches its end, holds its last pose, or enters the state's
//      onClipEnd state if it names one. A held pose is applied once, when the clip ends; later
//      updates leave its properties alone (game code may change them meanwhile), unless an
//      earlier layer applied its tracks in the same update, over which the held pose is laid
//      again so that the later layer still wins.
// Entering a state (trigger, clip end or play()) restarts its clip from time 0.
//
// Events call operations on the animator's own object (Object::sendMessage). An event may set
// triggers (taken at the next update), play states, destroy objects, deactivate the object or
// load a scene: once the animator is no longer active and enabled, or its object is marked for
// destruction, the rest of that update is skipped, and once an event changes a layer's state
// the old state's remaining events do not fire.
//
// Authoring typos show: the first time an animator plays a clip, one warning line names the
// clip's track paths that find no object and its event operations that no component of the
// animator's object offers. Each clip is checked once per animator (again after the
// controller is replaced), however often it plays.
//
// An inactive animator (object inactive in the hierarchy, or component disabled) does not
// update and keeps its states, times and pending triggers; when active again it continues.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation_clip.h"
#include "engine/object.h"

namespace engine {

class Engine;

// One state of a layer: the clip it plays, how fast, and where it goes when the clip ends.
struct AnimatorState {
    std::string name{};
    std::shared_ptr<const AnimationClip> clip{};  // none: the state drives nothing and never ends
    float speed = 1.0f;                           // negative speeds count as 0
    std::string onClipEnd{};  // state entered when the non-looping clip ends; empty: stay
};

// Taken by a trigger while the layer is in `from` (empty: any state, the target itself too,
// which restarts it).
struct AnimatorTransition {
    std::string from{};
    std::string trigger{};
    std::string to{};
};

// One state machine: its states, the one it starts in, and its trigger transitions.
struct AnimatorLayer {
    std::string name{};
    std::vector<AnimatorState> states{};
    std::string defaultState{};  // empty: the first state
    std::vector<AnimatorTransition> transitions{};
};

// What becomes of a trigger that no transition takes in an update.
enum class TriggerPolicy {
    // It stays set until a transition takes it or resetTrigger clears it: a trigger set while a
    // clip plays is taken once a transition from a later state allows it (a press during a
    // turn is buffered and turns again when the turn ends into the state that takes presses).
    KeepUntilTaken,
    // It is cleared and changes nothing.
    DropUntaken,
};

// Shared, immutable scene data: many animators may play one controller.
struct AnimatorController {
    std::vector<AnimatorLayer> layers{};
    TriggerPolicy triggers = TriggerPolicy::KeepUntilTaken;
};

// A state change of one layer; trigger is empty for play() and clip ends.
struct StateChange {
    std::size_t layer = 0;
    std::string from{};
    std::string to{};
    std::string trigger{};
    friend bool operator==(const StateChange&, const StateChange&) = default;
};

// Plays a controller on its object, as described at the top of this file.
class Animator : public Component {
  public:
    enum class UpdateMode { Scaled, Unscaled };

    explicit Animator(std::shared_ptr<const AnimatorController> controller = nullptr);
    ~Animator() override;

    // Replaces the controller; every layer enters its default state.
    void controller(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    UpdateMode updateMode = UpdateMode::Scaled;
    float speed = 1.0f;  // multiplies every layer's time; negative counts as 0

    void setTrigger(std::string name);
    void resetTrigger(std::string_view name);
    bool triggerPending(std::string_view name) const;

    // Enters the named state of a layer at once; false (and nothing changes) when there is no
    // such layer or state.
    bool play(std::string_view state, std::size_t layer = 0);

    std::size_t layerCount() const { return layers_.size(); }
    // The layer's current state; empty when the layer or its state does not exist.
    const std::string& currentState(std::size_t layer = 0) const;
    // Seconds played in the current state; with a looping clip it keeps growing past the
    // clip's length.
    double stateTime(std::size_t layer = 0) const;
    // stateTime over the clip's length: 1 at the end of a non-looping clip, the integer part
    // counting the loops of a looping one; 0 without a clip.
    double normalizedTime(std::size_t layer = 0) const;

    // Every setTrigger call, in order, and every state change taken after entering the
    // default states.
    const std::vector<std::string>& triggerLog() const { return triggerLog_; }
    const std::vector<StateChange>& stateLog() const { return stateLog_; }
    void clearLogs();

  protected:
    void onCreate() override;
    void onDestroy() override;

  private:
    friend void updateAnimators(Engine& engine);

    static constexpr std::size_t kNoState = std::numeric_limits<std::size_t>::max();

    struct LayerPlayback {
        std::size_t state = kNoState;
        double time = 0.0;
        bool fresh = true;        // not updated since it entered the state
        bool idle = false;        // nothing to do until it enters a state: no clip, or a pose held
        std::uint64_t entry = 0;  // which entry this is, to notice state changes made by events
        std::shared_ptr<const AnimationClip> clip{};  // the clip `binding` was made for
        ClipBinding binding{};
    };

    void update();
    void takeTriggerTransitions();
    // False when the animator must stop this update (see the header comment).
    bool advance(std::size_t layerIndex, double seconds);
    bool fireEvents(std::size_t layerIndex, const AnimationClip& clip, double from, double to,
                    bool includeStart);
    bool mayContinue() const;
    void enter(std::size_t layerIndex, std::size_t state, std::string trigger);
    void enterDefaultStates();
    std::size_t findState(std::size_t layerIndex, std::string_view name) const;
    const AnimatorState* stateOf(std::size_t layerIndex) const;
    void unregister();
    void reportTypos(const AnimationClip& clip, const ClipBinding& binding);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<LayerPlayback> layers_;
    std::vector<std::string> pendingTriggers_;
    std::vector<std::string> triggerLog_;
    std::vector<StateChange> stateLog_;
    std::vector<const AnimationClip*> checkedClips_;  // clips reportTypos has looked at
    std::uint64_t entries_ = 0;
    bool registered_ = false;
    bool appliedInUpdate_ = false;  // a layer applied its tracks in the running update
};

// Updates every active animator; the engine calls it once per frame.
void updateAnimators(Engine& engine);

}  // namespace engine
