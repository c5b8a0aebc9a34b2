// Test scaffolding for the Windows host: a fresh directory per test, whole-file helpers,
// and names as the host takes them (the tool's bytes, '/' between the parts).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // `name` inside the directory, as a path for the host calls.
  std::string operator/(std::string_view name) const;
  const std::wstring& WidePath() const { return path_; }

 private:
  std::wstring path_;
};

// The path in UTF-16 as Windows takes it (ANSI code page bytes, '/' as '\').
std::wstring Wide(std::string_view path);

void WriteWholeFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);
void MakeDirectory(const std::string& path);
// The names in a directory as FindFirstFileW lists them.
std::vector<std::wstring> EntryNames(const std::wstring& directory);

// A handle opened straight through Win32 for setting up a case, closed at the end.
class RawHandle {
 public:
  explicit RawHandle(HANDLE handle) : handle_(handle) {}
  ~RawHandle();
  RawHandle(const RawHandle&) = delete;
  RawHandle& operator=(const RawHandle&) = delete;
  HANDLE Get() const { return handle_; }
  bool Valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};
