// The DOS suite's table of cases: every command's main paths and failure stops, as a DOS
// user meets them, each run by the DOS build and by the Linux build.
#pragma once

#include <string>
#include <vector>

#include "dos/dos_case.h"

const std::vector<DosCase>& DosCases();
// A name for GoogleTest: the case's number and its name in letters and digits.
std::string DosCaseTestName(std::size_t index);
