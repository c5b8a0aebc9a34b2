// Reading entries: each read checks under the library's shared lock that the entry's row
// still reads as the caller's snapshot has it, then reads its bytes by position.
#include <algorithm>
#include <vector>

#include "library/index_position.h"
#include "libzdr/entry_view.h"
#include "libzdr/library_state.h"
#include "zdr/library.h"

namespace zdr {
namespace {
// A read moves at most this much at a time: a sink sees pieces of this size, and a
// whole-entry read grows its buffer piece by piece, so a damaged Size never asks for
// memory the file does not back.
constexpr std::size_t READ_PIECE = std::size_t{64} * 1024;

// The row still reads as `entry` says, in the index on disk now.
Status CheckRow(SharedLibrary& core, std::int32_t indexPos, const Entry& entry,
                detail::CallContext& call) {
  MasterIndex now;
  std::size_t got = 0;
  if (!core.ReadAt(call.Core(), FilePosition(indexPos, 0), &now, MASTER_INDEX_SIZE, got))
    return call.Failed();
  if (got != MASTER_INDEX_SIZE) return call.Refused(ErrorKind::short_read);
  if (!detail::RowStillIs(now, entry)) return call.Refused(ErrorKind::changed, entry.filename);
  return {};
}

// Reads `buffer` whole from byte `from` of the entry's data: anything less is a file that
// ends inside the entry.
Status ReadPiece(SharedLibrary& core, const Entry& entry, std::int64_t from,
                 std::span<std::byte> buffer, detail::CallContext& call) {
  while (!buffer.empty()) {
    std::size_t got = 0;
    if (!core.ReadAt(call.Core(), entry.position + from, buffer.data(), buffer.size(), got))
      return call.Failed();
    if (got == 0) return call.Refused(ErrorKind::short_read, "the file ends inside the entry");
    buffer = buffer.subspan(got);
    from += static_cast<std::int64_t>(got);
  }
  return {};
}

// A negative Size (a damaged row) holds no bytes that could be read whole.
Status CheckSize(const Entry& entry, detail::CallContext& call) {
  if (entry.size < 0) return call.Refused(ErrorKind::short_read, "a negative Size");
  return {};
}

// Every byte of the entry to `sink`, piece by piece.
Status SendEntry(SharedLibrary& core, std::int32_t indexPos, const Entry& entry, const Sink& sink,
                 detail::CallContext& call) {
  if (Status sized = CheckSize(entry, call); !sized) return sized;
  if (Status row = CheckRow(core, indexPos, entry, call); !row) return row;
  std::vector<std::byte> buffer(std::min<std::size_t>(READ_PIECE, entry.size));
  for (std::int64_t from = 0; from < entry.size;) {
    const auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), entry.size - from));
    const std::span<std::byte> piece(buffer.data(), count);
    if (Status read = ReadPiece(core, entry, from, piece, call); !read) return read;
    if (Status sent = sink(piece); !sent) return sent;
    from += static_cast<std::int64_t>(count);
  }
  return {};
}

// The entry's last byte reads: the file backs every byte the Size claims, so a buffer of
// that size holds no more memory than the file has bytes.
Status CheckBacked(SharedLibrary& core, const Entry& entry, detail::CallContext& call) {
  if (entry.size == 0) return {};
  std::byte last{};
  return ReadPiece(core, entry, entry.size - 1, std::span<std::byte>(&last, 1), call);
}
}  // namespace

Result<std::vector<std::byte>> Library::read(const Entry& entry) const {
  // Sized once and read in one go: one lock and one read for the data, where growing it
  // piece by piece copied it again and touched fresh memory at every doubling.
  detail::CallContext call = state_->Context("read");
  SharedLibrary& core = *state_->core;
  if (Status sized = CheckSize(entry, call); !sized) return sized.error();
  if (Status row = CheckRow(core, state_->indexPos, entry, call); !row) return row.error();
  if (Status backed = CheckBacked(core, entry, call); !backed) return backed.error();
  std::vector<std::byte> bytes(static_cast<std::size_t>(entry.size));
  if (Status read = ReadPiece(core, entry, 0, bytes, call); !read) return read.error();
  return bytes;
}

Result<std::size_t> Library::read_at(const Entry& entry, std::int64_t from,
                                     std::span<std::byte> buffer) const {
  detail::CallContext call = state_->Context("read");
  if (Status sized = CheckSize(entry, call); !sized) return sized.error();
  if (from < 0 || from > entry.size)
    return call.Refused(ErrorKind::invalid_argument, "a start outside the entry");
  if (Status row = CheckRow(*state_->core, state_->indexPos, entry, call); !row) return row.error();
  const auto count = static_cast<std::size_t>(
      std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), entry.size - from));
  if (Status read = ReadPiece(*state_->core, entry, from, buffer.first(count), call); !read)
    return read.error();
  return count;
}

Status Library::read_to(const Entry& entry, const Sink& sink) const {
  detail::CallContext call = state_->Context("read");
  return SendEntry(*state_->core, state_->indexPos, entry, sink, call);
}

}  // namespace zdr
