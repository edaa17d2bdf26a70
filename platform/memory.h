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

} // namespace platform
