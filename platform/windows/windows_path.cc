// Name conversion between the tool's bytes and the UTF-16 of the wide Win32 calls.
#include "platform/windows/windows_path.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string_view>

namespace {
// The wide text of `length` bytes, or an empty text when there are none.
std::wstring Widen(const char* text, int length) {
  if (length == 0) return {};
  const UINT codePage = NameCodePage();
  const int wideLength = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(codePage, 0, text, length, wide.data(), wideLength);
  return wide;
}

// A name with '?' for each '\\' in it, which a Linux file system can hold but which would
// part the name in two; `parted` is set when there was one.
std::wstring Unparted(const wchar_t* name, bool* parted) {
  std::wstring whole(name);
  for (wchar_t& c : whole) {
    if (c == L'\\' || c == L'/') {
      c = L'?';
      *parted = true;
    }
  }
  return whole;
}

// The ANSI text of a wide name; `lossy` is set when a character had no byte form.
std::string Narrow(const wchar_t* name, bool* lossy) {
  const int length = static_cast<int>(std::wcslen(name));
  if (length == 0) return {};
  // UTF-8 (as the ANSI code page, or as the names' own) carries every name; the call then
  // takes no flags.
  const UINT codePage = NameCodePage();
  const bool utf8 = codePage == CP_UTF8 || GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  const int narrowLength =
      WideCharToMultiByte(codePage, flags, name, length, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(narrowLength), '\0');
  WideCharToMultiByte(codePage, flags, name, length, narrow.data(), narrowLength, nullptr,
                      usedDefaultOut);
  if (usedDefault) *lossy = true;
  return narrow;
}
}  // namespace

std::wstring WindowsPath(const char* path) {
  std::wstring wide = Widen(path, static_cast<int>(std::strlen(path)));
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

std::wstring InWindowsDirectory(const std::wstring& directory, const std::wstring& name) {
  if (directory.empty()) return name;
  const wchar_t last = directory.back();
  const bool drive = directory.size() == 2 && last == L':';
  return last == L'\\' || last == L'/' || drive ? directory + name : directory + L"\\" + name;
}

namespace {
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view start) {
  return text.size() >= start.size() &&
         CompareStringOrdinal(text.data(), static_cast<int>(start.size()), start.data(),
                              static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

// Behind \\?\ only a drive, a network share (UNC\) or a volume (Volume{...}) leads to
// files; anything else there is an object of Windows' device directory: CON, NUL, a
// pipe, GLOBALROOT and every device under it.
bool IsLiteralDeviceName(std::wstring_view path) {
  constexpr std::wstring_view LITERAL = L"\\\\?\\";
  if (!path.starts_with(LITERAL)) return false;
  const std::wstring_view rest = path.substr(LITERAL.size());
  const bool drive = rest.size() >= 2 && rest[1] == L':' &&
                     ((rest[0] >= L'A' && rest[0] <= L'Z') || (rest[0] >= L'a' && rest[0] <= L'z'));
  return !drive && !StartsWithIgnoringCase(rest, L"UNC\\") &&
         !StartsWithIgnoringCase(rest, L"Volume{");
}
}  // namespace

// Windows' own full form of a device name is the device path \\.\NAME; a \\?\ name
// Windows passes on as it stands.
bool IsDeviceName(const std::wstring& path) {
  if (IsLiteralDeviceName(path)) return true;
  wchar_t full[MAX_PATH];
  const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
  return length > 4 && length < MAX_PATH && std::wcsncmp(full, L"\\\\.\\", 4) == 0;
}

std::string ToolName(const wchar_t* name, const wchar_t* shortName, bool* standIns) {
  bool lossy = false;
  std::string narrow = Narrow(Unparted(name, &lossy).c_str(), &lossy);
  if (standIns) *standIns = lossy;
  if (!lossy || shortName == nullptr || shortName[0] == L'\0') return narrow;
  bool shortLossy = false;
  std::string narrowShort = Narrow(Unparted(shortName, &shortLossy).c_str(), &shortLossy);
  if (shortLossy) return narrow;
  if (standIns) *standIns = false;
  return narrowShort;
}

bool NarrowExactly(const wchar_t* text, std::string* bytes) {
  bool lossy = false;
  *bytes = Narrow(text, &lossy);
  return !lossy;
}
