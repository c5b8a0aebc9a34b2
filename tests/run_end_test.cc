// The run's ending, driven through the host seam with the host's calls replaced: the
// order of the write-outs, a Ctrl-C that comes while a console write is broken off, and
// an ending that starts inside another.
#include "platform/run_end.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/file_table.h"
#include "platform/host.h"

namespace {
struct Ended {
  int Status;
};

// What the fake host saw: the bytes written to standard output, in order, and the calls
// made once the console's write-out had begun.
std::string written;
std::vector<int> writeResults;  // what each console write does: > 0 bytes taken, or an error
bool ctrlC = false;
const HostHandle FAKE_OUTPUT = 1;

HostIo FakeWrite(HostHandle handle, const void* data, std::size_t count) {
  if (handle != FAKE_OUTPUT) return {0, GENERAL_FAILURE};
  int result = static_cast<int>(count);
  if (!writeResults.empty()) {
    result = writeResults.front();
    writeResults.erase(writeResults.begin());
  }
  if (result == HOST_INTERRUPTED) {
    ctrlC = true;  // the signal that broke the write off was Ctrl-C
    return {0, HOST_INTERRUPTED};
  }
  if (result < 0) return {0, -result};
  const std::size_t taken = std::min<std::size_t>(count, static_cast<std::size_t>(result));
  written.append(static_cast<const char*>(data), taken);
  return {taken, 0};
}

class RunEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    written.clear();
    writeResults.clear();
    ctrlC = false;
    Host.Write = FakeWrite;
    Host.Standard = [](StandardStream) { return FAKE_OUTPUT; };
    Host.IsTerminal = [](HostHandle) { return false; };
    Host.InterruptPending = [] { return ctrlC; };
    Host.Exit = [](int status) { throw Ended{status}; };
    InitConsole();
    InitFiles();
  }
  void TearDown() override {
    try {
      FlushConsole();  // nothing a test left held may reach the next one
    } catch (const Ended&) {
    }
    RestoreHostDefaults();
    InitFiles();
  }

  // Runs `step` to the end of the run it makes; the status that run ended with.
  template <typename Step>
  static int StatusOf(Step step) {
    try {
      step();
    } catch (const Ended& end) {
      return end.Status;
    }
    ADD_FAILURE() << "the run did not end";
    return -1;
  }
};

std::string Text(std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; ++i) text += static_cast<char>('A' + i % 26);
  return text;
}

// The full console buffer goes out in a write that takes 10 bytes, then one broken off
// by Ctrl-C: the ending writes the other 118, none of the first 10 again.
TEST_F(RunEnd, CtrlCInABrokenOffConsoleWriteWritesEachByteOnce) {
  const std::string text = Text(128);
  writeResults = {10, HOST_INTERRUPTED};
  EXPECT_EQ(StatusOf([&] { WriteText(text); }), 255);
  EXPECT_EQ(written, text);
}

// The same with more held behind: the write-out that Ctrl-C cut short is finished, and
// what the buffer held after it was never taken in.
TEST_F(RunEnd, CtrlCAfterSeveralPartialWritesKeepsTheOrder) {
  const std::string text = Text(200);
  writeResults = {1, 50, HOST_INTERRUPTED, 3};
  EXPECT_EQ(StatusOf([&] { WriteText(text); }), 255);
  EXPECT_EQ(written, text.substr(0, 128));
}

// A failure stop writes the held text, then its line straight behind it.
TEST_F(RunEnd, FailureStopWritesHeldTextThenItsLine) {
  EXPECT_EQ(StatusOf([] {
              WriteText("held");
              FailureStop(FILE_NOT_FOUND, CallSite("add.cc", 0x40));
            }),
            FILE_NOT_FOUND);
  EXPECT_EQ(written, "heldRuntime error 002 at 0F0A:0040.\r\n");
}

// The normal end whose console write-out fails is a failure stop with that error.
TEST_F(RunEnd, FailingWriteOutAtTheNormalEndIsAFailureStop) {
  writeResults = {-WRITE_FAULT};
  EXPECT_EQ(StatusOf([] {
              WriteText("held");
              EndRun(0, CallSite("add.cc", 1));
            }),
            WRITE_FAULT);
  EXPECT_EQ(written, "Runtime error 160 at 0F0A:0001.\r\n");
}

// A failure inside an ending's write-out does not start the ending over: the run goes
// straight out with the first status, the console never reached.
TEST_F(RunEnd, EndingInsideAnEndingKeepsTheFirstStatus) {
  RegisterFileWriteOut([](WriteOutMode) -> int { FailureStop(SHORT_WRITE_ERROR, {}); });
  EXPECT_EQ(StatusOf([] {
              WriteText("held");
              FailureStop(ACCESS_DENIED, {});
            }),
            ACCESS_DENIED);
  EXPECT_EQ(written, "");
  EXPECT_FALSE(RunIsEnding());
}

// A console read that fails while Ctrl-C is pending ends as the Ctrl-C does; without
// Ctrl-C it is a failure stop with the read's error. Either way the text held before the
// read goes out first.
struct FailedRead {
  bool CtrlCPending;
  int Error;
  int Status;
  const char* Written;
};

class ConsoleReadFails : public RunEnd, public ::testing::WithParamInterface<FailedRead> {};

TEST_P(ConsoleReadFails, EndsAsCtrlCWhenOneIsPending) {
  const FailedRead row = GetParam();
  Host.WaitReadable = [](HostHandle) { return 0; };
  Host.Read = [](HostHandle, void*, std::size_t) -> HostIo {
    ctrlC = GetParam().CtrlCPending;  // Ctrl-C came while the read was failing
    return {0, GetParam().Error};
  };
  EXPECT_EQ(StatusOf([] {
              WriteText("[ENTER to continue]");
              ReadLine(CallSite("add.cc", 0x10));
            }),
            row.Status);
  EXPECT_EQ(written, row.Written);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleReadFails,
    ::testing::Values(FailedRead{true, 77, 255, "[ENTER to continue]"},
                      FailedRead{true, READ_FAULT, 255, "[ENTER to continue]"},
                      FailedRead{false, 77, 77,
                                 "[ENTER to continue]Runtime error 077 at 0F0A:0010.\r\n"},
                      FailedRead{false, READ_FAULT, READ_FAULT,
                                 "[ENTER to continue]Runtime error 161 at 0F0A:0010.\r\n"}));
}  // namespace
