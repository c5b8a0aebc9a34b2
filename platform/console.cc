// The console buffer: at a terminal every write is passed on at once; redirected, the
// 128 bytes go out when full and when the run ends.
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_error.h"
#include "platform/failure.h"
#include "platform/host_calls.h"
#include "platform/interrupt.h"

namespace {
constexpr std::size_t CONSOLE_BUFFER = 128;
constexpr int STDIN = 0;
constexpr int STDOUT = 1;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char END_OF_TEXT = 0x1A;  // DOS end-of-file mark: a line read stops before it

char outBuffer[CONSOLE_BUFFER];
std::size_t outHeld = 0;
bool outIsTerminal = false;

char inBuffer[CONSOLE_BUFFER];
std::size_t inPos = 0;
std::size_t inHeld = 0;
bool inIsTerminal = false;
bool inAtEnd = false;
bool skipLfAfterCr = false;

// Writes the held bytes; returns 0, or the DOS error number of the failure.
int WriteOutHeld() {
  std::size_t done = 0;
  int code = 0;
  while (done < outHeld) {
    const ssize_t n = Host.Write(STDOUT, outBuffer + done, outHeld - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      CheckInterrupt();
    } else {
      code = (n == 0 || IsShortWriteErrno(errno)) ? SHORT_WRITE_ERROR
                                                  : DosErrorFromErrno(errno, HostOp::Write);
      break;
    }
  }
  outHeld = 0;
  return code;
}

void Append(std::string_view text, CallSite site) {
  while (!text.empty()) {
    const std::size_t room = CONSOLE_BUFFER - outHeld;
    const std::size_t part = text.size() < room ? text.size() : room;
    std::memcpy(outBuffer + outHeld, text.data(), part);
    outHeld += part;
    text.remove_prefix(part);
    if (outHeld == CONSOLE_BUFFER) FlushConsole(site);
  }
}

void EndOfWrite(CallSite site) {
  if (outIsTerminal) FlushConsole(site);
}

// Makes at least one input byte available; false at the end of input.
bool FillInput(CallSite site) {
  if (inPos < inHeld) return true;
  if (inAtEnd) return false;
  for (;;) {
    WaitReadable(STDIN);
    const ssize_t n = Host.Read(STDIN, inBuffer, CONSOLE_BUFFER);
    if (n > 0) {
      inPos = 0;
      inHeld = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      inAtEnd = true;
      return false;
    }
    if (errno == EINTR || errno == EAGAIN) continue;
    FailureStop(DosErrorFromErrno(errno, HostOp::Read), site);
  }
}
}  // namespace

void InitConsole() {
  outIsTerminal = isatty(STDOUT) == 1;
  inIsTerminal = isatty(STDIN) == 1;
}

void WriteText(std::string_view text, CallSite site) {
  CheckInterrupt();
  Append(text, site);
  EndOfWrite(site);
}

void WriteLine(std::string_view text, CallSite site) {
  CheckInterrupt();
  Append(text, site);
  Append("\r\n", site);
  EndOfWrite(site);
}

std::string FormatNumber(std::int64_t value, int width) {
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), ' ');
  return digits;
}

void WriteNumber(std::int64_t value, int width, CallSite site) {
  WriteText(FormatNumber(value, width), site);
}

void ReadLine(CallSite site) {
  CheckInterrupt();
  if (skipLfAfterCr) {
    skipLfAfterCr = false;
    if (FillInput(site) && inBuffer[inPos] == LF) ++inPos;
  }
  while (FillInput(site)) {
    const char c = inBuffer[inPos];
    if (c == END_OF_TEXT) return;
    ++inPos;
    if (c == CR) {
      // The LF of a CR LF pair may not have arrived yet; it is skipped on the next read
      // instead of waiting for it here.
      if (inPos < inHeld) {
        if (inBuffer[inPos] == LF) ++inPos;
      } else {
        skipLfAfterCr = true;
      }
      return;
    }
    if (c == LF && inIsTerminal) return;  // a Linux terminal delivers Enter as LF
  }
}

void FlushConsole(CallSite site) {
  const int code = WriteOutHeld();
  if (code != 0) FailureStop(code, site);
}

void FlushConsoleQuietly() { WriteOutHeld(); }
