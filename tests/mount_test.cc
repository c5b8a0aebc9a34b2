// zdr mount from outside, through real FUSE: the built zdr mounts libraries that the
// built zdrtool makes, and the mount's files, names, attributes and refusals are compared
// with what zdrtool and zdr extract write, byte for byte, while the library changes
// underneath. Skipped, saying why, where FUSE cannot be used.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "support/fuse_mount.h"
#include "support/raw_library.h"
#include "support/temp_dir.h"
#include "support/zdr_example.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

// A safety deadline for what must happen; the delay measured is reported, not judged.
constexpr double CHANGE_DEADLINE_SECONDS = 30;

#define SKIP_WITHOUT_FUSE()                 \
  do {                                      \
    const std::string why = FuseUnusable(); \
    if (!why.empty()) GTEST_SKIP() << why;  \
  } while (false)

// The files F000.DAT... of sizes around the page and read sizes, added by zdrtool.
std::vector<std::string> MakeLibraryOf(const TempDir& dir, int count, const std::string& library) {
  const std::size_t sizes[] = {0, 1, 511, 4095, 4096, 4097, 65536, 131073, 300001, 12345};
  fs::create_directories(dir / "files");
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.DAT", i);
    names.push_back(name);
    WriteBytes(dir / "files" / name,
               PatternBytes(sizes[i % 10] + static_cast<std::size_t>(i), static_cast<unsigned>(i)));
  }
  const ZdrRun added = RunZdrtool(dir / "files", {"a", "../" + library, "0", "*.DAT"});
  EXPECT_EQ(added.Status, 0) << added.Out;
  // In slot order, which is the order zdrtool found the files in.
  const std::string listed = RunZdr(dir.Path(), {"ls", "-0", library}).Out;
  std::vector<std::string> in_slot_order;
  for (std::size_t from = 0; from < listed.size();) {
    const std::size_t end = listed.find('\0', from);
    in_slot_order.push_back(listed.substr(from, end - from));
    from = end + 1;
  }
  EXPECT_EQ(std::set<std::string>(in_slot_order.begin(), in_slot_order.end()),
            std::set<std::string>(names.begin(), names.end()));
  return in_slot_order;
}

// errno of a call that returned -1, or 0 when it did not fail.
int ErrnoOf(int result) { return result == -1 ? errno : 0; }

// errno of reading the directory's listing, 0 when it reads.
int ListingErrno(const fs::path& dir) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return errno;
  errno = 0;
  while (readdir(listing) != nullptr) {
  }
  const int failed = errno;
  closedir(listing);
  return failed;
}

// pread at `from` of up to `size` bytes: the bytes, or errno when it failed.
struct ReadBack {
  std::string bytes;
  int error = 0;
};
ReadBack ReadAt(int fd, std::size_t size, off_t from) {
  ReadBack back;
  back.bytes.resize(size);
  const ssize_t got = pread(fd, back.bytes.data(), size, from);
  if (got < 0) {
    back.error = errno;
    back.bytes.clear();
  } else {
    back.bytes.resize(static_cast<std::size_t>(got));
  }
  return back;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line of /proc/self/mountinfo for the mount at `point`, or empty.
std::string MountInfoLine(const std::string& point) {
  std::ifstream mounts("/proc/self/mountinfo");
  for (std::string line; std::getline(mounts, line);)
    if (Words(line).size() > 4 && Words(line)[4] == point) return line;
  return {};
}

// The processes whose command line is exactly `words`.
std::vector<pid_t> ProcessesRunning(const std::vector<std::string>& words) {
  std::string wanted;
  for (const std::string& word : words) wanted += word + '\0';
  std::vector<pid_t> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream cmdline(entry.path() / "cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(cmdline)), {});
    if (text == wanted) found.push_back(std::stoi(name));
  }
  return found;
}

TEST(Mount, EveryFileReadsAsZdrtoolExtractsIt) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  const ExampleLibrary example = MakeExampleLibrary(dir.Path());
  const std::vector<std::string> names = MakeLibraryOf(dir, 100, "many.lib");
  struct Case {
    std::string library;
    std::vector<std::string> names;
  };
  for (const Case& c : {Case{"demo.lib", {"README.MD"}}, Case{"many.lib", names}}) {
    SCOPED_TRACE(c.library);
    const fs::path out = dir / ("x-" + c.library);
    fs::create_directories(out);
    for (const std::string& name : c.names) {
      const ZdrRun extracted = RunZdrtool(out, {"x", "../" + c.library, "0", name});
      ASSERT_EQ(extracted.Status, 0) << extracted.Out;
    }
    FuseMount mount(dir / c.library, dir / ("m-" + c.library));
    ASSERT_TRUE(mount.Ready()) << mount.Output();
    EXPECT_EQ(DirectoryOrder(mount.Dir()), c.names);
    for (const std::string& name : c.names) {
      const ZdrRun compared =
          RunProgram("/usr/bin/cmp", dir.Path(), {(out / name).string(), (mount / name).string()});
      EXPECT_EQ(compared.Status, 0) << name << ": " << compared.Out << compared.Err;
    }
    EXPECT_TRUE(mount.Unmount()) << mount.Output();
  }
  EXPECT_EQ(ReadBytes(dir / "x-demo.lib" / "README.MD"), example.Readme);
}

TEST(Mount, ListingShowsExactSizesModesTimesAndOwnerInSlotOrder) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  // Slot order is not name order: ls -U keeps the directory's own order.
  WriteBytes(dir / "ZED.TXT", "zed\n");
  WriteBytes(dir / "ALPHA.BIN", PatternBytes(70000, 3));
  WriteBytes(dir / "EMPTY.TXT", "");
  for (const char* name : {"ZED.TXT", "ALPHA.BIN", "EMPTY.TXT"})
    ASSERT_EQ(RunZdrtool(dir.Path(), {"a", "lib.zdr", "0", name}).Status, 0);
  FuseMount mount(dir / "lib.zdr", dir / "m");
  ASSERT_TRUE(mount.Ready()) << mount.Output();

  struct stat library {};
  ASSERT_EQ(stat((dir / "lib.zdr").c_str(), &library), 0);
  const ZdrRun listed =
      RunProgram("/usr/bin/ls", dir.Path(), {"-lnU", "--time-style=+%s", mount.Dir().string()});
  ASSERT_EQ(listed.Status, 0) << listed.Err;
  const std::vector<std::string> lines = LinesOf(listed.Out);
  ASSERT_EQ(lines.size(), 4u) << listed.Out;
  // 1 + 137 + 0 blocks of 512 bytes, the files' sizes rounded up, in KiB.
  EXPECT_EQ(lines[0], "total 69");
  const std::string owner = std::to_string(library.st_uid), group = std::to_string(library.st_gid);
  const std::string time = std::to_string(library.st_mtim.tv_sec);
  const std::vector<std::vector<std::string>> expected = {
      {"-r--r--r--", "1", owner, group, "4", time, "ZED.TXT"},
      {"-r--r--r--", "1", owner, group, "70000", time, "ALPHA.BIN"},
      {"-r--r--r--", "1", owner, group, "0", time, "EMPTY.TXT"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Words(lines[i + 1]), expected[i]);

  struct stat root {};
  ASSERT_EQ(stat(mount.Dir().c_str(), &root), 0);
  EXPECT_EQ(root.st_mode, static_cast<mode_t>(S_IFDIR | 0555));
  EXPECT_EQ(root.st_uid, library.st_uid);
  EXPECT_EQ(root.st_mtim.tv_sec, library.st_mtim.tv_sec);
  EXPECT_EQ(root.st_mtim.tv_nsec, library.st_mtim.tv_nsec);

  // statfs: the library's bytes, its rows as the files and those not in use as free.
  struct statvfs totals {};
  ASSERT_EQ(statvfs(mount.Dir().c_str(), &totals), 0);
  EXPECT_EQ(totals.f_blocks * totals.f_frsize, static_cast<std::uint64_t>(library.st_size));
  EXPECT_EQ(totals.f_bavail, 0u);
  EXPECT_EQ(totals.f_files, 100u);
  EXPECT_EQ(totals.f_ffree, 97u);
  EXPECT_TRUE(mount.Unmount()) << mount.Output();
}

TEST(Mount, NamesAreThoseZdrExtractWrites) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  // Duplicates by case, a device name, code page 437 bytes, a slash and a leading dot.
  WriteBytes(dir / "odd.lib", LibraryWithRows({{"A", "TXT", "first"},
                                               {"a", "txt", "second"},
                                               {"CON", "TXT", "device"},
                                               {"\x82T\xE1", "\x9D", "accents"},
                                               {"A/B", "", "slash"},
                                               {"", "X", "dot"}}));
  const std::vector<std::string> expected = {
      "A.TXT", "a~2.txt", "_CON.TXT", "\xC3\xA9T\xC3\x9F.\xC2\xA5", "A%2FB", "%2EX"};
  const std::vector<std::string> data = {"first", "second", "device", "accents", "slash", "dot"};
  ASSERT_EQ(RunZdr(dir.Path(), {"extract", "-C", "out", "odd.lib"}).Status, 0);
  std::set<std::string> extracted;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir / "out"))
    extracted.insert(entry.path().filename().string());
  EXPECT_EQ(extracted, std::set<std::string>(expected.begin(), expected.end()));

  FuseMount mount(dir / "odd.lib", dir / "m");
  ASSERT_TRUE(mount.Ready()) << mount.Output();
  EXPECT_EQ(DirectoryOrder(mount.Dir()), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ReadBytes(mount / expected[i]), data[i]) << expected[i];
    EXPECT_EQ(ReadBytes(dir / "out" / expected[i]), data[i]) << expected[i];
  }
  // Names are exact: another case finds nothing.
  struct stat seen {};
  EXPECT_EQ(ErrnoOf(stat((mount / "a.txt").c_str(), &seen)), ENOENT);
  EXPECT_TRUE(mount.Unmount()) << mount.Output();
}

TEST(Mount, EightParallelReadersOfOneLargeEntryEachReadItExactly) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  constexpr std::size_t MIB = 1 << 20, SIZE = 64 * MIB;
  const std::string bytes = PatternBytes(SIZE, 64);
  WriteBytes(dir / "BIG.DAT", bytes);
  ASSERT_EQ(RunZdrtool(dir.Path(), {"a", "big.lib", "0", "BIG.DAT"}).Status, 0);
  FuseMount mount(dir / "big.lib", dir / "m");
  ASSERT_TRUE(mount.Ready()) << mount.Output();

  // Each reader starts at a block of its own and goes round the whole entry, so the
  // first reads of every part come from several readers at once.
  std::atomic<int> wrong{0}, failed{0};
  std::vector<std::thread> readers;
  for (std::size_t reader = 0; reader < 8; ++reader)
    readers.emplace_back([&, reader] {
      const int fd = open((mount / "BIG.DAT").c_str(), O_RDONLY);
      if (fd < 0) {
        ++failed;
        return;
      }
      for (std::size_t block = 0; block < SIZE / MIB; ++block) {
        const std::size_t at = ((block + reader * 8) % (SIZE / MIB)) * MIB;
        const ReadBack back = ReadAt(fd, MIB, static_cast<off_t>(at));
        if (back.error != 0 || back.bytes.size() != MIB) {
          ++failed;
        } else if (std::memcmp(back.bytes.data(), bytes.data() + at, MIB) != 0) {
          ++wrong;
        }
      }
      // At the end: nothing more.
      if (ReadAt(fd, MIB, static_cast<off_t>(SIZE)).bytes.size() != 0) ++wrong;
      close(fd);
    });
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_TRUE(mount.Unmount()) << mount.Output();
}

TEST(Mount, AnAddUnderneathAppearsAndAFileLeftOpenHoldsUpNoAdder) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  const ExampleLibrary example = MakeExampleLibrary(dir.Path());
  FuseMount mount(dir / "demo.lib", dir / "m");
  ASSERT_TRUE(mount.Ready()) << mount.Output();
  ASSERT_EQ(DirectoryOrder(mount.Dir()), std::vector<std::string>{"README.MD"});

  // A file left open, part of it read: the mount holds no lock across it.
  const int open_file = open((mount / "README.MD").c_str(), O_RDONLY);
  ASSERT_GE(open_file, 0);
  EXPECT_EQ(ReadAt(open_file, 100, 0).bytes, example.Readme.substr(0, 100));
  const std::string added = PatternBytes(200000, 9);
  WriteBytes(dir / "NEW.BIN", added);
  // A held-up adder would wait without end: timeout ends it (status 124) as the failure.
  const auto add_started = std::chrono::steady_clock::now();
  const ZdrRun adder = RunProgram("/usr/bin/timeout", dir.Path(),
                                  {"120", ZDRTOOL_PATH, "a", "demo.lib", "0", "NEW.BIN"});
  EXPECT_EQ(adder.Status, 0) << adder.Out;
  const auto added_at = std::chrono::steady_clock::now();
  std::cout << "the add took " << std::chrono::duration<double>(added_at - add_started).count()
            << " s with a file of the mount open\n";

  const std::vector<std::string> both = {"README.MD", "NEW.BIN"};
  EXPECT_TRUE(
      PollUntil([&] { return DirectoryOrder(mount.Dir()) == both; }, CHANGE_DEADLINE_SECONDS))
      << "the new entry did not appear";
  const double delay =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - added_at).count();
  std::cout << "the new entry appeared " << delay << " s after the add ended\n";
  RecordProperty("appeared_after_ms", static_cast<int>(delay * 1000));
  EXPECT_EQ(ReadBytes(mount / "NEW.BIN"), added);
  // The row of the open file is as it was: its reads go on.
  EXPECT_EQ(ReadAt(open_file, example.Readme.size(), 0).bytes, example.Readme);
  close(open_file);
  EXPECT_TRUE(mount.Unmount()) << mount.Output();
}

TEST(Mount, ARowChangedUnderneathGivesItsOldReadersEioNeverOtherBytes) {
  SKIP_WITHOUT_FUSE();
  const std::string a = PatternBytes(300000, 1), b = PatternBytes(300000, 2);
  const std::string new_a = PatternBytes(250000, 3);
  // Each change (after an edit made before the mount, where there is one), the listing
  // after it, and whether the old handles of A.TXT and B.TXT then fail.
  struct Case {
    std::string name;
    std::vector<std::string> before, change, listing;
    bool old_a_fails, old_b_fails;
  };
  const Case cases[] = {
      {"replace", {}, {"replace", "lib.zdr", "A.TXT", "NEWA"}, {"A.TXT", "B.TXT"}, true, false},
      // The rows after the one removed move up one slot: B's row is another one now.
      {"remove", {}, {"rm", "lib.zdr", "A.TXT"}, {"B.TXT"}, true, true},
      {"rename", {}, {"mv", "lib.zdr", "A.TXT", "C.TXT"}, {"C.TXT", "B.TXT"}, true, false},
      // A new file at the library's name, every row's data moved: the mount follows the
      // name, and the old handles read nothing of the new file's bytes.
      {"compact",
       {"replace", "lib.zdr", "A.TXT", "NEWA"},
       {"compact", "lib.zdr"},
       {"A.TXT", "B.TXT"},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteBytes(dir / "A.TXT", a);
    WriteBytes(dir / "B.TXT", b);
    WriteBytes(dir / "NEWA", new_a);
    for (const char* name : {"A.TXT", "B.TXT"})
      ASSERT_EQ(RunZdrtool(dir.Path(), {"a", "lib.zdr", "0", name}).Status, 0);
    if (!c.before.empty()) {
      ASSERT_EQ(RunZdr(dir.Path(), c.before).Status, 0);
    }
    const std::map<std::string, std::string> after = {
        {"A.TXT", c.name == "replace" || c.name == "compact" ? new_a : ""},
        {"B.TXT", b},
        {"C.TXT", c.name == "rename" ? a : ""}};
    FuseMount mount(dir / "lib.zdr", dir / "m");
    ASSERT_TRUE(mount.Ready()) << mount.Output();
    // Opened before the change, read from only after it: nothing of them is cached.
    const int old_a = open((mount / "A.TXT").c_str(), O_RDONLY);
    const int old_b = open((mount / "B.TXT").c_str(), O_RDONLY);
    ASSERT_GE(old_a, 0);
    ASSERT_GE(old_b, 0);
    struct stat old_a_seen {
    }, old_b_seen{};
    ASSERT_EQ(fstat(old_a, &old_a_seen), 0);
    ASSERT_EQ(fstat(old_b, &old_b_seen), 0);
    const ZdrRun changed = RunZdr(dir.Path(), c.change);
    ASSERT_EQ(changed.Status, 0) << changed.Err;
    // The change is in once the listing shows it and each name leads to its row now: a
    // new inode where the row changed.
    const auto leads_to_new_row = [&](const std::string& name, const struct stat& old) {
      struct stat seen {};
      return stat((mount / name).c_str(), &seen) == 0 && seen.st_ino != old.st_ino;
    };
    const auto taken_in = [&] {
      return DirectoryOrder(mount.Dir()) == c.listing &&
             leads_to_new_row("B.TXT", old_b_seen) == c.old_b_fails &&
             (c.listing.front() != "A.TXT" || leads_to_new_row("A.TXT", old_a_seen));
    };
    EXPECT_TRUE(PollUntil(taken_in, CHANGE_DEADLINE_SECONDS));

    const ReadBack from_old_a = ReadAt(old_a, 300000, 0);
    const ReadBack from_old_b = ReadAt(old_b, 300000, 0);
    EXPECT_EQ(from_old_a.error, c.old_a_fails ? EIO : 0);
    EXPECT_EQ(from_old_a.bytes, c.old_a_fails ? "" : a);
    EXPECT_EQ(from_old_b.error, c.old_b_fails ? EIO : 0);
    EXPECT_EQ(from_old_b.bytes, c.old_b_fails ? "" : b);
    close(old_a);
    close(old_b);
    // Opened anew, each name reads its new row's bytes.
    for (const auto& expected : after) {
      // Named, not bound: a lambda below takes it.
      const std::string& name = expected.first;
      const std::string& bytes = expected.second;
      struct stat seen {};
      if (bytes.empty()) {
        // An open asks the mount at once; a stat may be answered from the kernel's
        // cache of the name for a second.
        EXPECT_EQ(ErrnoOf(open((mount / name).c_str(), O_RDONLY)), ENOENT) << name;
        EXPECT_TRUE(
            PollUntil([&] { return ErrnoOf(stat((mount / name).c_str(), &seen)) == ENOENT; },
                      CHANGE_DEADLINE_SECONDS))
            << name;
      } else {
        EXPECT_EQ(ReadBytes(mount / name), bytes) << name;
      }
    }
    EXPECT_TRUE(mount.Unmount()) << mount.Output();
  }
}

TEST(Mount, ALibraryThatBecameUnreadableGivesEioAndTheMountStaysUp) {
  SKIP_WITHOUT_FUSE();
  // How the library goes, and whether a file left open then fails too: one cut short
  // fails its reads; one removed from its name is still read through the mount's handle,
  // as an unlinked file is, and gives the bytes listed.
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> spoil;
    bool open_file_fails;
  };
  const Case cases[] = {
      {"cut inside the index", [](const fs::path& lib) { fs::resize_file(lib, 1000); }, true},
      {"removed", [](const fs::path& lib) { fs::remove(lib); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ExampleLibrary example = MakeExampleLibrary(dir.Path());
    const std::string whole = ReadBytes(dir / "demo.lib");
    FuseMount mount(dir / "demo.lib", dir / "m");
    ASSERT_TRUE(mount.Ready()) << mount.Output();
    const int open_file = open((mount / "README.MD").c_str(), O_RDONLY);
    ASSERT_GE(open_file, 0);

    c.spoil(dir / "demo.lib");
    EXPECT_TRUE(
        PollUntil([&] { return ListingErrno(mount.Dir()) == EIO; }, CHANGE_DEADLINE_SECONDS))
        << "listing: " << std::strerror(ListingErrno(mount.Dir()));
    struct stat seen {};
    // A name the kernel has cached is looked up again within a second.
    EXPECT_TRUE(
        PollUntil([&] { return ErrnoOf(stat((mount / "README.MD").c_str(), &seen)) == EIO; },
                  CHANGE_DEADLINE_SECONDS));
    const ReadBack read = ReadAt(open_file, example.Readme.size(), 0);
    EXPECT_EQ(read.error, c.open_file_fails ? EIO : 0);
    EXPECT_EQ(read.bytes, c.open_file_fails ? "" : example.Readme);
    EXPECT_EQ(stat(mount.Dir().c_str(), &seen), 0) << "the root is gone";
    EXPECT_TRUE(IsMountPoint(mount.Dir()));

    // Whole again (a new file at the name, where it was removed): read again.
    WriteBytes(dir / "demo.lib", whole);
    EXPECT_TRUE(PollUntil([&] { return ListingErrno(mount.Dir()) == 0; }, CHANGE_DEADLINE_SECONDS));
    EXPECT_EQ(DirectoryOrder(mount.Dir()), std::vector<std::string>{"README.MD"});
    EXPECT_EQ(ReadBytes(mount / "README.MD"), example.Readme);
    EXPECT_EQ(ReadAt(open_file, example.Readme.size(), 0).bytes, example.Readme);
    close(open_file);
    EXPECT_TRUE(mount.Unmount()) << mount.Output();
  }
}

TEST(Mount, EveryChangeIsRefusedWithErofs) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  MakeExampleLibrary(dir.Path());
  const std::string before = ReadBytes(dir / "demo.lib");
  FuseMount mount(dir / "demo.lib", dir / "m");
  ASSERT_TRUE(mount.Ready()) << mount.Output();
  const std::string file = (mount / "README.MD").string(), fresh = (mount / "NEW").string();
  struct Case {
    const char* what;
    std::function<int()> call;
  };
  const auto opened = [](const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags, 0644);
    if (fd >= 0) close(fd);
    return fd < 0 ? -1 : 0;
  };
  const Case cases[] = {
      {"open to write", [&] { return opened(file, O_WRONLY); }},
      {"open to read and write", [&] { return opened(file, O_RDWR); }},
      {"open to append", [&] { return opened(file, O_WRONLY | O_APPEND); }},
      {"open and cut", [&] { return opened(file, O_RDONLY | O_TRUNC); }},
      {"create", [&] { return opened(fresh, O_WRONLY | O_CREAT); }},
      {"truncate", [&] { return truncate(file.c_str(), 0); }},
      {"unlink", [&] { return unlink(file.c_str()); }},
      {"rename", [&] { return rename(file.c_str(), fresh.c_str()); }},
      {"link", [&] { return link(file.c_str(), fresh.c_str()); }},
      {"symlink", [&] { return symlink("README.MD", fresh.c_str()); }},
      {"mkdir", [&] { return mkdir(fresh.c_str(), 0755); }},
      {"rmdir", [&] { return rmdir(mount.Dir().c_str()); }},
      {"chmod", [&] { return chmod(file.c_str(), 0644); }},
      {"utimes", [&] { return utimensat(AT_FDCWD, file.c_str(), nullptr, 0); }},
      {"setxattr", [&] { return setxattr(file.c_str(), "user.zdr", "x", 1, 0); }},
      {"removexattr", [&] { return removexattr(file.c_str(), "user.zdr"); }},
  };
  for (const Case& c : cases) {
    // rmdir of a mount point is refused by the kernel before the mount sees it.
    const int refused = ErrnoOf(c.call());
    if (std::string(c.what) == "rmdir") {
      EXPECT_TRUE(refused == EROFS || refused == EBUSY) << c.what << ": " << refused;
    } else {
      EXPECT_EQ(refused, EROFS) << c.what << ": " << std::strerror(refused);
    }
  }
  EXPECT_EQ(DirectoryOrder(mount.Dir()), std::vector<std::string>{"README.MD"});
  EXPECT_TRUE(mount.Unmount()) << mount.Output();
  EXPECT_EQ(ReadBytes(dir / "demo.lib"), before);
}

TEST(Mount, ADaemonToldToEndUnmountsAndAKilledOneLeavesNoStaleMountAfterFusermount) {
  SKIP_WITHOUT_FUSE();
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(signal));
    TempDir dir;
    MakeExampleLibrary(dir.Path());
    FuseMount mount(dir / "demo.lib", dir / "m");
    ASSERT_TRUE(mount.Ready()) << mount.Output();
    ASSERT_EQ(kill(mount.Daemon(), signal), 0);
    const int status = mount.Reap();
    if (signal == SIGKILL) {
      EXPECT_EQ(status, 128 + SIGKILL);
      // Stale: nothing answers (a stat may be answered from the kernel's cache meanwhile).
      EXPECT_EQ(ListingErrno(mount.Dir()), ENOTCONN);
      EXPECT_TRUE(IsMountPoint(mount.Dir()));
      EXPECT_EQ(RunFusermount({"-u", mount.Dir().string()}), 0);
    } else {
      // Told to end, it unmounts by itself.
      EXPECT_EQ(status, 0) << mount.Output();
    }
    EXPECT_FALSE(IsMountPoint(mount.Dir()));
    struct stat seen {};
    ASSERT_EQ(stat(mount.Dir().c_str(), &seen), 0);
    EXPECT_TRUE(S_ISDIR(seen.st_mode));
    EXPECT_TRUE(DirectoryOrder(mount.Dir()).empty());
  }
}

TEST(Mount, GoesToTheBackgroundOnceMountedAndEndsWhenUnmounted) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  const ExampleLibrary example = MakeExampleLibrary(dir.Path());
  const std::string library = (dir / "demo.lib").string(), point = (dir / "m").string();
  fs::create_directory(point);
  // Unmounted whatever the test finds.
  struct Unmounter {
    std::string point;
    ~Unmounter() {
      if (IsMountPoint(point) && RunFusermount({"-u", point}) != 0)
        RunFusermount({"-u", "-z", point});
    }
  } unmounter{point};
  const ZdrRun started =
      RunZdr(dir.Path(), {"mount", "-o", "fsname=zdr-test-source", library, point});
  EXPECT_EQ(started.Status, 0);
  EXPECT_EQ(started.Out, "");
  EXPECT_EQ(started.Err, "");
  // Ready when zdr ends: no wait.
  ASSERT_TRUE(IsMountPoint(point));
  EXPECT_EQ(ReadBytes(fs::path(point) / "README.MD"), example.Readme);
  // -o went to FUSE: the mount table shows the source it names, read-only, of type zdr.
  const std::vector<std::string> mounted = Words(MountInfoLine(point));
  ASSERT_GE(mounted.size(), 10u);
  EXPECT_EQ(mounted.end()[-2], "zdr-test-source");
  EXPECT_EQ(mounted.end()[-3], "fuse.zdr");
  EXPECT_EQ(mounted[5].substr(0, 3), "ro,");
  const std::vector<std::string> daemon = {"zdr mount", "-o", "fsname=zdr-test-source", library,
                                           point};
  EXPECT_EQ(ProcessesRunning(daemon).size(), 1u);
  EXPECT_EQ(RunFusermount({"-u", point}), 0);
  EXPECT_TRUE(PollUntil([&] { return ProcessesRunning(daemon).empty(); }, CHANGE_DEADLINE_SECONDS))
      << "the daemon is still running";
}

TEST(Mount, LinesThatCannotMountSayWhyAndMountNothing) {
  SKIP_WITHOUT_FUSE();
  TempDir dir;
  MakeExampleLibrary(dir.Path());
  WriteBytes(dir / "short.lib", "short");
  WriteBytes(dir / "plain.bin", std::string(5000, 'x'));
  fs::create_directory(dir / "m");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"mount", "missing.lib", "m"}, "zdr: mount: missing.lib: open: no such file (DOS 2)\n"},
      {{"mount", "short.lib", "m"},
       "zdr: mount: short.lib: open: the file ends too early (DOS 100)\n"},
      {{"mount", "-p", "auto", "plain.bin", "m"},
       "zdr: mount: plain.bin: no sound library found; give -p POS\n"},
      {{"mount", "-p", "zz", "demo.lib", "m"},
       "zdr: mount: --at: not an IndexPos (a decimal number, or hex after 0x or $, or auto): zz "
       "(see zdr mount --help)\n"},
      {{"mount", "--codepage", "65001", "demo.lib", "m"},
       "zdr: mount: --codepage: code page 65001 is not known here (see zdr mount --help)\n"},
      {{"mount", "demo.lib"}, "zdr: mount: MOUNTPOINT is required (see zdr mount --help)\n"},
      {{"mount", "-o", "no_such_option", "demo.lib", "m"},
       "fuse: unknown option(s): `-o no_such_option'\n"},
      {{"mount", "demo.lib", "nowhere"},
       "fuse: failed to access mountpoint nowhere: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE(line);
    const ZdrRun run = RunZdr(dir.Path(), c.args);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.err);
    EXPECT_FALSE(IsMountPoint(dir / "m"));
  }
}

TEST(Mount, HelpIsTheMountsOwnAndZdrListsIt) {
  const ZdrRun help = RunZdr(fs::current_path(), {"mount", "--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Err, "");
  EXPECT_EQ(LinesOf(help.Out).at(1), "Usage: zdr mount [OPTIONS] LIB MOUNTPOINT");
  for (const char* option : {"-p,--at POS", "--codepage CP", "-f,--foreground", "-o OPT"})
    EXPECT_NE(help.Out.find(option), std::string::npos) << option;
  const ZdrRun zdr = RunZdr(fs::current_path(), {"--help"});
  EXPECT_NE(zdr.Out.find("\n  mount  "), std::string::npos) << zdr.Out;
}

}  // namespace
