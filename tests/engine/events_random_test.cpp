// Events (multicast and single-subscriber) and the seeded random generator.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "engine/events.h"
#include "engine/random.h"

namespace {

TEST(Event, RaisesInSubscriptionOrderAndSubscribesEachOnce) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    // The variables serve only as keys: their addresses identify the subscribers, and their values
    // are never read.
    int a = 0, b = 0;
    EXPECT_TRUE(event.subscribe(&a, [&](int v) { calls.push_back("a" + std::to_string(v)); }));
    EXPECT_TRUE(event.subscribe(&b, [&](int v) { calls.push_back("b" + std::to_string(v)); }));
    // A second subscription under the same key is refused and does not replace the first handler,
    // so "again" never appears in the log.
    EXPECT_FALSE(event.subscribe(&a, [&](int) { calls.push_back("again"); }));
    event.raise(1);
    EXPECT_TRUE(event.unsubscribe(&a));
    EXPECT_FALSE(event.unsubscribe(&a));
    event.raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2"}));
}

TEST(Event, AHandlerMayUnsubscribeItselfWhileRaised) {
    engine::Event<> event;
    int once = 0;
    int calls = 0;
    event.subscribe(&once, [&] {
        ++calls;
        // The handler removes its own entry while it is running. The second raise then finds
        // nobody, so the count stays at 1.
        event.unsubscribe(&once);
    });
    event.raise();
    event.raise();
    EXPECT_EQ(calls, 1);
}

// What the first subscriber does to the event while it is being raised, and who is called in
// that raise and in the next one. Subscribers: a and b from the start, c never before the raise.
struct DuringRaise {
    const char* name;
    // Receives the log so that a handler it subscribes can write to it, and the keys so that it
    // can name a, b or c by address.
    std::function<void(engine::Event<>&, std::vector<std::string>&, int* keys)> firstDoes;
    std::vector<std::string> thisRaise;
    std::vector<std::string> nextRaise;
};

// Shows the case's name in a failure, as the std::function inside has no readable form.
void PrintTo(const DuringRaise& c, std::ostream* os) {
    *os << c.name;
}

class EventChangedWhileRaised : public ::testing::TestWithParam<DuringRaise> {};

TEST_P(EventChangedWhileRaised, CallsOnlyWhoIsSubscribedWhenTheirTurnComes) {
    engine::Event<> event;
    std::vector<std::string> calls;
    int keys[3] = {};
    const DuringRaise& c = GetParam();
    // Limits the change to the first raise. If it were repeated, the resubscribing case would
    // remove b again in the second raise, and its expected "b2" would never be logged.
    bool acted = false;
    event.subscribe(&keys[0], [&] {
        calls.push_back("a");
        // The flag is set before the action runs, and the old value decides whether it runs.
        if (!std::exchange(acted, true))
            c.firstDoes(event, calls, keys);
    });
    event.subscribe(&keys[1], [&] { calls.push_back("b"); });
    event.raise();
    EXPECT_EQ(calls, c.thisRaise);
    // Emptied between the raises so that each expected list describes one raise alone.
    calls.clear();
    event.raise();
    EXPECT_EQ(calls, c.nextRaise);
}

// Removal takes effect at once, even for a subscriber whose turn is still to come in this raise,
// while an addition waits for the next raise. Resubscribing counts as an addition: b loses its
// turn now and is called with its new handler next time.
INSTANTIATE_TEST_SUITE_P(
    Event, EventChangedWhileRaised,
    ::testing::Values(DuringRaise{"UnsubscribesItself",
                                  [](auto& e, auto&, int* k) { e.unsubscribe(&k[0]); },
                                  {"a", "b"},
                                  {"b"}},
                      DuringRaise{"UnsubscribesALaterOne",
                                  [](auto& e, auto&, int* k) { e.unsubscribe(&k[1]); },
                                  {"a"},
                                  {"a"}},
                      DuringRaise{"UnsubscribesAndResubscribesALaterOne",
                                  [](auto& e, auto& calls, int* k) {
                                      // Has to come before the subscribe below, which would be
                                      // refused while the key is still taken.
                                      e.unsubscribe(&k[1]);
                                      e.subscribe(&k[1], [&calls] { calls.push_back("b2"); });
                                  },
                                  {"a"},
                                  {"a", "b2"}},
                      DuringRaise{"SubscribesANewOne",
                                  [](auto& e, auto& calls, int* k) {
                                      e.subscribe(&k[2], [&calls] { calls.push_back("c"); });
                                  },
                                  {"a", "b"},
                                  {"a", "b", "c"}},
                      DuringRaise{
                          "ClearsTheEvent", [](auto& e, auto&, int*) { e.clear(); }, {"a"}, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Event, AHandlerRaisingTheEventAgainSeesTheSameSubscribers) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    // The argument works as a recursion guard: only the raise with 0 starts another. That inner
    // raise runs to its end, giving a1 and b1, before the outer one goes on to b0.
    event.subscribe(&a, [&](int depth) {
        calls.push_back("a" + std::to_string(depth));
        if (depth == 0)
            event.raise(1);
    });
    event.subscribe(&b, [&](int depth) { calls.push_back("b" + std::to_string(depth)); });
    event.raise(0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a0", "a1", "b1", "b0"}));
}

// A subscriber that lives in a shared_ptr (or an engine object) is left out once it is gone,
// also when it dies in the raise, from an earlier handler.
TEST(Event, ASubscriberThatHasDiedIsNeverCalled) {
    engine::Event<> event;
    std::vector<std::string> calls;
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    auto third = std::make_shared<int>(3);
    // The handler captures the shared_ptr variable by reference, so resetting it frees the second
    // subscriber after the raise has begun but before its turn.
    event.subscribe(std::weak_ptr<int>(first), [&] {
        calls.push_back("first");
        second.reset();
    });
    event.subscribe(std::weak_ptr<int>(second), [&] { calls.push_back("second"); });
    event.subscribe(std::weak_ptr<int>(third), [&] { calls.push_back("third"); });
    // The key of a weak_ptr subscription is the address of the object it points to.
    EXPECT_TRUE(event.isSubscribed(third.get()));
    // The third subscriber dies before the raise, the second during it, so both moments are
    // covered.
    third.reset();
    event.raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    // Entries of dead subscribers are not counted; only the first is left.
    EXPECT_EQ(event.subscriberCount(), 1u);
}

TEST(SingleEvent, AcceptsOnlyOneSubscriberAndOnlyItMayLeave) {
    engine::SingleEvent<> event;
    int first = 0, second = 0;
    std::string who;
    // The return value tells whether anybody was called; with no subscriber it is false.
    EXPECT_FALSE(event.raise());
    EXPECT_TRUE(event.subscribe(&first, [&] { who = "first"; }));
    EXPECT_FALSE(event.subscribe(&second, [&] { who = "second"; }));
    // A key that does not hold the slot cannot empty it, so the first subscriber is still called
    // below.
    EXPECT_FALSE(event.unsubscribe(&second));
    EXPECT_TRUE(event.raise());
    EXPECT_EQ(who, "first");
    EXPECT_TRUE(event.unsubscribe(&first));
    // Accepted now because the slot was given up; the same key was turned away above.
    EXPECT_TRUE(event.subscribe(&second, [&] { who = "second"; }));
    event.raise();
    EXPECT_EQ(who, "second");
}

TEST(Event, SubscribingFromManyThreadsKeepsEverySubscriber) {
    engine::Event<> event;
    std::vector<int> keys(800);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i)
                event.subscribe(&keys[t * 100 + i], [] {});
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(event.subscriberCount(), 800u);
}

TEST(Random, WholeNumbersExcludeTheUpperBound) {
    engine::Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(random.range(0, 4));
    // With four possible values, 2000 draws are enough to meet each of them, and the fixed seed
    // makes the outcome repeat from run to run.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    // An empty range gives back its bound instead of failing.
    EXPECT_EQ(random.range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        // The first argument stays included and the second excluded when they are swapped, so -2
        // itself must not come up.
        const int v = random.range(3, -2);  // mirrored range: -1 to 3
        EXPECT_GE(v, -1);
        EXPECT_LE(v, 3);
    }
}

TEST(Random, FloatsStayWithinBothEnds) {
    engine::Random random(9);
    // Each starts at the opposite end of the range, so that the draws pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // Of 20000 even draws about twenty fall in each outermost thousandth, so the range is shown to
    // be used right up to its ends.
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
}

TEST(Random, ASeedFixesTheSequence) {
    engine::Random a(123), b(123), c(124);
    std::vector<int> sa, sb, sc;
    for (int i = 0; i < 50; ++i) {
        sa.push_back(a.range(0, 1000));
        sb.push_back(b.range(0, 1000));
        sc.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    // Neighbouring seeds must not lead to the same fifty numbers.
    EXPECT_NE(sa, sc);
}

}  // namespace
