// Scratch directories on POSIX: mkdtemp below TMPDIR, permission bits, blocks, FIFOs and
// sockets.
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace {
constexpr const char* MEMORY_SCRATCH = "/dev/shm";

// Memory is a preference: without a writable, searchable directory there, the disk choice is used.
// An empty TMPDIR counts as unset and gives /tmp.
std::string ScratchBase(Scratch where) {
  struct stat st;
  if (where == Scratch::Memory && stat(MEMORY_SCRATCH, &st) == 0 && S_ISDIR(st.st_mode) &&
      access(MEMORY_SCRATCH, W_OK | X_OK) == 0)
    return MEMORY_SCRATCH;
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}
}  // namespace

TempDir::TempDir(Scratch where) {
  // mkdtemp overwrites the six X's in place, so the string must be writable and afterwards holds
  // the real path. The directory gets mode 0700, which OpenToEveryone widens.
  std::string pattern = ScratchBase(where) + "/zdrtest-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

void TempDir::OpenToEveryone() const {
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

void MakeRemovable(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::permissions(dir, std::filesystem::perms::all, ignored);
}

std::uint64_t AllocatedBytes(const std::filesystem::path& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return UINT64_MAX;
  // The unit is 512 bytes whatever the file system's block size: 8 blocks are 4096 bytes, even for
  // a longer sparse file.
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

bool MakeNamedPipe(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0666) == 0; }

// A socket bound to the name stays in the directory after its descriptor is closed.
bool MakeSocketFile(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused too, leaving room for the terminating zero that the zeroed address
  // supplies: a 108-byte sun_path takes at most 107 bytes.
  if (path.native().size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.native().size());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return bound;
}
