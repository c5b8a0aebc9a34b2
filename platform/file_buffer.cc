// The read-ahead and write-behind of one open file's buffer.
#include "platform/file_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/write_all.h"

namespace {
// The first read after an open or a seek fetches only up to this boundary: a lone read of
// the master index needs no more, and a copy that goes on reads whole blocks from there.
constexpr std::uint32_t FIRST_READ_BOUNDARY = 4096;
// Starts a read-ahead or write-behind at the host position (the buffer being empty).
void StartBuffer(FileBuffer& buffer, BufferUse use) {
  buffer.Use = use;
  const std::uint32_t block = use == BufferUse::ReadAhead ? READ_AHEAD_SIZE : FILE_BUFFER_SIZE;
  buffer.Next = static_cast<std::size_t>(buffer.HostPosition & (block - 1));
  buffer.End = buffer.Next;
}

// How much a read-ahead that starts at Data[Next] asks for, the caller wanting `wanted`.
std::size_t FillSize(const FileBuffer& buffer, std::uint32_t wanted) {
  const std::size_t room = READ_AHEAD_SIZE - buffer.Next;
  if (buffer.Streaming || wanted >= room) return room;
  const std::size_t boundary = FIRST_READ_BOUNDARY - 1;
  const std::size_t end = (buffer.Next + wanted + boundary) & ~boundary;
  return std::min(room, end - buffer.Next);
}
}  // namespace

void StartUsingBuffer(FileBuffer& buffer) {
  buffer.InUse = true;
  buffer.HostPosition = 0;  // a file is opened at its start
  buffer.Streaming = false;
  EmptyBuffer(buffer);
}

void GiveBackBuffer(FileBuffer& buffer) {
  EmptyBuffer(buffer);
  buffer.InUse = false;
}

void EmptyBuffer(FileBuffer& buffer) {
  buffer.Use = BufferUse::Nothing;
  buffer.Next = 0;
  buffer.End = 0;
}

int WriteOutPending(HostHandle host, FileBuffer& buffer, OnInterrupt onInterrupt) {
  if (buffer.Use != BufferUse::WriteBehind) return 0;
  const std::size_t from = buffer.Next;
  const int result = WriteAll(host, buffer.Data, buffer.End, buffer.Next, onInterrupt);
  buffer.HostPosition += static_cast<std::int64_t>(buffer.Next - from);
  EmptyBuffer(buffer);
  return result == HOST_DISK_FULL ? SHORT_WRITE_ERROR : result;
}

int SettleBuffer(HostHandle host, FileBuffer& buffer, OnInterrupt onInterrupt) {
  if (buffer.Use == BufferUse::WriteBehind) return WriteOutPending(host, buffer, onInterrupt);
  if (buffer.Use != BufferUse::ReadAhead) return 0;
  const auto ahead = static_cast<std::int64_t>(buffer.End - buffer.Next);
  EmptyBuffer(buffer);
  if (ahead == 0) return 0;
  return Host.Seek(host, -ahead, SeekFrom::Current, &buffer.HostPosition);
}

Moved ReadBuffered(HostHandle host, FileBuffer& buffer, void* out, std::uint32_t count,
                   OnInterrupt onInterrupt) {
  if (buffer.Use == BufferUse::WriteBehind)
    if (const int error = WriteOutPending(host, buffer, onInterrupt)) return {0, error};
  Moved moved;
  while (moved.Done < count) {
    if (buffer.Use == BufferUse::ReadAhead && buffer.Next < buffer.End) {
      const auto part = static_cast<std::uint32_t>(
          std::min<std::size_t>(count - moved.Done, buffer.End - buffer.Next));
      std::memcpy(static_cast<char*>(out) + moved.Done, buffer.Data + buffer.Next, part);
      buffer.Next += part;
      moved.Done += part;
      continue;
    }
    StartBuffer(buffer, BufferUse::ReadAhead);  // all delivered: at the DOS position again
    const Moved once = ReadOnce(host, buffer.Data + buffer.Next,
                                FillSize(buffer, count - moved.Done), onInterrupt);
    buffer.Streaming = true;
    if (once.Error || once.Done == 0) {
      EmptyBuffer(buffer);
      return {moved.Done, once.Error};
    }
    buffer.HostPosition += once.Done;
    buffer.End += once.Done;
  }
  return moved;
}

Moved WriteBuffered(HostHandle host, FileBuffer& buffer, const void* data, std::uint32_t count,
                    OnInterrupt onInterrupt) {
  if (buffer.Use == BufferUse::ReadAhead)
    if (const int error = SettleBuffer(host, buffer, onInterrupt)) return {0, error};
  if (buffer.Use == BufferUse::Nothing) StartBuffer(buffer, BufferUse::WriteBehind);
  Moved moved;
  while (moved.Done < count) {
    const auto part = static_cast<std::uint32_t>(
        std::min<std::size_t>(count - moved.Done, FILE_BUFFER_SIZE - buffer.End));
    std::memcpy(buffer.Data + buffer.End, static_cast<const char*>(data) + moved.Done, part);
    buffer.End += part;
    moved.Done += part;
    if (buffer.End == FILE_BUFFER_SIZE) {
      if (const int error = WriteOutPending(host, buffer, onInterrupt)) return {moved.Done, error};
      StartBuffer(buffer, BufferUse::WriteBehind);
    }
  }
  return moved;
}

void BufferSeeked(FileBuffer& buffer, std::int64_t position) {
  buffer.HostPosition = position;
  buffer.Streaming = false;
}

void BufferMovedOnBy(FileBuffer& buffer, std::uint32_t bytes) {
  buffer.HostPosition += bytes;
  buffer.Streaming = true;
}
