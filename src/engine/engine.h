#pragma once
// The engine: scene objects, scenes by index, the frame loop and the services every component
// reaches (time, random numbers, input, physics, camera, audio and render backends).
//
// One call of step() is one frame, in this order:
//   input → onStart of new components → clicks → keyboard focus → physics steps, each followed
//   by its queued trigger-enter callbacks → onStart of the components made since → onFrame →
//   delayed calls and routines → animators → onLateFrame → render → end of frame (end-of-frame
//   waits, destructions, scene load).
// Nothing reaches a component before its onStart: the start pass runs before clicks, and a
// contact for an object with a component that has not started yet (one made by an earlier
// step's callbacks) runs the start pass before it is delivered; a component that still has not
// started then (added by one of those onStart calls) does not hear that contact.
//
// Components wait to start in a list of their own; the frame passes walk lists of the
// components whose class overrides the hook, in creation order, one run of components of the
// same class at a time: a class whose hook is public gets it called directly in that run (the
// compiler inlines it), any other through the virtual call. A pass reaches the components that were
// in its list when it began and are still alive, active and enabled when their turn comes;
// components added meanwhile wait for the next pass, and components destroyed meanwhile (a scene
// started from a hook) leave an empty slot that is swept when no pass is walking.

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events.h"
#include "engine/input.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/time.h"
#include "engine/ui_focus.h"

namespace engine {

class PhysicsWorld;
class Animator;
class AudioBackend;
class Resources;
void updateAnimators(Engine& engine);
namespace detail {
class PhysicsScene;
}

// The engine's animators in update order: anyone reads it; animators register themselves and
// the update pass sweeps out the empty slots they leave.
class AnimatorList : private std::vector<Animator*> {
    using Base = std::vector<Animator*>;

  public:
    using Base::const_iterator;
    using Base::empty;
    using Base::size;
    using Base::value_type;
    const_iterator begin() const { return Base::begin(); }
    const_iterator end() const { return Base::end(); }
    Animator* operator[](std::size_t index) const { return Base::operator[](index); }
    friend bool operator==(const AnimatorList& a, const std::vector<Animator*>& b) {
        return static_cast<const Base&>(a) == b;
    }

  private:
    friend class Animator;
    friend void updateAnimators(Engine& engine);
    using Base::push_back;
    iterator begin() { return Base::begin(); }
    iterator end() { return Base::end(); }
    Animator*& operator[](std::size_t index) { return Base::operator[](index); }
};

// Draws a frame; the headless engine has none.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    virtual void render(Engine& engine) = 0;
    // Draws the current state and writes the whole screen as an RGB PNG file; false when the
    // backend cannot.
    virtual bool capture(Engine& /*engine*/, const std::filesystem::path& /*file*/) {
        return false;
    }
};

// The orthographic main camera. orthographicSize is half the view height in world units.
struct Camera {
    Vec2 position{};
    float orthographicSize = 5.0f;
    Color background = Color::black();
};

// Builds a scene's objects into the engine.
//
// Creation hooks wait for builders: while a scene builder (start, a scene load) or a template
// builder (instantiate) runs, the onCreate and onEnable of the components it adds are held and
// delivered in creation order when the outermost builder returns, so that they see the fields
// the builder set after add(). What the builder did meanwhile counts: a component whose object
// it deactivated gets onCreate only (onEnable follows on activation), and a component torn down
// before delivery gets no hooks at all. Hooks run from that delivery are outside any builder:
// components they add get their hooks at once, as everywhere outside builders, and a template
// they instantiate is an outermost builder of its own.
using SceneBuilder = std::function<void(Engine&)>;
// Fills a fresh root object (already placed and parented) with a template's children and
// components.
using Template = std::function<void(Object& root)>;

class Engine {
  public:
    explicit Engine(std::uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- start-up and scenes ---------------------------------------------------------------
    void registerScene(int index, std::string name, SceneBuilder builder);
    bool hasScene(int index) const { return scenes_.contains(index); }
    const std::string& sceneName(int index) const;
    // Hooks run once when the game starts, before the first scene is built.
    void addStartupHook(std::function<void(Engine&)> hook);
    // Runs the start-up hooks (the first time only) and builds the scene at once.
    void start(int sceneIndex);
    // Runs the start-up hooks if they have not run yet; for tools that run no scene.
    void runStartupHooks();
    // Loads a scene at the end of this frame; objects not kept across loads are destroyed.
    void loadScene(int index);
    int activeSceneIndex() const { return activeScene_; }

    // --- frames ----------------------------------------------------------------------------
    void step();
    const Time& time() const { return time_; }
    void timeScale(float scale) { time_.timeScale = scale; }
    float timeScale() const { return time_.timeScale; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- objects ---------------------------------------------------------------------------
    Object& create(std::string name, Object* parent = nullptr);
    // Copies a template at a world position (and rotation) with an optional parent.
    Object& instantiate(const Template& builder, Vec2 worldPosition, Object* parent = nullptr,
                        float worldRotation = 0.0f);
    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }
    // Objects that exist now, those marked for destruction this frame included.
    std::size_t objectCount() const;

    // Changes whenever an object is created, freed, moved, activated or deactivated, renamed or
    // re-tagged. Values are never reused, not even by another engine, so a search of the scene
    // made at one value is still right while the value holds.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // Active objects only.
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    // "/Canvas/dialog_blur/LoseButtons/continue btn": the root by name, then children by name.
    Object* findPath(std::string_view path) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_) {
            if (T* t = root->getInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }

    // --- services --------------------------------------------------------------------------
    Random& random() { return random_; }
    // A second stream for visual effects (particles and the like), seeded from the same seed, so
    // that drawing more or fewer effects never shifts the gameplay draws of random().
    Random& effectsRandom() { return effectsRandom_; }
    // Reseeds both streams, as a fresh engine with this seed has them.
    void reseed(std::uint64_t seed);
    Input& input() { return input_; }
    // Keyboard focus over the buttons on screen (arrows, Tab, Enter, Escape).
    ui::KeyboardFocus& keyboardFocus() { return focus_; }
    const ui::KeyboardFocus& keyboardFocus() const { return focus_; }
    const Input& input() const { return input_; }
    PhysicsWorld& physics() { return *physics_; }
    AnimatorList& animators() { return animators_; }
    const AnimatorList& animators() const { return animators_; }

    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    Vec2 screenSize() const { return screenSize_; }
    void screenSize(Vec2 size) { screenSize_ = size; }
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;

    void renderBackend(std::shared_ptr<RenderBackend> backend) { renderer_ = std::move(backend); }
    void audioBackend(std::shared_ptr<AudioBackend> backend) { audio_ = std::move(backend); }
    AudioBackend* audioBackend() const { return audio_.get(); }
    void resources(std::shared_ptr<Resources> resources) { resources_ = std::move(resources); }
    Resources* resources() const { return resources_.get(); }

    // Writes the whole screen as a PNG picture: a relative file name lands in the cache folder.
    // Returns where it was written, or none (with one error line) when there is no screen. The
    // picture is never written through a symbolic link; one in its place in the cache folder is
    // moved aside with one line.
    std::optional<std::filesystem::path> captureScreen(const std::filesystem::path& file);

    // The system clipboard. The desktop backend plugs in the window's writer (true when the text
    // got there); with none (headless) the text is only kept. Either way clipboardText() is
    // the last text copied.
    void clipboardWriter(std::function<bool(const std::string&)> writer) {
        clipboardWriter_ = std::move(writer);
    }
    bool copyToClipboard(const std::string& text);
    const std::string& clipboardText() const { return clipboardText_; }

    // Raised by the desktop backend when the window gains (true) or loses (false) focus.
    Event<bool>& focusChanged() { return focusChanged_; }

  private:
    friend class Component;
    friend class Object;
    friend class detail::PhysicsScene;

    void hierarchyChanged();

    // Delivered by the physics world after a step.
    void deliverTriggerEnter(Object& target, Collider2D& other);

    struct Delayed {
        Component* owner;
        double dueTime;
        std::function<void()> fn;
    };
    struct Running {
        Component* owner;
        Routine routine;
    };

    // Holds creation hooks while a builder runs; the outermost delivers what was held.
    class BuildScope {
      public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Engine& engine_;
        std::size_t first_;
    };

    void registerComponent(Component& component);
    // onCreate, then onEnable when the component is active and enabled.
    void deliverCreation(Component& component);
    // Puts a component that has not started into the list of those to start.
    void awaitStart(Component& component);
    void requestDestroy(Object& object);
    void schedule(Component& owner, float delaySeconds, std::function<void()> fn);
    void cancelDelayed(const Component& owner);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    // Resumes a routine and arms its next wait; false when it has finished.
    bool resume(Routine::Handle handle);
    bool ready(const Routine& routine) const;

    // Most frames start nothing: the test stays here, out of a call.
    void startPhase() {
        if (!awaitingStart_.empty())
            runStartPass();
    }
    void runStartPass();
    // Calls onFrame (Late: onLateFrame) of the started, live components of the list.
    template <bool Late>
    void framePhase(std::vector<Component*>& list);
    // Splits a frame list into runs of one class each, in list order.
    struct FrameRun {
        const Component::FrameHooks* hooks;
        std::size_t begin;
        std::size_t end;
    };
    static void splitIntoRuns(const std::vector<Component*>& list, std::vector<FrameRun>& runs);
    void delayedPhase();
    void endOfFramePhase();
    void resumeEndOfFrameWaits();
    void processDestructions() { destroyAndSettle(nullptr); }
    // Destroys the objects marked for destruction, then what teardown hooks mark or leave
    // behind, round after round until a round destroys nothing; doomed(root) marks roots at the
    // start of every round.
    void destroyAndSettle(bool (*doomed)(const Object& root));
    std::size_t tearDown(Object& object);
    // Drops the engine's bookkeeping for dead components before their memory goes.
    void forgetDead();
    void sweepComponentLists();
    void detach(Object& object);
    void buildScene(int index);

    // Runs a component hook; an exception stops at the component boundary as one error line.
    template <class Hook>
    void guarded(Component& component, const char* hookName, Hook&& hook) {
        try {
            hook();
        } catch (const std::exception& e) {
            reportHookFailure(component, hookName, e.what());
        } catch (...) {
            reportHookFailure(component, hookName, "unknown exception");
        }
    }
    static void reportHookFailure(const Component& component, const char* hookName,
                                  const char* what);

    Time time_;
    Random random_;
    Random effectsRandom_;
    Input input_;
    ui::KeyboardFocus focus_;
    Camera camera_;
    Vec2 screenSize_{1080.0f, 1920.0f};
    std::unique_ptr<PhysicsWorld> physics_;
    AnimatorList animators_;
    std::shared_ptr<RenderBackend> renderer_;
    std::shared_ptr<AudioBackend> audio_;
    std::shared_ptr<Resources> resources_;
    Event<bool> focusChanged_;
    std::function<bool(const std::string&)> clipboardWriter_;
    std::string clipboardText_;

    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    std::map<int, SceneEntry> scenes_;
    std::vector<std::function<void(Engine&)>> startupHooks_;
    bool started_ = false;
    int activeScene_ = -1;
    std::optional<int> pendingScene_;
    bool quitRequested_ = false;

    std::vector<std::shared_ptr<Object>> roots_;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<Component*> awaitingStart_;  // in the order they were added or enabled
    std::vector<Component*> frameList_;      // in creation order, as is lateList_
    std::vector<Component*> lateList_;
    // The lists' runs by class, worked out again at the first pass after a list changed.
    std::vector<FrameRun> frameRuns_;
    std::vector<FrameRun> lateRuns_;
    bool runsStale_ = true;
    int passes_ = 0;                             // passes walking a component list now
    bool holes_ = false;                         // component lists hold empty slots
    int building_ = 0;                           // builders running now
    std::vector<Ref<Component>> heldCreations_;  // creation hooks held for the outermost builder
    std::vector<ObjectRef> pendingDestroy_;
    std::vector<ObjectRef> dying_;  // torn down, waiting for their teardown to settle
    std::vector<Delayed> delayed_;
    std::vector<Running> routines_;
};

}  // namespace engine
