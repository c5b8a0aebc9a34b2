// One scan candidate as a line for people: its position in decimal and hex, its tier,
// its file count and its title.
#pragma once

#include <string>

#include "zdr/scan.h"

namespace zdr_cli {

// "7000 0x1b58 high 1 TITLE" (the title decoded and shown without control characters).
std::string CandidateLine(const zdr::Candidate& candidate, int codepage);

}  // namespace zdr_cli
