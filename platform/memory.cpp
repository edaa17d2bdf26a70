#include "platform/memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Smaller blocks would each hold a partly used huge page: it is taken whole at its first touch.
constexpr std::size_t kHugePagedBlock = 16 * kHugePage;
constexpr std::size_t kHeapReserve = 64 * kHugePage;

std::size_t roundedUp(std::size_t Bytes, std::size_t Unit)
{
    return (Bytes + Unit - 1) / Unit * Unit;
}

} // namespace

void *TakeBlock(std::size_t Bytes)
{
    if (Bytes < kHugePagedBlock)
        return ::operator new(Bytes);
    // The kernel backs only aligned 2 MB ranges by huge pages: a page more is mapped, and what
    // lies outside the aligned range given back at once.
    const std::size_t rounded = roundedUp(Bytes, kHugePage);
    void *mapped = ::mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundedUp(at, kHugePage);
    if (aligned > at)
        ::munmap(mapped, aligned - at);
    if (const std::size_t tail = at + kHugePage - aligned)
        ::munmap(reinterpret_cast<void *>(aligned + rounded), tail);
    void *block = reinterpret_cast<void *>(aligned);
    ::madvise(block, rounded, MADV_HUGEPAGE); // advice only: without it the block still works
    return block;
}

void PrepareHeap() noexcept
{
    ::mallopt(M_MMAP_THRESHOLD, int(kHugePagedBlock));
    // The reserve stays once grown: the heap is given back above it only.
    ::mallopt(M_TRIM_THRESHOLD, int(kHeapReserve + kHugePage));
    ::mallopt(M_TOP_PAD, int(kHeapReserve));
    auto *before = static_cast<char *>(::sbrk(0));
    void *volatile probe = ::malloc(kHugePage); // grows the heap by the reserve at once
    ::free(probe);
    auto *after = static_cast<char *>(::sbrk(0));
    ::mallopt(M_TOP_PAD, int(kHugePage));
    if (before == reinterpret_cast<char *>(-1) || after <= before)
        return;
    const std::uintptr_t from = roundedUp(reinterpret_cast<std::uintptr_t>(before), kHugePage);
    const auto to = reinterpret_cast<std::uintptr_t>(after);
    if (to > from)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
}

void GiveBlockBack(void *Block, std::size_t Bytes) noexcept
{
    if (Bytes < kHugePagedBlock)
        ::operator delete(Block);
    else
        ::munmap(Block, roundedUp(Bytes, kHugePage));
}

} // namespace platform
