// A run ends in one order: the open files' pending bytes first (the library on disk is
// then as complete as the run made it), then the console's held text (so what the user
// reads comes after the work it reports), then for a failure stop its line, written
// straight out like the DOS direct console output it stands for, and last the status.
// An ending that starts while another one writes out (a failure inside a write-out) does
// not start over: it goes straight out with the first ending's status.
#include "platform/run_end.h"

#include <string>

#include "platform/failure_line.h"
#include "platform/host.h"
#include "platform/write_all.h"

namespace {
constexpr int CTRL_C_STATUS = 255;

WriteOut fileWriteOut = nullptr;
WriteOut consoleWriteOut = nullptr;
bool ending = false;
int endingStatus = 0;

int WriteOutLayer(WriteOut writeOut, WriteOutMode mode) { return writeOut ? writeOut(mode) : 0; }

[[noreturn]] void Exit(int status) {
  ending = false;  // a host whose Exit comes back (a test's) may run again
  Host.Exit(status);
  __builtin_trap();  // Exit never returns; if it did, no code after an ending may run
}

// Marks the ending as started; an ending already under way ends the run at once.
void BeginEnding(int status) {
  if (ending) Exit(endingStatus);
  ending = true;
  endingStatus = status;
}

// Nowhere is left to report a failure of this write to: the status still tells.
void WriteFailureLine(int code, CallSite site) {
  const std::string line = FailureLine(code, site) + "\r\n";
  std::size_t done = 0;
  (void)WriteAll(Host.Standard(StandardStream::Output), line.data(), line.size(), done, nullptr);
}

void WriteOutQuietly() {
  WriteOutLayer(fileWriteOut, WriteOutMode::Quiet);
  WriteOutLayer(consoleWriteOut, WriteOutMode::Quiet);
}
}  // namespace

bool RunIsEnding() { return ending; }

void RegisterFileWriteOut(WriteOut writeOut) { fileWriteOut = writeOut; }
void RegisterConsoleWriteOut(WriteOut writeOut) { consoleWriteOut = writeOut; }

void EndRun(int status, CallSite site) {
  if (const int code = WriteOutLayer(fileWriteOut, WriteOutMode::Checked)) FailureStop(code, site);
  if (const int code = WriteOutLayer(consoleWriteOut, WriteOutMode::Checked))
    FailureStop(code, site);
  BeginEnding(status);
  WriteOutQuietly();  // nothing is left to write: this releases the files
  Exit(status);
}

void FailureStop(int code, CallSite site) {
  BeginEnding(code);
  WriteOutQuietly();
  WriteFailureLine(code, site);
  Exit(code);
}

void EndOnInterrupt() {
  BeginEnding(CTRL_C_STATUS);
  WriteOutQuietly();
  Exit(CTRL_C_STATUS);
}
