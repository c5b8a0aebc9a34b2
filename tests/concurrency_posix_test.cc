// While a run waits for the library lock, on Linux: the test sees the run open the
// library through inotify, then sends Ctrl-C as the signal SIGINT or changes the file the
// run's search found; and readers that stay in the lock (their output a pipe the test
// reads when it wants) show that a waiting writer goes before readers that come after it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/lock_holder_process.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

// Watches a file for its first open by another process.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path& file) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0 && inotify_add_watch(fd_, file.c_str(), IN_OPEN) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool Ready() const { return fd_ >= 0; }
  bool Opened() {
    char events[4096];
    if (!opened_ && read(fd_, events, sizeof events) > 0) opened_ = true;
    return opened_;
  }

 private:
  int fd_;
  bool opened_ = false;
};

// Ctrl-C while waiting ends the run with 255 and nothing but what it had printed; the
// library is as it was.
TEST(LockWait, CtrlCWhileWaitingEndsTheRun) {
  TempDir dir;
  const std::string library = BuildLibrary({{"OLD.TXT", "old"}});
  WriteBytes(dir / "lib", library);
  WriteBytes(dir / "NEW.TXT", "new bytes");
  LockHolder holder(dir / "lib", false);
  // Ctrl-C once the run has opened the library: it has then set up its Ctrl-C handling
  // and goes on to wait for the lock, however slowly the machine starts it.
  OpenWatch watch(dir / "lib");
  ASSERT_TRUE(watch.Ready());
  RunOptions options;
  options.InterruptWhen = [&] { return watch.Opened(); };
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "NEW.TXT"}, options);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, "adding NEW.TXT to lib");
  EXPECT_TRUE(ReadBytes(dir / "lib") == library);
}

// The file a search found is gone, or is no file any more, by the time the run opens it
// (another process changed it while the run waited for the lock): the run ends by the
// failure stop for what it met, at once rather than waiting on a FIFO, and the library
// is as it was.
TEST(LockWait, FoundFileChangedMeanwhileStopsTheRun) {
  struct Change {
    std::string Title;
    std::function<bool(const fs::path& file)> Make;  // the file is removed first
    int Status;
  };
  for (const Change& c : std::vector<Change>{
           {"removed", [](const fs::path&) { return true; }, 2},
           {"a FIFO now", [](const fs::path& f) { return MakeNamedPipe(f); }, 5},
           {"a socket now", [](const fs::path& f) { return MakeSocketFile(f); }, 5},
           {"a directory now", [](const fs::path& f) { return fs::create_directory(f); }, 5},
       }) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    const std::string library = BuildLibrary({{"OLD.TXT", "old"}});
    WriteBytes(dir / "lib", library);
    WriteBytes(dir / "new.txt", "new bytes");
    auto holder = std::make_unique<LockHolder>(dir / "lib", false);
    OpenWatch watch(dir / "lib");
    ASSERT_TRUE(watch.Ready());
    ToolRun run;
    std::atomic<bool> done = false;
    std::thread waiting([&] {
      run = RunTool(dir.Path(), {"a", "lib", "0", "*.TXT"});
      done = true;
    });
    while (!watch.Opened() && !done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    fs::remove(dir / "new.txt");
    const bool made = c.Make(dir / "new.txt");
    holder.reset();
    waiting.join();
    ASSERT_TRUE(made);
    EXPECT_TRUE(StoppedAfter(run, "adding NEW.TXT to lib", c.Status));
    EXPECT_TRUE(ReadBytes(dir / "lib") == library);
  }
}
// An extraction to standard output (an empty request) whose output is a pipe the test
// reads only when it wants: the run holds the shared lock while the pipe is full.
class StalledReader {
 public:
  StalledReader(const fs::path& dir, const std::string& name) : pipe_(dir / name) {
    if (mkfifo(pipe_.c_str(), 0666) != 0) return;
    fd_ = open(pipe_.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd_ < 0) return;
    RunOptions options;
    options.StdoutPath = pipe_;
    run_ = std::thread([this, dir, options] {
      status_ = RunTool(dir, {"x", "LIB", "0"}, options).Status;
    });
  }
  ~StalledReader() {
    Drain();
    if (fd_ >= 0) close(fd_);
  }
  // True once the run has written entry data: it holds the lock.
  bool HoldsTheLock() const {
    int held = 0;
    return ioctl(fd_, FIONREAD, &held) == 0 && held > 200;  // more than its console lines
  }
  // Reads the pipe to its end, so the run finishes; its exit status.
  int Drain() {
    if (!run_.joinable()) return status_;
    char buffer[65536];
    for (;;) {
      pollfd p = {fd_, POLLIN, 0};
      poll(&p, 1, 100);
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n == 0) break;
    }
    run_.join();
    return status_;
  }
  bool Started() const { return fd_ >= 0; }

 private:
  fs::path pipe_;
  int fd_ = -1;
  std::thread run_;
  int status_ = -1;
};

// True when some run holds the writer's turn on the library: an add waits there.
bool WriterWaits(const fs::path& library) {
  const int fd = open(library.c_str(), O_RDONLY | O_CLOEXEC);
  struct flock turn = {};
  turn.l_type = F_RDLCK;
  turn.l_whence = SEEK_SET;
  turn.l_start = off_t{1} << 62;
  turn.l_len = 1;
  const bool waits = fd >= 0 && fcntl(fd, F_OFD_GETLK, &turn) == 0 && turn.l_type != F_UNLCK;
  if (fd >= 0) close(fd);
  return waits;
}

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition())
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// A reader holds the shared lock; an add arrives and waits; a second reader comes after
// it. Once the first reader is done the add gets the lock and ends, while the second
// reader still waits behind it, its pipe unread: new readers queue behind a waiting
// writer instead of starving it.
TEST(LockWait, NewReadersQueueBehindAWaitingWriter) {
  TempDir dir;
  WriteBytes(dir / "LIB", BuildLibrary({{"", PatternBytes(1u << 20, 5)}}));
  WriteBytes(dir / "NEW.TXT", "new bytes");
  StalledReader first(dir.Path(), "PIPE1");
  ASSERT_TRUE(first.Started());
  ASSERT_TRUE(WaitFor([&] { return first.HoldsTheLock(); }));

  ToolRun add;
  std::atomic<bool> added = false;
  std::thread adding([&] {
    add = RunTool(dir.Path(), {"a", "LIB", "0", "NEW.TXT"});
    added = true;
  });
  ASSERT_TRUE(WaitFor([&] { return WriterWaits(dir / "LIB"); })) << "the add holds no turn";
  OpenWatch secondOpens(dir / "LIB");  // the next open of the library is the second reader's
  ASSERT_TRUE(secondOpens.Ready());
  StalledReader second(dir.Path(), "PIPE2");
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(WaitFor([&] { return secondOpens.Opened(); }));

  EXPECT_EQ(first.Drain(), 0);
  adding.join();  // a starved add would wait here for the second reader, whose pipe is full
  EXPECT_EQ(add.Status, 0) << add.Out;
  EXPECT_EQ(add.Out, "adding NEW.TXT to LIB -OK\r\n\r\n1 file(s) added.\r\n");
  EXPECT_EQ(second.Drain(), 0);
}
}  // namespace
