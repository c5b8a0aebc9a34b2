// The failure stop: the one way a failed checked operation ends the run, and the
// normal end of a run. Both write out what is still held for standard output.
#pragma once

#include <cstdint>
#include <string>

#include "platform/call_site.h"

// Error numbers that are not the operating system's.
inline constexpr int SHORT_READ_ERROR = 100;
inline constexpr int SHORT_WRITE_ERROR = 101;

[[noreturn]] void FailureStop(int code, CallSite site);

// Ends the run with a status: held console text is written out first (checked).
[[noreturn]] void EndRun(int status, CallSite site = {});

// "Runtime error 002 at 1A2B:0040." without the line end.
std::string FailureLine(int code, CallSite site);

// The first group of a code location: names a source file by its base name, the same
// from build to build.
std::uint16_t SourceFileId(const char* path);
