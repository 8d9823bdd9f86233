#pragma once
// Storage for components, grouped by size class, so that what a frame walks lies close together.
//
// A frame calls onFrame on every live component in creation order. Taken one by one from the
// general heap, components sit between their objects, names and lists, a few hundred bytes
// apart, and a frame over a thousand of them waits mostly on first loads of component memory.
// From a pool they sit side by side in slabs of equal-sized slots, and a frame reads them as
// one stream.
//
// - Sizes are rounded up to a multiple of kGranule; each size class up to kLargestSlot has
//   slabs of kSlotsPerSlab slots, aligned to a cache line. Larger sizes go to the global heap.
// - A slot is taken from the first slab (in the order the slabs were made) that has room, and
//   within it the lowest free slot, so components made after others sit after them, and a
//   scene built again after an unload fills the same slots in the same order.
// - Slabs are kept once made: the pool holds what the busiest moment needed and reuses it.
// - With Reuse::Never a freed slot is never handed out again; under AddressSanitizer freed
//   (and never-taken) slots are poisoned, so a stale pointer into the pool is reported, as a
//   use after free on the heap would be. The components' pool is made so in sanitized builds.
// - Thread-safe: allocate and deallocate take a lock (they are rare beside frames).

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

class SlotPool {
  public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargestSlot = 512;
    static constexpr std::size_t kSlotsPerSlab = 64;
    static constexpr std::size_t kSlabAlignment = 64;

    enum class Reuse { Slots, Never };

    explicit SlotPool(Reuse reuse = Reuse::Slots) : reuse_(reuse) {}
    // Frees every slab: slots still taken are gone with them.
    ~SlotPool();
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // At least size bytes, aligned to kGranule; throws std::bad_alloc when memory runs out.
    void* allocate(std::size_t size);
    // Gives back what allocate(size) returned, with the same size.
    void deallocate(void* slot, std::size_t size) noexcept;

    // Slots taken now, and bytes held in slabs (what the pool costs beyond them).
    std::size_t slotsInUse() const;
    std::size_t slabBytes() const;

  private:
    struct Slab {
        std::byte* memory;
        std::uint64_t freeSlots;  // bit i: slot i can be handed out
    };
    struct SizeClass {
        std::vector<Slab> slabs;  // in the order they were made
        std::vector<std::pair<const std::byte*, std::size_t>> byAddress;  // start → slab index
        std::size_t firstWithRoom = 0;  // no slab before this one has a free slot
    };
    static constexpr std::size_t kClasses = kLargestSlot / kGranule;
    static constexpr std::size_t slotSize(std::size_t classIndex) {
        return (classIndex + 1) * kGranule;
    }

    Slab& addSlab(SizeClass& sizeClass, std::size_t classIndex);

    const Reuse reuse_;
    mutable std::mutex mutex_;
    std::array<SizeClass, kClasses> classes_;
    std::size_t inUse_ = 0;
    std::size_t slabBytes_ = 0;
};

// Whether this build hands freed component slots out again (not under AddressSanitizer).
#if defined(__SANITIZE_ADDRESS__)
#define MELORIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MELORIX_ASAN 1
#endif
#endif
#ifdef MELORIX_ASAN
inline constexpr SlotPool::Reuse kComponentSlotReuse = SlotPool::Reuse::Never;
#else
inline constexpr SlotPool::Reuse kComponentSlotReuse = SlotPool::Reuse::Slots;
#endif

// The pool every component is allocated from (it lives as long as the program).
SlotPool& componentPool();

}  // namespace engine
