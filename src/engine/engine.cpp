/*
 * Runs a world of objects and their components frame by frame and decides when each hook is
 * called. A step advances the clock, then goes through input, starts, physics, frame hooks,
 * delayed calls and routines, animators, late hooks and rendering, and ends with destruction and a
 * requested scene change. Hooks may add or destroy things while a list is being walked, so passes
 * fix their extent beforehand, entries are blanked rather than erased, and passes_ tells when the
 * component lists may be compacted. Destruction repeats teardown until a round kills nothing, then
 * drops the engine's raw pointers to the dead, and only then releases the objects.
 */
#include "engine/engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <string>

#include "engine/animator.h"
#include "engine/console.h"
#include "engine/no_follow.h"
#include "engine/paths.h"
#include "engine/physics.h"
#include "engine/ui.h"

namespace engine {
namespace {

// Scheduled times are compared with a little slack, so that a delay of three frames fires on
// the third frame despite the rounding of summed frame times.
constexpr double kTimeSlack = 1e-6;

// How often destruction may cascade (onDestroy destroying more objects) in one frame.
constexpr int kMaxDestructionRounds = 64;

// Stands in the frame lists for a component that died while a pass walked them: it never runs,
// so the frame loop tests one flag per entry and nothing else.
Component& vacantSlot() {
    // One shared instance whose address is the marker that sweepComponentLists erases. It is a
    // real component rather than null because splitIntoRuns and forgetDead read through frame list
    // entries without a null check.
    static Component vacant;
    return vacant;
}

// The effects stream's seed: the run's seed with fixed bits flipped, so the streams differ.
std::uint64_t effectsSeed(std::uint64_t seed) {
    // Flipping fixed bits maps different run seeds to different effects seeds. The constructor and
    // reseed both derive the seed here, so they agree.
    return seed ^ 0x9e3779b97f4a7c15ull;
}

}  // namespace

// Rethrowing the current exception is how its type is recovered for the message. Nothing escapes
// to whoever resumed the routine: the coroutine goes on to its final suspend point, resume() then
// sees it as done, and it is dropped like one that finished.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        console::error(std::string("engine: routine failed: ") + e.what());
    } catch (...) {
        console::error("engine: routine failed");
    }
}

Engine::Engine(std::uint64_t seed)
    : random_(seed),
      effectsRandom_(effectsSeed(seed)),
      physics_(std::make_unique<PhysicsWorld>(*this)) {}

void Engine::reseed(std::uint64_t seed) {
    random_.reseed(seed);
    effectsRandom_.reseed(effectsSeed(seed));
}

Engine::~Engine() {
    // Tear every object down so that components see onDestroy while the engine still exists;
    // roots that teardown hooks create go the same way.
    destroyAndSettle([](const Object&) { return true; });
    // These entries hold raw owner pointers and closures, so they go before roots_ releases
    // whatever objects the teardown rounds left.
    delayed_.clear();
    routines_.clear();
    roots_.clear();
    hierarchyChanged();
}

void Engine::reportHookFailure(const Component& component, const char* hookName, const char* what) {
    console::error(std::string("engine: ") + hookName + " of " + component.object().path() +
                   " failed: " + what);
}

// --- scenes --------------------------------------------------------------------------------------

void Engine::registerScene(int index, std::string name, SceneBuilder builder) {
    // Registering an index again replaces its name and builder.
    scenes_[index] = {std::move(name), std::move(builder)};
}

const std::string& Engine::sceneName(int index) const {
    // The result is a reference, so an unknown index needs an empty string that outlives the call.
    static const std::string none;
    const auto it = scenes_.find(index);
    return it == scenes_.end() ? none : it->second.name;
}

void Engine::addStartupHook(std::function<void(Engine&)> hook) {
    startupHooks_.push_back(std::move(hook));
}

// The hooks run before the scene is built, and only the first time: a later start() just builds
// its scene.
void Engine::start(int sceneIndex) {
    runStartupHooks();
    buildScene(sceneIndex);
}

void Engine::runStartupHooks() {
    if (!started_) {
        // Set before the loop, so a hook that calls start() itself does not run the hooks again. A
        // hook that throws a std::exception is logged and the next one still runs.
        started_ = true;
        for (auto& hook : startupHooks_) {
            try {
                hook(*this);
            } catch (const std::exception& e) {
                console::error(std::string("engine: start-up hook failed: ") + e.what());
            }
        }
    }
}

// Only records the request; endOfFramePhase carries it out, so the caller's objects live on until
// then. The last valid request in a frame wins, and an unknown index leaves an earlier request
// standing.
void Engine::loadScene(int index) {
    if (!scenes_.contains(index)) {
        console::error("engine: no scene is registered with index " + std::to_string(index));
        return;
    }
    pendingScene_ = index;
}

void Engine::buildScene(int index) {
    const auto it = scenes_.find(index);
    if (it == scenes_.end()) {
        console::error("engine: no scene is registered with index " + std::to_string(index));
        return;
    }
    // Unload: every root not kept across loads goes, with its children, and so do roots that
    // teardown hooks create meanwhile.
    destroyAndSettle([](const Object& root) { return !root.kept_; });
    // Changed between unloading and building: teardown hooks still see the old index, the builder
    // sees the new one.
    activeScene_ = index;
    try {
        // The scope ends inside the try block, so even when the builder throws, the components it
        // had added get their creation hooks before the failure is logged. What was built stays.
        const BuildScope scope(*this);
        it->second.builder(*this);
    } catch (const std::exception& e) {
        console::error("engine: building scene " + it->second.name + " failed: " + e.what());
    }
}

// --- objects -------------------------------------------------------------------------------------

Object& Engine::create(std::string name, Object* parent) {
    auto object = std::make_shared<Object>(*this, std::move(name));
    // Taken before the shared pointer moves into the owning list; the object itself does not move,
    // so the reference stays good. The parent owns its children, while a child keeps a plain
    // pointer back.
    Object& ref = *object;
    if (parent != nullptr) {
        ref.parent_ = parent;
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(object));
    } else {
        roots_.push_back(std::move(object));
    }
    hierarchyChanged();
    return ref;
}

Object& Engine::instantiate(const Template& builder, Vec2 worldPosition, Object* parent,
                            float worldRotation) {
    Object& root = create("Object", parent);
    root.worldPosition(worldPosition);
    root.worldRotation(worldRotation);
    // Holds back creation hooks until the function returns, so onCreate sees the whole template
    // and the final position set below. Inside another open scope they wait for the outermost one.
    const BuildScope scope(*this);
    builder(root);
    // Placed again: a rect transform the template adds changes what the local position means.
    root.worldPosition(worldPosition);
    return root;
}

// Inactive objects count too, and so do destroyed ones until detach() takes them out of the tree.
std::size_t Engine::objectCount() const {
    std::size_t count = 0;
    auto visit = [&count](const auto& self, const Object& o) -> void {
        ++count;
        for (const auto& c : o.children())
            self(self, *c);
    };
    for (const auto& root : roots_)
        visit(visit, *root);
    return count;
}

namespace {

// Depth first, a parent before its children: with roots A (child B) and C the order is A, B, C. An
// inactive object hides its whole subtree.
template <class Pred>
Object* findFirst(const std::vector<std::shared_ptr<Object>>& list, const Pred& pred) {
    for (const auto& o : list) {
        if (!o->activeSelf())
            continue;
        if (pred(*o))
            return o.get();
        if (Object* found = findFirst(o->children(), pred))
            return found;
    }
    return nullptr;
}

// The same walk and order as findFirst, but it also descends below a match.
template <class Pred>
void findEvery(const std::vector<std::shared_ptr<Object>>& list, const Pred& pred,
               std::vector<Object*>& out) {
    for (const auto& o : list) {
        if (!o->activeSelf())
            continue;
        if (pred(*o))
            out.push_back(o.get());
        findEvery(o->children(), pred, out);
    }
}

}  // namespace

Object* Engine::find(std::string_view name) const {
    return findFirst(roots_, [name](const Object& o) { return o.name() == name; });
}

Object* Engine::findWithTag(std::string_view tag) const {
    return findFirst(roots_, [tag](const Object& o) { return o.tag() == tag; });
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    findEvery(
        roots_, [tag](const Object& o) { return o.tag() == tag; }, out);
    return out;
}

// The first segment must name an active root and the rest goes to its findChild:
// "/Canvas/Panel/Ok" looks for the root "Canvas", then "Panel/Ok" beneath it. Roots may share a
// name, so a failed match moves on to the next root.
Object* Engine::findPath(std::string_view path) const {
    while (path.starts_with('/'))
        path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name() != rootName || !root->activeSelf())
            continue;
        Object* found =
            slash == std::string_view::npos ? root.get() : root->findChild(path.substr(slash + 1));
        if (found != nullptr && found->activeInHierarchy())
            return found;
    }
    return nullptr;
}

// orthographicSize is half the visible height in world units, and height sets the scale of both
// axes. With size 5 and a screen 1000 pixels high a pixel is 0.01 units, so a point 200 pixels
// from the centre lies 2 units from the camera. The screen height must not be zero.
Vec2 Engine::screenToWorld(Vec2 screen) const {
    const float unitsPerPixel = 2.0f * camera_.orthographicSize / screenSize_.y;
    return camera_.position + (screen - screenSize_ * 0.5f) * unitsPerPixel;
}

// The inverse of screenToWorld: with the same numbers a unit is 100 pixels. Here orthographicSize
// must not be zero.
Vec2 Engine::worldToScreen(Vec2 world) const {
    const float pixelsPerUnit = screenSize_.y / (2.0f * camera_.orthographicSize);
    return (world - camera_.position) * pixelsPerUnit + screenSize_ * 0.5f;
}

// A relative name lands in the cache folder, an absolute path is used as given, and the result is
// the full path written.
std::optional<std::filesystem::path> Engine::captureScreen(const std::filesystem::path& file) {
    const std::filesystem::path target = file.is_absolute() ? file : cacheDirectory() / file;
    // In the cache folder the file is the game's own: a link in its place is kept aside.
    if (!file.is_absolute() && setLinkAside(target, "engine: screen capture") == LinkCheck::Stuck)
        return std::nullopt;
    if (renderer_ && renderer_->capture(*this, target))
        return target;
    console::error("engine: the screen could not be captured to " + target.string());
    return std::nullopt;
}

// The text is kept in the engine first, so it is remembered even when the writer fails. Without a
// writer that counts as success.
bool Engine::copyToClipboard(const std::string& text) {
    clipboardText_ = text;
    return !clipboardWriter_ || clipboardWriter_(text);
}

// --- component bookkeeping -----------------------------------------------------------------------

Engine::BuildScope::BuildScope(Engine& engine)
    : engine_(engine), first_(engine.heldCreations_.size()) {
    // first_ remembers how many creations were already held, which marks where this scope's own
    // part of the list begins.
    ++engine_.building_;
}

// An inner scope only lowers the count; the outermost delivers everything held since it opened.
Engine::BuildScope::~BuildScope() {
    if (--engine_.building_ > 0)
        return;
    // Hooks run here may add components (delivered at once) or run builders of their own, which
    // deliver what they hold, beyond this scope's part, before they return.
    auto& held = engine_.heldCreations_;
    // Indexed, with the size read anew, because a hook may open a scope and grow the list. Say
    // three are held and the first one's hook builds two more: that scope starts at 3, delivers
    // entries 3 and 4 and erases them, and this loop goes on at 1.
    for (std::size_t i = first_; i < held.size(); ++i) {
        // An earlier hook may have destroyed this component. tearDown marks an uncreated one dead
        // without calling its hooks, so it must not be created now.
        Component* c = held[i].get();
        if (c != nullptr && !c->dead_)
            engine_.deliverCreation(*c);
    }
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(first_), held.end());
}

void Engine::registerComponent(Component& component) {
    if (component.frames_)
        frameList_.push_back(&component);
    if (component.lateFrames_)
        lateList_.push_back(&component);
    runsStale_ = runsStale_ || component.frames_ || component.lateFrames_;
    // Queued even though onCreate has not run: a start pass that meets it too early drops it, and
    // deliverCreation queues it again when it enables the component.
    awaitStart(component);
    if (building_ > 0)
        heldCreations_.emplace_back(component);
    else
        deliverCreation(component);
}

void Engine::deliverCreation(Component& c) {
    c.created_ = true;
    guarded(c, "onCreate", [&] { c.onCreate(); });
    // Checked after onCreate because that hook may have disabled, destroyed or already enabled the
    // component. enabledNotified_ keeps onEnable from running twice and makes tearDown pair it
    // with onDisable.
    if (!c.dead_ && c.enabled_ && c.object().activeInHierarchy() && !c.enabledNotified_) {
        c.enabledNotified_ = true;
        awaitStart(c);
        guarded(c, "onEnable", [&] { c.onEnable(); });
    }
}

// The flag keeps a component in the queue at most once.
void Engine::awaitStart(Component& c) {
    if (c.started_ || c.awaitingStart_)
        return;
    c.awaitingStart_ = true;
    awaitingStart_.push_back(&c);
}

// Destruction is only queued here, so the object stays valid for the code that asked;
// destroyAndSettle does the work.
void Engine::requestDestroy(Object& object) {
    pendingDestroy_.emplace_back(object);
}

void Engine::deliverTriggerEnter(Object& target, Collider2D& other) {
    if (target.destroyRequested())
        return;
    const auto& list = target.components_;
    for (const auto& c : list) {
        if (!c->started_ && c->created_ && c->isActiveAndEnabled()) {
            startPhase();  // made by an earlier step's callbacks: it starts first
            break;
        }
    }
    // Indexed because a callback may add components and reallocate the list. One added here is
    // reached by the loop but skipped unless it has been started meanwhile.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        if (!c.started_ || !c.isActiveAndEnabled())
            continue;
        guarded(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
    }
}

// The due time is in scaled time: at a time scale of 0.5 a one-second delay takes two seconds'
// worth of frames, and at zero it does not advance.
void Engine::schedule(Component& owner, float delaySeconds, std::function<void()> fn) {
    delayed_.push_back({&owner, time_.time + delaySeconds, std::move(fn)});
}

// The entry is blanked, not erased, because delayedPhase may be walking the list by index.
void Engine::cancelDelayed(const Component& owner) {
    for (auto& d : delayed_) {
        if (d.owner == &owner)
            d.owner = nullptr;  // swept in the delayed-call phase
    }
}

// The routine runs at once up to its first wait, before this returns, and is stored only if it is
// still waiting. If the owner cannot run it, it is discarded without being resumed.
void Engine::startRoutine(Component& owner, Routine routine) {
    if (owner.dead_ || !owner.object().activeInHierarchy() || routine.done())
        return;
    if (resume(routine.handle()))
        routines_.push_back({&owner, std::move(routine)});
}

// A running routine may stop itself this way: its coroutine frame must not be destroyed while it
// executes, so the entry is only blanked and swept later.
void Engine::stopRoutines(const Component& owner) {
    for (auto& r : routines_) {
        if (r.owner == &owner)
            r.owner = nullptr;
    }
}

// Runs the routine to its next wait and turns that wait into a due time or frame. On false the
// caller must drop it, since a finished coroutine may not be resumed.
bool Engine::resume(Routine::Handle handle) {
    handle.resume();
    if (handle.done())
        return false;
    auto& promise = handle.promise();
    switch (promise.wait.kind) {
        case WaitKind::Seconds:
            promise.resumeAt = time_.time + promise.wait.seconds;
            break;
        case WaitKind::UnscaledSeconds:
            promise.resumeAt = time_.unscaledTime + promise.wait.seconds;
            break;
        default:
            break;
    }
    // A routine that suspends in frame 10 gets 11, so a next-frame wait cannot end in the frame it
    // began.
    promise.resumeFrame = time_.frameCount + 1;
    return true;
}

bool Engine::ready(const Routine& routine) const {
    const auto& promise = routine.handle().promise();
    switch (promise.wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return time_.frameCount >= promise.resumeFrame;
        case WaitKind::Seconds:
            // The timed waits ignore resumeFrame, so a zero-second wait begun in a frame hook
            // already ends in the same frame's delayed phase.
            return time_.time + kTimeSlack >= promise.resumeAt;
        case WaitKind::UnscaledSeconds:
            return time_.unscaledTime + kTimeSlack >= promise.resumeAt;
        case WaitKind::Until:
            // A wait with no condition is over at once; otherwise the condition is called at each
            // check.
            return !promise.wait.condition || promise.wait.condition();
        case WaitKind::EndOfFrame:
            return false;  // resumed in the end-of-frame phase
    }
    return false;
}

// --- the frame -----------------------------------------------------------------------------------

void Engine::step() {
    // A time scale of zero stops the scaled clock, but the hooks still run, with a delta of zero.
    time_.unscaledDeltaTime = Time::kFrameSeconds;
    time_.deltaTime = Time::kFrameSeconds * time_.timeScale;
    time_.unscaledTime += time_.unscaledDeltaTime;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    input_.beginFrame();
    startPhase();
    if (input_.hasClicks())
        ui::routeClicks(*this);
    focus_.update(*this);
    physics_->simulate(time_.deltaTime);
    // A second start phase, so that components made by clicks, focus or physics get onStart before
    // their first onFrame.
    startPhase();
    framePhase<false>(frameList_);
    delayedPhase();
    if (!animators_.empty())
        updateAnimators(*this);
    framePhase<true>(lateList_);
    if (renderer_)
        renderer_->render(*this);
    endOfFramePhase();
}

void Engine::runStartPass() {
    // Components added by these onStart calls wait for the next pass. A component that cannot
    // start yet leaves the list; onEnable brings it back.
    ++passes_;
    const std::size_t count = awaitingStart_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = awaitingStart_[i];
        if (c == nullptr)
            continue;
        // Blanked and unflagged before anything else, so that the component can be queued again,
        // even from its own onStart.
        awaitingStart_[i] = nullptr;
        c->awaitingStart_ = false;
        if (c->started_ || !c->created_ || !c->isActiveAndEnabled() ||
            c->object_->destroyRequested_) {
            continue;
        }
        // Set before the hook, so that a nested start pass or a re-enable during onStart cannot
        // start it twice.
        c->started_ = true;
        c->refreshRuns();
        guarded(*c, "onStart", [c] { c->onStart(); });
    }
    // Only the outermost pass may close the gaps, since another pass may still be walking by
    // index; a nested one leaves a note for the sweep.
    if (--passes_ == 0)
        std::erase(awaitingStart_, nullptr);
    else
        holes_ = true;
}

template <bool Late>
void Engine::framePhase(std::vector<Component*>& list) {
    if (list.empty()) {
        sweepComponentLists();
        return;
    }
    if (runsStale_) {
        // One stale flag covers both lists, so both are split again whichever phase comes first.
        splitIntoRuns(frameList_, frameRuns_);
        splitIntoRuns(lateList_, lateRuns_);
        runsStale_ = false;
    }
    // The runs stay as they are until the pass ends: components added meanwhile wait for the
    // next pass, and one that dies meanwhile leaves a stand-in that never runs.
    ++passes_;
    for (const FrameRun& run : Late ? lateRuns_ : frameRuns_) {
        const Component::FramePass pass = Late ? run.hooks->late : run.hooks->frame;
        // A hook that throws stops at its component: the pass goes on after it.
        for (std::size_t i = run.begin; i < run.end; ++i) {
            // The pass moves i along itself, so after a throw i names the failing component and
            // the loop's increment resumes beyond it.
            try {
                pass(list, i, run.end);
            } catch (const std::exception& e) {
                reportHookFailure(*list[i], Late ? "onLateFrame" : "onFrame", e.what());
            } catch (...) {
                reportHookFailure(*list[i], Late ? "onLateFrame" : "onFrame", "unknown exception");
            }
        }
    }
    --passes_;
    sweepComponentLists();
}

void Engine::delayedPhase() {
    if (delayed_.empty() && routines_.empty()) {
        sweepComponentLists();
        return;
    }
    ++passes_;
    // Calls scheduled by the calls themselves wait for a later frame.
    const std::size_t due = delayed_.size();
    for (std::size_t i = 0; i < due; ++i) {
        if (delayed_[i].owner == nullptr || time_.time + kTimeSlack < delayed_[i].dueTime)
            continue;
        // The entry is spent before the call runs, so neither a failure nor a cancel from inside
        // can make it fire again.
        Component* owner = std::exchange(delayed_[i].owner, nullptr);
        // Moved out because the call may schedule others and reallocate delayed_ beneath the
        // function being run.
        auto fn = std::move(delayed_[i].fn);
        guarded(*owner, "delayed call", fn);
    }
    std::erase_if(delayed_, [](const Delayed& d) { return d.owner == nullptr; });

    const std::size_t running = routines_.size();
    for (std::size_t i = 0; i < running; ++i) {
        if (routines_[i].owner == nullptr || !ready(routines_[i].routine))
            continue;
        // Resuming may start routines and move this vector: keep only the index.
        if (!resume(routines_[i].routine.handle()))
            routines_[i].owner = nullptr;
    }
    std::erase_if(routines_, [](const Running& r) { return r.owner == nullptr; });
    --passes_;
    sweepComponentLists();
}

// Routines waiting for the frame's end still see the objects about to go; destruction follows, and
// a scene change comes last.
void Engine::endOfFramePhase() {
    if (!routines_.empty())
        resumeEndOfFrameWaits();
    processDestructions();
    if (pendingScene_) {
        const int index = *pendingScene_;
        // Cleared before building, so that a loadScene made by a teardown hook or the builder is
        // kept for the next frame's end.
        pendingScene_.reset();
        buildScene(index);
    }
}

void Engine::resumeEndOfFrameWaits() {
    ++passes_;
    // Routines started meanwhile wait for the next frame's end.
    const std::size_t waiting = routines_.size();
    for (std::size_t i = 0; i < waiting; ++i) {
        const Running& r = routines_[i];
        if (r.owner == nullptr || r.routine.handle().promise().wait.kind != WaitKind::EndOfFrame) {
            continue;
        }
        // The resumed routine may start others and move the vector, so r is not used after this
        // call.
        if (!resume(r.routine.handle()))
            routines_[i].owner = nullptr;
    }
    std::erase_if(routines_, [](const Running& r) { return r.owner == nullptr; });
    --passes_;
}

// With no predicate only what is already pending or dying is handled. For one object with one
// component, round one kills it, round two kills nothing and detaches it, and round three finds
// both lists empty and returns.
void Engine::destroyAndSettle(bool (*doomed)(const Object& root)) {
    for (int round = 0; round < kMaxDestructionRounds; ++round) {
        if (doomed != nullptr) {
            // A copy, so that the walk does not depend on roots_ staying unchanged.
            const auto roots = roots_;
            for (const auto& root : roots) {
                if (doomed(*root))
                    root->destroy();
            }
        }
        if (pendingDestroy_.empty() && dying_.empty())
            return;
        dying_.insert(dying_.end(), std::make_move_iterator(pendingDestroy_.begin()),
                      std::make_move_iterator(pendingDestroy_.end()));
        pendingDestroy_.clear();
        // Nothing is freed while teardown hooks still add children or components to the dying
        // objects or destroy more: a round that kills anything is followed by another.
        std::size_t killed = 0;
        for (std::size_t i = 0; i < dying_.size(); ++i) {
            if (Object* o = dying_[i].get())
                killed += tearDown(*o);
        }
        if (killed > 0 || !pendingDestroy_.empty())
            continue;
        // Must come before detach(): it reads dead_ through raw pointers, which needs the
        // components still allocated.
        forgetDead();
        const auto dead = std::exchange(dying_, {});
        for (const auto& ref : dead) {
            // Releasing one object can free another that is listed here, hence the check.
            if (Object* o = ref.get())
                detach(*o);
        }
    }
    // What is left stays in dying_ and pendingDestroy_, where a later call picks it up.
    console::error("engine: destruction kept cascading past " +
                   std::to_string(kMaxDestructionRounds) + " rounds; the rest waits");
}

void Engine::forgetDead() {
    const auto dead = [](const Component* c) { return c != nullptr && c->dead_; };
    for (Component*& c : awaitingStart_) {
        if (dead(c)) {
            c = nullptr;
            holes_ = true;
        }
    }
    for (auto* list : {&frameList_, &lateList_}) {
        for (Component*& c : *list) {
            if (c->dead_) {
                // The slot is replaced, not removed, so the indices of a pass in progress stay
                // right.
                c = &vacantSlot();
                holes_ = true;
                runsStale_ = true;
            }
        }
    }
    sweepComponentLists();
    for (auto& d : delayed_) {
        if (d.owner != nullptr && d.owner->dead_)
            d.owner = nullptr;
    }
    for (auto& r : routines_) {
        if (r.owner != nullptr && r.owner->dead_)
            r.owner = nullptr;
    }
    // While a pass walks them, the empty entries wait for its sweep.
    if (passes_ == 0) {
        std::erase_if(delayed_, [](const Delayed& d) { return d.owner == nullptr; });
        std::erase_if(routines_, [](const Running& r) { return r.owner == nullptr; });
    }
}

void Engine::sweepComponentLists() {
    if (passes_ > 0 || !holes_)
        return;
    holes_ = false;
    std::erase(awaitingStart_, nullptr);
    for (auto* list : {&frameList_, &lateList_})
        std::erase(*list, &vacantSlot());
    // Erasing shifts the positions that the runs refer to.
    runsStale_ = true;
}

// Cuts the list into stretches of neighbours sharing the same hooks, without reordering: hooks A,
// A, B, A give [0,2), [2,3) and [3,4), so components keep the order in which they were added.
void Engine::splitIntoRuns(const std::vector<Component*>& list, std::vector<FrameRun>& runs) {
    runs.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Component::FrameHooks* hooks = list[i]->frameHooks_;
        if (runs.empty() || runs.back().hooks != hooks)
            runs.push_back({hooks, i, i});
        runs.back().end = i + 1;
    }
}

// Calls onDisable/onDestroy on the object's subtree (children first) and marks its components
// dead; returns how many it killed. Memory is released by detach().
std::size_t Engine::tearDown(Object& object) {
    object.destroyRequested_ = true;
    // Stops the frame hooks for the object's components before any teardown hook runs.
    for (const auto& c : object.components_)
        c->runs_ = false;
    std::size_t killed = 0;
    // A copy keeps the children alive and the walk steady while hooks change the list; a child
    // added meanwhile is met in the next round.
    const auto children = object.children_;
    for (const auto& child : children)
        killed += tearDown(*child);
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.dead_)
            continue;
        if (!c.created_) {  // never lived: its creation hooks were still held
            c.dead_ = true;
            ++killed;
            continue;
        }
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            guarded(c, "onDisable", [&] { c.onDisable(); });
        }
        guarded(c, "onDestroy", [&] { c.onDestroy(); });
        // Set only after onDestroy. Later rounds skip the dead, so the hooks run once and the
        // count falls to zero.
        c.dead_ = true;
        ++killed;
    }
    return killed;
}

// Erasing the owning pointer may free the object and its subtree, so the reference must not be
// used afterwards.
void Engine::detach(Object& object) {
    auto& list = object.parent_ != nullptr ? object.parent_->children_ : roots_;
    std::erase_if(list, [&object](const auto& o) { return o.get() == &object; });
    hierarchyChanged();
}

void Engine::hierarchyChanged() {
    // Shared by all engines, so two of them do not give out the same version and a number kept
    // from one cannot match another. Relaxed order is enough because only uniqueness matters. The
    // first version is 1.
    static std::atomic<std::uint64_t> last{0};
    hierarchyVersion_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace engine
