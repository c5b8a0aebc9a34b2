// A directory's names flushed on a POSIX host: fsync on the directory itself.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "zdr/directory_flush.h"

namespace zdr_cli {

std::string FlushDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dir.string() + ": open: " + std::strerror(errno);
  const bool flushed = ::fsync(fd) == 0 || errno == EINVAL;  // EINVAL: nothing to flush here
  const int why = errno;
  ::close(fd);
  if (flushed) return {};
  return dir.string() + ": flush: " + std::strerror(why);
}

}  // namespace zdr_cli
