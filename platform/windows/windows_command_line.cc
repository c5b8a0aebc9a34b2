// The command line as Windows keeps it, split afterwards by the tool's one rule (at every
// byte of value 0x20 or less, no quoting) rather than by the C runtime's, which removes
// quotation marks and joins quoted words: the same line does the same as on DOS.
#include <windows.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_path.h"

namespace {
bool EndsProgramName(wchar_t c) { return c == L' ' || c == L'\t'; }

// Behind the program's name as Windows finds it (quoted, up to the next quotation mark;
// else up to a blank or a tab) and the one blank or tab that parts it from the rest, so
// that a line of exactly one word is that word, as with the joined words of other hosts.
const wchar_t* AfterProgramName(const wchar_t* line) {
  const wchar_t* at = line;
  if (*at == L'"') {
    ++at;
    while (*at != L'\0' && *at != L'"') ++at;
    if (*at == L'"') ++at;
  } else {
    while (*at != L'\0' && !EndsProgramName(*at)) ++at;
  }
  if (EndsProgramName(*at)) ++at;
  return at;
}
}  // namespace

// A character the ANSI code page lacks would arrive as `?`, a wildcard that matches other
// files: the line is refused as a name no file has (2), as Windows' own invalid names are.
int WindowsCommandTail(int, char**, std::string* tail) {
  const wchar_t* line = GetCommandLineW();
  if (line == nullptr) {
    tail->clear();
    return 0;
  }
  return NarrowExactly(AfterProgramName(line), tail) ? 0 : FILE_NOT_FOUND;
}
