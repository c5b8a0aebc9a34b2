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

// The bytes of an argument in the ANSI code page, which is how a program's argv (and the
// tool's command line) holds them.
inline std::wstring WideFromAnsi(const std::string& bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}
