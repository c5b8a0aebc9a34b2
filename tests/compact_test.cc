// Compaction from outside: libraries laid out byte by byte, compacted by the core's
// driver (support/compact_driver.cc), then compared byte for byte and read back with
// zdrtool; and the race with a zdrtool `a` that waits for the library's lock while a
// compaction gives the library's name to a new file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/library_file.h"
#include "support/lock_holder_process.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

struct Stored {
  std::string Name, Ext;
  std::int32_t Offset = 0;  // from IndexPos, as stored
  std::string Data;
};

struct Layout {
  std::string Title;
  std::int32_t IndexPos = 0;
  std::vector<Stored> Rows;
  std::int32_t NextFree = 0;  // 0: right behind the last row's data
  std::string After;          // bytes that follow the library's end
};

std::vector<Row> RowsOf(const std::vector<Stored>& rows) {
  std::vector<Row> out;
  for (const Stored& r : rows)
    out.push_back({r.Name, r.Ext, r.Offset, static_cast<std::int32_t>(r.Data.size())});
  return out;
}

std::size_t Pos(const Layout& l, std::int32_t offset) {
  return static_cast<std::size_t>(l.IndexPos + offset);
}

// The library's end: the highest of the index's end, NextFree and every row's end.
std::size_t EndOf(const Layout& l, std::int32_t nextFree) {
  std::size_t end = std::max(Pos(l, 2437), Pos(l, nextFree));
  for (const Stored& r : l.Rows)
    if (!r.Data.empty()) end = std::max(end, Pos(l, r.Offset) + r.Data.size());
  return end;
}

std::int32_t NextFreeOf(const Layout& l) {
  if (l.NextFree) return l.NextFree;
  std::int32_t next = 2437;
  for (const Stored& r : l.Rows)
    next = std::max(next, r.Offset + static_cast<std::int32_t>(r.Data.size()));
  return next;
}

// The file: bytes before IndexPos, the index, the rows' data where their Offsets say with
// 0xEE in the holes, then After.
std::string FileOf(const Layout& l) {
  const std::int32_t nextFree = NextFreeOf(l);
  std::string file = PatternBytes(static_cast<std::size_t>(l.IndexPos), 7);
  file += IndexBytes(RowsOf(l.Rows), nextFree);
  file.resize(EndOf(l, nextFree), '\xEE');
  for (const Stored& r : l.Rows) file.replace(Pos(l, r.Offset), r.Data.size(), r.Data);
  return file + l.After;
}

// What compaction must make of it: the same bytes before IndexPos, the rows packed in
// slot order from 2437, and After at the place it had, zeros between.
std::string CompactedOf(const Layout& l) {
  const std::string before = FileOf(l).substr(0, static_cast<std::size_t>(l.IndexPos));
  std::vector<Stored> packed = l.Rows;
  std::int32_t offset = 2437;
  std::string data;
  for (Stored& r : packed) {
    r.Offset = offset;
    offset += static_cast<std::int32_t>(r.Data.size());
    data += r.Data;
  }
  std::string file = before + IndexBytes(RowsOf(packed), offset) + data;
  if (l.After.empty()) return file;
  file.resize(EndOf(l, NextFreeOf(l)), '\0');
  return file + l.After;
}

std::string FileNameOf(const Stored& r) { return r.Ext.empty() ? r.Name : r.Name + "." + r.Ext; }

ToolRun Compact(const fs::path& dir, const std::string& library, std::int32_t indexPos) {
  RunOptions options;
  options.Program = ZDR_COMPACT_DRIVER_PATH;
  return RunTool(dir, {library, std::to_string(indexPos)}, options);
}

// Every entry read back by `x`, byte for byte, and `d` lists as many.
void ExpectEntriesExact(const fs::path& dir, const std::string& library, std::int32_t indexPos,
                        const std::vector<Stored>& rows) {
  for (const Stored& r : rows) {
    const ToolRun x = RunTool(dir, {"x", library, std::to_string(indexPos), FileNameOf(r)});
    EXPECT_EQ(x.Status, 0) << FileNameOf(r) << "\n" << x.Out;
    ASSERT_TRUE(fs::exists(dir / FileNameOf(r))) << FileNameOf(r) << "\n" << x.Out;
    EXPECT_TRUE(ReadBytes(dir / FileNameOf(r)) == r.Data) << FileNameOf(r);
    fs::remove(dir / FileNameOf(r));
  }
}

struct Case {
  const char* Title;
  Layout Library;
  int Status;           // the driver's: 0 compacted, 1 refused
  const char* Refusal;  // its text when refused
};

std::vector<Case> Cases() {
  const std::string a = PatternBytes(3000, 1), b = PatternBytes(70000, 2), c = PatternBytes(5, 3);
  return {
      {"holes between rows, nothing after: the file ends at the last row",
       {"",
        0,
        {{"A", "TXT", 2437 + 100, a}, {"B", "BIN", 2437 + 5000, b}, {"C", "DAT", 2437 + 80000, c}},
        0,
        ""},
       0,
       ""},
      {"behind other bytes, and bytes after the library kept at their place",
       {"",
        3000,
        {{"A", "TXT", 2437 + 7, a}, {"E", "NUL", 2437 + 4000, ""}, {"C", "DAT", 2437 + 9000, c}},
        0,
        "TRAILER BYTES AFTER THE LIBRARY"},
       0,
       ""},
      {"rows whose data lies in the other order (a first entry replaced by a larger one)",
       {"", 0, {{"A", "TXT", 2437 + 3000 + 10, b}, {"B", "DOC", 2437, a}}, 0, "AFTER"},
       0,
       ""},
      {"a NextFree past the data (room taken and never used)",
       {"", 500, {{"A", "TXT", 2437 + 50, a}}, 2437 + 9999, ""},
       0,
       ""},
      {"data before the index with no room behind it",
       {"", 4000, {{"A", "TXT", -3500, a}}, 2437, ""},
       1,
       "packing needs more room than the library has"},
      {"a row's data past the file's end",
       {"", 0, {{"A", "TXT", 2437, a}, {"B", "", 2437 + 3000, "xy"}}, 0, ""},
       1,
       "the library is damaged"},
  };
}

// A row past the end needs the file cut short after it is laid out.
std::string Damage(const Case& c, std::string file) {
  if (std::string(c.Refusal) == "the library is damaged") file.resize(file.size() - 1);
  return file;
}

TEST(Compact, ResultsByteForByte) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    const std::string before = Damage(c, FileOf(c.Library));
    WriteBytes(dir / "LIB", before);
    ASSERT_EQ(chmod((dir / "LIB").c_str(), 0640), 0);
    struct stat old;
    ASSERT_EQ(stat((dir / "LIB").c_str(), &old), 0);
    const ToolRun run = Compact(dir.Path(), "LIB", c.Library.IndexPos);
    EXPECT_EQ(run.Status, c.Status) << run.Out;
    struct stat now;
    ASSERT_EQ(stat((dir / "LIB").c_str(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    if (c.Status != 0) {
      EXPECT_EQ(run.Out, std::string(c.Refusal) + "\n");
      EXPECT_TRUE(ReadBytes(dir / "LIB") == before);
      EXPECT_EQ(now.st_ino, old.st_ino);
      continue;
    }
    const std::string after = ReadBytes(dir / "LIB");
    EXPECT_TRUE(after == CompactedOf(c.Library))
        << "size " << after.size() << " expected " << CompactedOf(c.Library).size();
    EXPECT_NE(now.st_ino, old.st_ino);
    ExpectEntriesExact(dir.Path(), "LIB", c.Library.IndexPos, c.Library.Rows);
    // Nothing is left beside it: only the library.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"LIB"});
    // A second compaction finds nothing to pack and leaves the very file.
    EXPECT_EQ(Compact(dir.Path(), "LIB", c.Library.IndexPos).Status, 0);
    struct stat again;
    ASSERT_EQ(stat((dir / "LIB").c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, now.st_ino);
    EXPECT_TRUE(ReadBytes(dir / "LIB") == after);
  }
}

// A symbolic link to the library stays a link, to the compacted file; a hard link keeps
// the old file.
TEST(Compact, ThroughALinkTheLinksTargetIsReplaced) {
  TempDir dir;
  const Layout l = Cases()[0].Library;
  fs::create_directory(dir / "real");
  WriteBytes(dir / "real" / "LIB", FileOf(l));
  fs::create_symlink("real/LIB", dir / "LINK");
  fs::create_hard_link(dir / "real" / "LIB", dir / "HARD");
  ASSERT_EQ(Compact(dir.Path(), "LINK", 0).Status, 0);
  EXPECT_TRUE(fs::is_symlink(dir / "LINK"));
  EXPECT_TRUE(ReadBytes(dir / "real" / "LIB") == CompactedOf(l));
  EXPECT_TRUE(ReadBytes(dir / "HARD") == FileOf(l));
}

// The driver holding the library's lock until the test lets it go, then compacting.
class HeldCompaction {
 public:
  explicit HeldCompaction(const fs::path& library) : ready_(library.string() + ".READY") {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fds[0], STDIN_FILENO);
      const int out = open("/dev/null", O_WRONLY);
      dup2(out, STDOUT_FILENO);
      execl(ZDR_COMPACT_DRIVER_PATH, ZDR_COMPACT_DRIVER_PATH, library.c_str(), "0", "hold",
            nullptr);
      _exit(127);
    }
    close(fds[0]);
    release_ = fds[1];
    while (!fs::exists(ready_) && !Ended())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HeldCompaction() { (void)Wait(); }
  HeldCompaction(const HeldCompaction&) = delete;
  HeldCompaction& operator=(const HeldCompaction&) = delete;

  // The exit status once it compacted.
  int Wait() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0 && status_ < 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    fs::remove(ready_);
    return status_;
  }

 private:
  bool Ended() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return true;
  }
  fs::path ready_;
  pid_t pid_ = -1;
  int release_ = -1;
  int status_ = -1;
};

// Opens of a file by other processes, through inotify.
class OpenCount {
 public:
  explicit OpenCount(const fs::path& file) : fd_(inotify_init1(IN_CLOEXEC)) {
    if (fd_ < 0 || inotify_add_watch(fd_, file.c_str(), IN_OPEN) < 0)
      throw std::runtime_error("inotify");
  }
  ~OpenCount() { close(fd_); }
  OpenCount(const OpenCount&) = delete;
  OpenCount& operator=(const OpenCount&) = delete;
  // Waits for the next open.
  void Next() {
    alignas(inotify_event) char events[4096];
    if (read(fd_, events, sizeof events) <= 0) throw std::runtime_error("inotify read");
  }

 private:
  int fd_;
};

const Layout RACED = {"",
                      0,
                      {{"A", "TXT", 2437 + 100, PatternBytes(3000, 1)},
                       {"B", "BIN", 2437 + 9000, PatternBytes(20000, 2)}},
                      0,
                      ""};

// A `zdrtool a` that opened the library and waits for its lock while a compaction holds
// it: the compaction gives the name to a new file, and the add lands there, not in the old
// file nobody can name any more.
TEST(CompactRace, AnAddWaitingForTheLockLandsInTheCompactedLibrary) {
  TempDir dir;
  WriteBytes(dir / "LIB", FileOf(RACED));
  const std::string added = PatternBytes(1234, 9);
  WriteBytes(dir / "NEW.TXT", added);
  HeldCompaction compaction(dir / "LIB");
  OpenCount opens(dir / "LIB");
  ToolRun add;
  std::thread adding([&] { add = RunTool(dir.Path(), {"a", "LIB", "0", "NEW.TXT"}); });
  opens.Next();  // the add has the old file open: it waits for its lock
  EXPECT_EQ(compaction.Wait(), 0);
  adding.join();
  EXPECT_EQ(add.Status, 0) << add.Out;
  EXPECT_EQ(add.Out, "adding NEW.TXT to LIB -OK\r\n\r\n1 file(s) added.\r\n");
  fs::remove(dir / "NEW.TXT");
  std::vector<Stored> rows = RACED.Rows;
  rows.push_back({"NEW", "TXT", 0, added});
  ExpectEntriesExact(dir.Path(), "LIB", 0, rows);
  // The compacted library with the add behind its packed data, byte for byte.
  Layout expected = RACED;
  expected.Rows = rows;
  std::string file = ReadBytes(dir / "LIB");
  const std::string compacted = CompactedOf(RACED);
  EXPECT_TRUE(file.substr(2437) == compacted.substr(2437) + added);
  EXPECT_EQ(RowsAt(file, 0).size(), 3u);
  EXPECT_EQ(I32At(file, layout::NEXT_FREE),
            static_cast<std::int32_t>(compacted.size() + added.size()));
}

// The other order: a compaction that waits for the lock another run holds (the lock
// holder stands for an add in progress), with an add also waiting: whichever the host
// grants first, every entry ends up in the library the name leads to, exact.
TEST(CompactRace, ACompactionAndAnAddBothWaitingKeepEveryEntry) {
  TempDir dir;
  WriteBytes(dir / "LIB", FileOf(RACED));
  const std::string added = PatternBytes(777, 4);
  WriteBytes(dir / "NEW.TXT", added);
  ToolRun add, compacted;
  {
    LockHolder holder(dir / "LIB", false);
    OpenCount opens(dir / "LIB");
    std::thread compacting([&] { compacted = Compact(dir.Path(), "LIB", 0); });
    opens.Next();
    std::thread adding([&] { add = RunTool(dir.Path(), {"a", "LIB", "0", "NEW.TXT"}); });
    opens.Next();
    holder.Release();
    compacting.join();
    adding.join();
  }
  EXPECT_EQ(compacted.Status, 0) << compacted.Out;
  EXPECT_EQ(add.Status, 0) << add.Out;
  fs::remove(dir / "NEW.TXT");
  std::vector<Stored> rows = RACED.Rows;
  rows.push_back({"NEW", "TXT", 0, added});
  ExpectEntriesExact(dir.Path(), "LIB", 0, rows);
  const ToolRun list = RunTool(dir.Path(), {"d", "LIB", "0"});
  EXPECT_NE(list.Out.find("NEW       TXT"), std::string::npos) << list.Out;
}
}  // namespace
