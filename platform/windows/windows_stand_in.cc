// Random stand-in names from the system's own generator (RtlGenRandom, in advapi32).
#include "platform/windows/windows_stand_in.h"

#include <windows.h>

#include <cstdint>

// RtlGenRandom: advapi32 exports it under this name on every Windows.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

bool StandInName(std::wstring* name) {
  std::uint64_t random = 0;
  if (!SystemFunction036(&random, sizeof random)) return false;
  constexpr wchar_t HEX[] = L"0123456789abcdef";
  std::wstring digits(16, L'0');
  for (wchar_t& digit : digits) {
    digit = HEX[random & 0xF];
    random >>= 4;
  }
  *name = L"~zdr" + digits + L".tmp";
  return true;
}
