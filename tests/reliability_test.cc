// The tool under real trouble: standard output on a full device, Ctrl-C in the middle of
// a copy or in a write that nobody reads, and places an unprivileged user may not write
// to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "fault/faulty_tool.h"
#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

constexpr int SHORT_WRITE = 101;
constexpr int CTRL_C = 255;
constexpr int ACCESS_DENIED = 5;

// Every text the tool writes goes to standard output; when not even the failure line
// can go there, the status still tells. The library is only read.
TEST(FullStandardOutput, EveryScreenEndsWithShortWrite) {
  const std::string library = BuildLibrary({{"A.TXT", PatternBytes(2000, 1)}, {"B", "b"}});
  struct Case {
    std::string Title;
    std::vector<std::string> Args;
  };
  for (const Case& c : std::vector<Case>{{"usage screen", {}},
                                         {"listing", {"d", "LIB.DAT", "0"}},
                                         {"extracting", {"x", "LIB.DAT", "0", "a.txt"}},
                                         {"banner", {"/(C)", "LIB.DAT", "0"}}}) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteBytes(dir / "LIB.DAT", library);
    RunOptions toFull;
    toFull.StdoutPath = "/dev/full";
    EXPECT_EQ(RunTool(dir.Path(), c.Args, toFull).Status, SHORT_WRITE);
    EXPECT_EQ(ReadBytes(dir / "LIB.DAT"), library);
  }
}

// A file system without a service the tool uses when it is there: no flush (EINVAL, as
// on some special file systems) or no locks (as DOS ran it). Neither is a failure: every
// command runs as it does with the service, to the same output, status and files.
TEST(MissingServices, CommandsRunAsWithThem) {
  struct Case {
    const char* Mode;       // the faulty tool's mode that takes the service away
    const char* Operation;  // the host call the run still asks for
    std::vector<std::vector<std::string>> Commands;
  };
  const std::vector<std::string> addOld = {"a", "lib", "0", "*.TXT"};
  const std::vector<std::string> addNew = {"a", "new.lib", "0", "*.TXT"};
  const std::vector<std::string> list = {"d", "lib", "0"};
  const std::vector<std::string> extract = {"x", "lib", "0", "OLD.TXT"};
  for (const Case& c : {Case{"noflush", "sync", {addOld, addNew, extract}},
                        Case{"nolocks", "lock", {addOld, addNew, list, extract}}}) {
    for (const std::vector<std::string>& args : c.Commands) {
      SCOPED_TRACE(std::string(c.Mode) + ": " + args[0] + " " + args[1]);
      TempDir with, without;
      for (const TempDir* dir : {&with, &without}) {
        WriteBytes(*dir / "lib", BuildLibrary({{"OLD.TXT", PatternBytes(1500, 1)}}));
        WriteBytes(*dir / "A.TXT", PatternBytes(2000, 2));
        WriteBytes(*dir / "B.TXT", PatternBytes(700, 3));
      }
      const ToolRun served = RunTool(with.Path(), args);
      OperationLog log;
      const ToolRun unserved = RunFaulty(without.Path(), args, c.Mode, &log);
      EXPECT_EQ(served.Status, 0) << served.Out;
      EXPECT_EQ(unserved.Status, served.Status);
      EXPECT_EQ(unserved.Out, served.Out);
      EXPECT_NE(std::find(log.FileOps.begin(), log.FileOps.end(), c.Operation), log.FileOps.end());
      for (const char* name : {"lib", "new.lib", "OLD.TXT"})
        EXPECT_EQ(fs::exists(without / name) ? ReadBytes(without / name) : "",
                  fs::exists(with / name) ? ReadBytes(with / name) : "")
            << name;
    }
  }
}

// A Ctrl-C while a large file is being copied ends the run at once with 255 and no
// message: the held text goes out, the files added before stay recorded, and the file in
// progress is not, though its bytes so far stay behind the last entry.
TEST(CtrlC, DuringTheCopyLeavesTheLibraryAsBeforeThatFile) {
  constexpr std::uintmax_t BIG = 512u << 20;           // sparse: costs no disk to hold
  constexpr std::uintmax_t COPIED_A_WHILE = 1u << 20;  // Ctrl-C once this much is in
  const std::string small = PatternBytes(3000, 2);
  const std::string old = PatternBytes(700, 3);
  TempDir dir;
  WriteBytes(dir / "LIB.DAT", BuildLibrary({{"OLD.TXT", old}}));
  WriteBytes(dir / "A.BIN", small);
  WriteBytes(dir / "BIG.BIN", "");
  fs::resize_file(dir / "BIG.BIN", BIG);
  const std::uintmax_t before = fs::file_size(dir / "LIB.DAT") + small.size();

  RunOptions options;
  options.InterruptWhen = [&] { return fs::file_size(dir / "LIB.DAT") > before + COPIED_A_WHILE; };
  const ToolRun run = RunTool(dir.Path(), {"a", "LIB.DAT", "0", "*.BIN"}, options);
  ASSERT_EQ(run.Status, CTRL_C) << "Ctrl-C came after " << COPIED_A_WHILE
                                << " bytes of a much larger copy";
  EXPECT_EQ(run.Out, "adding A.BIN to LIB.DAT -OK\r\nadding BIG.BIN to LIB.DAT");
  EXPECT_LT(fs::file_size(dir / "LIB.DAT"), before + BIG);

  TempDir reference;
  WriteBytes(reference / "LIB.DAT", BuildLibrary({{"OLD.TXT", old}, {"A.BIN", small}}));
  EXPECT_EQ(RunTool(dir.Path(), {"d", "LIB.DAT", "0"}).Out,
            RunTool(reference.Path(), {"d", "LIB.DAT", "0"}).Out);
  fs::create_directory(dir / "out");
  for (const auto& [name, bytes] : {std::pair{"OLD.TXT", old}, std::pair{"A.BIN", small}}) {
    EXPECT_EQ(RunTool(dir / "out", {"x", "../LIB.DAT", "0", name}).Status, 0);
    EXPECT_EQ(ReadBytes(dir / "out" / name), bytes) << name;
  }
}

// Standard output is a pipe that nobody reads and that is full already, so the run's
// first write of its text or of an entry's data (an empty request writes to standard
// output) sits waiting. One Ctrl-C, sent once the run has opened the library, ends it
// at once with 255; the text it held cannot go out and is dropped.
TEST(CtrlC, EndsARunBlockedInAWrite) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"x", "LIB.DAT", "0"},
                                               std::vector<std::string>{"d", "LIB.DAT", "0"}}) {
    SCOPED_TRACE(args[0]);
    TempDir dir;
    WriteBytes(dir / "LIB.DAT", BuildLibrary({{"", PatternBytes(1u << 20, 4)}}));
    const fs::path pipe = dir / "PIPE";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0666), 0);
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // open, and never read
    const int filler = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'f');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
    const int opened = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(opened, (dir / "LIB.DAT").c_str(), IN_OPEN), 0);
    RunOptions options;
    options.StdoutPath = pipe;
    options.InterruptWhen = [&] {
      char event[sizeof(inotify_event) + 256];
      return read(opened, event, sizeof event) > 0;
    };
    const ToolRun run = RunTool(dir.Path(), args, options);
    close(opened);
    close(reader);
    EXPECT_EQ(run.Status, CTRL_C);
  }
}

// A directory nobody may write to: as root the tool runs as nobody, so that the
// permission bits hold. Creating the library or an output file there is denied (5),
// after the text that comes before the create, and nothing is made or changed.
TEST(AccessDenied, CreatingInAReadOnlyDirectory) {
  const std::string library = BuildLibrary({{"A.TXT", PatternBytes(1200, 4)}});
  struct Case {
    std::string Title;
    bool WithLibrary;
    std::vector<std::string> Args;
    std::string Before;  // what the run prints before its failure line
  };
  for (const Case& c : std::vector<Case>{
           {"a new library",
            false,
            {"a", "LIB.DAT", "0", "A.TXT"},
            "adding A.TXT to LIB.DAT [new file]"},
           {"an output file",
            true,
            {"x", "LIB.DAT", "0", "a.txt"},
            "extracting A.TXT from LIB.DAT...\r\nfound at #1: writing into file...\r\n"}}) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    if (c.WithLibrary) {
      WriteBytes(dir / "LIB.DAT", library);
    } else {
      WriteBytes(dir / "A.TXT", "a source");
    }
    const fs::path only = c.WithLibrary ? dir / "LIB.DAT" : dir / "A.TXT";
    fs::permissions(only, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::group_write | fs::perms::others_read |
                              fs::perms::others_write);
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    RunOptions asNobody;
    asNobody.Unprivileged = true;
    const ToolRun run = RunTool(dir.Path(), c.Args, asNobody);
    EXPECT_TRUE(StoppedAfter(run, c.Before, ACCESS_DENIED));
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{only.filename()});
    if (c.WithLibrary) {
      EXPECT_EQ(ReadBytes(dir / "LIB.DAT"), library);
    }
    fs::permissions(dir.Path(), fs::perms::all);
  }
}
// A file system that cannot make a file without a name: a new library is made the plain
// way, with the same console text and the same bytes, also where adding fails on it.
TEST(NoHiddenFiles, NewLibraryIsMadeThePlainWay) {
  struct Case {
    std::string Title;
    long FileSizeLimit;
  };
  for (const Case& c : {Case{"room enough", -1}, Case{"a disk full within the index", 1000},
                        Case{"a disk full within the file", 2437 + 700}}) {
    SCOPED_TRACE(c.Title);
    TempDir hidden, plain;
    for (const TempDir* dir : {&hidden, &plain}) WriteBytes(*dir / "A.TXT", PatternBytes(2000, 3));
    RunOptions options;
    options.FileSizeLimit = c.FileSizeLimit;
    const ToolRun made = RunTool(hidden.Path(), {"a", "new.lib", "5", "A.TXT"}, options);
    options.Program = ZDRTOOL_FAULTY_PATH;
    options.Environment = {"ZDR_FAULT=count", "ZDR_FAULT_NO_HIDDEN=1"};
    const ToolRun madePlainly = RunTool(plain.Path(), {"a", "new.lib", "5", "A.TXT"}, options);
    EXPECT_EQ(madePlainly.Status, made.Status);
    EXPECT_EQ(madePlainly.Out, made.Out);
    EXPECT_NE(made.Out.find(" [new file]"), std::string::npos);
    EXPECT_TRUE(ReadBytes(plain / "new.lib") == ReadBytes(hidden / "new.lib"));
  }
}

// NFS keeps flock locks as fcntl locks, which a directory opened for reading cannot take:
// it answers EBADF, error 6. That is no locks here, as ENOLCK is: a new library is made
// as where the file system keeps no locks, with the same text and bytes.
TEST(MissingServices, ADirectoryLockRefusedAsABadHandleIsNoLock) {
  const std::vector<std::string> args = {"a", "new.lib", "0", "*.TXT"};
  TempDir counted, served, refused;
  for (const TempDir* dir : {&counted, &served, &refused}) {
    WriteBytes(*dir / "A.TXT", PatternBytes(2000, 2));
    WriteBytes(*dir / "B.TXT", PatternBytes(700, 3));
  }
  OperationLog log;
  ASSERT_EQ(RunFaulty(counted.Path(), args, "count", &log).Status, 0);
  long directoryLock = 0;
  for (std::size_t i = 1; i < log.FileOps.size() && !directoryLock; ++i)
    if (log.FileOps[i] == "lock" && log.FileOps[i - 1] == "directory")
      directoryLock = static_cast<long>(i) + 1;
  ASSERT_GT(directoryLock, 0) << "no directory lock in the run";
  const ToolRun made = RunTool(served.Path(), args);
  const ToolRun onNfs =
      RunFaulty(refused.Path(), args, "fail:" + std::to_string(directoryLock) + ":6");
  EXPECT_EQ(made.Status, 0) << made.Out;
  EXPECT_EQ(onNfs.Status, 0) << onNfs.Out;
  EXPECT_EQ(onNfs.Out, made.Out);
  EXPECT_TRUE(ReadBytes(refused / "new.lib") == ReadBytes(served / "new.lib"));
}
}  // namespace
