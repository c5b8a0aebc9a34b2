// The validator of a scan: one would-be master index judged as check judges a library,
// with the tiers a scan gives.
#pragma once

#include <cstdint>
#include <optional>

#include "library/scan_candidate.h"

// The candidate whose index is the MASTER_INDEX_SIZE bytes at `at`, which stand at
// `position` of a file of `fileSize` bytes; none when it is not even a low one.
std::optional<PlacedCandidate> JudgeCandidate(const std::uint8_t* at, std::int64_t position,
                                              std::int64_t fileSize);
