// What a terminal is shown of text from outside the command line (names a search found,
// a library's fields): every byte a terminal takes as a control shows as a stand-in.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal_reading.h"

inline constexpr char STAND_IN = '?';

// `text` with a STAND_IN in place of every byte of a control, as a terminal that reads
// bytes the way `reading` says takes them: C0 (0x00 to 0x1F) and DEL (0x7F) always; a
// byte the reading holds for a C1 control where it stands alone; and under UTF-8 the C1
// controls' form C2 80 to C2 9F. A byte inside another character is that character's
// and stays: under UTF-8 inside a well-formed character (the 0x9C of U+00DC), in a
// double-byte code page the byte behind a lead byte (the 0x80 of 81 80, a letter in
// 932). The result is as long as `text`, one stand-in for one byte.
std::string WithStandIns(std::string_view text, const TerminalReading& reading);
