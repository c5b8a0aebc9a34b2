// Adding one file to a library, as each step of `a` does: the library opened afresh (made
// where it is missing), its index loaded, the file appended at NextFree and flushed, the
// index written back and the library closed, so the library on disk is complete after
// every file. From its open to its close the library is locked for this step alone, so
// writers that add at the same time take turns file by file, and a reader sees the
// library before or after a file, never in between.
#pragma once

#include <cstdint>
#include <string>

#include "library/data_room.h"
#include "library/format.h"
#include "library/library_name.h"
#include "library/library_observer.h"
#include "library/library_options.h"
#include "platform/session.h"
#include "platform/short_string.h"

// What the step tells its caller, at the points where zdrtool prints its progress.
class AddObserver : public NewLibraryObserver {
 public:
  // Before the library is opened: the file's name (upper-cased) about to be added.
  virtual void Adding(const Str255& fileName) = 0;
  // Once the index that records the file is written and the library closed.
  virtual void Added() = 0;
  // The library takes no more (Full) or does not say where its free room is (Damaged):
  // told once it is closed, nothing of the file written.
  virtual void Refused(DataRoom why) = 0;

 protected:
  AddObserver() = default;
  ~AddObserver() = default;
  AddObserver(const AddObserver&) = default;
  AddObserver& operator=(const AddObserver&) = default;
};

// What the steps of one run share: the library's name and IndexPos, the options, the
// master index in memory (loaded afresh for every file), and the copy buffer.
struct AddRun {
  LibraryName Name;
  std::int32_t IndexPos = 0;
  LibraryOptions Options;
  MasterIndex Index{};
  std::uint8_t CopyBuffer[COPY_BLOCK] = {};
};

// The file to add: where a search found it (opened as it stands) and its bare name, which
// the row holds.
struct FileToAdd {
  std::string HostPath;
  Str255 Name;
};

// One file's step. `where` is the library's name as looked up for this file. The index of
// the run's last file is flushed too; an earlier one goes to the device with the next
// file's data. A refusal is a failure of kind Refused (code 1) once the observer heard of
// it.
[[nodiscard]] bool AddFile(Session& at, AddRun& run, AddObserver& observer, const FileToAdd& file,
                           const ResolvedName& where, bool lastFile);
