// Events (multicast and single-subscriber) and the seeded random generator.

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/events.h"
#include "engine/random.h"

namespace {

TEST(Event, RaisesInSubscriptionOrderAndSubscribesEachOnce) {
    engine::Event<int> event;
    std::vector<std::string> calls;
    int a = 0, b = 0;
    EXPECT_TRUE(event.subscribe(&a, [&](int v) { calls.push_back("a" + std::to_string(v)); }));
    EXPECT_TRUE(event.subscribe(&b, [&](int v) { calls.push_back("b" + std::to_string(v)); }));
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
        event.unsubscribe(&once);
    });
    event.raise();
    event.raise();
    EXPECT_EQ(calls, 1);
}

TEST(SingleEvent, AcceptsOnlyOneSubscriberAndOnlyItMayLeave) {
    engine::SingleEvent<> event;
    int first = 0, second = 0;
    std::string who;
    EXPECT_FALSE(event.raise());
    EXPECT_TRUE(event.subscribe(&first, [&] { who = "first"; }));
    EXPECT_FALSE(event.subscribe(&second, [&] { who = "second"; }));
    EXPECT_FALSE(event.unsubscribe(&second));
    EXPECT_TRUE(event.raise());
    EXPECT_EQ(who, "first");
    EXPECT_TRUE(event.unsubscribe(&first));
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
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(random.range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        const int v = random.range(3, -2);  // mirrored range: -1 to 3
        EXPECT_GE(v, -1);
        EXPECT_LE(v, 3);
    }
}

TEST(Random, FloatsStayWithinBothEnds) {
    engine::Random random(9);
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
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
    EXPECT_NE(sa, sc);
}

}  // namespace
