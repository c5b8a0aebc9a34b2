// The stand-in name a file that appears whole has until it is given its own: random, so
// that no other process can guess it and take it first.
#pragma once

#include <string>

// "~zdr" and 16 random hex digits, ".tmp"; false when Windows gives no random bytes.
bool StandInName(std::wstring* name);
