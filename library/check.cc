// The structural check: the index's own fields first, then each row in use, every finding
// worded for a user who has only the library and its IndexPos.
#include "library/check.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "library/data_room.h"
#include "library/dos_name_bytes.h"
#include "library/index_position.h"

const char* FindingKindName(FindingKind kind) {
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

namespace {
// What one check works on, and the findings it has made so far.
struct CheckRun {
  const MasterIndex& Index;
  std::int32_t IndexPos;
  std::int64_t FileSize;
  ByteSpan Master;
  std::vector<Finding>& Findings;

  void Add(FindingKind kind, std::uint16_t slot, std::string message) {
    Findings.push_back({kind, slot, std::move(message)});
  }
};

std::string EntryText(std::uint16_t slot) { return "entry " + std::to_string(slot); }

std::string HexByte(char c) {
  constexpr std::string_view DIGITS = "0123456789ABCDEF";
  const auto b = static_cast<unsigned char>(c);
  return std::string("0x") + DIGITS[b >> 4] + DIGITS[b & 0xF];
}

// Index-past-end; true when not a byte of the index is in the file, so that there is no
// record to check further.
bool CheckIndexInFile(CheckRun& run) {
  if (run.Master.To <= run.FileSize) return false;
  const std::string at = "the master index at " + std::to_string(run.Master.From);
  if (run.Master.From >= run.FileSize) {
    run.Add(FindingKind::IndexPastEnd, 0,
            at + " lies past the end of the file, which has " + std::to_string(run.FileSize) +
                " bytes");
    return true;
  }
  run.Add(FindingKind::IndexPastEnd, 0,
          at + " runs " + std::to_string(run.Master.To - run.FileSize) +
              " bytes past the end of the file");
  return false;
}

void CheckFileCount(CheckRun& run) {
  const std::uint16_t count = run.Index.FileCount.Get();
  if (count <= MAX_ENTRIES) return;
  run.Add(FindingKind::FileCount, 0,
          "FileCount is " + std::to_string(count) + ", but a master index has room for " +
              std::to_string(MAX_ENTRIES) + " entries");
}

// NextFree as adding judges it: in the index, by RoomForData alone (damage, or data that
// has reached the index, which is full); elsewhere, below the end of a row's data, it is
// damage always.
void CheckNextFree(CheckRun& run) {
  const std::int32_t nextFree = run.Index.NextFree.Get();
  const std::int64_t at = FilePosition(run.IndexPos, nextFree);
  const std::string named = "NextFree (" + std::to_string(nextFree) + ")";
  if (run.Master.Holds(at)) {
    if (RoomForData(run.Index, run.IndexPos, 0) == DataRoom::Damaged)
      run.Add(FindingKind::NextFreeInIndex, 0, named + " points into the master index");
    return;
  }
  const std::uint16_t entries = EntriesInUse(run.Index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const ByteSpan data = DataSpan(run.IndexPos, run.Index.Entry(n));
    if (data.Empty() || at >= data.To) continue;
    run.Add(FindingKind::NextFreeBelowData, n,
            named + " lies below the end of " + EntryText(n) +
                "'s data: the next file added would cover it");
    return;
  }
}

// The first fault of one name part: a length byte above its capacity, or a byte a DOS
// name may not hold; nothing when it is sound.
template <std::size_t N>
std::optional<std::string> NamePartFault(const ShortString<N>& part, const char* what) {
  if (part.Len > N)
    return std::string(what) + " has a length byte of " + std::to_string(part.Len) +
           ", but holds at most " + std::to_string(N);
  const std::string_view text = part.View();
  const std::size_t bad = FirstNonNameByte(text);
  if (bad == std::string_view::npos) return std::nullopt;
  return std::string(what) + " holds the byte " + HexByte(text[bad]) +
         ", which a DOS name may not hold";
}

void CheckRowName(CheckRun& run, std::uint16_t slot) {
  const IndexEntry& row = run.Index.Entry(slot);
  std::optional<std::string> fault = NamePartFault(row.Name, "name");
  if (!fault) fault = NamePartFault(row.Ext, "extension");
  if (fault) run.Add(FindingKind::NameBytes, slot, EntryText(slot) + "'s " + *fault);
}

void CheckRowPlace(CheckRun& run, std::uint16_t slot) {
  const ByteSpan data = DataSpan(run.IndexPos, run.Index.Entry(slot));
  if (data.Empty()) return;
  if (data.To > run.FileSize)
    run.Add(FindingKind::DataPastEnd, slot,
            EntryText(slot) + "'s data runs " + std::to_string(data.To - run.FileSize) +
                " bytes past the end of the file");
  if (data.Meets(run.Master))
    run.Add(FindingKind::DataOverIndex, slot,
            EntryText(slot) + "'s data covers bytes of the master index");
  for (std::uint16_t earlier = 1; earlier < slot; ++earlier) {
    if (!data.Meets(DataSpan(run.IndexPos, run.Index.Entry(earlier)))) continue;
    run.Add(FindingKind::Overlap, slot,
            EntryText(slot) + "'s data overlaps " + EntryText(earlier) + "'s");
  }
}

void CheckRow(CheckRun& run, std::uint16_t slot) {
  const std::int32_t size = run.Index.Entry(slot).Size.Get();
  if (size < 0)
    run.Add(FindingKind::Negative, slot,
            EntryText(slot) + "'s size is negative (" + std::to_string(size) + ")");
  CheckRowName(run, slot);
  CheckRowPlace(run, slot);
}
}  // namespace

std::vector<Finding> CheckIndex(const MasterIndex& index, std::int64_t indexPos,
                                std::int64_t fileSize) {
  std::vector<Finding> findings;
  const std::optional<std::int32_t> pos = IndexPosOf(indexPos);
  if (!pos) {
    findings.push_back(
        {FindingKind::IndexPastEnd, 0,
         "IndexPos " + std::to_string(indexPos) + " names no position a master index can have"});
    return findings;
  }
  CheckRun run{index, *pos, fileSize, IndexSpan(*pos), findings};
  if (CheckIndexInFile(run)) return findings;
  CheckFileCount(run);
  CheckNextFree(run);
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) CheckRow(run, n);
  return findings;
}
