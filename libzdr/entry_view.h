// An index row as the API shows it: the stored bytes in use, the filename a user sees,
// and the file position of its data.
#pragma once

#include <cstdint>

#include "library/format.h"
#include "zdr/entry.h"

namespace zdr::detail {

// Row `slot` (from 1) of `index`, read from IndexPos `indexPos`.
Entry EntryOfRow(const MasterIndex& index, std::int32_t indexPos, std::uint16_t slot);

// The row still reads as `entry` says (its name bytes, Offset and Size): an edit or read
// made from an older snapshot touches the entry it was given or none.
bool RowStillIs(const MasterIndex& index, const Entry& entry);

}  // namespace zdr::detail
