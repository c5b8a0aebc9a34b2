// Compaction by a new file: filled under the old one's lock, flushed, named in its place.
#include "library/compact.h"

#include <algorithm>

#include "library/block_copy.h"
#include "library/check.h"
#include "library/compact_plan.h"
#include "library/index_position.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_sync.h"
#include "platform/host_names.h"
#include "platform/path_parts.h"
#include "platform/whole_file.h"

namespace {
// DOS's number for a function the system does not offer.
constexpr int FUNCTION_NOT_OFFERED = 1;
// CopyBlocks counts in 32-bit sizes: a longer span goes in pieces.
constexpr std::int64_t COPY_PIECE = INT64_C(1) << 30;

// What the index says of the file that PackLayout cannot see: an index or data past the
// file's end. (Names are no matter here: compaction keeps them as they are.)
bool ReachesPastEnd(const MasterIndex& index, std::int32_t indexPos, std::int64_t size) {
  const std::vector<Finding> findings = CheckIndex(index, indexPos, size);
  return std::any_of(findings.begin(), findings.end(), [](const Finding& f) {
    return f.Kind == FindingKind::IndexPastEnd || f.Kind == FindingKind::DataPastEnd;
  });
}

struct Copy {
  Session& At;
  FileHandle From;
  FileHandle To;
  std::uint8_t Buffer[COPY_BLOCK] = {};
};

// `length` bytes at `source` in the old file to `target` in the new one; a seek past the
// new file's end leaves zeros before the bytes.
bool CopySpan(Copy& copy, std::int64_t source, std::int64_t target, std::int64_t length) {
  while (length > 0) {
    const auto piece = static_cast<std::int32_t>(std::min(length, COPY_PIECE));
    if (!SeekFile(copy.At, copy.From, static_cast<std::uint32_t>(source)) ||
        !SeekFile(copy.At, copy.To, static_cast<std::uint32_t>(target)))
      return false;
    std::int32_t copied = 0;
    if (!CopyBlocks(copy.At, copy.From, copy.To, piece, copy.Buffer, copied)) return false;
    if (copied != piece) return Failed(copy.At.Context, SHORT_READ_ERROR, {});
    source += piece;
    target += piece;
    length -= piece;
  }
  return true;
}

// The new file's bytes, all on the device: before IndexPos, the packed index, each row's
// data where the packed index puts it, and what followed the library's old end.
bool FillNewFile(Copy& copy, std::int32_t indexPos, const MasterIndex& index,
                 const MasterIndex& packed, std::int64_t regionEnd, std::int64_t size) {
  const std::int64_t start = FilePosition(indexPos, 0);
  if (!CopySpan(copy, 0, 0, start)) return false;
  if (!SeekFile(copy.At, copy.To, static_cast<std::uint32_t>(start)) ||
      !WriteWholeBlock(copy.At, copy.To, &packed, MASTER_INDEX_SIZE))
    return false;
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    const ByteSpan from = DataSpan(indexPos, index.Entry(n));
    if (from.Empty()) continue;
    const std::int64_t to = FilePosition(indexPos, packed.Entry(n).Offset.Get());
    if (!CopySpan(copy, from.From, to, from.To - from.From)) return false;
  }
  if (size > regionEnd && !CopySpan(copy, regionEnd, regionEnd, size - regionEnd)) return false;
  return SyncFile(copy.At, copy.To);
}

bool SameBytes(const MasterIndex& a, const MasterIndex& b) {
  const auto* x = reinterpret_cast<const unsigned char*>(&a);
  const auto* y = reinterpret_cast<const unsigned char*>(&b);
  return std::equal(x, x + MASTER_INDEX_SIZE, y);
}

// Fills the locked new file and gives it the name in place of the old one.
bool WriteAndPublish(Session& at, FileHandle library, FileHandle fresh, const std::string& path,
                     std::int32_t indexPos, const MasterIndex& index, const MasterIndex& packed,
                     std::int64_t size, Compaction& done) {
  Copy copy{at, library, fresh};
  if (!FillNewFile(copy, indexPos, index, packed, LibraryEnd(index, indexPos), size)) return false;
  const int published = Host.PublishOver(at.Files.HostFileOf(fresh), path.c_str());
  if (published == HOST_NOT_SUPPORTED)
    return Failed(at.Context, {FUNCTION_NOT_OFFERED, FailureKind::Refused, {}});
  if (published != 0) return Failed(at.Context, published, {});
  done.Replacement = fresh;
  done.Index = packed;
  // The new file's bytes are on the device; now its name.
  return SyncDirectoryOf(at.Context, path);
}
}  // namespace

bool CompactLocked(Session& at, FileHandle library, const std::string& hostPath,
                   std::int32_t indexPos, const MasterIndex& index, Compaction& done) {
  done = {EditOutcome::Done, index, NO_FILE};
  std::int64_t size = 0;
  if (!FileSize(at, library, size)) return false;
  if (ReachesPastEnd(index, indexPos, size)) {
    done.Outcome = EditOutcome::Damaged;
    return true;
  }
  const PackedLayout layout = PackLayout(index, indexPos, LibraryEnd(index, indexPos));
  done.Outcome = layout.Outcome;
  if (layout.Outcome != EditOutcome::Done || SameBytes(layout.Index, index)) return true;
  // The file is replaced where the name finally leads, so a link to it stays a link.
  ResolvedName where{false, hostPath};
  if (!WhereNameLeads(at.Context, where)) return false;
  const WholeFileAttempt made = TryCreateUnpublishedLocked(at, DirectoryOf(where.Path));
  if (made.Outcome == WholeFileOutcome::Stopped) return false;
  if (made.Outcome == WholeFileOutcome::Failed) return Failed(at.Context, made.Error, {});
  if (made.Outcome != WholeFileOutcome::Made)
    return Failed(at.Context, {FUNCTION_NOT_OFFERED, FailureKind::Refused, {}});
  const bool written = WriteAndPublish(at, library, made.Handle, where.Path, indexPos, index,
                                       layout.Index, size, done);
  // Without a name the new file is gone with its handle.
  if (done.Replacement == NO_FILE) (void)CloseFile(at, made.Handle);
  return written;
}
