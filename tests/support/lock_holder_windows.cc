// The lock holder on Windows, through the tool's own host and lock wait: it takes the
// library lock (exclusive, or shared with "shared") as a run of the tool takes it, creates the file
// READY beside it to say so, and keeps the lock until its standard input ends.
//   zdr_lock_holder FILE [shared]
#include <cstring>
#include <string>

#include "platform/file_lock.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Host.Prepare();
  HostHandle file = NO_HOST_HANDLE;
  const bool shared = argc > 2 && std::strcmp(argv[2], "shared") == 0;
  if (Host.Open(argv[1], OpenMode::CreateOrKeep, &file) != 0 ||
      WaitForLock(file, shared ? LockKind::Shared : LockKind::Exclusive) != 0)
    return 1;
  const std::string ready = std::string(argv[1]) + ".READY";
  HostHandle marker = NO_HOST_HANDLE;
  if (Host.Open(ready.c_str(), OpenMode::CreateOrCut, &marker) != 0) return 1;
  Host.Close(marker);
  char byte;
  const HostHandle input = Host.Standard(StandardStream::Input);
  while (Host.Read(input, &byte, 1).Done > 0) {
  }
  return 0;
}
