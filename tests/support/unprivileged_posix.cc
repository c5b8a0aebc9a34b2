// The probe in a forked child, as nobody when the tests run as root, so permission bits
// hold there too; its result is the child's exit status.
#include <sys/wait.h>
#include <unistd.h>

#include "support/unprivileged.h"

int AsUnprivileged(const std::function<int()>& probe) {
  const pid_t pid = fork();
  if (pid == 0) {
    constexpr uid_t NOBODY = 65534;
    if (geteuid() == 0 && (setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(126);
    _exit(probe());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
