// Checked file operations on DOS terms: DOS names, 32-bit positions, DOS error numbers.
// A checked operation that fails ends the run by the failure stop; a probe reports.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/call_site.h"
#include "platform/short_string.h"

// A DOS file handle. The empty name stands for the standard handles.
using FileHandle = int;
inline constexpr FileHandle STANDARD_INPUT = 0;
inline constexpr FileHandle STANDARD_OUTPUT = 1;

// Opens an existing file for reading and writing; never creates one. The probe's `site`
// names the place only for a write-out of another open file's pending bytes that fails.
FileHandle OpenFile(const Str255& name, CallSite site = {});

// The same open for a caller that handles its failure: the handle, or the DOS error.
struct OpenProbe {
  std::optional<FileHandle> Handle;
  int Error = 0;
};
OpenProbe ProbeOpenFile(const Str255& name, CallSite site = {});

// Makes a new file, or cuts the existing file of that name (in any letter case) to 0.
FileHandle CreateFile(const Str255& name, CallSite site = {});

void CloseFile(FileHandle file, CallSite site = {});

// Sets the position from the start of the file; a position past the end is no failure.
void SeekFile(FileHandle file, std::uint32_t position, CallSite site = {});

// The file's size in bytes; the position stays where it was.
std::int64_t FileSize(FileHandle file, CallSite site = {});

// Reads up to `count` bytes; fewer (at the end of the file) is no failure.
std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site = {});

// Reads exactly `count` bytes; fewer is failure stop 100.
void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site = {});

// Writes up to `count` bytes; fewer taken (a full disk) is no failure. The bytes for a
// file other than standard output may wait in its buffer until its next seek, size
// query, read or close (or a failure stop or Ctrl-C); a write-out that cannot place them
// all is failure stop 101 at the operation that writes them out.
std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count,
                         CallSite site = {});

// Writes exactly `count` bytes; fewer taken is failure stop 101.
void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site = {});

// Failure stop 5 (access denied) when `name` leads to the very file that is open as
// `file`, whatever name or link leads there: creating it would cut that file.
void RefuseSameFile(const Str255& name, FileHandle file, CallSite site = {});

// Writes out whatever the file layer holds for open files, for the failure stop and
// Ctrl-C; failures are not reported, the run is ending with an earlier one.
void FlushFilesQuietly();
