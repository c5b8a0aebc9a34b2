// Runs the built zdrtool in a directory, as a user would, and captures what it did.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ToolRun {
  int Status = -1;  // exit status; 128 + signal number when a signal ended it
  std::string Out;  // every byte written to standard output
};

struct RunOptions {
  std::string Input;                     // standard input, then its end
  bool Unprivileged = false;             // as root, run as nobody (permission bits then hold)
  long FileSizeLimit = -1;               // ulimit -f in bytes, or none
  std::filesystem::path StdoutPath;      // standard output to this file instead (e.g. /dev/full)
  std::filesystem::path Program;         // another build of the tool (a test-only variant)
  std::vector<std::string> Environment;  // NAME=value settings added for the run
  std::function<bool()> InterruptWhen;   // polled while it runs: Ctrl-C once this holds
  std::vector<int> Closed;               // standard descriptors (0, 1, 2) closed at start
};

ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const RunOptions& options = {});
inline ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const std::string& input) {
  RunOptions options;
  options.Input = input;
  return RunTool(dir, args, options);
}

// The lines of a console text joined with CR LF, each one ended.
std::string Lines(const std::vector<std::string>& lines);
