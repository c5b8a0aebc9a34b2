// What the library operations tell their caller at the points where zdrtool prints its
// progress. zdrtool's observers (app/) print at exactly those points, through checked
// console calls, so a console failure still stops the run there; a program using the
// core as a library hears of them or ignores them.
#pragma once

#include <cstdint>

#include "platform/directory_lock.h"

// The making of a new library.
class NewLibraryObserver : public DirectoryWaitNotice {
 public:
  // This operation makes the library: told once it is there, or just before the failure
  // of the make the plain way.
  virtual void MakingNewLibrary() = 0;

 protected:
  NewLibraryObserver() = default;
  ~NewLibraryObserver() = default;
  NewLibraryObserver(const NewLibraryObserver&) = default;
  NewLibraryObserver& operator=(const NewLibraryObserver&) = default;
};

// Tells nothing to anyone: a caller without progress to show.
class QuietNewLibrary final : public NewLibraryObserver {
 public:
  void MakingNewLibrary() override {}
  void WaitingForDirectoryLock() override {}
};
