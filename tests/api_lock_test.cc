// The public API's edits and reads take the same library locks as zdrtool: they wait
// for a holder, give up at the caller's timeout with timed_out, end at the caller's
// cancellation with cancelled, and change nothing when they give up (Linux: the wait is
// seen as the writer's turn that a waiting writer takes).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/api_library.h"
#include "support/host_kind.h"
#include "support/library_file.h"
#include "support/lock_holder_process.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "support/writer_turn.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct LockedLibrary {
  TempDir dir;
  fs::path path = dir / "LIB.DAT";
  std::string bytes = BuildLibrary({{"A.TXT", "aaaa"}});
  LockedLibrary() { WriteBytes(path, bytes); }
};

TEST(ApiLocks, AnEditGivesUpAtItsTimeoutWhileZdrtoolsLockIsHeld) {
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "a reader holds it" : "a writer holds it");
    LockedLibrary lib;
    zdr::OpenOptions options = EditOptions();
    options.lock_timeout = 50ms;
    auto library = OpenLibrary(lib.path, options);
    ASSERT_TRUE(library.ok());
    const zdr::Entry a = library->entries().at(0);
    LockHolder holder(lib.path, shared);
    auto added = library->add_bytes("B.TXT", AsBytes("b"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().kind, zdr::ErrorKind::timed_out);
    EXPECT_EQ(added.error().path, lib.path);
    EXPECT_EQ(library->remove(a).error().kind, zdr::ErrorKind::timed_out);
    EXPECT_EQ(ReadBytes(lib.path), lib.bytes);
    // A reader of the API shares the lock with a reader, and waits for a writer.
    auto read = library->read(a);
    if (shared) {
      ASSERT_TRUE(read.ok()) << read.error().message();
      EXPECT_EQ(AsText(*read), "aaaa");
    } else {
      ASSERT_FALSE(read.ok());
      EXPECT_EQ(read.error().kind, zdr::ErrorKind::timed_out);
    }
    holder.Release();
    auto later = library->add_bytes("B.TXT", AsBytes("b"));
    ASSERT_TRUE(later.ok()) << later.error().message();
    const ToolRun run = RunTool(lib.dir.Path(), {"x", "LIB.DAT", "0", "B.TXT"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(ReadBytes(lib.dir / "B.TXT"), "b");
  }
}

TEST(ApiLocks, OpenGivesUpAtItsTimeoutWhileAWriterHoldsTheLock) {
  LockedLibrary lib;
  LockHolder holder(lib.path, false);
  zdr::OpenOptions options;
  options.lock_timeout = 20ms;
  auto library = zdr::Library::open(lib.path, options);
  ASSERT_FALSE(library.ok());
  EXPECT_EQ(library.error().kind, zdr::ErrorKind::timed_out);
}

// Without a timeout the edit waits as long as the holder holds, then goes on.
TEST(ApiLocks, AnEditWithoutTimeoutWaitsForTheHolder) {
  SKIP_ON_WINDOWS("a waiting writer shows from outside only as the POSIX host's writer's turn");
  LockedLibrary lib;
  auto library = OpenLibrary(lib.path, EditOptions());
  ASSERT_TRUE(library.ok());
  LockHolder holder(lib.path, false);
  std::optional<zdr::Result<zdr::Entry>> added;
  std::thread adder([&] { added.emplace(library->add_bytes("B.TXT", AsBytes("b"))); });
  AwaitWriter(lib.path);
  EXPECT_EQ(ReadBytes(lib.path), lib.bytes);
  holder.Release();
  adder.join();
  ASSERT_TRUE(added && added->ok()) << (added ? added->error().message() : "");
  EXPECT_EQ((*added)->slot, 2);
}

// The caller's flag ends a wait under way, from another thread.
TEST(ApiLocks, CancellingEndsTheWait) {
  SKIP_ON_WINDOWS("a waiting writer shows from outside only as the POSIX host's writer's turn");
  LockedLibrary lib;
  std::atomic<bool> cancel{false};
  zdr::OpenOptions options = EditOptions();
  options.cancel = &cancel;
  auto library = OpenLibrary(lib.path, options);
  ASSERT_TRUE(library.ok());
  LockHolder holder(lib.path, false);
  std::optional<zdr::Result<zdr::Entry>> added;
  std::thread adder([&] { added.emplace(library->add_bytes("B.TXT", AsBytes("b"))); });
  AwaitWriter(lib.path);
  cancel = true;
  adder.join();
  ASSERT_TRUE(added && !added->ok());
  EXPECT_EQ(added->error().kind, zdr::ErrorKind::cancelled);
  holder.Release();
  EXPECT_EQ(ReadBytes(lib.path), lib.bytes);
  EXPECT_FALSE(WriterWaits(lib.path)) << "the writer's turn was kept";
}

// zdrtool waits for an API writer in turn: a `zdrtool a` started while the API waits for
// the holder adds its file after the API's, and both are kept.
TEST(ApiLocks, ZdrtoolAndTheApiTakeTurns) {
  SKIP_ON_WINDOWS("a waiting writer shows from outside only as the POSIX host's writer's turn");
  LockedLibrary lib;
  WriteBytes(lib.dir / "C.TXT", "cc");
  auto library = OpenLibrary(lib.path, EditOptions());
  ASSERT_TRUE(library.ok());
  std::optional<LockHolder> holder;
  holder.emplace(lib.path, false);
  std::optional<zdr::Result<zdr::Entry>> added;
  std::thread adder([&] { added.emplace(library->add_bytes("B.TXT", AsBytes("b"))); });
  AwaitWriter(lib.path);
  ToolRun run;
  std::thread tool([&] { run = RunTool(lib.dir.Path(), {"a", "LIB.DAT", "0", "C.TXT"}); });
  holder.reset();
  adder.join();
  tool.join();
  ASSERT_TRUE(added && added->ok());
  EXPECT_EQ(run.Status, 0) << run.Out;
  ASSERT_TRUE(library->refresh().ok());
  std::vector<std::string> names;
  for (const zdr::Entry& e : library->entries()) names.push_back(e.filename);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "A.TXT");
  for (const char* name : {"B.TXT", "C.TXT"}) {
    auto entry = library->find(name);
    ASSERT_TRUE(entry.ok()) << name;
    auto bytes = library->read(*entry);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(AsText(*bytes), std::string(name) == "B.TXT" ? "b" : "cc");
  }
}

}  // namespace
