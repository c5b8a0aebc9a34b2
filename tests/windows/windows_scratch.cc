// Scratch directories under the Windows temporary directory (inside the Wine prefix when
// run under Wine), removed after a test that passed and kept after one that failed.
#include "windows_scratch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"

namespace {
// Gives a test its own directory and converts names between code page bytes with '/', which the
// host calls take, and UTF-16 with '\', which Win32 takes. Paths built with operator/ go to the
// host as they are, while the file helpers pass them through Wide first. This counter is shared by
// the whole process, so two directories made in the same clock tick still get different names.
std::atomic<unsigned> scratchCount{0};

std::string Narrow(const std::wstring& wide) {
  // The first call only measures; the explicit size leaves out the terminator, so the result has
  // no stray null at its end.
  const int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), length,
                      nullptr, nullptr);
  return narrow;
}
}  // namespace

ScratchDirectory::ScratchDirectory() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
  // On success the length excludes the terminator, so MAX_PATH still fits; a larger value is the
  // size a longer path would need.
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary directory");
  // Process ids come round again (under Wine soon), and a failed test keeps its
  // directory: the name also has the time in it, and a taken one is passed over.
  const std::wstring base = std::wstring(temp, length) + L"zdrhost-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(GetTickCount64()) + L"-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base + std::to_wstring(scratchCount++);
    if (CreateDirectoryW(path_.c_str(), nullptr)) return;
    // Only a taken name is worth another number; other errors end the loop at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a scratch directory");
}

ScratchDirectory::~ScratchDirectory() {
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "kept test directory %ls\n", path_.c_str());
    return;
  }
  // Read-only files, and names that end in a dot or a space, would stop the removal.
  MakeRemovable(path_);
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// An empty name gives the directory with a trailing '/'. Only the directory part has its
// separators changed; the name is appended untouched.
std::string ScratchDirectory::operator/(std::string_view name) const {
  std::string path = Narrow(path_);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path + "/" + std::string(name);
}

std::wstring Wide(std::string_view path) {
  const int length =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  // CREATE_ALWAYS empties an existing file, and empty bytes leave a file of length zero.
  RawHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file.Valid() ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::string ReadWholeFile(const std::string& path) {
  // Sharing for writing lets this open a file that another handle still holds for writing.
  RawHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) throw std::runtime_error("cannot read " + path);
  std::string bytes;
  char buffer[4096];
  DWORD done = 0;
  while (ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr) && done > 0) {
    bytes.append(buffer, done);
  }
  return bytes;
}

void MakeDirectory(const std::string& path) {
  if (!CreateDirectoryW(Wide(path).c_str(), nullptr)) {
    throw std::runtime_error("cannot make " + path);
  }
}

std::vector<std::wstring> EntryNames(const std::wstring& directory) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return names;
  // The search already delivered its first entry, so it is stored before the next is asked for.
  do names.emplace_back(entry.cFileName);
  while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

RawHandle::~RawHandle() {
  if (Valid()) CloseHandle(handle_);
}
