// The console from many threads: sinks that are replaced while lines are written, and the
// serialized calls a sink asks for.

#include "engine/console.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using engine::Channel;
namespace console = engine::console;

// Writers keep writing until told to stop.
class Writers {
  public:
    explicit Writers(int count) {
        for (int t = 0; t < count; ++t) {
            threads_.emplace_back([this, t] {
                int i = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    console::plain("w" + std::to_string(t) + "." + std::to_string(i++));
            });
        }
    }
    ~Writers() { stop(); }
    void stop() {
        stop_.store(true, std::memory_order_relaxed);
        for (auto& thread : threads_) {
            if (thread.joinable())
                thread.join();
        }
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// What one sink saw; it outlives the sink's function so that a late call is counted, not a
// use of freed memory.
struct SinkLog {
    std::atomic<bool> replaced{false};
    std::atomic<int> calls{0};
    std::atomic<int> callsAfterReplaced{0};
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
};

console::Sink sinkFor(const std::shared_ptr<SinkLog>& log) {
    return [log](Channel, std::string_view) {
        if (log->inside.fetch_add(1) > 0)
            log->overlaps.fetch_add(1);
        log->calls.fetch_add(1);
        if (log->replaced.load())
            log->callsAfterReplaced.fetch_add(1);
        log->inside.fetch_sub(1);
    };
}

struct SinkCallsCase {
    const char* name;
    console::Calls calls;

    friend std::ostream& operator<<(std::ostream& out, const SinkCallsCase& row) {
        return out << row.name;
    }
};

class ConsoleSinkThreads : public ::testing::TestWithParam<SinkCallsCase> {};

// A sink is no longer called once setSink has returned it, however many threads are writing;
// a sink asking for serialized calls gets one line at a time.
TEST_P(ConsoleSinkThreads, AReplacedSinkIsNoLongerCalled) {
    const console::Calls calls = GetParam().calls;
    std::vector<std::shared_ptr<SinkLog>> logs;
    logs.push_back(std::make_shared<SinkLog>());
    const console::Sink original = console::setSink(sinkFor(logs.back()), calls);
    Writers writers(4);
    for (int round = 0; round < 200; ++round) {
        // Wait for the current sink to be called, so each one is replaced while in use.
        while (logs.back()->calls.load() == 0)
            std::this_thread::yield();
        auto next = std::make_shared<SinkLog>();
        console::Sink previous = console::setSink(sinkFor(next), calls);
        logs.back()->replaced.store(true);
        previous = nullptr;  // the function and what it holds go now
        logs.push_back(std::move(next));
    }
    writers.stop();
    console::setSink(original);

    for (std::size_t i = 0; i < logs.size(); ++i) {
        EXPECT_EQ(logs[i]->callsAfterReplaced.load(), 0) << "sink " << i;
        if (calls == console::Calls::Serialized) {
            EXPECT_EQ(logs[i]->overlaps.load(), 0) << "sink " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, ConsoleSinkThreads,
                         ::testing::Values(SinkCallsCase{"Serialized", console::Calls::Serialized},
                                           SinkCallsCase{"Concurrent", console::Calls::Concurrent}),
                         [](const auto& row) { return std::string(row.param.name); });

// What writeThen runs happens at the line's place: numbers taken in it follow the order in
// which a serialized sink received the lines.
TEST(ConsoleOrderThreads, WorkRunWithALineFollowsTheOrderOfTheLines) {
    std::vector<std::string> received;  // the sink's calls are serialized
    const console::Sink original =
        console::setSink([&](Channel, std::string_view text) { received.emplace_back(text); });
    std::atomic<int> counter{0};
    constexpr int kThreads = 4;
    constexpr int kEach = 500;
    std::vector<std::vector<std::pair<int, std::string>>> numbered(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string text = std::to_string(t) + "." + std::to_string(i);
                int number = -1;
                console::writeThen(Channel::Plain, text, [&] { number = counter.fetch_add(1); });
                numbered[t].emplace_back(number, text);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    console::setSink(original);

    ASSERT_EQ(received.size(), static_cast<std::size_t>(kThreads * kEach));
    for (const auto& lines : numbered) {
        for (const auto& [number, text] : lines) {
            ASSERT_GE(number, 0);
            EXPECT_EQ(received[static_cast<std::size_t>(number)], text);
        }
    }
}

}  // namespace
