// The tool's names as Windows names and back. The tool's bytes are read as text of the
// ANSI code page: the code page in which Windows hands a program its command line, so a
// name typed there and a name found in a directory lead to the same file. The library
// behind the public API reads them as UTF-8 instead (NameCodePage), where "the ANSI code
// page" below is UTF-8.
#pragma once

#include <string>

// The code page of the names the host is given and gives back, one per build of the
// host: CP_ACP for zdrtool (windows_names_ansi.cc), CP_UTF8 for the library behind the
// public API, whose callers name files as std::filesystem::path, given in UTF-8 there
// (windows_names_utf8.cc).
unsigned NameCodePage();

// A path for the wide Win32 calls: every byte through the ANSI code page, '/' as '\'.
std::wstring WindowsPath(const char* path);

// `name` in the Windows directory `directory`, one '\\' between: none after a separator
// or a drive ("C:NAME" is NAME in drive C's current directory), so that a drive's root
// never becomes a network name ("\\\\NAME").
std::wstring InWindowsDirectory(const std::wstring& directory, const std::wstring& name);

// CON, NUL, AUX, COM1 and the like (with any extension) name a device in every directory.
bool IsDeviceName(const std::wstring& path);

// A directory entry's name as the tool's bytes. A name that the ANSI code page cannot
// carry, or that holds a '\\' (a Linux file system can), is given as its short name where
// the volume keeps one that can be carried (it opens the same file), otherwise with '?'
// for each character the code page lacks and for each '\\'; `standIns`, where given, tells
// whether it was.
std::string ToolName(const wchar_t* name, const wchar_t* shortName, bool* standIns = nullptr);

// The tool's bytes for `text`, or false when a character has none in the ANSI code page:
// no best fit is taken, since a stand-in would be another character and its `?` a
// wildcard.
bool NarrowExactly(const wchar_t* text, std::string* bytes);
