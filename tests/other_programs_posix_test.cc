// Other programs at work on the files a run uses, on Linux: a lease (what Samba's
// oplocks and the NFS server's delegations take), a FIFO's waiting peer, a lockf lock,
// and a flock on the directory. A run waits for a lease to be given back, never acts on
// a FIFO it refuses, goes on past lockf locks (they are not this tool's locks), and never
// keeps its directory's lock while it waits for a library's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/lock_holder_process.h"
#include "support/other_program.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int ACCESS_DENIED = 5;
const std::vector<std::string> LIST = {"d", "LIB", "0"};
const std::vector<std::string> EXTRACT = {"x", "LIB", "0", "OLD.TXT"};
const std::vector<std::string> ADD = {"a", "LIB", "0", "NEW.TXT"};

// A library, the output `x` cuts (there before), and a file to add.
void MakeFiles(const fs::path& dir) {
  WriteBytes(dir / "LIB", BuildLibrary({{"OLD.TXT", PatternBytes(3000, 1)}}));
  WriteBytes(dir / "OLD.TXT", "stale");
  WriteBytes(dir / "NEW.TXT", PatternBytes(1500, 2));
}

// The run did what the same command does where no other program holds anything: the
// same status 0, output and files.
void ExpectAsAlone(const fs::path& dir, const std::vector<std::string>& args, const ToolRun& run) {
  TempDir alone;
  MakeFiles(alone.Path());
  const ToolRun expected = RunTool(alone.Path(), args);
  ASSERT_EQ(expected.Status, 0) << expected.Out;
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(run.Out, expected.Out);
  for (const char* name : {"LIB", "OLD.TXT", "NEW.TXT"})
    EXPECT_TRUE(ReadBytes(dir / name) == ReadBytes(alone / name)) << name;
}

// ---- a lease ----------------------------------------------------------------------------

constexpr int NO_LEASES = 3;

// Holds a read lease on `file` until the kernel asks it back (SIGIO), then gives it up:
// 0 when it was asked.
int HoldLeaseUntilBroken(const fs::path& file, const OtherProgram::Side& side) {
  sigset_t breaking;
  sigemptyset(&breaking);
  sigaddset(&breaking, SIGIO);
  if (sigprocmask(SIG_BLOCK, &breaking, nullptr) != 0) return 2;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return NO_LEASES;
  side.Ready();
  const timespec limit = {30, 0};
  if (sigtimedwait(&breaking, nullptr, &limit) != SIGIO) return 4;
  return fcntl(fd, F_SETLEASE, F_UNLCK) == 0 ? 0 : 5;
}

// A file under a lease is opened once its holder gives the lease back, whichever file of
// the run it is: the run ends as it would without the lease.
TEST(Lease, IsAskedBackAndWaitedFor) {
  struct Case {
    std::string Title;
    std::vector<std::string> Args;
    std::string Leased;
  };
  for (const Case& c : std::vector<Case>{{"list", LIST, "LIB"},
                                         {"extract", EXTRACT, "LIB"},
                                         {"extract over a leased output", EXTRACT, "OLD.TXT"},
                                         {"add", ADD, "LIB"},
                                         {"add a leased file", ADD, "NEW.TXT"}}) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    MakeFiles(dir.Path());
    OtherProgram holder(
        [&](const OtherProgram::Side& side) { return HoldLeaseUntilBroken(dir / c.Leased, side); });
    if (!holder.Ready()) {
      ASSERT_EQ(holder.Wait(), NO_LEASES);
      GTEST_SKIP() << "this file system or kernel grants no leases";
    }
    const ToolRun run = RunTool(dir.Path(), c.Args);
    EXPECT_EQ(holder.Wait(), 0) << "the lease was not asked back";
    ExpectAsAlone(dir.Path(), c.Args, run);
  }
}

// Holds a read lease on `file` and keeps it, asked back or not, until released.
int HoldLeaseUntilReleased(const fs::path& file, const OtherProgram::Side& side) {
  signal(SIGIO, SIG_IGN);
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || fcntl(fd, F_SETLEASE, F_RDLCK) != 0) return NO_LEASES;
  side.Ready();
  side.WaitForRelease();
  return 0;
}

// Ctrl-C while a run waits for a lease ends it with 255 and nothing but what it had
// printed; the library is as it was.
TEST(Lease, CtrlCEndsTheWait) {
  TempDir dir;
  MakeFiles(dir.Path());
  const std::string library = ReadBytes(dir / "LIB");
  OtherProgram holder(
      [&](const OtherProgram::Side& side) { return HoldLeaseUntilReleased(dir / "LIB", side); });
  if (!holder.Ready()) {
    ASSERT_EQ(holder.Wait(), NO_LEASES);
    GTEST_SKIP() << "this file system or kernel grants no leases";
  }
  RunOptions options;
  options.InterruptWhen = [&] { return RunInDirectorySleepsIn(dir.Path(), SYS_ppoll); };
  const ToolRun run = RunTool(dir.Path(), ADD, options);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, "adding NEW.TXT to LIB");
  holder.Release();
  EXPECT_EQ(holder.Wait(), 0);
  EXPECT_TRUE(ReadBytes(dir / "LIB") == library);
}

// ---- a FIFO with a peer waiting at it ---------------------------------------------------

const std::string SENT = "a line another program sends\n";

// A producer waits in its open for a reader, then sends SENT (a closed FIFO kills it);
// a consumer waits in its open for a writer, then reads to the end: 0 when it got SENT.
int Produce(const fs::path& fifo) {
  signal(SIGPIPE, SIG_DFL);
  const int fd = open(fifo.c_str(), O_WRONLY);
  if (fd < 0) return 2;
  return write(fd, SENT.data(), SENT.size()) == static_cast<ssize_t>(SENT.size()) ? 0 : 3;
}

int Consume(const fs::path& fifo) {
  const int fd = open(fifo.c_str(), O_RDONLY);
  if (fd < 0) return 2;
  std::string got;
  char buffer[256];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, static_cast<size_t>(n));
  return got == SENT ? 0 : 1;
}

// The test's own end of the FIFO once the run is over: what the producer sends (empty
// when nothing comes within 10 s), or whether SENT reached a reader.
std::string ReadFromProducer(const fs::path& fifo) {
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  std::string got;
  char buffer[256];
  for (pollfd p = {fd, POLLIN, 0}; fd >= 0 && poll(&p, 1, 10000) == 1;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  return got;
}

bool SendToConsumer(const fs::path& fifo) {
  const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;  // no reader: the consumer is gone
  const bool sent = write(fd, SENT.data(), SENT.size()) == static_cast<ssize_t>(SENT.size());
  close(fd);
  return sent;
}

// A FIFO given as the library or as x's output is refused with 5 without being opened:
// a producer waiting at it still hands its line to a reader, and a waiting consumer
// still gets the line sent to it, not a false end of input.
TEST(FifoWithAPeer, IsRefusedWithoutTouchingThePeer) {
  enum class Peer { Producer, Consumer };
  struct Case {
    std::string Title;
    std::vector<std::string> Args;
    std::string Fifo;
    Peer Waiting;
    std::string Before;  // what the run prints before its failure line
  };
  const std::string extracting =
      "extracting SMALL.BIN from LIB...\r\nfound at #1: writing into file...\r\n";
  for (const Case& c : std::vector<Case>{
           {"list, a producer", {"d", "FIFO.LIB", "0"}, "FIFO.LIB", Peer::Producer, ""},
           {"list, a consumer", {"d", "FIFO.LIB", "0"}, "FIFO.LIB", Peer::Consumer, ""},
           {"add, a consumer",
            {"a", "FIFO.LIB", "0", "NEW.TXT"},
            "FIFO.LIB",
            Peer::Consumer,
            "adding NEW.TXT to FIFO.LIB [new file]"},
           {"extract, a producer",
            {"x", "LIB", "0", "small.bin"},
            "SMALL.BIN",
            Peer::Producer,
            extracting},
           {"extract, a consumer",
            {"x", "LIB", "0", "small.bin"},
            "SMALL.BIN",
            Peer::Consumer,
            extracting}}) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteBytes(dir / "LIB", BuildLibrary({{"SMALL.BIN", "twelve bytes"}}));
    WriteBytes(dir / "NEW.TXT", "new");
    const fs::path fifo = dir / c.Fifo;
    ASSERT_TRUE(MakeNamedPipe(fifo));
    OtherProgram peer([&](const OtherProgram::Side&) {
      return c.Waiting == Peer::Producer ? Produce(fifo) : Consume(fifo);
    });
    ASSERT_TRUE(peer.BlockedIn(SYS_openat)) << "the peer does not wait at the FIFO";
    const ToolRun run = RunTool(dir.Path(), c.Args);
    EXPECT_TRUE(StoppedAfter(run, c.Before, ACCESS_DENIED));
    if (c.Waiting == Peer::Producer)
      EXPECT_EQ(ReadFromProducer(fifo), SENT) << "the producer's line is lost";
    else
      EXPECT_TRUE(SendToConsumer(fifo)) << "the consumer read a false end of input";
    EXPECT_EQ(peer.Wait(), 0);
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

// ---- another program's lockf lock -------------------------------------------------------

// Holds a whole-file lock of the lockf kind (fcntl, owned by the process) until released.
int HoldLockfLock(const fs::path& file, short type, const OtherProgram::Side& side) {
  const int fd = open(file.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return 2;
  if (type == F_WRLCK) {
    if (lockf(fd, F_TLOCK, 0) != 0) return 3;
  } else {
    struct flock whole = {};
    whole.l_type = F_RDLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) != 0) return 3;
  }
  side.Ready();
  side.WaitForRelease();
  return 0;
}

// A lockf lock over the whole library, read or write, is another program's business:
// it covers the writer's turn too, yet listing, extracting and adding go on at once as
// they would without it.
TEST(LockfLock, HoldsNoRunUp) {
  for (const short type : {short{F_RDLCK}, short{F_WRLCK}}) {
    for (const std::vector<std::string>& args : {LIST, EXTRACT, ADD}) {
      SCOPED_TRACE((type == F_RDLCK ? "a read lock, " : "a write lock, ") + args[0]);
      TempDir dir;
      MakeFiles(dir.Path());
      OtherProgram holder(
          [&](const OtherProgram::Side& side) { return HoldLockfLock(dir / "LIB", type, side); });
      ASSERT_TRUE(holder.Ready());
      const ToolRun run = RunTool(dir.Path(), args);
      ExpectAsAlone(dir.Path(), args, run);
      holder.Release();
      EXPECT_EQ(holder.Wait(), 0);
    }
  }
}

// ---- the directory's lock ---------------------------------------------------------------

bool WaitFor(const std::atomic<bool>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!done)
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    else
      std::this_thread::sleep_for(1ms);
  return true;
}

// The number of the first open in the operation log of a counting run of the faulty tool.
long FirstOpen(const fs::path& logFile) {
  std::istringstream lines(ReadBytes(logFile));
  std::string kind, op;
  long number = 0;
  while (lines >> kind >> number >> op)
    if (kind == "file" && op == "open") return number;
  return -1;
}

// A run that found its library missing and then found it made (by another run, just
// after its first look) waits for that library's lock without keeping its directory's:
// a new library made in the directory meanwhile is made at once. The faulty tool's
// first open failing with 2 stands for the other run's timing.
TEST(DirectoryLock, IsNotKeptWhileWaitingForALibrary) {
  const std::vector<std::string> waitingArgs = {"a", "sub/LIB", "0", "A.TXT"};
  auto makeFiles = [](const fs::path& dir) {
    fs::create_directory(dir / "sub");
    WriteBytes(dir / "sub" / "LIB", BuildLibrary({{"OLD.TXT", "old"}}));
    WriteBytes(dir / "A.TXT", "aaa");
    WriteBytes(dir / "B.TXT", "bbb");
  };
  TempDir counted, dir, logs;
  makeFiles(counted.Path());
  makeFiles(dir.Path());
  RunOptions counting;
  counting.Program = ZDRTOOL_FAULTY_PATH;
  counting.Environment = {"ZDR_FAULT=count", "ZDR_FAULT_LOG=" + (logs / "log").string()};
  ASSERT_EQ(RunTool(counted.Path(), waitingArgs, counting).Status, 0);
  const long firstOpen = FirstOpen(logs / "log");
  ASSERT_GT(firstOpen, 0);

  auto holder = std::make_unique<LockHolder>(dir / "sub" / "LIB", false);
  RunOptions faulty;
  faulty.Program = ZDRTOOL_FAULTY_PATH;
  faulty.Environment = {"ZDR_FAULT=fail:" + std::to_string(firstOpen) + ":2"};
  ToolRun waiting;
  std::thread first([&] { waiting = RunTool(dir.Path(), waitingArgs, faulty); });
  ASSERT_TRUE(RunInDirectorySleepsIn(dir.Path(), SYS_ppoll)) << "the run does not wait";

  ToolRun making;
  std::atomic<bool> made = false;
  std::thread second([&] {
    making = RunTool(dir.Path(), {"a", "sub/NEW.LIB", "0", "B.TXT"});
    made = true;
  });
  const bool madeMeanwhile = WaitFor(made);
  holder.reset();
  second.join();
  first.join();
  EXPECT_TRUE(madeMeanwhile) << "the new library waited for another library's lock";
  EXPECT_EQ(making.Status, 0);
  EXPECT_EQ(making.Out, "adding B.TXT to sub/NEW.LIB [new file] -OK\r\n\r\n1 file(s) added.\r\n");
  EXPECT_EQ(waiting.Status, 0);
  EXPECT_EQ(waiting.Out, "adding A.TXT to sub/LIB -OK\r\n\r\n1 file(s) added.\r\n");
}

// Another program's flock on the directory (`flock DIR command`) holds up a run that
// makes a new library there until it lets go; through a file the run prints nothing
// about the wait (at a terminal it does: terminal_test.cc).
TEST(DirectoryLock, HeldByAnotherProgramIsWaitedForSilently) {
  TempDir dir;
  WriteBytes(dir / "A.TXT", "aaa");
  const int held = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ToolRun run;
  std::thread making([&] { run = RunTool(dir.Path(), {"a", "NEW.LIB", "0", "A.TXT"}); });
  const bool waited = RunInDirectorySleepsIn(dir.Path(), SYS_ppoll);
  close(held);
  making.join();
  EXPECT_TRUE(waited);
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "adding A.TXT to NEW.LIB [new file] -OK\r\n\r\n1 file(s) added.\r\n");
  EXPECT_EQ(RowsAt(ReadBytes(dir / "NEW.LIB"), 0).size(), 1u);
}
}  // namespace
