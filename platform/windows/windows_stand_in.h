// The stand-in name a file that appears whole has until it is given its own: random, so
// that no other process can guess it and take it first.
#pragma once

#include <string>
#include <string_view>

// "~zdr" and 16 random hex digits, ".tmp"; false when Windows gives no random bytes.
bool StandInName(std::wstring* name);

// Whether `name` has the form StandInName gives: another run's new library, which is
// renamed or deleted at any moment and is no file of the user's, so a search passes it by.
bool IsStandInName(std::wstring_view name);
