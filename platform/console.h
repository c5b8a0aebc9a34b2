// Standard output through the 128-byte console buffer, and line reads from standard
// input through a 128-byte input buffer, with the DOS rules for both.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/call_site.h"
#include "platform/short_string.h"

// Finds out whether standard output and input are terminals and registers the console's
// write-out with the run's ending. Writes nothing.
void InitConsole();

// Text without a line end. At a terminal it is on the screen when the call returns.
void WriteText(std::string_view text, CallSite site = {});
inline void WriteText(const Str255& text, CallSite site = {}) { WriteText(text.View(), site); }

// Text from outside the command line (names a search found, a library's title and
// names), without a line end. At a terminal every control byte in it shows as a stand-in
// (platform/terminal_stand_in.h; the C1 controls too, where the terminal reads them as
// controls), so a crafted name cannot drive the terminal (move the cursor, clear the
// screen, retitle the window, set the clipboard); anywhere else every byte goes out as
// it is.
void WriteForeignText(std::string_view text, CallSite site = {});
inline void WriteForeignText(const Str255& text, CallSite site = {}) {
  WriteForeignText(text.View(), site);
}

// A note for the person at the terminal (what the run waits for), without a line end;
// through a pipe or a file nothing is written, so the output bytes stay as they are.
void WriteTerminalNote(std::string_view text, CallSite site = {});

// Text followed by CR LF; no text gives an empty line.
void WriteLine(std::string_view text = {}, CallSite site = {});

// A number in decimal, right-aligned in `width` columns (0: no padding); a longer
// number is written whole.
void WriteNumber(std::int64_t value, int width = 0, CallSite site = {});
std::string FormatNumber(std::int64_t value, int width);

// Reads and discards one line of standard input: up to and including a CR (and one LF
// right behind it), up to a 0x1A (left unread), or to the end of input.
void ReadLine(CallSite site = {});

// Writes out what the buffer holds (checked).
void FlushConsole(CallSite site = {});
