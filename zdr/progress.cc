// The progress line, redrawn by a thread of its own a few times a second once the work
// has run for its while, so that no step of the work waits for the terminal.
#include "zdr/progress.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "zdr/terminal.h"

namespace zdr_cli {
namespace {
constexpr auto FIRST_SHOWN_AFTER = std::chrono::milliseconds(1000);
constexpr auto REDRAWN_EVERY = std::chrono::milliseconds(250);
constexpr const char* WIPE = "\r\033[K";

// How long work runs before its line shows: ZDR_PROGRESS_AFTER_MS where it is a whole
// number, else about a second.
std::chrono::milliseconds ShownAfter() {
  const char* text = std::getenv("ZDR_PROGRESS_AFTER_MS");
  if (text == nullptr) return FIRST_SHOWN_AFTER;
  unsigned long milliseconds = 0;
  const char* end = text + std::strlen(text);
  const auto read = std::from_chars(text, end, milliseconds);
  if (read.ec != std::errc() || read.ptr != end || text == end) return FIRST_SHOWN_AFTER;
  return std::chrono::milliseconds(milliseconds);
}
}  // namespace

Progress::Progress(std::string command, std::size_t total)
    : command_(std::move(command)), total_(total) {
  if (!zdr::standard_error_is_terminal()) return;
  due_ = std::chrono::steady_clock::now() + ShownAfter();
  ticker_ = std::thread([this] { Tick(); });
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
  wake_.wait_until(hold, due_, [this] { return stopping_; });
  // Work that ran its while shows its line, even when it ended just then.
  if (std::chrono::steady_clock::now() < due_) return;
  Show();
  while (!stopping_) {
    wake_.wait_for(hold, REDRAWN_EVERY, [this] { return stopping_; });
    if (!stopping_) Show();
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
