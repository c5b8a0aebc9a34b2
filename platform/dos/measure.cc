// The measuring build: the stack below the start-up frame is painted with a pattern that
// the deepest call overwrites, the heap counts its own peak, and DOS's largest free block
// is asked for before anything is allocated.
#include "platform/dos/measure.h"

#if defined(ZDR_DOS_MEASURE)

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/dos/dos_calls.h"
#include "platform/dos/runtime_heap.h"

extern "C" {
extern char zdr_stack_bottom[];
extern char zdr_stack_size[];
}

namespace {
constexpr std::uint8_t PAINT = 0xA5;
constexpr std::size_t PAINT_MARGIN = 64;
constexpr std::uint16_t ALLOCATE_MEMORY = 0x48;
std::uint32_t freeAfterLoad = 0;

std::size_t StackSize() { return reinterpret_cast<std::uintptr_t>(zdr_stack_size); }

std::size_t StackUsed() {
  std::size_t untouched = 0;
  while (untouched < StackSize() && static_cast<std::uint8_t>(zdr_stack_bottom[untouched]) == PAINT)
    ++untouched;
  return StackSize() - untouched;
}

void Append(const char* text) {
  static const char name[] = "ZDRMEAS.TXT";
  DosRegisters r;
  r.Ax = Service(OPEN, 0x02);
  r.Dx = Near(name);
  if (DosCall(r)) {
    r = {};
    r.Ax = Service(CREATE);
    r.Dx = Near(name);
    if (DosCall(r)) return;
  }
  const std::uint16_t handle = r.Ax;
  r = {};
  r.Ax = Service(SEEK, 2);
  r.Bx = handle;
  DosCall(r);
  r = {};
  r.Ax = Service(WRITE);
  r.Bx = handle;
  r.Cx = static_cast<std::uint16_t>(std::strlen(text));
  r.Dx = Near(text);
  DosCall(r);
  r = {};
  r.Ax = Service(CLOSE);
  r.Bx = handle;
  DosCall(r);
}
}  // namespace

void StartMeasuring() {
  char here = 0;
  const auto top = reinterpret_cast<std::uintptr_t>(&here) - PAINT_MARGIN;
  const auto bottom = reinterpret_cast<std::uintptr_t>(zdr_stack_bottom);
  std::memset(zdr_stack_bottom, PAINT, top - bottom);
  DosRegisters r;
  r.Ax = static_cast<std::uint16_t>(ALLOCATE_MEMORY << 8);
  r.Bx = 0xFFFF;
  DosCall(r);  // fails, and tells the largest block there is
  freeAfterLoad = static_cast<std::uint32_t>(r.Bx) * 16;
}

void ReportMeasurements(int status) {
  char line[160];
  std::snprintf(line, sizeof line,
                "status %d: heap peak %u of %u, stack used %u of %u, free after load %u\r\n",
                status, static_cast<unsigned>(HeapPeak()), static_cast<unsigned>(HeapSize()),
                static_cast<unsigned>(StackUsed()), static_cast<unsigned>(StackSize()),
                static_cast<unsigned>(freeAfterLoad));
  Append(line);
}

#endif
