// Running a program at a pseudo-terminal (forkpty), with raw output bytes so that the
// screen compares exactly.
#include "support/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "gtest/gtest.h"

namespace {
using namespace std::chrono_literals;
constexpr auto PATIENCE = 20s;

// In the child: the pipe end `keep` becomes `stream`, the other end goes.
void PutOnPipe(const int ends[2], int keep, int stream) {
  if (dup2(ends[keep], stream) < 0 || close(ends[0]) != 0 || close(ends[1]) != 0) _exit(126);
}
}  // namespace

Terminal::Terminal(const std::filesystem::path& dir, const std::vector<std::string>& args,
                   const TerminalSetup& setup) {
  int inputEnds[2] = {-1, -1};
  int outputEnds[2] = {-1, -1};
  if (setup.PipedInput && pipe(inputEnds) != 0) return;
  if (setup.PipedOutput && pipe(outputEnds) != 0) return;
  termios tio = {};
  tio.c_iflag = ICRNL;  // Enter arrives as LF, as on any Linux terminal
  tio.c_oflag = 0;      // output bytes unchanged, so they compare exactly
  tio.c_cflag = CS8 | CREAD;
  tio.c_lflag = ISIG | ICANON;  // Ctrl-C is a signal; lines are edited by the terminal
  tio.c_cc[VINTR] = 3;
  tio.c_cc[VEOF] = 4;
  tio.c_cc[VMIN] = 1;
  pid_ = forkpty(&master_, nullptr, &tio, nullptr);
  if (pid_ == 0) {
    if (setup.PipedInput) PutOnPipe(inputEnds, 0, STDIN_FILENO);
    if (setup.PipedOutput) PutOnPipe(outputEnds, 1, STDOUT_FILENO);
    for (const auto& [name, value] : setup.Environment) setenv(name.c_str(), value.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    const std::string program = setup.Program.string();
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  if (setup.PipedInput) {
    close(inputEnds[0]);
    input_ = inputEnds[1];
  }
  if (setup.PipedOutput) {
    close(outputEnds[1]);
    output_pipe_ = outputEnds[0];
    fcntl(output_pipe_, F_SETFL, O_NONBLOCK);
  }
}

Terminal::~Terminal() {
  if (pid_ > 0 && status_ < 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (const int fd : {master_, input_, output_pipe_})
    if (fd >= 0) close(fd);
}

bool Terminal::WaitForScreenEnding(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  while (!screen_.ends_with(text)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    ReadSome(100);
  }
  return true;
}

void Terminal::Type(const std::string& keys) {
  const int to = input_ >= 0 ? input_ : master_;
  ASSERT_EQ(write(to, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

void Terminal::EndInput() {
  close(input_);
  input_ = -1;
}

void Terminal::Settle() {
  while (ReadSome(300)) {
  }
}

int Terminal::Finish() {
  const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    ReadSome(10);
    DrainOutput();
  }
  while (ReadSome(50)) {
  }
  DrainOutput();
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

bool Terminal::ReadSome(int timeoutMs) {
  pollfd p = {master_, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char buf[512];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) return false;
  screen_.append(buf, static_cast<std::size_t>(n));
  return true;
}

// What the piped output holds now; it never waits (the program may still be writing).
void Terminal::DrainOutput() {
  if (output_pipe_ < 0) return;
  char buf[4096];
  ssize_t n;
  while ((n = read(output_pipe_, buf, sizeof buf)) > 0)
    output_.append(buf, static_cast<std::size_t>(n));
}
