// operator new and delete over the heap: the part of the data segment between the zeroed
// data and the stack, a fixed arena that nothing grows. Blocks lie side by side, each
// behind a header with its size; an allocation takes the first free block that holds
// it (joining free neighbours on the way) and splits off the rest.
#include "platform/dos/runtime_heap.h"

#include <cstddef>
#include <cstdint>
#include <new>

extern "C" {
extern char zdr_heap_start[];
extern char zdr_heap_end[];
}

namespace {
struct BlockHeader {
  std::uint16_t Size;  // the whole block, header included
  std::uint16_t Used;
};
static_assert(sizeof(BlockHeader) == 4);

constexpr std::size_t GRAIN = 4;
constexpr std::size_t SMALLEST_SPLIT = sizeof(BlockHeader) + GRAIN;
// Kept back from the start, so the failure stop that reports a full heap finds room for
// its own few allocations.
constexpr std::size_t RESERVE = 512;

bool ready = false;
void* reserve = nullptr;
bool outOfMemory = false;
std::size_t inUse = 0;
std::size_t peak = 0;

BlockHeader* First() { return reinterpret_cast<BlockHeader*>(zdr_heap_start); }
BlockHeader* End() { return reinterpret_cast<BlockHeader*>(zdr_heap_end); }
BlockHeader* Next(BlockHeader* block) {
  return reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + block->Size);
}

void JoinFreeFollowers(BlockHeader* block) {
  for (BlockHeader* next = Next(block); next < End() && !next->Used; next = Next(block))
    block->Size = static_cast<std::uint16_t>(block->Size + next->Size);
}

void* TakeFirstFit(std::size_t count) {
  const std::size_t need = sizeof(BlockHeader) + (count + GRAIN - 1) / GRAIN * GRAIN;
  if (count > static_cast<std::size_t>(zdr_heap_end - zdr_heap_start)) return nullptr;
  for (BlockHeader* block = First(); block < End(); block = Next(block)) {
    if (block->Used) continue;
    JoinFreeFollowers(block);
    if (block->Size < need) continue;
    if (block->Size - need >= SMALLEST_SPLIT) {
      auto* rest = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(block) + need);
      rest->Size = static_cast<std::uint16_t>(block->Size - need);
      rest->Used = 0;
      block->Size = static_cast<std::uint16_t>(need);
    }
    block->Used = 1;
    inUse += block->Size;
    if (inUse > peak) peak = inUse;
    return block + 1;
  }
  return nullptr;
}

void Prepare() {
  ready = true;
  First()->Size = static_cast<std::uint16_t>(zdr_heap_end - zdr_heap_start);
  First()->Used = 0;
  reserve = TakeFirstFit(RESERVE);
}

void* Allocate(std::size_t count) {
  if (!ready) Prepare();
  return TakeFirstFit(count);
}

void Release(void* p) {
  if (p == nullptr) return;
  BlockHeader* block = static_cast<BlockHeader*>(p) - 1;
  block->Used = 0;
  inUse -= block->Size;
}

void* AllocateOrStop(std::size_t count) {
  if (void* p = Allocate(count)) return p;
  if (!outOfMemory) {
    // The reserve goes back to the heap for the report.
    outOfMemory = true;
    Release(reserve);
    reserve = nullptr;
  }
  EndOutOfMemory();
}
}  // namespace

// The tag the nothrow operator new takes, which libsupc++ would define.
namespace std {  // NOLINT(cert-dcl58-cpp): the runtime's own part of std
const nothrow_t nothrow{};
}  // namespace std

std::size_t HeapPeak() { return peak; }
std::size_t HeapSize() { return static_cast<std::size_t>(zdr_heap_end - zdr_heap_start); }

void* operator new(std::size_t count) { return AllocateOrStop(count); }
void* operator new[](std::size_t count) { return AllocateOrStop(count); }
void* operator new(std::size_t count, const std::nothrow_t&) noexcept { return Allocate(count); }
void* operator new[](std::size_t count, const std::nothrow_t&) noexcept { return Allocate(count); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
