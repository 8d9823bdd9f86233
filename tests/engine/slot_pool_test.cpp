// The components' storage: slots side by side in the order they were taken, freed slots reused
// lowest first, sizes kept apart, safe from many threads, and what components are made from.

#include "engine/slot_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::SlotPool;

// Addresses become integers so the tests can take remainders and measure distances between
// separate allocations, for which pointer arithmetic has no defined meaning.
std::uintptr_t addressOf(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST(SlotPool, SlotsOfOneSizeFollowEachOtherInTheOrderTheyAreTaken) {
    SlotPool pool;
    std::vector<void*> slots;
    // Forty slots of 64 bytes span 2560 bytes, and the last must start 39 × 64 = 2496 bytes after
    // the first.
    for (int i = 0; i < 40; ++i)
        slots.push_back(pool.allocate(64));
    // The first slot of a fresh pool must sit exactly on a slab boundary, so it carries the slab's
    // full alignment.
    EXPECT_EQ(addressOf(slots[0]) % SlotPool::kSlabAlignment, 0u);
    for (std::size_t i = 1; i < slots.size(); ++i)
        EXPECT_EQ(addressOf(slots[i]), addressOf(slots[i - 1]) + 64) << "slot " << i;
    // The caller hands back the size it asked for along with the pointer. The count of slots in
    // use must then return to zero.
    for (void* s : slots)
        pool.deallocate(s, 64);
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

TEST(SlotPool, FreedSlotsAreTakenAgainLowestFirst) {
    SlotPool pool;
    std::vector<void*> slots;
    for (int i = 0; i < 10; ++i)
        slots.push_back(pool.allocate(48));
    // Slot 7 is freed before slot 3, so a pool that reused slots in the order of freeing would
    // hand out 7 first and fail the next check.
    pool.deallocate(slots[7], 48);
    pool.deallocate(slots[3], 48);
    EXPECT_EQ(pool.allocate(48), slots[3]);
    EXPECT_EQ(pool.allocate(48), slots[7]);
    // Both holes are filled by now, so this allocation must extend the row: one slot, 48 bytes,
    // past the tenth.
    EXPECT_EQ(addressOf(pool.allocate(48)), addressOf(slots[9]) + 48);
}

// A scene unloaded and built again takes the same slots in the same order, across slabs, and
// the pool does not grow however often that happens.
TEST(SlotPool, RebuildingTheSameSetTakesTheSameSlotsAndNoMoreMemory) {
    SlotPool pool;
    constexpr int kCount = 300;  // several slabs
    std::vector<void*> first;
    for (int i = 0; i < kCount; ++i)
        first.push_back(pool.allocate(80));
    // Taken with all 300 slots live, which is also the state at the final comparison, so the two
    // figures can be compared directly.
    const std::size_t held = pool.slabBytes();
    // Odd indices go first, 299 down to 1, then the even ones, 298 down to 0. Together the two
    // loops free each of the 300 slots once per round.
    for (int round = 0; round < 5; ++round) {
        // Freed in an order unlike the taking order, as teardown does.
        for (int i = kCount - 1; i >= 0; i -= 2)
            pool.deallocate(first[static_cast<std::size_t>(i)], 80);
        for (int i = kCount - 2; i >= 0; i -= 2)
            pool.deallocate(first[static_cast<std::size_t>(i)], 80);
        std::vector<void*> again;
        for (int i = 0; i < kCount; ++i)
            again.push_back(pool.allocate(80));
        // An assertion that stops the test, because the next round frees the pointers in first.
        // They are the live slots only as long as again matches them.
        ASSERT_EQ(again, first) << "round " << round;
    }
    EXPECT_EQ(pool.slabBytes(), held);
}

// Every size gets room of its own: filling each allocation never spoils another's.
TEST(SlotPool, AllocationsOfEverySizeKeepTheirOwnBytes) {
    SlotPool pool;
    struct Taken {
        unsigned char* bytes;
        std::size_t size;
        unsigned char mark;
    };
    std::vector<Taken> taken;
    // Several sizes lie just below, on and just above 16, 64, 256 and 512, where rounding up to a
    // slot size could go wrong by one. Size 0 must still give a pointer that is not null.
    const std::vector<std::size_t> sizes = {0,   1,   15,  16,  17,  40,  48,  63,  64,  65,
                                            100, 255, 256, 257, 500, 511, 512, 513, 700, 4096};
    // Three copies of 20 sizes make 60 allocations, so the marks run from 1 to 60 and none repeats
    // within an unsigned char.
    unsigned char mark = 1;
    for (int copy = 0; copy < 3; ++copy) {
        for (const std::size_t size : sizes) {
            auto* bytes = static_cast<unsigned char*>(pool.allocate(size));
            ASSERT_NE(bytes, nullptr);
            EXPECT_EQ(addressOf(bytes) % SlotPool::kGranule, 0u) << "size " << size;
            std::memset(bytes, mark, size);
            // The post-increment stores the mark just written to the bytes and moves on to the
            // next one for the following allocation.
            taken.push_back({bytes, size, mark++});
        }
    }
    // Checked after the last write, so an allocation that overlapped an earlier one has already
    // overwritten its mark. For size 0 the range is empty and the check holds.
    for (const Taken& t : taken) {
        EXPECT_TRUE(
            std::all_of(t.bytes, t.bytes + t.size, [&](unsigned char b) { return b == t.mark; }))
            << "size " << t.size;
    }
    for (const Taken& t : taken)
        pool.deallocate(t.bytes, t.size);
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

TEST(SlotPool, NeverReusingPoolHandsOutFreshSlotsOnly) {
    SlotPool pool(SlotPool::Reuse::Never);
    std::vector<void*> seen;
    // Each slot is freed straight after it is taken, so a pool that reused slots could offer the
    // same address again in the next round. All 100 addresses must differ.
    for (int i = 0; i < 100; ++i) {
        void* slot = pool.allocate(32);
        EXPECT_EQ(std::find(seen.begin(), seen.end(), slot), seen.end()) << "allocation " << i;
        seen.push_back(slot);
        pool.deallocate(slot, 32);
    }
    // A freed slot stops counting as in use even though this pool will not hand it out again.
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

TEST(SlotPool, ThreadsTakeAndGiveBackSlotsAtOnce) {
    SlotPool pool;
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    // One counter per thread: a thread writes only the element at its own index, so the counters
    // need no lock.
    std::vector<int> spoiled(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // The index t is copied because the loop changes it while threads run. The pool and the
        // counters are shared by reference and outlive the threads, which are joined below.
        threads.emplace_back([&pool, &spoiled, t] {
            std::vector<unsigned char*> mine;
            const auto mark = static_cast<unsigned char>(t + 1);
            for (int round = 0; round < kRounds; ++round) {
                auto* bytes = static_cast<unsigned char*>(pool.allocate(64));
                std::memset(bytes, mark, 64);
                mine.push_back(bytes);
                // Rounds 2, 5, up to 197 give back the oldest slot, 66 in all, so a thread ends
                // its loop holding 134 of its 200.
                if (round % 3 == 2) {  // give some back while the others take
                    pool.deallocate(mine.front(), 64);
                    mine.erase(mine.begin());
                }
            }
            for (unsigned char* bytes : mine) {
                if (!std::all_of(bytes, bytes + 64, [mark](unsigned char b) { return b == mark; }))
                    ++spoiled[static_cast<std::size_t>(t)];
                pool.deallocate(bytes, 64);
            }
        });
    }
    // Joining comes before the counters are read: it waits for the threads to finish and makes
    // their writes visible here.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(spoiled, std::vector<int>(kThreads, 0));
    EXPECT_EQ(pool.slotsInUse(), 0u);
}

// --- components ----------------------------------------------------------------------------

struct Plain : engine::Component {
    int value = 7;
};

// Sixteen floats fill 64 bytes, and the base class comes on top, so the component is larger than
// its own alignment. The frame hook writes the last lane, near the end of the object.
struct alignas(64) Wide : engine::Component {
    float lanes[16] = {};
    void onFrame() override { lanes[15] += 1.0f; }
};

TEST(ComponentStorage, ComponentsLiveInTheComponentsPoolUntilTheirObjectGoes) {
    // The pool is reached without an engine and may already hold components, so the counts below
    // are relative to this one.
    const std::size_t before = engine::componentPool().slotsInUse();
    {
        engine::Engine e;
        auto& object = e.create("holder");
        const auto& plain = object.add<Plain>();
        EXPECT_EQ(plain.value, 7);
        EXPECT_EQ(engine::componentPool().slotsInUse(), before + 1);
        // Destroying takes effect by the end of the next step, after which the slot must be back.
        // The reference plain must not be used past that point.
        object.destroy();
        e.step();
        EXPECT_EQ(engine::componentPool().slotsInUse(), before);
        // This component is never destroyed explicitly, so its slot can come back only through the
        // engine's destructor at the end of the scope.
        e.create("kept").add<Plain>();
    }
    EXPECT_EQ(engine::componentPool().slotsInUse(), before);
}

TEST(ComponentStorage, OverAlignedComponentsAreAlignedAndRun) {
    engine::Engine e;
    auto& wide = e.create("wide").add<Wide>();
    EXPECT_EQ(addressOf(&wide) % 64, 0u);
    e.step();
    e.step();
    // One frame call per step gives 1.0 and then 2.0, both exact in a float, so plain equality is
    // enough.
    EXPECT_EQ(wide.lanes[15], 2.0f);
}

#ifdef MELORIX_ASAN
// Sanitized builds still see a component used after its object was freed.
TEST(ComponentStorageDeathTest, UseOfAFreedComponentIsReported) {
    // The threadsafe style runs the test binary anew for the dying statement instead of carrying
    // on in a forked copy of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, which must die with the given word in its error
    // output. The volatile read keeps the compiler from dropping the access to the freed
    // component.
    EXPECT_DEATH(
        {
            engine::Engine e;
            auto& object = e.create("gone");
            auto* plain = &object.add<Plain>();
            object.destroy();
            e.step();
            volatile int read = plain->value;
            (void)read;
        },
        "AddressSanitizer");
}
#endif

}  // namespace
