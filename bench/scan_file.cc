// Benchmark helper: scans one file for libraries through pread and prints a line per
// candidate (position, tier, file count, title bytes), as a scan command would.
//   scan_file [--all] FILE   exits 0 when a high or medium candidate was found, 1 when
//                            none, 2 when the file cannot be read
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "library/scan.h"

namespace {
ScanReader PositionalReader(int fd) {
  return [fd](std::int64_t offset, std::uint8_t* buffer, std::size_t count) -> ScanRead {
    for (;;) {
      const ssize_t n = ::pread(fd, buffer, count, static_cast<off_t>(offset));
      if (n >= 0) return {static_cast<std::size_t>(n), 0};
      if (errno != EINTR) return {0, errno};
    }
  };
}

int Print(const ScanResult& result) {
  bool found = false;
  for (const ScanCandidate& c : result.Candidates) {
    found = found || c.Tier != Confidence::Low;
    std::printf("%lld 0x%llx %s %u %.*s\n", static_cast<long long>(c.Position),
                static_cast<unsigned long long>(c.Position), ConfidenceName(c.Tier).data(),
                c.FileCount, static_cast<int>(c.Title.size()), c.Title.data());
  }
  std::fprintf(stderr, "%zu dropped\n", result.Dropped);
  return found ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv) {
  const bool all = argc == 3 && std::string_view(argv[1]) == "--all";
  if (argc != 2 && !all) {
    std::fprintf(stderr, "usage: scan_file [--all] FILE\n");
    return 2;
  }
  const char* name = argv[argc - 1];
  const int fd = ::open(name, O_RDONLY);
  struct stat st = {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::fprintf(stderr, "scan_file: %s: %s\n", name, std::strerror(errno));
    return 2;
  }
  const ScanOutcome outcome = Scan(PositionalReader(fd), st.st_size, ScanOptions{all});
  ::close(fd);
  if (outcome.Error != 0) {
    std::fprintf(stderr, "scan_file: %s: error %d at %lld\n", name, outcome.Error,
                 static_cast<long long>(outcome.ErrorAt));
    return 2;
  }
  return Print(outcome.Result);
}
