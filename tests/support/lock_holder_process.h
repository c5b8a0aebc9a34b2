// Another process that holds the library's lock as another run of the tool would,
// released when the test lets it go (support/lock_holder.cc on POSIX,
// support/lock_holder_windows.cc on Windows).
#pragma once

#include <cstdint>
#include <filesystem>

class LockHolder {
 public:
  LockHolder(const std::filesystem::path& file, bool shared);
  ~LockHolder() { Release(); }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  void Release();

 private:
  std::filesystem::path ready_;
  std::intptr_t process_ = -1;  // a pid, or a process HANDLE
  std::intptr_t release_ = -1;  // the write end of the holder's input
};
