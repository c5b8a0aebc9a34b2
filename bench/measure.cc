// Benchmark helper: runs one command and appends its CPU time (user + system), wall time
// and peak resident memory to a report file, so bench/run can pair runs precisely.
//   measure REPORT COMMAND [ARG...]   exits with the command's status
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace {
double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }
double Seconds(const timespec& t) { return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9; }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: measure REPORT COMMAND [ARG...]\n");
    return 2;
  }
  timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t child;
  const int spawnError = posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ);
  if (spawnError != 0) {
    std::fprintf(stderr, "measure: %s: %s\n", argv[2], std::strerror(spawnError));
    return 127;
  }
  int status = 0;
  rusage usage = {};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("measure: wait4");
      return 127;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &end);

  std::FILE* report = std::fopen(argv[1], "a");
  if (report == nullptr) {
    std::perror(argv[1]);
    return 127;
  }
  std::fprintf(report, "%.9f %.9f %ld\n", Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
               Seconds(end) - Seconds(start), usage.ru_maxrss);
  if (std::fclose(report) != 0) return 127;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
