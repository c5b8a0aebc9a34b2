// SIGINT sets a flag and nothing else (async-signal-safe); the wait for standard input
// unblocks it only inside ppoll, so a Ctrl-C cannot slip in between check and wait.
#include "platform/interrupt.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/file.h"

namespace {
constexpr int CTRL_C_STATUS = 255;
volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }
}  // namespace

void InstallInterruptHandling() {
  struct sigaction sa = {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so the flag is seen
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

void CheckInterrupt() {
  if (!interrupted) return;
  FlushFilesQuietly();
  FlushConsoleQuietly();
  _exit(CTRL_C_STATUS);
}

void WaitReadable(int fd) {
  sigset_t blockInt, previous;
  sigemptyset(&blockInt);
  sigaddset(&blockInt, SIGINT);
  sigprocmask(SIG_BLOCK, &blockInt, &previous);
  for (;;) {
    if (interrupted) {
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      CheckInterrupt();
    }
    struct pollfd p = {fd, POLLIN, 0};
    const int ready = ppoll(&p, 1, nullptr, &previous);
    if (ready > 0 || (ready < 0 && !interrupted)) break;  // readable, or let read report it
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  CheckInterrupt();
}
