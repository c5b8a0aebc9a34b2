// Scratch directories on Windows: a fresh directory below the user's temporary directory,
// and read-only attributes cleared so that it can be removed.
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {
std::atomic<unsigned> madeSoFar{0};
}  // namespace

TempDir::TempDir(Scratch) {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary directory");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring name =
        std::wstring(base, length) + L"zdrtest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
        std::to_wstring(madeSoFar++) + L"-" + std::to_wstring(GetTickCount64() % 100000);
    if (CreateDirectoryW(name.c_str(), nullptr)) {
      path_ = name;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a test directory");
}

// Windows has no permission bits to open; every user of the run may write here already.
void TempDir::OpenToEveryone() const {}

// A name that ends in a dot or a space is another file's name to Windows unless it is
// given in the \\?\ form; removed under its plain name it would take that other file, and
// never go itself.
bool EndsAsWindowsDrops(const std::filesystem::path& path) {
  const std::wstring name = path.filename().wstring();
  return !name.empty() && (name.back() == L'.' || name.back() == L' ') && name != L"." &&
         name != L"..";
}

void MakeRemovable(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::vector<std::wstring> dropped;  // deepest last
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    if (EndsAsWindowsDrops(it->path())) dropped.push_back(L"\\\\?\\" + it->path().wstring());
  }
  for (auto name = dropped.rbegin(); name != dropped.rend(); ++name)
    if (!DeleteFileW(name->c_str())) RemoveDirectoryW(name->c_str());
}

// What a sparse file takes on its disk is what GetCompressedFileSize tells.
std::uint64_t AllocatedBytes(const std::filesystem::path& file) {
  DWORD high = 0;
  const DWORD low = GetCompressedFileSizeW(file.c_str(), &high);
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return UINT64_MAX;
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// A Windows named pipe lives in its own namespace, never in a directory.
bool MakeNamedPipe(const std::filesystem::path&) { return false; }
bool MakeSocketFile(const std::filesystem::path&) { return false; }
