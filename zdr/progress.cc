// The progress line, redrawn by a thread of its own a few times a second once the work
// has run for a second, so that no step of the work waits for the terminal.
#include "zdr/progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace zdr_cli {
namespace {
constexpr auto FIRST_SHOWN_AFTER = std::chrono::seconds(1);
constexpr auto REDRAWN_EVERY = std::chrono::milliseconds(250);
constexpr const char* WIPE = "\r\033[K";
}  // namespace

Progress::Progress(std::string command, std::size_t total)
    : command_(std::move(command)), total_(total) {
  if (::isatty(STDERR_FILENO) == 1) ticker_ = std::thread([this] { Tick(); });
}

Progress::~Progress() {
  if (!ticker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  ticker_.join();
  if (shown_) (void)std::fputs(WIPE, stderr);  // a terminal that fails shows nothing anyway
}

void Progress::Begin(std::size_t done, const std::string& what) {
  const std::lock_guard<std::mutex> hold(mutex_);
  done_ = done;
  what_ = what;
}

void Progress::Tick() {
  std::unique_lock<std::mutex> hold(mutex_);
  if (wake_.wait_for(hold, FIRST_SHOWN_AFTER, [this] { return stopping_; })) return;
  while (!stopping_) {
    Show();
    wake_.wait_for(hold, REDRAWN_EVERY, [this] { return stopping_; });
  }
}

void Progress::Show() {
  // The line is a courtesy: a terminal that refuses it changes nothing of the work.
  (void)std::fprintf(stderr, "%szdr: %s: %zu/%zu %s", WIPE, command_.c_str(), done_ + 1, total_,
                     what_.c_str());
  (void)std::fflush(stderr);
  shown_ = true;
}

}  // namespace zdr_cli
