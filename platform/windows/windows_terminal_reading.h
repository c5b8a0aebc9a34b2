// How a Windows console reads the tool's bytes: it turns them into characters through its
// output code page before it looks for a control, so which bytes are controls follows
// from that code page alone.
#pragma once

#include <windows.h>

#include "platform/terminal_reading.h"

// The reading of a console whose output code page is `codePage`. Under UTF-8 (65001) C2 80
// to C2 9F is a C1 control, and a lone byte 0x80 to 0x9F is no character there: the
// console shows U+FFFD for it, so it stays. Under any other code page a byte is a C1
// control exactly when the code page turns it into U+0080 to U+009F (each of 0x80 to
// 0x9F in 28591, the five undefined ones of 1252, none in 437 or 850, whose 0x80 to 0x9F
// are letters), and a lead byte of a double-byte code page takes the byte behind it.
TerminalReading CodePageReading(UINT codePage);
