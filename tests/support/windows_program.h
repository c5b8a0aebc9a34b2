// A program a Windows test starts: found beside the running test program unless named with
// a directory, and its arguments turned to the wide form Windows hands over.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

// A name without a directory is a program beside the running test program.
inline std::filesystem::path ProgramBeside(const std::filesystem::path& program) {
  if (program.has_parent_path()) return program;
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(std::wstring(self, length)).parent_path() / program;
}

// The text of `bytes` in `codePage`.
inline std::wstring WideFrom(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

// The bytes of an argument in the ANSI code page, which is how a program's argv (and the
// tool's command line) holds them.
inline std::wstring WideFromAnsi(const std::string& bytes) { return WideFrom(bytes, CP_ACP); }

// An argument's UTF-8, for a program that reads its wide command line as zdr does.
inline std::wstring WideFromUtf8(const std::string& bytes) { return WideFrom(bytes, CP_UTF8); }
