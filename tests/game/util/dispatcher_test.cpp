// The main-thread dispatcher: work from any thread runs at the next frame, once, in lock order;
// failures stay inside the batch; the dispatcher's life follows its engine.

#include "game/util/dispatcher.h"

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/console.h"
#include "engine/engine.h"
#include "game/diagnostics/kelvo_logger.h"

namespace {

using engine::Channel;
using engine::ConsoleCapture;
using engine::Engine;
using melorix::Dispatcher;

// Texts of the captured lines from "Dispatcher" on (the logger's tag left off).
std::vector<std::string> messages(const ConsoleCapture& console) {
    // A line that lacks the word is kept whole, so a foreign line still shows up in an exact
    // comparison. "kelvo-script: Dispatcher.Update no ring" becomes "Dispatcher.Update no ring".
    std::vector<std::string> out;
    for (const auto& line : console.lines()) {
        const auto at = line.text.find("Dispatcher");
        out.push_back(at == std::string::npos ? line.text : line.text.substr(at));
    }
    return out;
}

// The dispatcher's own lines only: an error line also ships the log buffer, and the shipping
// worker writes lines of its own at any moment.
std::vector<std::string> dispatcherMessages(const ConsoleCapture& console) {
    std::vector<std::string> own;
    for (const auto& m : messages(console)) {
        // The tag is already cut off, so a line that names the dispatcher begins with its name
        // here; the rest are dropped.
        if (m.starts_with("Dispatcher"))
            own.push_back(m);
    }
    return own;
}

// A fresh engine with its dispatcher started, and the console captured.
class DispatcherTest : public ::testing::Test {
  protected:
    // Whatever starting up and the first frame write is cleared last, so a test begins with an
    // empty console and may compare its whole content.
    void SetUp() override {
        melorix::KelvoLogger::ClearBuffer();
        Dispatcher::Initialize(engine);
        engine.step();
        console.clear();
    }
    // An error line ships the log buffer; let that finish before the next test's console.
    void TearDown() override {
        melorix::KelvoLogger::WaitForShipments();
        melorix::KelvoLogger::ClearBuffer();
    }

    // Declared before the engine, so it is built first and destroyed after it: lines written while
    // the engine goes down are still captured.
    ConsoleCapture console;
    Engine engine;
};

using DispatcherFrame = DispatcherTest;
using DispatcherThreads = DispatcherTest;

// The action writes a line of its own, which shows where in the frame's log the batch runs: after
// "running actions" and before "completed". The full list is compared here, since no error line is
// expected and so no shipment should add lines.
TEST_F(DispatcherFrame, IdleFrameWritesNothingAndABusyFrameLogsAroundItsBatch) {
    engine.step();
    EXPECT_TRUE(console.lines().empty());

    Dispatcher::RunOnMainThread([] { melorix::KelvoLogger::DebugLog("Dispatcher test action"); });
    EXPECT_TRUE(console.lines().empty()) << "posting logs nothing and runs nothing";
    engine.step();
    EXPECT_EQ(messages(console),
              (std::vector<std::string>{"Dispatcher started ", "Dispatcher locking _backlog",
                                        "Dispatcher running actions", "Dispatcher test action",
                                        "Dispatcher completed "}));

    console.clear();
    engine.step();
    EXPECT_TRUE(console.lines().empty()) << "a finished batch leaves nothing queued";
}

// An action may post while its batch is running. The new work must wait for the next batch, or an
// action that keeps posting itself would hold one frame forever. The third frame shows that
// neither action is repeated.
TEST_F(DispatcherFrame, WorkPostedByAnActionRunsOneFrameLater) {
    std::vector<std::string> ran;
    Dispatcher::RunOnMainThread([&] {
        ran.push_back("first");
        Dispatcher::RunOnMainThread([&] { ran.push_back("second"); });
    });
    engine.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    engine.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    engine.step();
    EXPECT_EQ(ran.size(), 2u);
}

// The error line is the dispatcher's sole output even after a frame: no "started" line follows, so
// the refused action was not queued.
TEST_F(DispatcherFrame, AnEmptyActionIsRefusedWithOneErrorLine) {
    Dispatcher::RunOnMainThread({});
    engine.step();
    EXPECT_EQ(dispatcherMessages(console),
              (std::vector<std::string>{"Dispatcher.RunOnMainThread empty action"}));
    EXPECT_EQ(console.texts(Channel::Error).size(), 1u);
}

// How an action fails, and the error line that must stand for it.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    // Compared with the end of the error line, so text that the logger puts in front does not
    // matter.
    std::string line;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its messages;
// otherwise it would dump the bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class DispatcherFailure : public DispatcherTest,
                          public ::testing::WithParamInterface<FailureCase> {};

// The failing action stands between two good ones, so the test sees both that earlier work is kept
// and that later work still runs.
TEST_P(DispatcherFailure, IsLoggedAndTheRestOfTheBatchRunsOnce) {
    std::vector<std::string> ran;
    int failures = 0;
    Dispatcher::RunOnMainThread([&] { ran.push_back("before"); });
    Dispatcher::RunOnMainThread([&] {
        // Counted before the failure, because fail() leaves by an exception and nothing after it
        // in this action would run.
        ++failures;
        GetParam().fail();
    });
    Dispatcher::RunOnMainThread([&] { ran.push_back("after"); });
    engine.step();
    // A second frame gives a batch that was wrongly kept after the failure the chance to run
    // again; failures would then be 2.
    engine.step();

    EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
    EXPECT_EQ(failures, 1) << "the batch is never run a second time";
    const auto errors = console.texts(Channel::Error);
    // Stops the test here on a wrong count, since errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].ends_with(GetParam().line)) << errors[0];
    // The closing line must come even after a failed action. The filtered list is needed because
    // the error line starts a shipment whose own lines could come last.
    EXPECT_EQ(dispatcherMessages(console).back(), "Dispatcher completed ");
}

// A standard exception is logged with its own message, while a thrown int has none and gets a
// fixed text. Calling an empty std::function throws std::bad_function_call, so an action that is
// itself valid can still fail this way. The names become part of the test names and so must be
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DispatcherFailure,
    ::testing::Values(FailureCase{"StandardException", [] { throw std::runtime_error("no ring"); },
                                  "kelvo-script: Dispatcher.Update no ring"},
                      FailureCase{"OtherThrow", [] { throw 42; },
                                  "kelvo-script: Dispatcher.Update unknown exception"},
                      FailureCase{"EmptyCallInside", [] { std::function<void()>{}(); },
                                  "kelvo-script: Dispatcher.Update bad_function_call"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(DispatcherThreads, ThreePostersRunNextFrameOnceEachInLockOrder) {
    // Each poster takes a ticket and posts while holding the same guard, so ticket order is
    // the order in which they took the dispatcher's lock.
    std::mutex guard;
    // Read and raised under the guard. The two vectors below need no lock: the actions fill them
    // on the main thread after the posters have been joined.
    int nextTicket = 0;
    std::vector<int> ran;
    std::vector<std::thread::id> ranOn;
    std::vector<std::jthread> posters;
    for (int i = 0; i < 3; ++i) {
        posters.emplace_back([&] {
            std::lock_guard lock(guard);
            const int ticket = nextTicket++;
            // The ticket is copied because it is a local of the poster thread, which has ended by
            // the time the action runs; the vectors outlive both frames and are taken by
            // reference.
            Dispatcher::RunOnMainThread([&, ticket] {
                ran.push_back(ticket);
                ranOn.push_back(std::this_thread::get_id());
            });
        });
    }
    // Destroying a jthread joins it, so all three posts are made before the frame below starts.
    posters.clear();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the next frame";

    // The first frame runs the three actions; the second would show any that had stayed in the
    // queue as a fourth entry.
    engine.step();
    engine.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    // Round brackets are needed: they make three copies of this thread's id, one for each action.
    EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

// Posting and draining overlap here, 16000 actions in all. An action lost or doubled while a batch
// is being taken shows up in the list of its poster.
TEST_F(DispatcherThreads, EightPostersWhileFramesRunLoseAndRepeatNothing) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<int>> ran(kThreads);  // touched by the main thread only
    std::atomic<int> finished = 0;
    std::vector<std::jthread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                Dispatcher::RunOnMainThread([&ran, t, i] { ran[t].push_back(i); });
            // Raised after the poster's last post, so a count of eight means that all the work has
            // been handed over.
            finished.fetch_add(1);
        });
    }
    // Frames keep running while the posters work, which makes the main thread and the posters
    // compete for the queue.
    while (finished.load() < kThreads)
        engine.step();
    posters.clear();
    // The last posts can land after the loop's final frame took its batch, so one more frame is
    // needed to run them.
    engine.step();

    // Each list must be exactly 0 to 1999: a lost action makes it shorter, a repeated one longer,
    // and a swapped pair unequal. The order between different posters is left open.
    std::vector<int> expected(kPerThread);
    for (int i = 0; i < kPerThread; ++i)
        expected[i] = i;
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(ran[t], expected) << "poster " << t << ": each action once, in its order";
}

// No frame is stepped, so this work does not wait for the main thread. Each get() blocks until the
// work has set its promise. The state is passed as a std::string because any_cast needs the exact
// type; a plain literal would be stored as const char* and the cast would throw.
TEST_F(DispatcherThreads, RunAsyncRunsOnAPoolThreadWithItsState) {
    std::promise<std::thread::id> plain;
    Dispatcher::RunAsync([&] { plain.set_value(std::this_thread::get_id()); });
    std::promise<std::string> withState;
    Dispatcher::RunAsync(
        [&](std::any state) { withState.set_value(std::any_cast<std::string>(state)); },
        std::string("Rock1"));
    EXPECT_NE(plain.get_future().get(), std::this_thread::get_id());
    EXPECT_EQ(withState.get_future().get(), "Rock1");
}

TEST(DispatcherAsyncThreads, FailingWorkIsLoggedAndThePoolGoesOn) {
    std::promise<std::string> logged;
    // A promise can be set once; a second matching line would make set_value throw inside the
    // sink.
    std::once_flag once;
    const auto previous = engine::console::setSink([&](Channel channel, std::string_view text) {
        if (channel == Channel::Error && text.find("Dispatcher.RunAsync") != std::string::npos)
            std::call_once(once, [&] { logged.set_value(std::string(text)); });
    });
    Dispatcher::RunAsync([] { throw std::runtime_error("index down"); });
    // Blocks until the failure has been logged from the pool, so no sleep or polling is needed.
    const std::string line = logged.get_future().get();
    EXPECT_TRUE(line.ends_with("kelvo-script: Dispatcher.RunAsync index down")) << line;

    // A second piece of work that completes shows that the exception did not stop the pool.
    std::promise<void> after;
    Dispatcher::RunAsync([&] { after.set_value(); });
    after.get_future().get();
    // The sink holds references to locals of this test, so the previous one is put back before
    // they go out of scope.
    engine::console::setSink(previous);
}

TEST(DispatcherLifetime, WorkPostedBeforeInitializeRunsAtTheFirstFrameAfter) {
    ConsoleCapture console;
    Engine engine;
    int runs = 0;
    // Posted from another thread and joined at once, so the work is surely queued before the first
    // frame.
    std::jthread([&] { Dispatcher::RunOnMainThread([&] { ++runs; }); }).join();
    engine.step();
    EXPECT_EQ(runs, 0) << "nothing runs while no dispatcher exists";

    Dispatcher::Initialize(engine);
    engine.step();
    EXPECT_EQ(runs, 1);
    // One more frame shows that the early work was taken out of the queue when it ran.
    engine.step();
    EXPECT_EQ(runs, 1);
}

TEST(DispatcherLifetime, StartsOnceFromAHookAndSurvivesSceneLoads) {
    ConsoleCapture console;
    Engine engine;
    engine.registerScene(0, "start", [](Engine&) {});
    engine.registerScene(1, "menu", [](Engine&) {});
    engine.addStartupHook(&Dispatcher::Initialize);
    engine.start(0);
    // The startup hook has already made the dispatcher by now, so this second call must leave it
    // as it is.
    Dispatcher::Initialize(engine);
    ASSERT_NE(Dispatcher::Instance(), nullptr);
    EXPECT_EQ(&Dispatcher::Instance()->object(), engine.find("Dispatcher"));
    // Both scenes are empty, so the dispatcher's object is the single one the engine can hold.
    EXPECT_EQ(engine.objectCount(), 1u) << "a second Initialize makes no second dispatcher";

    // The object must outlive the scene it was started in; work posted after the change proves
    // that it still gets its frames, beyond merely being found by name.
    engine.loadScene(1);
    engine.step();
    int runs = 0;
    Dispatcher::RunOnMainThread([&] { ++runs; });
    engine.step();
    EXPECT_EQ(runs, 1);
    EXPECT_NE(engine.find("Dispatcher"), nullptr);
}

TEST(DispatcherLifetime, TearDownDropsQueuedWorkAndANewEngineStartsAfresh) {
    ConsoleCapture console;
    // Shared so that its use count tells whether the queued closure still exists: 2 while the
    // action holds its copy, 1 once it has been destroyed.
    auto stale = std::make_shared<int>(0);
    {
        Engine first;
        Dispatcher::Initialize(first);
        // No frame follows, so the action is still queued when the engine goes at the end of the
        // block.
        Dispatcher::RunOnMainThread([stale] { ++*stale; });
    }
    EXPECT_EQ(Dispatcher::Instance(), nullptr);
    EXPECT_EQ(stale.use_count(), 1) << "work meant for a dead engine is released";
    EXPECT_EQ(console.texts(Channel::Warning).size(), 1u);

    Engine second;
    Dispatcher::Initialize(second);
    ASSERT_NE(Dispatcher::Instance(), nullptr);
    int runs = 0;
    Dispatcher::RunOnMainThread([&] { ++runs; });
    second.step();
    EXPECT_EQ(runs, 1);
    // The second engine's frame ran the new action alone; the old one did not pass over to it.
    EXPECT_EQ(*stale, 0);
}

// --- work tied to an owner ---------------------------------------------------------------------

// A level controller that, in its frame, posts work tied to itself and leaves the scene: the
// dispatcher has already run this frame, so the work comes due after the level is freed.
struct LevelController : engine::Component {
    std::function<void(LevelController&)> inFrame;
    // Points at the test's counter, which outlives the level, and must be set before credit() is
    // called.
    int* runs = nullptr;

    void credit() { ++*runs; }

  protected:
    void onFrame() override {
        // The function is taken out before it is called, so it runs in the first frame alone. If
        // it stayed, the kept controller would post in each of the three frames and two credits
        // would have run by the end instead of one.
        if (auto f = std::exchange(inFrame, nullptr))
            f(*this);
    }
};

struct OwnedWork {
    const char* name;
    // Posts credit() tied to the controller in the form of owner this case names.
    std::function<void(LevelController&)> post;
    bool unload;  // the level is unloaded in the frame the work is posted
    int runs;
};

void PrintTo(const OwnedWork& c, std::ostream* os) {
    *os << c.name;
}

class DispatcherOwner : public DispatcherTest, public ::testing::WithParamInterface<OwnedWork> {};

// The fixture has already started the dispatcher and run one frame, so the level's first frame is
// one in which posted work has to wait.
TEST_P(DispatcherOwner, DropsWorkWhoseOwnerIsGoneWhenItComesDue) {
    const OwnedWork& c = GetParam();
    engine.registerScene(2, "level", [&](Engine& e) {
        auto& level = e.create("GameManager").add<LevelController>();
        level.inFrame = [&](LevelController& self) {
            c.post(self);
            if (c.unload)
                e.loadScene(1);
        };
    });
    engine.registerScene(1, "menu", [](Engine&) {});
    engine.start(2);
    int runs = 0;
    // Set before the first step, because one of the cases copies this pointer when it posts.
    engine.findObjectOfType<LevelController>()->runs = &runs;
    engine.step();  // posts; the level goes at the end of this frame when unloaded
    engine.step();  // the dispatcher's turn
    engine.step();
    EXPECT_EQ(runs, c.runs);
    // Confirms that the level really was left, so a count of 0 comes from the missing owner.
    EXPECT_EQ(engine.activeSceneIndex(), c.unload ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Dispatcher, DispatcherOwner,
    ::testing::Values(
        OwnedWork{"ComponentKept",
                  [](LevelController& l) { Dispatcher::RunOnMainThread(l, [&l] { l.credit(); }); },
                  false, 1},
        OwnedWork{"ComponentUnloaded",
                  [](LevelController& l) { Dispatcher::RunOnMainThread(l, [&l] { l.credit(); }); },
                  true, 0},
        OwnedWork{"ObjectRefUnloaded",
                  [](LevelController& l) {
                      // The counter's address is copied instead of the controller's reference.
                      // This action could run without touching the freed level, so the owner check
                      // alone keeps the count at 0.
                      int* runs = l.runs;
                      Dispatcher::RunOnMainThread(engine::ObjectRef(l.object()),
                                                  [runs] { ++*runs; });
                  },
                  true, 0},
        OwnedWork{"PostedFromAThreadUnloaded",
                  [](LevelController& l) {
                      // The reference is made on the main thread while the controller lives, then
                      // copied into the thread and the action. The join makes the post happen
                      // before the level is unloaded.
                      const engine::Ref<LevelController> owner(l);
                      std::jthread([owner] {
                          Dispatcher::RunOnMainThread(owner, [owner] { owner->credit(); });
                      }).join();
                  },
                  true, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DispatcherFrame, WorkOwnedThroughAWeakPointerRunsOnlyWhileItsOwnerLives) {
    auto kept = std::make_shared<int>(0);
    auto dropped = std::make_shared<int>(0);
    int runs = 0;
    std::jthread([&] {
        Dispatcher::RunOnMainThread(std::weak_ptr<int>(kept), [&] { ++runs; });
        // Adds 10 so that the total names the culprit: 1 is right, 10 or 11 means that the
        // ownerless action ran.
        Dispatcher::RunOnMainThread(std::weak_ptr<int>(dropped), [&] { runs += 10; });
    }).join();
    // The owner goes after the post and before the frame, so its absence can be noticed only when
    // the work comes due.
    dropped.reset();
    engine.step();
    EXPECT_EQ(runs, 1);
    // The dropped action leaves no line of its own; the log looks like that of an ordinary batch.
    EXPECT_EQ(dispatcherMessages(console),
              (std::vector<std::string>{"Dispatcher started ", "Dispatcher locking _backlog",
                                        "Dispatcher running actions", "Dispatcher completed "}));
}

// Checked without stepping a frame: the refusal comes at the post itself, even though the owner is
// alive.
TEST_F(DispatcherFrame, AnOwnedEmptyActionIsRefusedLikeAnyOther) {
    auto owner = std::make_shared<int>(0);
    Dispatcher::RunOnMainThread(std::weak_ptr<int>(owner), Dispatcher::Action{});
    EXPECT_EQ(dispatcherMessages(console),
              std::vector<std::string>{"Dispatcher.RunOnMainThread empty action"});
}

}  // namespace
