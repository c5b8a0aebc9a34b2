// The structural rules of a sound library, each one a finding: rows' data inside the
// file, off the index and off each other; NextFree where adding would put the next file
// without covering anything (adding's own rule: data that has reached the index is a
// full library, not a damaged one).
#include "library/check.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/le_int.h"

namespace {
// Library file positions From up to, not including, To: a library at any byte of a
// file of any size, so in 64 bits.
struct Span {
  std::int64_t From = 0;
  std::int64_t To = 0;
  bool Holds(std::int64_t position) const { return From <= position && position < To; }
  bool Meets(const Span& other) const { return From < other.To && other.From < To; }
};

Span RowSpan(const IndexEntry& row, std::int64_t indexPos) {
  const std::int64_t from = indexPos + row.Offset.Get();
  return {from, from + std::max<std::int32_t>(row.Size.Get(), 0)};
}

// What zdrtool writes in a name: the characters of a DOS short name, upper case.
bool IsDosNameByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x80) return true;
  if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
  return std::string_view(" !#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

template <std::size_t N>
bool HoldsADosName(const ShortString<N>& s) {
  return s.Len <= N && std::all_of(s.Chars, s.Chars + s.Len, IsDosNameByte);
}

void CheckRows(const MasterIndex& index, std::int64_t indexPos, std::int64_t fileSize,
               std::vector<Finding>& findings) {
  const Span master{indexPos, indexPos + MASTER_INDEX_SIZE};
  const std::uint16_t rows = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= rows; ++n) {
    const IndexEntry& row = index.Entry(n);
    const Span data = RowSpan(row, indexPos);
    auto add = [&](FindingKind kind) { findings.push_back({kind, n}); };
    if (!HoldsADosName(row.Name) || !HoldsADosName(row.Ext)) add(FindingKind::NameBytes);
    if (row.Size.Get() < 0) add(FindingKind::Negative);
    if (data.From < 0 || data.To > fileSize) add(FindingKind::DataPastEnd);
    if (data.Meets(master)) add(FindingKind::DataOverIndex);
    for (std::uint16_t m = 1; m < n; ++m) {
      if (data.Meets(RowSpan(index.Entry(m), indexPos))) {
        add(FindingKind::Overlap);
        break;
      }
    }
  }
}

// Where the rows' data ends, relative to IndexPos: past the last byte of any row in use
// (of which there is at least one).
std::int64_t DataEnd(const MasterIndex& index) {
  std::int64_t end = INT64_MIN;
  const std::uint16_t rows = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= rows; ++n) {
    const IndexEntry& row = index.Entry(n);
    end = std::max(end, std::int64_t{row.Offset.Get()} + std::max<std::int32_t>(row.Size.Get(), 0));
  }
  return end;
}

// Adding's rule for a full library: the last row's data ends right at the index's first
// byte, and NextFree says so.
bool DataReachedTheIndex(const MasterIndex& index) {
  const std::uint16_t rows = EntriesInUse(index);
  if (rows == 0 || index.NextFree.Get() != 0) return false;
  const IndexEntry& last = index.Entry(rows);
  return Add32(last.Offset.Get(), last.Size.Get()) == 0;
}

void CheckNextFree(const MasterIndex& index, std::vector<Finding>& findings) {
  const std::int64_t nextFree = index.NextFree.Get();
  if (nextFree >= 0 && nextFree < MASTER_INDEX_SIZE && !DataReachedTheIndex(index)) {
    findings.push_back({FindingKind::NextFreeInIndex, 0});
  } else if (EntriesInUse(index) > 0 && nextFree < DataEnd(index)) {
    findings.push_back({FindingKind::NextFreeBelowData, 0});
  }
}
}  // namespace

std::vector<Finding> CheckIndex(const MasterIndex& index, std::int64_t indexPos,
                                std::int64_t fileSize) {
  std::vector<Finding> findings;
  if (indexPos < 0 || indexPos + MASTER_INDEX_SIZE > fileSize)
    findings.push_back({FindingKind::IndexPastEnd, 0});
  if (index.FileCount.Get() > MAX_ENTRIES) findings.push_back({FindingKind::FileCount, 0});
  CheckNextFree(index, findings);
  CheckRows(index, indexPos, fileSize, findings);
  return findings;
}

std::string_view FindingKindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::IndexPastEnd:
      return "index-past-end";
    case FindingKind::FileCount:
      return "file-count";
    case FindingKind::NextFreeInIndex:
      return "next-free-in-index";
    case FindingKind::NextFreeBelowData:
      return "next-free-below-data";
    case FindingKind::DataPastEnd:
      return "data-past-end";
    case FindingKind::DataOverIndex:
      return "data-over-index";
    case FindingKind::Overlap:
      return "overlap";
    case FindingKind::Negative:
      return "negative";
    case FindingKind::NameBytes:
      return "name-bytes";
  }
  return "unknown";
}
