// Index rows turned into Entry values, and the test that a row is still the one listed.
#include "libzdr/entry_view.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "library/index_position.h"

namespace zdr::detail {
namespace {
// Copies an index row into an Entry that owns its bytes, and later tests whether the row still
// matches. EntryOfRow keeps the name and extension both as text and as raw bytes. RowStillIs
// compares that text, Offset and Size with the row in the same slot.
std::vector<std::byte> BytesOf(std::string_view text) {
  const auto* first = reinterpret_cast<const std::byte*>(text.data());
  return {first, first + text.size()};
}
}  // namespace

Entry EntryOfRow(const MasterIndex& index, std::int32_t indexPos, std::uint16_t slot) {
  const IndexEntry& row = index.Entry(slot);
  Entry entry;
  entry.slot = slot;
  entry.name = std::string(row.Name.View());
  entry.ext = std::string(row.Ext.View());
  // Name "README" gives "README" with an empty Ext, and "README.TXT" with Ext "TXT".
  entry.filename = entry.ext.empty() ? entry.name : entry.name + "." + entry.ext;
  entry.raw_name = BytesOf(row.Name.View());
  entry.raw_ext = BytesOf(row.Ext.View());
  entry.offset = row.Offset.Get();
  entry.size = row.Size.Get();
  entry.position = FilePosition(indexPos, entry.offset);
  return entry;
}

bool RowStillIs(const MasterIndex& index, const Entry& entry) {
  // Tested before the row is read: the index may now have fewer rows in use than when `entry` was
  // made.
  if (entry.slot == 0 || entry.slot > EntriesInUse(index)) return false;
  const IndexEntry& row = index.Entry(entry.slot);
  return row.Name.View() == entry.name && row.Ext.View() == entry.ext &&
         row.Offset.Get() == entry.offset && row.Size.Get() == entry.size;
}

}  // namespace zdr::detail
