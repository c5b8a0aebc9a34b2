// The library check's findings as the API reports them.
#pragma once

#include <cstdint>
#include <vector>

#include "library/check.h"
#include "zdr/check.h"

namespace zdr::detail {

// The findings of the index `index` at IndexPos `indexPos` in a file of `fileSize` bytes.
std::vector<zdr::Finding> FindingsOf(const MasterIndex& index, std::int32_t indexPos,
                                     std::int64_t fileSize);

}  // namespace zdr::detail
