// Whether a library's file is locked by some open file of it, as a second program would
// find when it asks: what the drivers report once the library's calls have returned.
#pragma once

#include <string>

// True when a fresh open file of `path` cannot take the exclusive whole-file lock, or
// another open file holds a byte-range lock over it; false where nothing is there.
bool LockHeld(const std::string& path);
