// SIGINT held off for the length of one host call: a wait lets it through only inside
// ppoll (so a Ctrl-C that came just before is seen, never slept over), and a kernel copy
// is never cut short by it; one that came meanwhile arrives when the mask comes back. The
// mask is the calling thread's own, so a program with threads may make host calls from
// any of them.
#pragma once

#include <pthread.h>
#include <signal.h>

class InterruptHeldOff {
 public:
  InterruptHeldOff() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &previous_);
  }
  ~InterruptHeldOff() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  InterruptHeldOff(const InterruptHeldOff&) = delete;
  InterruptHeldOff& operator=(const InterruptHeldOff&) = delete;

  // The caller's own mask: what ppoll waits under, SIGINT let through.
  const sigset_t& Previous() const { return previous_; }

  // A SIGINT is waiting that the caller will see once the mask comes back.
  bool CallerInterrupted() const {
    if (sigismember(&previous_, SIGINT) == 1) return false;  // the caller holds it itself
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
  }

 private:
  sigset_t previous_;
};
