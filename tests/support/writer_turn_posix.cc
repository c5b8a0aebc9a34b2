// The writer's turn read with an OFD lock query: another process's lock on the byte far
// past any library's end that a waiting writer holds.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/writer_turn.h"

bool WriterWaits(const std::filesystem::path& library) {
  const int fd = open(library.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock turn = {};
  turn.l_type = F_RDLCK;
  turn.l_whence = SEEK_SET;
  turn.l_start = off_t{1} << 62;
  turn.l_len = 1;
  const bool waits = fcntl(fd, F_OFD_GETLK, &turn) == 0 && turn.l_type != F_UNLCK;
  close(fd);
  return waits;
}

void AwaitWriter(const std::filesystem::path& library) {
  while (!WriterWaits(library)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
