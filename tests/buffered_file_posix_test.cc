// The buffered file layer where only Linux can show it: the process ended by a failure
// stop or Ctrl-C (death tests, which fork) and a disk that fills (a file-size limit),
// with bytes still pending.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/start.h"
#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

Str255 Name(const fs::path& path) { return Str255::From(path.string()); }

class BufferedFile : public ::testing::Test {
 protected:
  TempDir dir;
};

// Each of these ends the process, as a failure stop or Ctrl-C ends the run, with bytes
// still pending for a file; the failure line goes to /dev/null.
void SilenceStandardOutput() {
  const int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
}

void WritePending(const fs::path& file, const std::string& bytes) {
  const FileHandle f = CreateFile(Name(file));
  WriteWholeBlock(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

[[noreturn]] void StopWithPending(const fs::path& file, const std::string& bytes, int code) {
  SilenceStandardOutput();
  StartPlatform();  // a file-size limit then shows as a short write
  WritePending(file, bytes);
  FailureStop(code, {});
}

[[noreturn]] void InterruptWithPending(const fs::path& file, const std::string& bytes) {
  SilenceStandardOutput();
  StartPlatform();
  WritePending(file, bytes);
  raise(SIGINT);
  CheckInterrupt();
  _exit(0);
}

[[noreturn]] void StopWithPendingBeyondTheSizeLimit(const fs::path& file, const std::string& bytes,
                                                    rlim_t limit, int code) {
  const rlimit size = {limit, limit};
  setrlimit(RLIMIT_FSIZE, &size);
  StopWithPending(file, bytes, code);
}

using BufferedFileDeathTest = BufferedFile;

TEST_F(BufferedFileDeathTest, FailureStopAndCtrlCWriteOutPendingBytes) {
  const std::string bytes = PatternBytes(300000, 5);
  EXPECT_EXIT(StopWithPending(dir / "stopped", bytes, SHORT_READ_ERROR),
              ::testing::ExitedWithCode(SHORT_READ_ERROR), "");
  EXPECT_EQ(ReadBytes(dir / "stopped"), bytes);
  EXPECT_EXIT(InterruptWithPending(dir / "interrupted", bytes), ::testing::ExitedWithCode(255), "");
  EXPECT_EQ(ReadBytes(dir / "interrupted"), bytes);
}

TEST_F(BufferedFileDeathTest, FailingWriteOutAtTheFailureStopKeepsTheFirstStatus) {
  const std::string bytes = PatternBytes(5000, 6);
  EXPECT_EXIT(StopWithPendingBeyondTheSizeLimit(dir / "f", bytes, 1000, 2),
              ::testing::ExitedWithCode(2), "");
  EXPECT_EQ(ReadBytes(dir / "f"), bytes.substr(0, 1000));
}

std::string Listing(const TempDir& dir) { return RunTool(dir.Path(), {"d", "lib", "0"}).Out; }

// A disk that fills while the file's bytes are still pending, or while they go out in
// the middle of the copy: 101 before the master index is rewritten, so the listing is
// as before, and the bytes that fitted are on disk.
TEST(BufferedTool, FullDiskWhileAddingRecordsNothing) {
  for (const std::size_t size : {3000u, 700000u}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string before = BuildLibrary({{"OLD.BIN", PatternBytes(900, 7)}});
    const std::string big = PatternBytes(size, 8);
    WriteBytes(dir / "lib", before);
    WriteBytes(dir / "BIG.BIN", big);
    const std::string listed = Listing(dir);
    const std::size_t room = size / 2;
    RunOptions limited;
    limited.FileSizeLimit = static_cast<long>(before.size() + room);
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "BIG.BIN"}, limited);
    EXPECT_TRUE(StoppedAfter(run, "adding BIG.BIN to lib", 101));
    EXPECT_EQ(Listing(dir), listed);
    EXPECT_EQ(ReadBytes(dir / "lib"), before + big.substr(0, room));
  }
}

TEST(BufferedTool, FullDiskWhileExtractingKeepsWhatFitted) {
  for (const std::size_t size : {3000u, 700000u}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string data = PatternBytes(size, 9);
    WriteBytes(dir / "lib", BuildLibrary({{"A.BIN", data}}));
    fs::create_directory(dir / "out");
    const std::size_t room = size / 3;
    RunOptions limited;
    limited.FileSizeLimit = static_cast<long>(room);
    const ToolRun run = RunTool(dir / "out", {"x", "../lib", "0", "A.BIN"}, limited);
    EXPECT_TRUE(StoppedAfter(
        run, "extracting A.BIN from ../lib...\r\nfound at #1: writing into file...\r\n", 101));
    EXPECT_EQ(ReadBytes(dir / "out" / "A.BIN"), data.substr(0, room));
  }
}

}  // namespace
