// The library lock on Windows between two processes: a second process's lock waits while
// the first holds a lock that excludes it, and is granted once that lock is let go.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/file_lock.h"
#include "platform/host.h"
#include "probe_process.h"
#include "windows_scratch.h"

namespace {
constexpr DWORD SETTLE_MS = 300;         // long enough for a wrongly granted lock to show
constexpr DWORD EVENTUALLY_MS = 10'000;  // far beyond any honest wait

// A lock taken on a thread of its own, so that the test can see it wait.
class LockAttempt {
 public:
  LockAttempt(HostHandle file, LockKind kind)
      : thread_([this, file, kind] {
          result_ = WaitForLock(file, kind);
          done_ = true;
        }) {}
  ~LockAttempt() { thread_.join(); }
  bool DoneWithin(DWORD ms) {
    const ULONGLONG until = GetTickCount64() + ms;
    while (!done_ && GetTickCount64() < until) Sleep(5);
    return done_;
  }
  int Result() const { return result_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<int> result_{-100};
  std::thread thread_;
};

class WindowsLock : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreHostDefaults();
    WriteWholeFile(path_, "library bytes");
    ASSERT_EQ(Host.Open(path_.c_str(), OpenMode::Existing, &file_), 0);
  }
  void TearDown() override { Host.Close(file_); }

  ScratchDirectory dir_;
  std::string path_ = dir_ / "LIB.DAT";
  HostHandle file_ = NO_HOST_HANDLE;
};

TEST_F(WindowsLock, AnExclusiveLockWaitsForTheOtherProcess) {
  for (const char* held : {"exclusive", "shared"}) {
    ProbeProcess holder({"hold-lock", path_, held});
    ASSERT_EQ(holder.ReadLine(EVENTUALLY_MS), "locked") << held;
    {
      LockAttempt attempt(file_, LockKind::Exclusive);
      EXPECT_FALSE(attempt.DoneWithin(SETTLE_MS)) << "granted while the other holds " << held;
      holder.CloseInput();  // the holder lets go and ends
      EXPECT_TRUE(attempt.DoneWithin(EVENTUALLY_MS)) << held;
      EXPECT_EQ(attempt.Result(), 0);
    }
    EXPECT_EQ(holder.WaitExit(EVENTUALLY_MS), 0);
    EXPECT_EQ(Host.Unlock(file_), 0);
  }
}

TEST_F(WindowsLock, SharedLocksGoTogetherAndExcludeExclusive) {
  ProbeProcess holder({"hold-lock", path_, "shared"});
  ASSERT_EQ(holder.ReadLine(EVENTUALLY_MS), "locked");
  {
    LockAttempt attempt(file_, LockKind::Shared);
    EXPECT_TRUE(attempt.DoneWithin(EVENTUALLY_MS));
    EXPECT_EQ(attempt.Result(), 0);
  }
  // With this process's shared lock on top, another's exclusive lock must wait for both.
  ProbeProcess waiter({"wait-lock", path_});
  ASSERT_EQ(waiter.ReadLine(EVENTUALLY_MS), "waiting");
  Sleep(SETTLE_MS);
  EXPECT_TRUE(waiter.Running());
  holder.CloseInput();
  EXPECT_EQ(holder.WaitExit(EVENTUALLY_MS), 0);
  Sleep(SETTLE_MS);
  EXPECT_TRUE(waiter.Running()) << "granted while this process holds a shared lock";
  EXPECT_EQ(Host.Unlock(file_), 0);
  EXPECT_EQ(waiter.WaitExit(EVENTUALLY_MS), 0);
}

// A holder that is killed with the lock held (a crash, the task manager) frees it too.
TEST_F(WindowsLock, AKilledHolderLetsGo) {
  ProbeProcess holder({"hold-lock", path_, "exclusive"});
  ASSERT_EQ(holder.ReadLine(EVENTUALLY_MS), "locked");
  LockAttempt attempt(file_, LockKind::Exclusive);
  EXPECT_FALSE(attempt.DoneWithin(SETTLE_MS));
  holder.Kill();
  EXPECT_TRUE(attempt.DoneWithin(EVENTUALLY_MS));
  EXPECT_EQ(attempt.Result(), 0);
}

// The lock is advisory, as flock is on Linux: a library added to itself is read through a
// second handle while the first holds the exclusive lock, and both handles read and write
// every byte the tool can reach.
TEST_F(WindowsLock, ALockBlocksNoReadOrWriteOfAnotherHandle) {
  ASSERT_EQ(Host.Lock(file_, LockKind::Exclusive), 0);
  HostHandle second = NO_HOST_HANDLE;
  ASSERT_EQ(Host.Open(path_.c_str(), OpenMode::Existing, &second), 0);
  char bytes[7] = {};
  const HostIo read = Host.Read(second, bytes, sizeof bytes);
  EXPECT_EQ(read.Error, 0);
  EXPECT_EQ(std::string(bytes, read.Done), "library");
  std::int64_t at = 0;
  ASSERT_EQ(Host.Seek(second, 0xFFFFFFF0, SeekFrom::Start, &at), 0);
  EXPECT_EQ(Host.Write(second, "end", 3).Done, 3u) << "a write at a 32-bit position";
  EXPECT_EQ(Host.Write(file_, "LIB", 3).Done, 3u);
  Host.Close(second);
  EXPECT_EQ(Host.Unlock(file_), 0);
}

TEST_F(WindowsLock, UnlockingAnUnlockedFileIsNoFailure) {
  EXPECT_EQ(Host.Unlock(file_), 0);
  EXPECT_EQ(Host.Lock(file_, LockKind::Exclusive), 0);
  EXPECT_EQ(Host.Unlock(file_), 0);
  EXPECT_EQ(Host.Unlock(file_), 0);
}
// The directory lock, under which a new library's name is looked up and given: held
// through one spelling of a directory, it keeps a lock through another spelling waiting
// until the holder's handle is closed, and a holder that ended without closing it frees
// it too.
TEST_F(WindowsLock, ADirectoryLockExcludesAnotherThroughAnySpelling) {
  MakeDirectory(dir_ / "sub");
  HostHandle first = NO_HOST_HANDLE;
  HostHandle second = NO_HOST_HANDLE;
  ASSERT_EQ(Host.OpenDirectory((dir_ / "sub").c_str(), &first), 0);
  ASSERT_EQ(Host.OpenDirectory((dir_ / "SUB").c_str(), &second), 0);
  ASSERT_EQ(Host.Lock(first, LockKind::Exclusive), 0);
  {
    LockAttempt attempt(second, LockKind::Exclusive);
    EXPECT_FALSE(attempt.DoneWithin(SETTLE_MS)) << "granted while another holds it";
    EXPECT_EQ(Host.Close(first), 0);
    EXPECT_TRUE(attempt.DoneWithin(EVENTUALLY_MS));
    EXPECT_EQ(attempt.Result(), 0);
  }
  // The attempt's thread ended holding the lock.
  ASSERT_EQ(Host.OpenDirectory((dir_ / "sub").c_str(), &first), 0);
  EXPECT_EQ(Host.Lock(first, LockKind::Exclusive), 0);
  EXPECT_EQ(Host.Close(first), 0);
  EXPECT_EQ(Host.Close(second), 0);
}
}  // namespace
