/*
 * Serves small allocations from slabs of 64 equal slots and passes larger ones to the global heap.
 * The requested size alone picks the size class, and deallocate works it out again, so both calls
 * must be given the same size. Each slab keeps its free slots in a bit mask, which allocate clears
 * bit by bit. Since no header is stored in a slot, deallocate finds the slab by a binary search
 * over start addresses. One mutex guards the lists, masks and counters.
 */
#include "engine/slot_pool.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <iterator>
#include <new>

#ifdef MELORIX_ASAN
#include <sanitizer/asan_interface.h>
#define MELORIX_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define MELORIX_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define MELORIX_POISON(address, size) ((void)(address), (void)(size))
#define MELORIX_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace engine {
namespace {

constexpr std::uint64_t kAllFree = ~std::uint64_t{0};
static_assert(SlotPool::kSlotsPerSlab == 64, "one bit of a 64-bit mask per slot");

std::size_t classOf(std::size_t size) {
    // Sizes 1 to 16 give class 0, 17 gives 1 and 512 gives 31. Zero needs its own case because 0 -
    // 1 would wrap round to a huge index.
    return size == 0 ? 0 : (size - 1) / SlotPool::kGranule;
}

}  // namespace

SlotPool::~SlotPool() {
    for (std::size_t i = 0; i < kClasses; ++i) {
        const std::size_t bytes = slotSize(i) * kSlotsPerSlab;
        for (const Slab& slab : classes_[i].slabs) {
            // The memory returns to the global heap, so the pool's poison must not stay on it.
            MELORIX_UNPOISON(slab.memory, bytes);
            ::operator delete (slab.memory, std::align_val_t{kSlabAlignment});
        }
    }
}

SlotPool::Slab& SlotPool::addSlab(SizeClass& sizeClass, std::size_t classIndex) {
    const std::size_t bytes = slotSize(classIndex) * kSlotsPerSlab;
    // Both lists grow before the slab is made, so a failure leaves the pool as it was.
    sizeClass.slabs.reserve(sizeClass.slabs.size() + 1);
    sizeClass.byAddress.reserve(sizeClass.byAddress.size() + 1);
    auto* memory =
        static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kSlabAlignment}));
    MELORIX_POISON(memory, bytes);
    const std::size_t index = sizeClass.slabs.size();
    sizeClass.slabs.push_back({memory, kAllFree});
    const auto at = std::upper_bound(
        sizeClass.byAddress.begin(), sizeClass.byAddress.end(), memory,
        [](const std::byte* address, const auto& entry) { return address < entry.first; });
    // An index is kept, not a pointer, because slabs may move its elements when it grows.
    sizeClass.byAddress.insert(at, {memory, index});
    slabBytes_ += bytes;
    return sizeClass.slabs.back();
}

void* SlotPool::allocate(std::size_t size) {
    if (size > kLargestSlot)
        return ::operator new(size);
    const std::size_t classIndex = classOf(size);
    const std::lock_guard lock(mutex_);
    SizeClass& sizeClass = classes_[classIndex];
    std::size_t index = sizeClass.firstWithRoom;
    // If every slab is full, the index ends at slabs.size(), which is just where addSlab appends
    // the new one.
    while (index < sizeClass.slabs.size() && sizeClass.slabs[index].freeSlots == 0)
        ++index;
    Slab& slab =
        index < sizeClass.slabs.size() ? sizeClass.slabs[index] : addSlab(sizeClass, classIndex);
    sizeClass.firstWithRoom = index;
    // The mask is never zero here, so the result is 0 to 63. For a mask ending in 1100 it is slot
    // 2, and the next line clears that bit, leaving 1000.
    const auto slot = static_cast<std::size_t>(std::countr_zero(slab.freeSlots));
    slab.freeSlots &= slab.freeSlots - 1;
    ++inUse_;
    std::byte* address = slab.memory + slot * slotSize(classIndex);
    MELORIX_UNPOISON(address, slotSize(classIndex));
    return address;
}

void SlotPool::deallocate(void* slot, std::size_t size) noexcept {
    if (slot == nullptr)
        return;
    if (size > kLargestSlot) {
        ::operator delete(slot);
        return;
    }
    const std::size_t classIndex = classOf(size);
    const std::size_t bytes = slotSize(classIndex);
    const auto* address = static_cast<const std::byte*>(slot);
    const std::lock_guard lock(mutex_);
    SizeClass& sizeClass = classes_[classIndex];
    // The slab that starts last at or before the address.
    const auto after =
        std::upper_bound(sizeClass.byAddress.begin(), sizeClass.byAddress.end(), address,
                         [](const std::byte* a, const auto& entry) { return a < entry.first; });
    assert(after != sizeClass.byAddress.begin() && "not a slot of this pool");
    const std::size_t index = std::prev(after)->second;
    Slab& slab = sizeClass.slabs[index];
    const auto offset = static_cast<std::size_t>(address - slab.memory);
    assert(offset % bytes == 0 && offset / bytes < kSlotsPerSlab && "not a slot of this pool");
    const std::uint64_t bit = std::uint64_t{1} << (offset / bytes);
    assert((slab.freeSlots & bit) == 0 && "slot given back twice");
    MELORIX_POISON(slab.memory + offset, bytes);
    --inUse_;
    // The bit stays clear, so allocate never sees this slot as free, though it no longer counts as
    // in use.
    if (reuse_ == Reuse::Never)
        return;
    slab.freeSlots |= bit;
    // Lowering the mark keeps its rule that no earlier slab has room; otherwise allocate would
    // pass over the freed slot.
    sizeClass.firstWithRoom = std::min(sizeClass.firstWithRoom, index);
}

std::size_t SlotPool::slotsInUse() const {
    const std::lock_guard lock(mutex_);
    return inUse_;
}

std::size_t SlotPool::slabBytes() const {
    const std::lock_guard lock(mutex_);
    return slabBytes_;
}

SlotPool& componentPool() {
    // Never destroyed: components of static objects may be freed after any static pool would be.
    static SlotPool* const pool = new SlotPool(kComponentSlotReuse);
    return *pool;
}

}  // namespace engine
