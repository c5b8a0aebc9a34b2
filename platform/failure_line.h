// The failure stop's line, "Runtime error 002 at 1A2B:0040.": the error number and the
// place in the program whose checked operation failed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/call_site.h"

// The line without its line end.
std::string FailureLine(int code, CallSite site);

// The first group of a code location: names a source file by its base name, the same
// from build to build.
std::uint16_t SourceFileId(const char* path);
