// A program run at a real terminal (a pseudo-terminal, POSIX only): what it showed on
// the screen byte for byte, keys typed at it, and its exit status. Standard input, and
// standard output, may be pipes instead, so that a test sees which stream a byte took.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct TerminalSetup {
  std::filesystem::path Program = ZDRTOOL_PATH;
  // Standard input a pipe instead of the terminal: then only a CR ends a line, and a
  // wait is visible on the screen while it lasts.
  bool PipedInput = false;
  // Standard output a pipe, collected as Output(); the screen then has standard error.
  bool PipedOutput = false;
  // Set in the program's environment, NAME and value.
  std::vector<std::pair<std::string, std::string>> Environment = {};
};

class Terminal {
 public:
  Terminal(const std::filesystem::path& dir, const std::vector<std::string>& args,
           const TerminalSetup& setup = {});
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Reads the screen until it ends with `text`; false when that does not happen in time.
  bool WaitForScreenEnding(const std::string& text);
  // Keys at the terminal, or into the piped input.
  void Type(const std::string& keys);
  void EndInput();
  // Reads what comes within a short while, for checks that something did NOT happen.
  void Settle();
  // Waits for the end of the run, collecting the rest of the screen (and of the piped
  // output); the exit status, 128 + N for signal N, -1 when it did not end in time.
  int Finish();

  const std::string& Screen() const { return screen_; }
  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(int timeoutMs);
  void DrainOutput();

  int master_ = -1;
  int input_ = -1;
  int output_pipe_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  std::string screen_;
  std::string output_;
};
