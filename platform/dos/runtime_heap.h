// The heap of the DOS build: a fixed arena in the data segment, and what it tells of
// itself.
#pragma once

#include <cstddef>

// The most bytes (headers included) that were allocated at one time, and the arena's size.
std::size_t HeapPeak();
std::size_t HeapSize();

// Ends the run when an allocation finds no room; the reserve the heap kept back serves
// the report. Defined beside the run's ending.
[[noreturn]] void EndOutOfMemory();
