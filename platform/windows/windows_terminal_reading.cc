// The console's reading of the tool's bytes, worked out from its output code page through
// the code page's own conversion, so that it holds for every code page Windows has.
#include "platform/windows/windows_terminal_reading.h"

#include "platform/windows/windows_calls.h"

namespace {
// Whether `c` on its own is a character of U+0080 to U+009F in the code page.
bool IsC1Character(UINT codePage, unsigned char c) {
  const char byte = static_cast<char>(c);
  wchar_t wide[2] = {};
  return MultiByteToWideChar(codePage, 0, &byte, 1, wide, 2) == 1 && wide[0] >= 0x80 &&
         wide[0] <= 0x9F;
}
}  // namespace

TerminalReading CodePageReading(UINT codePage) {
  TerminalReading reading;
  reading.Utf8 = codePage == CP_UTF8;
  for (unsigned value = 0; value <= 0xFF; ++value) {
    const auto c = static_cast<unsigned char>(value);
    if (IsDBCSLeadByteEx(codePage, c)) {
      TerminalReading::Put(reading.LeadBytes, c);
    } else if (IsC1Character(codePage, c)) {
      TerminalReading::Put(reading.C1Bytes, c);
    }
  }
  return reading;
}

// The console's output code page belongs to the console, not to one of its handles. Where
// Windows does not give it, the console has the one it starts with: the OEM code page.
TerminalReading WindowsTerminalReadingOf(HostHandle) {
  const UINT codePage = GetConsoleOutputCP();
  return CodePageReading(codePage != 0 ? codePage : GetOEMCP());
}
