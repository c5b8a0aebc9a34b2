// The open files: each host file opened by the run gets a DOS handle of the tool's own
// and, while one is free, a buffer; every transfer on a handle goes through its buffer or
// straight to the host. Inside the platform layer only: every step returns what it did
// and a DOS error number, and nothing here ends the run.
#pragma once

#include <cstdint>

#include "platform/direct_io.h"
#include "platform/file_buffer.h"
#include "platform/file_handle.h"
#include "platform/host.h"

struct OpenFileSlot {
  bool InUse = false;
  HostHandle HostFile = NO_HOST_HANDLE;
  bool Identified = false;  // the host told which file this is
  FileIdentity Identity;
  FileBuffer* Buffer = nullptr;  // none: transfers pass straight through
};

// Registers the open files' write-out with the run's ending. Opens nothing.
void InitFiles();

// The slot of an open data file; nullptr for a standard handle or a handle not open.
OpenFileSlot* SlotOf(FileHandle file);

// The host handle behind a DOS handle (a standard one too); NO_HOST_HANDLE when not open.
HostHandle HostFileOf(FileHandle file);

// Gives a newly opened host file a DOS handle; more files than DOS would hold is 4. The
// host file stays open on failure: the caller closes it.
int TrackOpenedFile(HostHandle host, FileHandle& file);

// Writes out what waits and closes the file; its handle is free from then on.
int CloseHostFile(FileHandle file);

Moved ReadAny(FileHandle file, void* buffer, std::uint32_t count);
Moved WriteAny(FileHandle file, const void* buffer, std::uint32_t count);

// Writes out the buffer before any other operation on the file that the host must see
// whole (a size query, a lock).
int WriteOutFile(FileHandle file);

// Sets the host position from the start of the file, the buffer written out or dropped.
int SeekHost(FileHandle file, std::uint32_t position);
