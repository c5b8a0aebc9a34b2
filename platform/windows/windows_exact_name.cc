// The exact entry behind a name Windows would rewrite: one scan of its directory, its
// names compared byte for byte as the scan hands them up. Each directory on the way is
// looked up the same way, so a name leads through `sub.` and never into its twin `sub`.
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
// A path's directory, with every part of it that Windows would read as another name
// spelled by the way to that very entry, and its last part.
struct NameParts {
  bool Reachable = true;   // false: a directory on the way is there, and no name leads to it
  bool Exact = false;      // a part of the directory was spelled by its entry's own way
  std::wstring Directory;  // a root as it stands ("C:" is a drive's current directory),
                           // "." for none
  std::string Name;        // the last part
};

// How many `name` stands for in one directory, and the first that has exactly that name.
struct Lookup {
  ExactEntry First{ExactEntry::Outcome::Missing, L"", 0};
  int Folded = 0;         // entries whose names differ from it in letter case at most
  bool StandIns = false;  // one of those is shown with '?' for what it holds
};

std::string Slashed(const char* path) {
  std::string slashed(path);
  for (char& c : slashed)
    if (c == '\\') c = '/';
  return slashed;
}

// The name as Windows reads it: without the dots and spaces at its end.
std::wstring AsWindowsReads(std::wstring name) {
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  return name;
}

// Compared as Windows compares its names, letter case aside.
bool SameIgnoringCase(const std::string& one, const std::string& other) {
  const std::wstring first = WindowsPath(one.c_str());
  const std::wstring second = WindowsPath(other.c_str());
  return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// The entry of `name` in `directory`. Letter case counts no more here than in any other
// name Windows is given: the entry spelled as typed where a case-sensitive directory holds
// more than one, else one that differs from it in letter case alone. A name that stands
// for several entries, one of them shown with '?' for a character the tool cannot hold,
// leads to none of them: opening one would be taking it for the other.
ExactEntry EntryIn(const std::wstring& directory, const std::string& name) {
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(InWindowsDirectory(directory, L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return {ExactEntry::Outcome::Missing, L"", 0};
  Lookup lookup;
  ExactEntry caseTwin{ExactEntry::Outcome::Missing, L"", 0};
  do {
    bool standIns = false;
    const std::string found = ToolName(entry.cFileName, entry.cAlternateFileName, &standIns);
    if (!SameIgnoringCase(found, name)) continue;
    ++lookup.Folded;
    lookup.StandIns = lookup.StandIns || standIns;
    if (found == name && lookup.First.Found == ExactEntry::Outcome::Missing)
      lookup.First = Reach(directory, entry);
    else if (caseTwin.Found == ExactEntry::Outcome::Missing)
      caseTwin = Reach(directory, entry);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  if (lookup.First.Found == ExactEntry::Outcome::Missing) lookup.First = caseTwin;
  if (lookup.First.Found != ExactEntry::Outcome::Missing && lookup.Folded > 1 && lookup.StandIns)
    lookup.First.Found = ExactEntry::Outcome::Unreachable;
  return lookup.First;
}

// A spelled-out directory reads no "." or "..": they are followed here. The root of a
// \\?\ drive ("\\?\C:\") is never left.
void Follow(std::wstring& directory, const std::string& part) {
  constexpr std::size_t LITERAL_DRIVE = 6;  // "\\?\C:"
  if (part != "..") return;
  const std::size_t cut = directory.find_last_of(L'\\');
  if (cut == std::wstring::npos || cut < LITERAL_DRIVE) return;
  directory.resize(cut == LITERAL_DRIVE ? cut + 1 : cut);
}

// One step from `directory` down into `part`; false where the entry is there and no name
// Windows takes leads to it. A part that no entry has exactly is read Windows' own way.
bool Descend(std::wstring& directory, const std::string& part, NameParts& parts) {
  if (part.empty()) return true;
  if (parts.Exact && (part == "." || part == "..")) {
    Follow(directory, part);
    return true;
  }
  if (WindowsRewrites(part)) {
    const ExactEntry exact = EntryIn(directory.empty() ? L"." : directory, part);
    if (exact.Found == ExactEntry::Outcome::Unreachable) return false;
    if (exact.Found == ExactEntry::Outcome::Reachable) {
      directory = exact.Path;
      parts.Exact = true;
      return true;
    }
  }
  std::wstring wide = WindowsPath(part.c_str());
  directory = InWindowsDirectory(directory, parts.Exact ? AsWindowsReads(wide) : wide);
  return true;
}

NameParts SplitName(const char* path) {
  const std::string slashed = Slashed(path);
  const std::size_t root = RootLength(slashed);
  const std::size_t slash = slashed.find_last_of('/');
  const std::size_t nameAt = slash == std::string::npos || slash < root ? root : slash + 1;
  NameParts parts;
  parts.Name = slashed.substr(nameAt);
  std::wstring directory = WindowsPath(slashed.substr(0, root).c_str());
  // Every part before the name ends in a separator.
  for (std::size_t at = root; at < nameAt;) {
    const std::size_t end = slashed.find('/', at);
    if (!Descend(directory, slashed.substr(at, end - at), parts)) {
      parts.Reachable = false;
      return parts;
    }
    at = end + 1;
  }
  parts.Directory = directory.empty() ? L"." : directory;
  return parts;
}

// The way to a last part that Windows reads as it stands, or that no entry has exactly,
// in a directory spelled out: "" where the directory was not.
std::wstring InExactDirectory(const NameParts& parts) {
  if (!parts.Exact) return L"";
  std::wstring directory = parts.Directory;
  if (parts.Name == "." || parts.Name == "..") {
    Follow(directory, parts.Name);
    return directory;
  }
  return InWindowsDirectory(directory, AsWindowsReads(WindowsPath(parts.Name.c_str())));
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
  HANDLE search = FindFirstFileW(ExactWindowsPath(path).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return CompareStringOrdinal(entry.cFileName, -1, asked.c_str(), -1, TRUE) != CSTR_EQUAL;
}

ExactEntry FindExactEntry(const char* path) {
  const NameParts parts = SplitName(path);
  if (!parts.Reachable) return {ExactEntry::Outcome::Unreachable, L"", 0};
  if (!WindowsRewrites(parts.Name)) return {ExactEntry::Outcome::Plain, InExactDirectory(parts), 0};
  ExactEntry exact = EntryIn(parts.Directory, parts.Name);
  if (exact.Found == ExactEntry::Outcome::Missing) exact.Path = InExactDirectory(parts);
  return exact;
}

std::wstring ExactWindowsPath(const char* path) {
  const ExactEntry exact = FindExactEntry(path);
  return exact.Path.empty() ? WindowsPath(path) : exact.Path;
}
