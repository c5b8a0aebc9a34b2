// The core as a library calls it (library/shared_library.h): failures come back with
// every file closed and every lock let go, reads by position from several threads give
// exact bytes, lock waits end at the caller's limit or flag, and what an edit commits is
// what zdrtool itself lists and extracts.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "library/shared_library.h"
#include "platform/caller_context.h"
#include "platform/dos_error.h"
#include "platform/host.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> FILES = {
    {"ONE.TXT", PatternBytes(3000, 1)},
    {"TWO.BIN", PatternBytes(70000, 2)},
    {"THREE", PatternBytes(1, 3)},
    {"FOUR.DAT", PatternBytes(4096, 4)}};
constexpr std::int32_t INDEX_POS = 5000;

// Another holder of the library's lock: a handle of its own, as another program has.
class OtherHandle {
 public:
  explicit OtherHandle(const fs::path& file) {
    EXPECT_EQ(Host.Open(file.string().c_str(), OpenMode::Existing, &handle_), 0);
  }
  ~OtherHandle() { (void)Host.Close(handle_); }
  OtherHandle(const OtherHandle&) = delete;
  OtherHandle& operator=(const OtherHandle&) = delete;
  int TryLock(LockKind kind) { return Host.Lock(handle_, kind); }
  void Unlock() { EXPECT_EQ(Host.Unlock(handle_), 0); }

 private:
  HostHandle handle_ = NO_HOST_HANDLE;
};

// The exclusive lock is free: another handle gets it at the first try.
::testing::AssertionResult LockIsFree(const fs::path& file) {
  OtherHandle other(file);
  const int result = other.TryLock(LockKind::Exclusive);
  if (result != 0) return ::testing::AssertionFailure() << "the lock answered " << result;
  other.Unlock();
  return ::testing::AssertionSuccess();
}

class CoreLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = dir_.Path() / "LIB.ZDR";
    WriteBytes(library_, BuildLibrary(FILES, INDEX_POS));
  }
  void TearDown() override { RestoreHostDefaults(); }

  std::unique_ptr<SharedLibrary> OpenForEdit(CallerContext& context) {
    return SharedLibrary::Open(context, library_.string(), INDEX_POS, LibraryIntent::Edit);
  }

  TempDir dir_;
  fs::path library_;
};

TEST_F(CoreLibrary, ThreadsReadingByPositionGetExactBytes) {
  CallerContext context;
  const auto library =
      SharedLibrary::Open(context, library_.string(), INDEX_POS, LibraryIntent::Read);
  ASSERT_NE(library, nullptr);
  const MasterIndex index = library->Snapshot();
  ASSERT_EQ(index.FileCount.Get(), FILES.size());
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t) {
    readers.emplace_back([&, t] {
      CallerContext mine;
      for (int round = 0; round < 40; ++round) {
        const std::uint16_t n = static_cast<std::uint16_t>((round + t) % FILES.size() + 1);
        const IndexEntry& row = index.Entry(n);
        std::string bytes(static_cast<std::size_t>(row.Size.Get()), '\0');
        std::size_t got = 0;
        const bool read =
            library->ReadAt(mine, INDEX_POS + row.Offset.Get(), bytes.data(), bytes.size(), got);
        if (!read || got != bytes.size() || bytes != FILES[n - 1].second) ++wrong;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_FALSE(context.First());
  EXPECT_TRUE(LockIsFree(library_));
  EXPECT_TRUE(library->Close(context));
}

// One host call of an append broken: the failure comes back with its DOS error, the
// library keeps only its own handle, the lock is free, and the file is as it was.
struct BrokenCall {
  const char* Title;
  void (*Break)();
  int Code;
};

bool IsConsole(HostHandle h) {
  return h == Host.Standard(StandardStream::Output) || h == Host.Standard(StandardStream::Input);
}

const BrokenCall BROKEN_CALLS[] = {
    {"write",
     [] {
       Host.Write = [](HostHandle, const void*, std::size_t) -> HostIo { return {0, WRITE_FAULT}; };
     },
     WRITE_FAULT},
    {"full disk",
     [] {
       Host.Write = [](HostHandle, const void*, std::size_t) -> HostIo {
         return {0, HOST_DISK_FULL};
       };
     },
     SHORT_WRITE_ERROR},
    {"flush", [] { Host.Sync = [](HostHandle h) { return IsConsole(h) ? 0 : WRITE_FAULT; }; },
     WRITE_FAULT},
    {"seek",
     [] {
       Host.Seek = [](HostHandle, std::int64_t, SeekFrom, std::int64_t*) {
         return GENERAL_FAILURE;
       };
     },
     GENERAL_FAILURE},
};

TEST_F(CoreLibrary, AFailedAppendClosesItsFilesAndLetsTheLockGo) {
  const std::string before = ReadBytes(library_);
  for (const BrokenCall& broken : BROKEN_CALLS) {
    SCOPED_TRACE(broken.Title);
    CallerContext context;
    const auto library = OpenForEdit(context);
    ASSERT_NE(library, nullptr);
    LibraryEdit edit;
    ASSERT_TRUE(library->Edit(context, edit));
    broken.Break();
    const std::string data = PatternBytes(300000, 9);  // more than a buffer holds
    StoredData stored;
    const bool appended = edit.AppendBytes(context, data.data(), data.size(), stored);
    RestoreHostDefaults();
    EXPECT_FALSE(appended);
    EXPECT_EQ(context.First().Code, broken.Code);
    EXPECT_FALSE(edit.Active());
    EXPECT_EQ(library->OpenFiles(), 1);
    EXPECT_TRUE(LockIsFree(library_));
    EXPECT_EQ(ReadBytes(library_).substr(INDEX_POS, layout::INDEX_SIZE),
              before.substr(INDEX_POS, layout::INDEX_SIZE));
    EXPECT_TRUE(library->Close(context));
    EXPECT_EQ(library->OpenFiles(), 0);
  }
}

TEST_F(CoreLibrary, ASourceThatCannotBeOpenedLeavesNothingOpen) {
  CallerContext context;
  const auto library = OpenForEdit(context);
  ASSERT_NE(library, nullptr);
  LibraryEdit edit;
  ASSERT_TRUE(library->Edit(context, edit));
  StoredData stored;
  EXPECT_FALSE(edit.AppendFile(context, (dir_.Path() / "MISSING").string(), stored));
  EXPECT_EQ(context.First().Code, FILE_NOT_FOUND);
  EXPECT_EQ(library->OpenFiles(), 1);
  EXPECT_TRUE(LockIsFree(library_));
  CallerContext ended;
  EXPECT_FALSE(edit.AppendFile(ended, library_.string(), stored)) << "no edit is in progress";
  CallerContext again;
  ASSERT_TRUE(library->Edit(again, edit));
  EXPECT_FALSE(edit.AppendFile(again, library_.string(), stored));
  EXPECT_EQ(again.First().Code, ACCESS_DENIED) << "the library is never stored in itself";
  EXPECT_EQ(again.First().Kind, FailureKind::Refused);
  EXPECT_EQ(library->OpenFiles(), 1);
}

// Another program holds the lock all along: the wait ends at the limit, or at the flag.
TEST_F(CoreLibrary, ALockWaitEndsAtTheLimitOrTheCallersFlag) {
  OtherHandle other(library_);
  ASSERT_EQ(other.TryLock(LockKind::Exclusive), 0);
  std::atomic<bool> cancel{true};
  struct Case {
    CallerContext Context;
    FailureKind Kind;
  } cases[] = {{CallerContext(WaitLimit::Within(30)), FailureKind::TimedOut},
               {CallerContext(WaitLimit::Never(), &cancel), FailureKind::Cancelled}};
  for (Case& c : cases) {
    const auto library =
        SharedLibrary::Open(c.Context, library_.string(), INDEX_POS, LibraryIntent::Read);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(c.Context.First().Kind, c.Kind);
  }
  other.Unlock();
  CallerContext opening;
  const auto library = OpenForEdit(opening);
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(other.TryLock(LockKind::Shared), 0);
  CallerContext editing(WaitLimit::Within(30));
  LibraryEdit edit;
  EXPECT_FALSE(library->Edit(editing, edit));
  EXPECT_EQ(editing.First().Kind, FailureKind::TimedOut);
  EXPECT_EQ(editing.First().Code, 33);
  EXPECT_EQ(library->OpenFiles(), 1);
}

// What a committed edit records, zdrtool lists and extracts byte for byte.
TEST_F(CoreLibrary, ACommittedAppendIsWhatZdrtoolReadsBack) {
  CallerContext context;
  const auto library = OpenForEdit(context);
  ASSERT_NE(library, nullptr);
  const std::string data = PatternBytes(12345, 7);
  LibraryEdit edit;
  ASSERT_TRUE(library->Edit(context, edit));
  StoredData stored;
  ASSERT_TRUE(edit.AppendBytes(context, data.data(), data.size(), stored));
  ASSERT_EQ(stored.Room, DataRoom::Free);
  IndexEntry& row = edit.Index().Entry(static_cast<std::uint16_t>(FILES.size() + 1));
  row.Name.Assign("NEW");
  row.Ext.Assign("BIN");
  row.Offset.Set(stored.Offset);
  row.Size.Set(stored.Size);
  edit.Index().FileCount.Set(static_cast<std::uint16_t>(FILES.size() + 1));
  ASSERT_TRUE(edit.Commit(context));
  EXPECT_TRUE(LockIsFree(library_));
  EXPECT_EQ(library->Snapshot().FileCount.Get(), FILES.size() + 1);
  ASSERT_TRUE(library->Close(context));

  const ToolRun extracted =
      RunTool(dir_.Path(), {"x", "lib.zdr", std::to_string(INDEX_POS), "new.bin"});
  EXPECT_EQ(extracted.Status, 0);
  EXPECT_EQ(ReadBytes(dir_.Path() / "NEW.BIN"), data);
  const ToolRun added =
      RunTool(dir_.Path(), {"a", "lib.zdr", std::to_string(INDEX_POS), "NEW.BIN"});
  EXPECT_EQ(added.Status, 0);
  EXPECT_EQ(RowsAt(ReadBytes(library_), INDEX_POS).size(), FILES.size() + 2);
}

// A library made by an edit with the old behaviours off holds one index, at IndexPos,
// with its data right behind it.
TEST_F(CoreLibrary, ANewLibraryHasOneIndexWithDataRightBehindIt) {
  const fs::path made = dir_.Path() / "NEW.ZDR";
  CallerContext context;
  const auto library = SharedLibrary::Open(context, made.string(), INDEX_POS, LibraryIntent::Edit);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->Snapshot().NextFree.Get(), static_cast<std::int32_t>(layout::INDEX_SIZE));
  ASSERT_TRUE(library->Close(context));
  const std::string bytes = ReadBytes(made);
  EXPECT_EQ(bytes.size(), INDEX_POS + layout::INDEX_SIZE);
  EXPECT_EQ(bytes.substr(0, INDEX_POS), std::string(INDEX_POS, '\0'));
  EXPECT_EQ(bytes.substr(INDEX_POS), DefaultIndexBytes());
  CallerContext reading;
  EXPECT_EQ(SharedLibrary::Open(reading, (dir_.Path() / "NONE").string(), 0, LibraryIntent::Read),
            nullptr);
  EXPECT_EQ(reading.First().Code, FILE_NOT_FOUND);
}
// The host's unlock of the library's handle fails once, at the end of a read by
// position, of the open's index read, or of an edit: the call reports it, and closing
// the handle lets the lock go, so a zdrtool run adds at once (with the lock held it would
// wait for it). The library's next call opens its file again by its name.
int (*realUnlock)(HostHandle) = nullptr;
bool unlockFailsNext = false;

void FailNextUnlock() {
  realUnlock = Host.Unlock;
  unlockFailsNext = true;
  Host.Unlock = [](HostHandle file) {
    if (!unlockFailsNext) return realUnlock(file);
    unlockFailsNext = false;
    return GENERAL_FAILURE;
  };
}

class CoreLibraryUnlock : public CoreLibrary {
 public:
  using CoreLibrary::OpenForEdit;
};

struct FailedUnlock {
  const char* Title;
  bool (*Call)(CoreLibraryUnlock& test, std::unique_ptr<SharedLibrary>& library,
               CallerContext& context);
};

const FailedUnlock FAILED_UNLOCKS[] = {
    {"a read by position",
     [](CoreLibraryUnlock&, std::unique_ptr<SharedLibrary>& library, CallerContext& context) {
       char bytes[16];
       std::size_t got = 0;
       FailNextUnlock();
       return library->ReadAt(context, INDEX_POS, bytes, sizeof bytes, got);
     }},
    {"the open's index read",
     [](CoreLibraryUnlock& test, std::unique_ptr<SharedLibrary>& library, CallerContext& context) {
       library.reset();
       FailNextUnlock();
       library = test.OpenForEdit(context);
       return library != nullptr;
     }},
    {"an edit's commit",
     [](CoreLibraryUnlock&, std::unique_ptr<SharedLibrary>& library, CallerContext& context) {
       LibraryEdit edit;
       EXPECT_TRUE(library->Edit(context, edit));
       edit.Index().Entry(1).Name.Assign("FIRST");
       FailNextUnlock();
       return edit.Commit(context);
     }},
};

TEST_F(CoreLibraryUnlock, AFailedUnlockIsReportedAndLeavesNoLock) {
  const std::string added = "adding NEW.TXT to LIB.ZDR -OK\r\n\r\n1 file(s) added.\r\n";
  for (const FailedUnlock& failed : FAILED_UNLOCKS) {
    SCOPED_TRACE(failed.Title);
    WriteBytes(library_, BuildLibrary(FILES, INDEX_POS));
    WriteBytes(dir_.Path() / "NEW.TXT", PatternBytes(900, 5));
    CallerContext opening;
    std::unique_ptr<SharedLibrary> library = OpenForEdit(opening);
    ASSERT_NE(library, nullptr);
    CallerContext context;
    EXPECT_FALSE(failed.Call(*this, library, context));
    RestoreHostDefaults();
    EXPECT_EQ(context.First().Code, GENERAL_FAILURE);
    if (library) {
      EXPECT_EQ(library->OpenFiles(), 0) << "the handle that held the lock";
    }
    // Checked first: with the lock held, the zdrtool run below would wait for it.
    ASSERT_TRUE(LockIsFree(library_));
    const ToolRun run =
        RunTool(dir_.Path(), {"a", "LIB.ZDR", std::to_string(INDEX_POS), "NEW.TXT"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, added);
    if (!library) continue;
    CallerContext again;
    ASSERT_TRUE(library->Reread(again));
    EXPECT_EQ(library->Snapshot().FileCount.Get(), FILES.size() + 1) << "zdrtool's add";
    EXPECT_EQ(library->OpenFiles(), 1);
    EXPECT_TRUE(LockIsFree(library_));
  }
}

// Once its handle was closed for a lock it could not let go, the library opens its file
// again by its name; a name that now leads to another file is refused for reading (the
// snapshot is the old file's), while an edit follows the name as after a compaction.
TEST_F(CoreLibraryUnlock, AReopenedNameThatLeadsElsewhereIsRefusedForReading) {
  CallerContext opening;
  const auto library = OpenForEdit(opening);
  ASSERT_NE(library, nullptr);
  char bytes[16];
  std::size_t got = 0;
  CallerContext reading;
  FailNextUnlock();
  EXPECT_FALSE(library->ReadAt(reading, 0, bytes, sizeof bytes, got));
  RestoreHostDefaults();
  WriteBytes(dir_.Path() / "OTHER.ZDR",
             BuildLibrary({{"OTHER.TXT", PatternBytes(10, 8)}}, INDEX_POS));
  fs::rename(dir_.Path() / "OTHER.ZDR", library_);
  CallerContext refused;
  EXPECT_FALSE(library->ReadAt(refused, 0, bytes, sizeof bytes, got));
  EXPECT_EQ(refused.First().Code, FILE_NOT_FOUND);
  EXPECT_EQ(refused.First().Kind, FailureKind::Refused);
  EXPECT_EQ(library->OpenFiles(), 0);
  EXPECT_TRUE(LockIsFree(library_));
  CallerContext editing;
  LibraryEdit edit;
  ASSERT_TRUE(library->Edit(editing, edit));
  EXPECT_EQ(edit.Index().FileCount.Get(), 1u) << "the file the name leads to";
  ASSERT_TRUE(edit.Commit(editing));
  CallerContext after;
  EXPECT_TRUE(library->ReadAt(after, 0, bytes, sizeof bytes, got));
  EXPECT_EQ(library->OpenFiles(), 1);
  EXPECT_TRUE(LockIsFree(library_));
}
}  // namespace
