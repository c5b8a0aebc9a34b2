// The failure stop's line as the tests match it: "Runtime error NNN at FFFF:LLLL." and
// CR LF, with the location left open (it follows the call site's source line).
#pragma once

#include <string_view>

// True when `text` is exactly one failure line for `code`, line end included.
bool IsFailureLine(std::string_view text, int code);
