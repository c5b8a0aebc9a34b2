// Tries the rename by handle over a file held open, by the POSIX rules, on two scratch
// files: the way the host renames a compacted library, asked of the system directly.
#include <windows.h>

#include <algorithm>
#include <string>

#include "support/open_file_rename.h"
#include "support/temp_dir.h"

namespace {
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr auto RENAME_INFO_EX = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);  // FileRenameInfoEx
constexpr DWORD REPLACE_BY_POSIX_RULES = 0x1 | 0x2;  // replace if exists, POSIX semantics

bool RenameOver(HANDLE file, const std::wstring& target) {
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::string buffer(sizeof(FILE_RENAME_INFO) + nameBytes, '\0');
  std::copy_n(reinterpret_cast<const char*>(&REPLACE_BY_POSIX_RULES), sizeof(DWORD), buffer.data());
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  return SetFileInformationByHandle(file, RENAME_INFO_EX, rename,
                                    static_cast<DWORD>(buffer.size())) != 0;
}
}  // namespace

bool RenamesOverOpenFiles(const std::filesystem::path& dir) {
  const std::filesystem::path old = dir / "rename-probe-old";
  const std::filesystem::path fresh = dir / "rename-probe-new";
  WriteBytes(old, "old");
  WriteBytes(fresh, "new");
  HANDLE held =
      CreateFileW(old.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE moved = CreateFileW(fresh.c_str(), DELETE, SHARE_ALL, nullptr, OPEN_EXISTING, 0, nullptr);
  const bool renamed = held != INVALID_HANDLE_VALUE && moved != INVALID_HANDLE_VALUE &&
                       RenameOver(moved, std::filesystem::absolute(old).wstring());
  if (moved != INVALID_HANDLE_VALUE) CloseHandle(moved);
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  std::filesystem::remove(old);
  std::filesystem::remove(fresh);
  return renamed;
}
