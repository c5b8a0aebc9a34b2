// Read-ahead and write-behind for an open file: the program's small blocks become few
// large, aligned host transfers while every DOS-level operation keeps its effect. The
// sizes are the host's own (host_constants.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/direct_io.h"
#include "platform/host.h"
#include "platform/host_constants.h"

inline constexpr std::uint32_t FILE_BUFFER_SIZE = HOST_WRITE_BEHIND_SIZE;
inline constexpr std::uint32_t READ_AHEAD_SIZE = HOST_READ_AHEAD_SIZE;
static_assert((FILE_BUFFER_SIZE & (FILE_BUFFER_SIZE - 1)) == 0, "a power of two");
static_assert((READ_AHEAD_SIZE & (READ_AHEAD_SIZE - 1)) == 0, "a power of two");
static_assert(READ_AHEAD_SIZE <= FILE_BUFFER_SIZE);

enum class BufferUse { Nothing, ReadAhead, WriteBehind };

// A file's buffer. The host position and the DOS position differ by what it holds:
// - Nothing: both are the same.
// - ReadAhead: the bytes up to Data[End] are the file's bytes that end at the host
//   position; the DOS position is at Data[Next].
// - WriteBehind: Data[Next, End) are still to be written at the host position; the DOS
//   position is that of Data[End]. Next moves on with every host write, so a write-out
//   cut off by the run's ending goes on from there.
// A buffer starts filling at the host position's offset within its block (READ_AHEAD_SIZE
// or FILE_BUFFER_SIZE), so after the first one every host transfer is a whole aligned
// block. The tracked host position serves only that alignment; where the bytes go is the
// host's own position.
struct FileBuffer {
  bool InUse = false;
  std::int64_t HostPosition = 0;
  bool Streaming = false;  // read on since the last open or seek: fill whole blocks
  BufferUse Use = BufferUse::Nothing;
  std::size_t Next = 0;
  std::size_t End = 0;
  // Left unset: only Data[Next, End) is ever read, and clearing it would write (and, for
  // a table made at run time, fault in) the whole buffer for every file table made.
  std::uint8_t Data[FILE_BUFFER_SIZE];
};

// Readies a buffer for a newly opened file: empty, at the start of the file.
void StartUsingBuffer(FileBuffer& buffer);
// Gives the buffer back, empty; its bytes must have been written out or dropped.
void GiveBackBuffer(FileBuffer& buffer);

void EmptyBuffer(FileBuffer& buffer);

// Writes out the pending bytes. Returns 0, or the DOS error number of a write-out that
// could not place every byte; the bytes left are dropped then, as the run ends. A signal
// that breaks a write off calls `onInterrupt` (none: the write simply goes on).
int WriteOutPending(HostHandle host, FileBuffer& buffer, OnInterrupt onInterrupt);

// Brings the host position back to the DOS position and empties the buffer.
int SettleBuffer(HostHandle host, FileBuffer& buffer, OnInterrupt onInterrupt);

// Reads through the read-ahead: pending writes go out first, so the read sees them.
Moved ReadBuffered(HostHandle host, FileBuffer& buffer, void* out, std::uint32_t count,
                   OnInterrupt onInterrupt);

// Lands the bytes in the write-behind, writing it out whenever it fills. Every byte is
// taken: a write-out that falls short is the error 101 of this write.
Moved WriteBuffered(HostHandle host, FileBuffer& buffer, const void* data, std::uint32_t count,
                    OnInterrupt onInterrupt);

// The host position was set anew (a seek): what the buffer held is gone.
void BufferSeeked(FileBuffer& buffer, std::int64_t position);

// The host moved the position on by `bytes` past the buffer (a fast copy).
void BufferMovedOnBy(FileBuffer& buffer, std::uint32_t bytes);
