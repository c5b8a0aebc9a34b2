// The host's fast copy and the block path store and record the same bytes: every case
// runs once on each path (zdrtool_faulty with no fault, its fast copy on or off) and the
// two runs must agree in status, console text and every file, byte for byte.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "fault/faulty_tool.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A run of one copy path, with what the host was asked.
struct PathRun {
  ToolRun Run;
  long Copies = 0;  // fast copies the host was asked for
};

PathRun RunOnPath(const fs::path& dir, const std::vector<std::string>& args, CopyPath path,
                  RunOptions options = {}) {
  TempDir logDir;
  options.Program = ZDRTOOL_FAULTY_PATH;
  options.Environment = {"ZDR_FAULT=count", "ZDR_FAULT_LOG=" + (logDir / "log").string()};
  if (path == CopyPath::Blocks) options.Environment.push_back("ZDR_FAULT_BLOCK_COPIES=1");
  PathRun result;
  result.Run = RunTool(dir, args, options);
  const std::string log = fs::exists(logDir / "log") ? ReadBytes(logDir / "log") : "";
  for (std::size_t at = log.find(" copy"); at != std::string::npos; at = log.find(" copy", at + 1))
    ++result.Copies;
  return result;
}

// Every regular file below `dir`, by its path relative to it.
std::map<std::string, std::string> FilesOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), dir).string()] = ReadBytes(entry);
  return files;
}

// Runs the same steps in two fresh directories, one per path, and compares every run and
// the files they leave. Returns the fast path's runs.
std::vector<PathRun> ExpectSameOnBothPaths(const std::function<void(const fs::path&)>& setup,
                                           const std::vector<std::vector<std::string>>& steps,
                                           const RunOptions& options = {},
                                           const std::function<void(const fs::path&)>& check = {}) {
  std::vector<PathRun> fastRuns;
  TempDir fastTop, blockTop;
  const fs::path fast = fastTop.Path();
  const fs::path block = blockTop.Path();
  setup(fast);
  setup(block);
  for (const std::vector<std::string>& args : steps) {
    SCOPED_TRACE(args[0] + " " + (args.size() > 3 ? args[3] : ""));
    const PathRun f = RunOnPath(fast, args, CopyPath::Fast, options);
    const PathRun b = RunOnPath(block, args, CopyPath::Blocks, options);
    EXPECT_EQ(f.Run.Status, b.Run.Status);
    EXPECT_EQ(f.Run.Out, b.Run.Out);
    EXPECT_EQ(b.Copies, 0);
    fastRuns.push_back(f);
  }
  const auto fastFiles = FilesOf(fast), blockFiles = FilesOf(block);
  EXPECT_EQ(fastFiles.size(), blockFiles.size());
  for (const auto& [name, bytes] : fastFiles) {
    const auto other = blockFiles.find(name);
    EXPECT_TRUE(other != blockFiles.end() && other->second == bytes) << name << " differs";
  }
  if (check) check(fast);
  return fastRuns;
}

struct SizeCase {
  std::size_t Size;
  std::int32_t IndexPos;
};

// Sizes at the block length and across the host's 512 KiB write boundary, behind index
// positions that put the data at odd places: added, then extracted.
TEST(CopyPaths, EntriesOfEverySizeAreTheSame) {
  const std::size_t K = 1024;
  const std::vector<std::size_t> sizes = {
      0, 1, 1023, 1024, 1025, 512 * K - 1, 512 * K, 512 * K + 1, 1024 * K + 2437, 3 * 1024 * K + 7};
  for (const std::int32_t pos : {0, 7, 5000}) {
    SCOPED_TRACE("IndexPos " + std::to_string(pos));
    const auto runs = ExpectSameOnBothPaths(
        [&](const fs::path& dir) {
          for (std::size_t i = 0; i < sizes.size(); ++i)
            WriteBytes(dir / ("F" + std::to_string(i) + ".BIN"),
                       PatternBytes(sizes[i], static_cast<unsigned>(i)));
        },
        {{"a", "lib", std::to_string(pos), "*.BIN"},
         {"x", "lib", std::to_string(pos), "F9.BIN"},
         {"x", "lib", std::to_string(pos), "F6.BIN"}},
        {},
        [&](const fs::path& dir) {
          for (const std::size_t i : {6u, 9u})
            EXPECT_TRUE(ReadBytes(dir / ("F" + std::to_string(i) + ".BIN")) ==
                        PatternBytes(sizes[i], static_cast<unsigned>(i)))
                << "F" << i << ".BIN did not come back whole";
        });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_GT(runs[0].Copies, 0) << "adding did not take the fast path";
    EXPECT_GT(runs[2].Copies, 0) << "extracting did not take the fast path";
  }
}

// The file-size limit cuts the copy off at many places: both paths store the same bytes
// and end with 101, adding records nothing. Every run stays in its own directory: the
// limit holds for the fault log too, and a name looked up in a shared directory (the
// temporary one, where other tests come and go) logs one line per entry found there.
TEST(CopyPaths, FileSizeLimitStopsBothAlike) {
  const std::string big = PatternBytes(3 * 1024 * 1024 + 11, 5);
  for (const long limit : {1000L, 2437L + 1500, 600000L, 1048576L + 3, 2500000L}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    RunOptions options;
    options.FileSizeLimit = limit;
    const auto runs = ExpectSameOnBothPaths(
        [&](const fs::path& dir) {
          WriteBytes(dir / "BIG.BIN", big);
          WriteBytes(dir / "lib", BuildLibrary({{"OUT.BIN", big}}));
        },
        {{"a", "new.lib", "0", "BIG.BIN"}, {"x", "lib", "0", "OUT.BIN"}}, options,
        [&](const fs::path& dir) {
          EXPECT_EQ(fs::file_size(dir / "OUT.BIN"), static_cast<std::uintmax_t>(limit));
        });
    ASSERT_EQ(runs.size(), 2u);
    for (const PathRun& run : runs) EXPECT_EQ(run.Run.Status, 101) << run.Run.Out;
    EXPECT_GT(runs[1].Copies, 0) << "extracting did not take the fast path";
  }
}

// A small file system that fills in the middle of the copy: as root, a tmpfs of 512 KiB,
// made anew for each run so both paths meet the same room.
TEST(CopyPaths, FullFileSystemStopsBothAlike) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir sources;
  const std::string big = PatternBytes(700 * 1024, 6);
  WriteBytes(sources / "BIG.BIN", big);
  WriteBytes(sources / "lib", BuildLibrary({{"BIG.BIN", big}}));
  for (const std::string mode : {"add", "extract"}) {
    SCOPED_TRACE(mode);
    std::map<CopyPath, std::pair<PathRun, std::map<std::string, std::string>>> seen;
    for (const CopyPath path : {CopyPath::Fast, CopyPath::Blocks}) {
      TempDir device;
      if (mount("zdrtest", device.Path().c_str(), "tmpfs", 0, "size=512k") != 0)
        GTEST_SKIP() << "this machine refuses to mount a tmpfs";
      // The source is reached through a link, so it takes no room on the small device.
      fs::create_symlink(sources / "BIG.BIN", device / "BIG.BIN");
      const std::vector<std::string> step =
          mode == "add" ? std::vector<std::string>{"a", "new.lib", "0", "BIG.BIN"}
                        : std::vector<std::string>{"x", (sources / "lib").string(), "0", "OUT.BIN"};
      if (mode == "extract") fs::remove(device / "BIG.BIN");
      if (mode == "extract") WriteBytes(sources / "lib", BuildLibrary({{"OUT.BIN", big}}));
      const PathRun run = RunOnPath(device.Path(), step, path);
      auto files = FilesOf(device.Path());
      files.erase("BIG.BIN");
      seen[path] = {run, files};
      umount2(device.Path().c_str(), MNT_DETACH);
    }
    const auto& [fast, fastFiles] = seen[CopyPath::Fast];
    const auto& [block, blockFiles] = seen[CopyPath::Blocks];
    EXPECT_EQ(fast.Run.Status, 101) << fast.Run.Out;
    EXPECT_GT(fast.Copies, 0);
    EXPECT_EQ(fast.Run.Status, block.Run.Status);
    EXPECT_EQ(fast.Run.Out, block.Run.Out);
    EXPECT_TRUE(fastFiles == blockFiles) << "the two paths stored other bytes";
    EXPECT_FALSE(fastFiles.empty());
  }
}

// Ctrl-C in the middle of a long copy ends the run with 255: adding leaves the index as
// it was before the file, and an extraction's output holds whole blocks.
TEST(CopyPaths, CtrlCInTheMiddleOfACopy) {
  const std::string big = PatternBytes(96 * 1024 * 1024, 7);
  TempDir dir;
  WriteBytes(dir / "BIG.BIN", big);
  const std::string library = BuildLibrary({{"OLD.TXT", "old"}});
  for (const CopyPath path : {CopyPath::Fast, CopyPath::Blocks}) {
    SCOPED_TRACE(path == CopyPath::Fast ? "fast" : "blocks");
    WriteBytes(dir / "lib", library);
    RunOptions options;
    options.InterruptWhen = [&] {
      std::error_code ec;
      const auto size = fs::file_size(dir / "lib", ec);
      return !ec && size > 8 * 1024 * 1024;
    };
    const PathRun added = RunOnPath(dir.Path(), {"a", "lib", "0", "BIG.BIN"}, path, options);
    EXPECT_EQ(added.Run.Status, 255);
    EXPECT_EQ(ReadBytes(dir / "lib").substr(0, library.size()), library);

    WriteBytes(dir / "full.lib", BuildLibrary({{"BIG.BIN", big}}));
    fs::create_directories(dir / "out");
    options.InterruptWhen = [&] {
      std::error_code ec;
      const auto size = fs::file_size(dir / "out" / "BIG.BIN", ec);
      return !ec && size > 8 * 1024 * 1024;
    };
    const PathRun out = RunOnPath(dir / "out", {"x", "../full.lib", "0", "BIG.BIN"}, path, options);
    EXPECT_EQ(out.Run.Status, 255);
    const std::string written = ReadBytes(dir / "out" / "BIG.BIN");
    EXPECT_EQ(written.size() % 1024, 0u) << written.size();
    EXPECT_LT(written.size(), big.size());
    EXPECT_TRUE(big.compare(0, written.size(), written) == 0);
    fs::remove_all(dir / "out");
  }
}

// A source cut short while it is copied: the copy ends where the source ends, and the
// entry records exactly the bytes stored, a beginning of the file.
TEST(CopyPaths, SourceThatShrinksWhileCopied) {
  const std::string big = PatternBytes(64 * 1024 * 1024, 8);
  for (const CopyPath path : {CopyPath::Fast, CopyPath::Blocks}) {
    SCOPED_TRACE(path == CopyPath::Fast ? "fast" : "blocks");
    TempDir dir;
    WriteBytes(dir / "BIG.BIN", big);
    std::uintmax_t libraryAtCut = 0;
    std::thread cutter([&] {
      std::error_code ec;
      const auto start = std::chrono::steady_clock::now();
      while ((fs::file_size(dir / "lib", ec) < 4 * 1024 * 1024 || ec) &&
             std::chrono::steady_clock::now() - start < 20s)
        std::this_thread::sleep_for(100us);
      fs::resize_file(dir / "BIG.BIN", 16 * 1024 * 1024);
      libraryAtCut = fs::file_size(dir / "lib", ec);
    });
    const PathRun run = RunOnPath(dir.Path(), {"a", "lib", "0", "BIG.BIN"}, path);
    cutter.join();
    EXPECT_EQ(run.Run.Status, 0);
    const std::string library = ReadBytes(dir / "lib");
    const std::vector<Row> rows = RowsAt(library, 0);
    ASSERT_EQ(rows.size(), 1u);
    const auto stored = static_cast<std::size_t>(rows[0].Size);
    EXPECT_LE(stored, big.size());
    // Cut well before the copy could have read the whole file (what the library showed
    // then lags the reads by at most a few MiB): the copy must have met the new end.
    if (libraryAtCut + 8 * 1024 * 1024 < layout::INDEX_SIZE + big.size()) {
      EXPECT_LT(stored, big.size()) << "the copy went on past the end of the cut file";
    }
    EXPECT_EQ(library.size(), layout::INDEX_SIZE + stored);
    EXPECT_EQ(I32At(library, layout::NEXT_FREE), static_cast<std::int32_t>(library.size()));
    EXPECT_TRUE(library.compare(layout::INDEX_SIZE, stored, big, 0, stored) == 0);
  }
}

// A source that grows while it is copied: the copy stops after the bytes the file held
// when it was measured, on both paths.
TEST(CopyPaths, SourceThatGrowsWhileCopied) {
  const std::string big = PatternBytes(32 * 1024 * 1024, 11);
  for (const CopyPath path : {CopyPath::Fast, CopyPath::Blocks}) {
    SCOPED_TRACE(path == CopyPath::Fast ? "fast" : "blocks");
    TempDir dir;
    WriteBytes(dir / "BIG.BIN", big);
    std::atomic<bool> done = false;
    std::thread grower([&] {
      std::error_code ec;
      while (!done && (fs::file_size(dir / "lib", ec) < 4 * 1024 * 1024 || ec))
        std::this_thread::sleep_for(100us);
      std::ofstream more(dir / "BIG.BIN", std::ios::binary | std::ios::app);
      more << PatternBytes(8 * 1024 * 1024, 12);
    });
    const PathRun run = RunOnPath(dir.Path(), {"a", "lib", "0", "BIG.BIN"}, path);
    done = true;
    grower.join();
    EXPECT_EQ(run.Run.Status, 0);
    const std::string library = ReadBytes(dir / "lib");
    const std::vector<Row> rows = RowsAt(library, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Size, static_cast<std::int32_t>(big.size()));
    EXPECT_TRUE(library.substr(layout::INDEX_SIZE) == big) << "the stored bytes differ";
  }
}

// A library added to itself reads back what it has just written, the same on both paths
// (the host's fast copy never serves a file copied onto itself).
TEST(CopyPaths, LibraryAddedToItself) {
  const auto runs = ExpectSameOnBothPaths(
      [](const fs::path& dir) {
        WriteBytes(dir / "LIB.DAT",
                   BuildLibrary({{"OLD.BIN", PatternBytes(1659, 9)}}) + PatternBytes(900000, 10));
      },
      {{"a", "./lib.dat", "0", "./*.DAT"}});
  EXPECT_EQ(runs[0].Run.Status, 0);
  EXPECT_EQ(runs[0].Copies, 0);
}
}  // namespace
