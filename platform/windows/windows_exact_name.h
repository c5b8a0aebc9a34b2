// Names Windows would read as another name: a part that ends in a dot or a space
// (Windows drops them), or holds `*`, `?`, `"`, `<`, `>`, `|` (wildcards and shell
// characters) or `:` (a stream's name). A Linux or network file system can hold such
// names, and a scan hands them up as they are; opened as they stand they would lead to
// another file or to none. The entry of exactly that name is looked up in its directory
// instead and opened by a name Windows takes as it stands.
#pragma once

#include <windows.h>

#include <string>

struct ExactEntry {
  // Where Path is given with Plain or Missing, a directory on the way is spelled out so
  // that Windows reads it as it stands: the name is opened by Path.
  enum class Outcome {
    Plain,       // Windows reads the name as it stands: open it so
    Missing,     // no entry has exactly that name: Windows reads it its own way
    Reachable,   // Path opens that very entry
    Unreachable  // there is such an entry, or one on the way, but no name Windows takes
                 // leads to it, or its name stands for another entry too
  };
  Outcome Found = Outcome::Plain;
  std::wstring Path;
  DWORD Attributes = 0;
};

// The entry that a scan handed up as the last part of `path` (the tool's bytes), and how
// to open it: by the \\?\ form of its whole path, which keeps a trailing dot or space,
// else by its short name where that is a plain name.
ExactEntry FindExactEntry(const char* path);

// The wide path that leads to what `path` names: FindExactEntry's, else the plain one.
std::wstring ExactWindowsPath(const char* path);

// Whether a colon follows the root of `path` (a drive's colon is part of the root): on
// Windows that names a stream of a file, A.TXT:EVIL one hidden inside A.TXT.
bool NamesAStream(const char* path);

// Whether `path` leads to an existing entry whose own name differs from the last part
// asked for (once Windows has dropped its trailing dots and spaces) other than in letter
// case: a short name, the 8.3 alias of a file with another long name.
bool IsAliasOfAnother(const char* path);

// Whether Windows would read this last part of a name as another name.
bool WindowsRewrites(const std::string& name);
