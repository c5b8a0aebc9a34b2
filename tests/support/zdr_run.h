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

// `program` with `args` in `dir`, standard input empty.
ZdrRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& dir,
                  const std::vector<std::string>& args);
inline ZdrRun RunZdr(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return RunProgram(ZDR_PATH, dir, args);
}
inline ZdrRun RunZdrtool(const std::filesystem::path& dir, const std::vector<std::string>& args) {
  return RunProgram(ZDRTOOL_PATH, dir, args);
}
