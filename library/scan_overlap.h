// Candidates that lie inside another: a library stored as an entry of another, or bytes
// inside a library's index that happen to look like one, are the outer library's parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/scan_candidate.h"

// Drops every candidate whose position lies inside what a kept one covers, and returns
// how many it dropped; the rest stay in position order. High and medium candidates come
// first, outer ones (the widest span of file they cover) before inner ones, and cover
// their index and rows' data; low ones then, in position order, cover their index only
// and never drop a high or medium one.
std::size_t DropInnerCandidates(std::vector<PlacedCandidate>& placed);
// Whether `position` lies inside what a high or medium candidate kept so far covers.
bool InsideCredible(const std::vector<PlacedCandidate>& placed, std::int64_t position);
