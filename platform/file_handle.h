// The tool's own DOS file handles: what every checked file operation takes.
#pragma once

// A DOS file handle. Its number is the tool's own, never the host's, so a data file can
// never be taken for a standard handle. The empty name stands for the standard handles.
using FileHandle = int;
inline constexpr FileHandle STANDARD_INPUT = 0;
inline constexpr FileHandle STANDARD_OUTPUT = 1;
inline constexpr FileHandle NO_FILE = -1;

inline bool IsStandardHandle(FileHandle file) {
  return file == STANDARD_INPUT || file == STANDARD_OUTPUT;
}
