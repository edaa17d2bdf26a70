#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace platform {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
// Smaller blocks would each hold a partly used huge page: it is taken whole at its first touch.
constexpr std::size_t kHugePagedBlock = 16 * kHugePage;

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

void GiveBlockBack(void *Block, std::size_t Bytes) noexcept
{
    if (Bytes < kHugePagedBlock)
        ::operator delete(Block);
    else
        ::munmap(Block, roundedUp(Bytes, kHugePage));
}

} // namespace platform
