// A second process for the Windows host's tests: it runs one host call scenario through
// the host table and tells the outcome by its exit status (and, where it must tell that
// it is ready, by a line on standard output).
//   host_probe copy                  standard input to standard output, byte for byte
//   host_probe hold-lock FILE KIND   locks FILE (shared or exclusive), says "locked",
//                                    holds the lock until standard input ends
//   host_probe wait-lock FILE        says "waiting", then waits for an exclusive lock
//   host_probe wait-input            says "waiting", then waits for standard input and
//                                    reads a line of it
//   host_probe read-input            reads one byte of standard input
//   host_probe write-output          writes one byte to standard output
//   host_probe terminals             exit status 1 when standard input is a console,
//                                    plus 2 when standard output is one
//   host_probe hold-unpublished DIR  makes an unpublished file in DIR, says "made",
//                                    holds it until standard input ends
//   host_probe exit STATUS           ends through the host with STATUS
// Exit statuses: 0 done, 255 Ctrl-C came (as the tool ends then), a DOS error number
// when a host call failed, 102 a full disk, 103 a call not offered here, 200 a wrong
// command line.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/host.h"

namespace {
constexpr int CTRL_C_STATUS = 255;
constexpr int USAGE_STATUS = 200;

[[noreturn]] void End(int status) {
  Host.Exit(status);
  std::abort();  // Exit does not return
}

// The status for a host call's outcome: Ctrl-C, a DOS error, or nothing.
void EndOnError(int error) {
  if (error == HOST_INTERRUPTED || Host.InterruptPending()) End(CTRL_C_STATUS);
  if (error != 0) End(error < 0 ? 100 - error : error);
}

void Say(HostHandle to, std::string_view line) {
  const HostIo written = Host.Write(to, line.data(), line.size());
  EndOnError(written.Error);
}

int Copy() {
  const HostHandle in = Host.Standard(StandardStream::Input);
  const HostHandle out = Host.Standard(StandardStream::Output);
  char buffer[4096];
  for (;;) {
    const HostIo read = Host.Read(in, buffer, sizeof buffer);
    EndOnError(read.Error);
    if (read.Done == 0) return 0;
    std::size_t written = 0;
    while (written < read.Done) {
      const HostIo put = Host.Write(out, buffer + written, read.Done - written);
      EndOnError(put.Error);
      written += put.Done;
    }
  }
}

// Reads standard input until it ends.
void DrainInput() {
  const HostHandle in = Host.Standard(StandardStream::Input);
  char buffer[64];
  for (;;) {
    const HostIo read = Host.Read(in, buffer, sizeof buffer);
    if (read.Error != 0 || read.Done == 0) return;
  }
}

int HoldLock(const char* path, std::string_view kind) {
  HostHandle file = NO_HOST_HANDLE;
  EndOnError(Host.Open(path, OpenMode::Existing, &file));
  EndOnError(WaitForLock(file, kind == "shared" ? LockKind::Shared : LockKind::Exclusive));
  Say(Host.Standard(StandardStream::Output), "locked\n");
  DrainInput();
  EndOnError(Host.Unlock(file));
  EndOnError(Host.Close(file));
  return 0;
}

int WaitLock(const char* path) {
  HostHandle file = NO_HOST_HANDLE;
  EndOnError(Host.Open(path, OpenMode::Existing, &file));
  Say(Host.Standard(StandardStream::Output), "waiting\n");
  EndOnError(WaitForLock(file, LockKind::Exclusive));
  return 0;
}

int WaitInput() {
  const HostHandle in = Host.Standard(StandardStream::Input);
  Say(Host.Standard(StandardStream::Output), "waiting\n");
  EndOnError(Host.WaitReadable(in));
  // The whole line, so that nothing of it is left for the next reader of a console.
  for (;;) {
    char byte = 0;
    const HostIo read = Host.Read(in, &byte, 1);
    EndOnError(read.Error);
    if (read.Done == 0 || byte == '\n') return 0;
  }
}

int ReadInput() {
  char byte = 0;
  EndOnError(Host.Read(Host.Standard(StandardStream::Input), &byte, 1).Error);
  return 0;
}

int WriteOutput() {
  EndOnError(Host.Write(Host.Standard(StandardStream::Output), "x", 1).Error);
  return 0;
}

int HoldUnpublished(const char* directory) {
  HostHandle file = NO_HOST_HANDLE;
  EndOnError(Host.CreateUnpublished(directory, &file));
  Say(Host.Standard(StandardStream::Output), "made\n");
  DrainInput();
  EndOnError(Host.Close(file));
  return 0;
}

int Terminals() {
  return (Host.IsTerminal(Host.Standard(StandardStream::Input)) ? 1 : 0) +
         (Host.IsTerminal(Host.Standard(StandardStream::Output)) ? 2 : 0);
}
}  // namespace

int main(int argc, char** argv) {
  Host.Prepare();
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "copy" && argc == 2) End(Copy());
  if (command == "hold-lock" && argc == 4) End(HoldLock(argv[2], argv[3]));
  if (command == "wait-lock" && argc == 3) End(WaitLock(argv[2]));
  if (command == "wait-input" && argc == 2) End(WaitInput());
  if (command == "read-input" && argc == 2) End(ReadInput());
  if (command == "write-output" && argc == 2) End(WriteOutput());
  if (command == "hold-unpublished" && argc == 3) End(HoldUnpublished(argv[2]));
  if (command == "terminals" && argc == 2) End(Terminals());
  if (command == "exit" && argc == 3) End(std::atoi(argv[2]));
  End(USAGE_STATUS);
}
