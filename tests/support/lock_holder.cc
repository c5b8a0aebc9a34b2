// A process that holds a lock on a file as another run of the tool would: it takes the
// lock (exclusive, or shared with "shared"), creates the file READY beside it to say so,
// and keeps the lock until its standard input ends.
//   zdr_lock_holder FILE [shared]
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int fd = open(argv[1], O_RDWR | O_CREAT, 0666);
  const bool shared = argc > 2 && std::strcmp(argv[2], "shared") == 0;
  if (fd < 0 || flock(fd, shared ? LOCK_SH : LOCK_EX) != 0) return 1;
  const std::string ready = std::string(argv[1]) + ".READY";
  const int marker = open(ready.c_str(), O_WRONLY | O_CREAT, 0666);
  if (marker < 0) return 1;
  close(marker);
  char byte;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
