#pragma once

#include <cstddef>

// Where the programs' large blocks of memory come from, in one place. A block of 32 MB or more
// (a column of a data set of millions of rows) is mapped apart from the heap in huge pages: one
// fault brings in 2 MB where small pages take 512, and on a virtual machine the first touch of a
// page costs more than the work done on it. It goes back to the system when it is given back.
// Smaller blocks come from the C library's heap as it sees fit.
namespace platform {

void *TakeBlock(std::size_t Bytes); // std::bad_alloc when the system has no room
void GiveBlockBack(void *Block, std::size_t Bytes) noexcept;

// Called first thing in a program: the heap is laid out for huge pages too. Every block below
// 32 MB (a chart's picture, a page's text) comes from it, kept for reuse when given back, and
// the first 128 MB of it is advised for huge pages, so a report's pictures do not each cost
// hundreds of first-touch faults. Without the C library's heap (a checker's own allocator) it
// changes nothing.
void PrepareHeap() noexcept;

} // namespace platform
