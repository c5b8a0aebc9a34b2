// The lock holder on POSIX: a child process started with fork and exec, released by
// closing its standard input.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/lock_holder_process.h"

LockHolder::LockHolder(const std::filesystem::path& file, bool shared)
    : ready_(file.string() + ".READY") {
  int fds[2];
  // Close-on-exec: a run of the tool started meanwhile must not keep the pipe open.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    close(fds[1]);
    execl(ZDR_LOCK_HOLDER_PATH, ZDR_LOCK_HOLDER_PATH, file.c_str(), shared ? "shared" : nullptr,
          nullptr);
    _exit(127);
  }
  close(fds[0]);
  process_ = pid;
  release_ = fds[1];
  while (!std::filesystem::exists(ready_))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LockHolder::Release() {
  if (release_ < 0) return;
  close(static_cast<int>(release_));
  release_ = -1;
  waitpid(static_cast<pid_t>(process_), nullptr, 0);
  std::filesystem::remove(ready_);
}
