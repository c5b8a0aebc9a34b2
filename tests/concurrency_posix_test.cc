// Ctrl-C while a run waits for the library lock, on Linux: the test sees the run open the
// library through inotify and sends Ctrl-C as the signal SIGINT.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "support/library_file.h"
#include "support/lock_holder_process.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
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
  const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(opens, 0);
  ASSERT_GE(inotify_add_watch(opens, (dir / "lib").c_str(), IN_OPEN), 0);
  bool opened = false;
  RunOptions options;
  options.InterruptWhen = [&] {
    char events[4096];
    if (!opened && read(opens, events, sizeof events) > 0) opened = true;
    return opened;
  };
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "NEW.TXT"}, options);
  close(opens);
  EXPECT_EQ(run.Status, 255);
  EXPECT_EQ(run.Out, "adding NEW.TXT to lib");
  EXPECT_TRUE(ReadBytes(dir / "lib") == library);
}
}  // namespace
