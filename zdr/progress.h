// A progress line for long work, on standard error and only when that is a terminal:
// it first shows after about a second, so a short run (and every run into a pipe or a
// file) writes nothing, and it is wiped when the work ends. ZDR_PROGRESS_AFTER_MS, a
// whole number of milliseconds, sets that second otherwise (the test suite sets 0).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace zdr_cli {

class Progress {
 public:
  // `total` items of work for subcommand `command`.
  Progress(std::string command, std::size_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Item `done` + 1 of the total begins; `what` names it.
  void Begin(std::size_t done, const std::string& what);

 private:
  void Tick();
  void Show();

  std::string command_;
  std::size_t total_;
  std::size_t done_ = 0;
  std::string what_;
  std::chrono::steady_clock::time_point due_;
  bool shown_ = false;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread ticker_;
};

}  // namespace zdr_cli
