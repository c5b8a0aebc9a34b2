// Random stand-in names from the system's own generator (RtlGenRandom, in advapi32).
#include "platform/windows/windows_stand_in.h"

#include <windows.h>

#include <cstdint>

// RtlGenRandom: advapi32 exports it under this name on every Windows.
extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

namespace {
constexpr std::wstring_view STAND_IN_HEAD = L"~zdr";
constexpr std::wstring_view STAND_IN_TAIL = L".tmp";
// Sixteen digits of four bits each use up the 64 random bits exactly; any further digit would
// always be 0.
constexpr std::size_t STAND_IN_DIGITS = 16;
constexpr wchar_t HEX[] = L"0123456789abcdef";
}  // namespace

bool StandInName(std::wstring* name) {
  std::uint64_t random = 0;
  if (!SystemFunction036(&random, sizeof random)) return false;
  std::wstring digits(STAND_IN_DIGITS, L'0');
  for (wchar_t& digit : digits) {
    // The lowest four bits go first: a value ending in hex 3A gives digits starting "a3".
    digit = HEX[random & 0xF];
    random >>= 4;
  }
  *name = std::wstring(STAND_IN_HEAD) + digits + std::wstring(STAND_IN_TAIL);
  return true;
}

bool IsStandInName(std::wstring_view name) {
  // Exactly 4 + 16 + 4 = 24 characters, so head, digits and tail cannot overlap below.
  if (name.size() != STAND_IN_HEAD.size() + STAND_IN_DIGITS + STAND_IN_TAIL.size()) return false;
  if (!name.starts_with(STAND_IN_HEAD) || !name.ends_with(STAND_IN_TAIL)) return false;
  const std::wstring_view digits = name.substr(STAND_IN_HEAD.size(), STAND_IN_DIGITS);
  // Case counts: an uppercase "A" among the digits fails, since StandInName writes only lowercase.
  return digits.find_first_not_of(HEX) == std::wstring_view::npos;
}
