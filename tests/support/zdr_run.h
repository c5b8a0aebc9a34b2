// Runs the built zdr (or zdrtool) in a directory as a user would, and captures all it
// did: status, standard output and standard error, byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ZdrRun {
  int Status = -1;  // exit status; 128 + signal number when a signal ended it
  std::string Out;
  std::string Err;
};

// How a program reads the words of its command line on Windows, and so how a test's
// bytes are handed to it there: zdrtool takes them in the ANSI code page, as the program
// it stands in for did; zdr takes its command line in UTF-16 and reads it as UTF-8, as
// on Linux. POSIX hands every program the bytes as they are.
enum class Words { Ansi, Utf8 };

// `program` with `args` in `dir`, standard input empty.
ZdrRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& dir,
                  const std::vector<std::string>& args, Words words = Words::Ansi);
inline ZdrRun RunZdr(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return RunProgram(ZDR_PATH, dir, args, Words::Utf8);
}
inline ZdrRun RunZdrtool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return RunProgram(ZDRTOOL_PATH, dir, args);
}
