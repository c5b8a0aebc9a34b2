// The console buffer: at a terminal every write is passed on at once; redirected, the
// 128 bytes go out when full and when the run ends.
#include "platform/console.h"

#include <cstring>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/terminal_stand_in.h"
#include "platform/write_all.h"

namespace {
constexpr std::size_t CONSOLE_BUFFER = 128;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char END_OF_TEXT = 0x1A;  // DOS end-of-file mark: a line read stops before it

char outBuffer[CONSOLE_BUFFER];
std::size_t outHeld = 0;
std::size_t outWritten = 0;  // of the held bytes, those already passed on
bool outIsTerminal = false;
TerminalReading outReading;  // how the terminal at standard output reads what it is given

char inBuffer[CONSOLE_BUFFER];
std::size_t inPos = 0;
std::size_t inHeld = 0;
bool inIsTerminal = false;
bool inAtEnd = false;
bool skipLfAfterCr = false;

HostHandle Output() { return Host.Standard(StandardStream::Output); }
HostHandle Input() { return Host.Standard(StandardStream::Input); }

// Writes the held bytes; returns 0, or the DOS error number of the failure. Progress is
// kept in outWritten, so an ending that comes in the middle (Ctrl-C while a write was
// broken off) writes only the rest.
int WriteOutHeld(void (*onInterrupt)()) {
  const int result = WriteAll(Output(), outBuffer, outHeld, outWritten, onInterrupt);
  outHeld = 0;
  outWritten = 0;
  return result == HOST_DISK_FULL ? SHORT_WRITE_ERROR : result;
}

int ConsoleWriteOut(WriteOutMode mode) {
  return WriteOutHeld(mode == WriteOutMode::Checked ? CheckInterrupt : nullptr);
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
    WaitReadable(Input());
    const HostIo io = Host.Read(Input(), inBuffer, CONSOLE_BUFFER);
    if (io.Error == HOST_INTERRUPTED) continue;
    if (io.Error != 0) {
      // A read that Ctrl-C broke off may come back as a failure of its own (DOSBox-X):
      // the Ctrl-C ends the run, not the read.
      CheckInterrupt();
      FailureStop(io.Error, site);
    }
    if (io.Done == 0) {
      inAtEnd = true;
      return false;
    }
    inPos = 0;
    inHeld = io.Done;
    return true;
  }
}
}  // namespace

void InitConsole() {
  outIsTerminal = Host.IsTerminal(Output());
  if (outIsTerminal) outReading = Host.TerminalReadingOf(Output());
  inIsTerminal = Host.IsTerminal(Input());
  RegisterConsoleWriteOut(ConsoleWriteOut);
}
void WriteText(std::string_view text, CallSite site) {
  CheckInterrupt();
  Append(text, site);
  EndOfWrite(site);
}

void WriteForeignText(std::string_view text, CallSite site) {
  if (!outIsTerminal) return WriteText(text, site);
  WriteText(WithStandIns(text, outReading), site);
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
  if (const int code = WriteOutHeld(CheckInterrupt)) FailureStop(code, site);
}

void WriteTerminalNote(std::string_view text, CallSite site) {
  if (outIsTerminal) WriteText(text, site);
}
