// The DOS suite's cases as expected under an emulator of the npm package `emulators`
// (js-dos's DOSBox and DOSBox-X): the same table, but where that emulator's DOS answers
// otherwise than DOSBox, or cannot run a case at all, it says so here.
#pragma once

#include <string>

#include "dos/dos_case.h"

// The case `c` as `emulator` (dosbox or dosbox-x; empty: DOSBox itself) must give it.
// When the emulator cannot run it, `skip` says why and the case has no files or steps.
DosCase UnderEmulator(const std::string& emulator, const DosCase& c, std::string& skip);
