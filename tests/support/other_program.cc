// Other programs as forked children, and what /proc tells of a process's sleep.
#include "support/other_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

namespace {
using namespace std::chrono_literals;
constexpr auto LIMIT = 30s;

// The system call a process sleeps in, from /proc/PID/syscall; -1 when it runs or is gone.
long SleepingIn(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(status, line)) return -1;
  // The command name in parentheses may itself hold spaces or ')', so only the last ')' surely
  // ends it. In "42 (a) b) S" that is index 8, and the state letter stands two further on, at 10.
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'S') return -1;
  std::ifstream syscall("/proc/" + pid + "/syscall");
  long number = -1;
  // For a process that runs again by now the file holds a word instead of a number, so the
  // extraction fails.
  if (!(syscall >> number)) return -1;
  return number;
}

bool WithinLimit(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + LIMIT;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}
}  // namespace

void OtherProgram::Side::Ready() const {
  const char byte = 1;
  if (write(ReadyFd, &byte, 1) != 1) _exit(120);
}

void OtherProgram::Side::WaitForRelease() const {
  char byte;
  // The test sends no byte here: read returns 0 once the write end is closed, which also happens
  // when the test process dies.
  while (read(ReleaseFd, &byte, 1) > 0) {
  }
}

OtherProgram::OtherProgram(const std::function<int(const Side&)>& body) {
  int ready[2], release[2];
  if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    // The child drops its own copy of the release pipe's write end, or its read in
    // WaitForRelease() would never see the end.
    close(ready[0]);
    close(release[1]);
    _exit(body(Side{ready[1], release[0]}));
  }
  // With the parent's copy gone, a child that ends early hangs up the pipe, so Ready() gets 0
  // bytes and returns false at once.
  close(ready[1]);
  close(release[0]);
  ready_ = ready[0];
  release_ = release[1];
}

OtherProgram::~OtherProgram() {
  Release();
  // A status below 0 means the child was not reaped yet, so the pid is still its own. The pid
  // check matters too: after a failed fork it is -1, and kill(-1) would signal every process the
  // test may reach.
  if (status_ < 0 && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (ready_ >= 0) close(ready_);
}

bool OtherProgram::Ready() {
  pollfd p = {ready_, POLLIN, 0};
  char byte;
  return poll(&p, 1, static_cast<int>(std::chrono::milliseconds(LIMIT).count())) == 1 &&
         read(ready_, &byte, 1) == 1;
}

bool OtherProgram::BlockedIn(long number) const {
  const std::string pid = std::to_string(pid_);
  return WithinLimit([&] { return SleepingIn(pid) == number; });
}

void OtherProgram::Release() {
  if (release_ < 0) return;
  close(release_);
  release_ = -1;
}

int OtherProgram::Wait() {
  // A child can be reaped only once, so later calls answer from the stored status.
  if (status_ >= 0) return status_;
  int status = 0;
  if (!WithinLimit([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
  // Exit status 3 stays 3; an end by SIGKILL (9) gives 137.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

bool RunInDirectorySleepsIn(const std::filesystem::path& dir, long number) {
  // The cwd link in /proc names the resolved directory, so a path through a symbolic link would
  // never compare equal.
  const std::filesystem::path wanted = std::filesystem::canonical(dir);
  return WithinLimit([&] {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const std::string pid = entry.path().filename();
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      // Processes may end during the scan or belong to another user; their unreadable link skips
      // them instead of throwing.
      std::error_code unreadable;
      const auto cwd = std::filesystem::read_symlink(entry.path() / "cwd", unreadable);
      if (!unreadable && cwd == wanted && SleepingIn(pid) == number) return true;
    }
    return false;
  });
}
