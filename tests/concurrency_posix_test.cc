// While a run waits for the library lock, on Linux: the test sees the run open the
// library through inotify, then sends Ctrl-C as the signal SIGINT or changes the file the
// run's search found.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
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
}  // namespace
