// The open files of one user of the file layer: each host file it opens gets a DOS handle
// of the table's own and, while one of the table's two buffers is free, that buffer;
// every transfer on a handle goes through its buffer or straight to the host. zdrtool's
// run has one table (RunFiles()); a program that uses the core as a library has one per
// open library, so nothing is shared between them. Inside the platform layer only: every
// step returns what it did and a DOS error number, and nothing here ends the run.
#pragma once

#include <cstdint>

#include "platform/direct_io.h"
#include "platform/file_buffer.h"
#include "platform/file_handle.h"
#include "platform/host.h"
#include "platform/run_end.h"

struct OpenFileSlot {
  bool InUse = false;
  // Meaningful only while InUse: a slot not in use is all zero bytes, so the run's table
  // takes no room in the program's image.
  HostHandle HostFile = 0;
  bool Identified = false;  // the host told which file this is
  FileIdentity Identity;
  FileBuffer* Buffer = nullptr;  // none: transfers pass straight through
};

class FileTable {
 public:
  // `onInterrupt` is what a signal that broke a transfer off calls (zdrtool: its Ctrl-C
  // check); none: the transfer simply goes on.
  explicit constexpr FileTable(OnInterrupt onInterrupt = nullptr) noexcept
      : onInterrupt_(onInterrupt) {}
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  OnInterrupt Interrupted() const { return onInterrupt_; }
  void SetInterrupted(OnInterrupt onInterrupt) { onInterrupt_ = onInterrupt; }

  // The slot of an open data file; nullptr for a standard handle or a handle not open.
  OpenFileSlot* SlotOf(FileHandle file);

  // The host handle behind a DOS handle (a standard one too); NO_HOST_HANDLE when not open.
  HostHandle HostFileOf(FileHandle file);

  // Gives a newly opened host file a DOS handle; more files than DOS would hold is 4. The
  // host file stays open on failure: the caller closes it.
  int Track(HostHandle host, FileHandle& file);

  // Writes out what waits and closes the file; its handle is free from then on.
  int Close(FileHandle file);

  Moved ReadAny(FileHandle file, void* buffer, std::uint32_t count);
  Moved WriteAny(FileHandle file, const void* buffer, std::uint32_t count);

  // Writes out the buffer before any other operation on the file that the host must see
  // whole (a size query, a lock).
  int WriteOut(FileHandle file);

  // Brings the host position back to the DOS position, the buffer emptied.
  int Settle(FileHandle file);

  // Sets the host position from the start of the file, the buffer written out or dropped.
  int SeekHost(FileHandle file, std::uint32_t position);

  // Every open file at an ending: Checked writes out what waits and reports the first
  // failure; Quiet writes out what it can and closes every file.
  int WriteOutAll(WriteOutMode mode);

  // How many files are open.
  int OpenCount() const;

 private:
  // DOS numbers handles 0 to 4 for its standard devices and gives a program 20 in all.
  static constexpr int FILE_SLOTS = 15;
  // The library and one source or output file are open at a time; a file opened beyond
  // them is passed straight through.
  static constexpr int BUFFERED_FILES = 2;

  int GiveBuffer(OpenFileSlot& slot);
  void ReleaseBuffer(OpenFileSlot& slot);

  OnInterrupt onInterrupt_;
  OpenFileSlot slots_[FILE_SLOTS] = {};
  // Default-made, not value-made: "= {}" would clear every buffer's bytes as well.
  FileBuffer buffers_[BUFFERED_FILES];
};

// zdrtool's run's table, whose transfers look at Ctrl-C when a signal breaks one off.
FileTable& RunFiles();

// Registers the run's files' write-out with the run's ending, and their Ctrl-C check.
// Opens nothing.
void InitFiles();
