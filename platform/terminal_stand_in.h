// What a terminal is shown of text from outside the command line (names a search found,
// a library's fields): every byte a terminal takes as a control shows as a stand-in.
#pragma once

#include <string>
#include <string_view>

inline constexpr char STAND_IN = '?';

// `text` with a STAND_IN in place of every byte of a control: C0 (0x00 to 0x1F) and DEL
// (0x7F) always; with `c1Controls`, also the C1 controls (0x80 to 0x9F as bytes of
// their own, and their UTF-8 form C2 80 to C2 9F). A byte 0x80 to 0x9F inside another
// well-formed UTF-8 character (the 0x9C of U+00DC) is that character's and stays. The
// result is as long as `text`, one stand-in for one byte.
std::string WithStandIns(std::string_view text, bool c1Controls);
