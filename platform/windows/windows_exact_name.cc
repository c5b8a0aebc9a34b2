// The exact entry behind a name Windows would rewrite: one scan of its directory, its
// names compared byte for byte as the scan hands them up.
#include "platform/windows/windows_exact_name.h"

#include <cwchar>
#include <string_view>

#include "platform/host_names.h"
#include "platform/windows/windows_path.h"

namespace {
constexpr std::string_view SPECIAL = "*?\"<>|:";
constexpr std::wstring_view WIDE_SPECIAL = L"*?\"<>|:\\/";

// A name Windows takes as it stands: nothing it drops at the end, nothing it reads.
bool IsPlainWide(std::wstring_view name) {
  if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
  return name.find_first_of(WIDE_SPECIAL) == std::wstring_view::npos;
}

// Only a trailing dot or space is the matter: the \\?\ form keeps them.
bool IsLiteralWide(std::wstring_view name) {
  return !name.empty() && name.find_first_of(WIDE_SPECIAL) == std::wstring_view::npos;
}

// The \\?\ form of `name` in `directory`, or "" when the directory has no full path.
std::wstring LiteralPath(const std::wstring& directory, const std::wstring& name) {
  std::wstring full(MAX_PATH * 4, L'\0');
  const DWORD length =
      GetFullPathNameW(directory.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) return L"";
  full.resize(length);
  if (full.starts_with(L"\\\\?\\")) return InWindowsDirectory(full, name);
  if (full.starts_with(L"\\\\.\\")) return L"";
  if (full.starts_with(L"\\\\")) return InWindowsDirectory(L"\\\\?\\UNC\\" + full.substr(2), name);
  return InWindowsDirectory(L"\\\\?\\" + full, name);
}

// How the entry found is opened.
ExactEntry Reach(const std::wstring& directory, const WIN32_FIND_DATAW& entry) {
  ExactEntry exact{ExactEntry::Outcome::Reachable, L"", entry.dwFileAttributes};
  if (IsLiteralWide(entry.cFileName)) exact.Path = LiteralPath(directory, entry.cFileName);
  if (exact.Path.empty() && IsPlainWide(entry.cAlternateFileName))
    exact.Path = InWindowsDirectory(directory, entry.cAlternateFileName);
  if (exact.Path.empty()) exact.Found = ExactEntry::Outcome::Unreachable;
  return exact;
}
}  // namespace

bool WindowsRewrites(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.back() == '.' || name.back() == ' ') return true;
  return name.find_first_of(SPECIAL) != std::string::npos;
}

namespace {
struct NameParts {
  std::wstring Directory;  // with its separator, or a root as it stands ("C:" is a drive's
                           // current directory), "." for none
  std::string Name;        // the last part
};

std::string Slashed(const char* path) {
  std::string slashed(path);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  return slashed;
}

NameParts SplitName(const char* path) {
  const std::string slashed = Slashed(path);
  const std::size_t root = RootLength(slashed);
  const std::size_t slash = slashed.find_last_of('/');
  const std::size_t nameAt = slash == std::string::npos || slash < root ? root : slash + 1;
  return {WindowsPath(nameAt == 0 ? "." : slashed.substr(0, nameAt).c_str()),
          slashed.substr(nameAt)};
}

// Compared as Windows compares its names, letter case aside.
bool SameIgnoringCase(const std::string& one, const std::string& other) {
  const std::wstring first = WindowsPath(one.c_str());
  const std::wstring second = WindowsPath(other.c_str());
  return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// The name as Windows reads it: without the dots and spaces at its end.
std::wstring AsWindowsReads(std::wstring name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  return name;
}
}  // namespace

bool NamesAStream(const char* path) {
  const std::string slashed = Slashed(path);
  return slashed.find(':', RootLength(slashed)) != std::string::npos;
}

bool IsAliasOfAnother(const char* path) {
  const NameParts parts = SplitName(path);
  // A wildcard would make the lookup a search; Windows refuses such a name itself.
  if (parts.Name.find_first_of("*?") != std::string::npos || parts.Name.empty()) return false;
  if (FindExactEntry(path).Found == ExactEntry::Outcome::Reachable) return false;
  const std::wstring asked = AsWindowsReads(WindowsPath(parts.Name.c_str()));
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(WindowsPath(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return CompareStringOrdinal(entry.cFileName, -1, asked.c_str(), -1, TRUE) != CSTR_EQUAL;
}

ExactEntry FindExactEntry(const char* path) {
  const NameParts parts = SplitName(path);
  const std::string& name = parts.Name;
  if (!WindowsRewrites(name)) return {};
  const std::wstring& directory = parts.Directory;

  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(InWindowsDirectory(directory, L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return {ExactEntry::Outcome::Missing, L"", 0};
  // Letter case counts no more here than in any other name Windows is given: the entry
  // spelled as typed where a case-sensitive directory holds more than one, else one that
  // differs from it in letter case alone.
  ExactEntry exact{ExactEntry::Outcome::Missing, L"", 0};
  do {
    const std::string found = ToolName(entry.cFileName, entry.cAlternateFileName);
    if (found == name) {
      exact = Reach(directory, entry);
      break;
    }
    if (exact.Found == ExactEntry::Outcome::Missing && SameIgnoringCase(found, name))
      exact = Reach(directory, entry);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return exact;
}
