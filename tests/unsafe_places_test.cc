// Where the tool must never write, whatever a crafted library, a planted link or an odd
// kind of file asks of it: over the master index or stored data, into a FIFO or a
// device, through a link at the output name. And what a looping link must not stop.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/failure_line.h"
#include "support/host_kind.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using layout::INDEX_SIZE;

constexpr int REFUSED_STATUS = 1;
constexpr int ACCESS_DENIED = 5;

// The run printed `before` and then, on the same line, the failure line for `code`.
void ExpectStopAfter(const ToolRun& run, const std::string& before, int code) {
  EXPECT_EQ(run.Status, code) << "output: " << run.Out;
  ASSERT_TRUE(run.Out.starts_with(before)) << "output: " << run.Out;
  EXPECT_TRUE(IsFailureLine(run.Out.substr(before.size()), code)) << "output: " << run.Out;
}

// The bytes `size` bytes long at `at` of a file, read without reading the rest.
std::string BytesAt(const fs::path& file, std::uint64_t at, std::size_t size) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(at));
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// ---- data that would overlap the master index -----------------------------------------

// A new library whose first files would run into its own master index: the file that
// would is refused before a byte of it is written, and every file stored before it
// comes back exact.
struct OverlapCase {
  std::string Name;
  std::int32_t IndexPos;
  std::vector<std::uint64_t> Sizes;  // the files added, in the search's order
  std::size_t Stored;                // how many of them fit below the index
};

class DataOverIndex : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(DataOverIndex, IsRefusedStoredDataExact) {
  const OverlapCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < c.Sizes.size(); ++i) {
    const std::string name = "F" + std::to_string(i) + ".BIN";
    names.push_back(name);
    if (c.Sizes[i] > (1u << 20)) {
      fs::path big = dir / name;
      WriteBytes(big, "");
      fs::resize_file(big, c.Sizes[i]);  // a hole: nothing of it is read before the refusal
    } else {
      WriteBytes(dir / name, PatternBytes(c.Sizes[i], static_cast<unsigned>(i + 1)));
    }
  }
  const std::string pos = std::to_string(c.IndexPos);
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", pos, "*.BIN"});

  std::string expected;
  for (std::size_t i = 0; i < c.Stored; ++i)
    expected += "adding " + names[i] + " to lib" + (i == 0 ? " [new file]" : "") + " -OK\r\n";
  expected += "adding " + names[c.Stored] + " to lib" + (c.Stored == 0 ? " [new file]" : "") +
              " -library full\r\n";
  EXPECT_EQ(run.Out, expected);
  EXPECT_EQ(run.Status, REFUSED_STATUS);

  const std::string index =
      BytesAt(dir / "lib", static_cast<std::uint32_t>(c.IndexPos), INDEX_SIZE);
  EXPECT_EQ(U16At(index, layout::FILE_COUNT), c.Stored);
  for (std::size_t i = 0; i < c.Stored; ++i) {
    const ToolRun out = RunTool(dir.Path(), {"x", "lib", pos, names[i]});
    EXPECT_EQ(out.Status, 0) << out.Out;
    EXPECT_EQ(ReadBytes(dir / names[i]), PatternBytes(c.Sizes[i], static_cast<unsigned>(i + 1)))
        << names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adding, DataOverIndex,
    ::testing::Values(
        // NextFree -7563: 20000 bytes from 2 x IndexPos + 2437 run through the index.
        OverlapCase{"NegativeIndexPosOneFile", -10000, {20000}, 0},
        // Two files fit below the index at -5000, the third would cover its start.
        OverlapCase{"NegativeIndexPosTenFiles", -5000, std::vector<std::uint64_t>(10, 1000), 2},
        // NextFree wraps to -2147481212: the data would start at 2435 and reach the
        // index at 2147483647.
        OverlapCase{"IndexPosAtTheTop", INT32_MAX, {2147483000}, 0}),
    NamedCases());

// ---- a damaged NextFree -----------------------------------------------------------------

// A sound two-entry library (data at 2437 and 5437) with only NextFree changed: a
// NextFree that points into the master index or into stored data is refused before
// anything is written, and the library keeps every byte.
TEST(DamagedNextFree, IsRefusedAndTheLibraryKeepsItsBytes) {
  const std::string first = PatternBytes(3000, 1), second = PatternBytes(3000, 2);
  const std::string sound = BuildLibrary({{"ONE.DAT", first}, {"TWO.DAT", second}});
  ASSERT_EQ(I32At(sound, layout::NEXT_FREE), 8437);
  for (const std::int32_t nextFree : {0, 100, 2436, 2437, 4000, 5437, 8436}) {
    SCOPED_TRACE("NextFree " + std::to_string(nextFree));
    TempDir dir;
    std::string damaged = sound;
    PutI32(damaged, layout::NEXT_FREE, nextFree);
    WriteBytes(dir / "lib", damaged);
    WriteBytes(dir / "NEW.TXT", PatternBytes(700, 3));
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "NEW.TXT"});
    EXPECT_EQ(run.Out, "adding NEW.TXT to lib -library damaged\r\n");
    EXPECT_EQ(run.Status, REFUSED_STATUS);
    EXPECT_TRUE(ReadBytes(dir / "lib") == damaged) << "the library changed";
  }
  // The same library with NextFree where it belongs takes the file.
  TempDir dir;
  WriteBytes(dir / "lib", sound);
  WriteBytes(dir / "NEW.TXT", PatternBytes(700, 3));
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "NEW.TXT"});
  EXPECT_EQ(run.Out, "adding NEW.TXT to lib -OK\r\n\r\n1 file(s) added.\r\n");
  EXPECT_EQ(run.Status, 0);
}

// ---- a library that is full, not damaged -----------------------------------------------

// A library whose data has reached its index takes no more, and says it is full: filled
// up to the index by the tool itself, or new with its first file's place already in its
// index. Its bytes stay as they were. Moved into the index, the same NextFree is damage.
TEST(FullLibrary, FilledUpToItsIndexIsFullNotDamaged) {
  const std::int32_t pos = -4874;  // the first file lands 2437 bytes below the index
  const std::uint64_t indexAt = static_cast<std::uint32_t>(pos);
  TempDir dir;
  WriteBytes(dir / "A.BIN", PatternBytes(2000, 1));
  WriteBytes(dir / "B.BIN", PatternBytes(437, 2));  // what is left below the index
  for (const char* name : {"A.BIN", "B.BIN"})
    ASSERT_EQ(RunTool(dir.Path(), {"a", "lib", std::to_string(pos), name}).Status, 0);
  const fs::path lib = dir / "lib";
  const std::string filled = BytesAt(lib, indexAt - INDEX_SIZE, 2 * INDEX_SIZE);
  ASSERT_EQ(I32At(filled, INDEX_SIZE + layout::NEXT_FREE), 0);
  const std::uint64_t size = fs::file_size(lib);

  for (const std::size_t added : {0u, 1u, 700u}) {
    SCOPED_TRACE(std::to_string(added) + " bytes");
    WriteBytes(dir / "C.BIN", PatternBytes(added, 3));
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", std::to_string(pos), "C.BIN"});
    EXPECT_EQ(run.Out, "adding C.BIN to lib -library full\r\n");
    EXPECT_EQ(run.Status, REFUSED_STATUS);
    EXPECT_EQ(fs::file_size(lib), size);
    EXPECT_TRUE(BytesAt(lib, indexAt - INDEX_SIZE, 2 * INDEX_SIZE) == filled) << "it changed";
  }

  std::string damaged = filled;
  PutI32(damaged, INDEX_SIZE + layout::NEXT_FREE, 100);
  {
    std::fstream out(lib, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(indexAt - INDEX_SIZE));
    out.write(damaged.data(), static_cast<std::streamsize>(damaged.size()));
  }
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", std::to_string(pos), "C.BIN"});
  EXPECT_EQ(run.Out, "adding C.BIN to lib -library damaged\r\n");
  EXPECT_EQ(run.Status, REFUSED_STATUS);
  EXPECT_TRUE(BytesAt(lib, indexAt - INDEX_SIZE, 2 * INDEX_SIZE) == damaged) << "it changed";
}

// A new library's first file lands at 2 x IndexPos + 2437: from IndexPos -2437 to -1219
// that is inside its own index, so the library is full from the start. It is left as a
// new library is made, the default index at 0 and at IndexPos. One byte further up, the
// first file lands at position 1, below the index.
TEST(FullLibrary, NewOneWhoseFirstFileLandsInItsIndexIsFull) {
  const std::string D = DefaultIndexBytes();
  for (const std::int32_t pos : {-2437, -2000, -1219}) {
    SCOPED_TRACE("IndexPos " + std::to_string(pos));
    TempDir dir;
    WriteBytes(dir / "A.BIN", PatternBytes(100, 1));
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", std::to_string(pos), "A.BIN"});
    EXPECT_EQ(run.Out, "adding A.BIN to lib [new file] -library full\r\n");
    EXPECT_EQ(run.Status, REFUSED_STATUS);
    const std::uint64_t indexAt = static_cast<std::uint32_t>(pos);
    EXPECT_EQ(fs::file_size(dir / "lib"), indexAt + INDEX_SIZE);
    EXPECT_TRUE(BytesAt(dir / "lib", 0, INDEX_SIZE) == D);
    EXPECT_TRUE(BytesAt(dir / "lib", indexAt, INDEX_SIZE) == D);
  }
  TempDir dir;
  WriteBytes(dir / "A.BIN", PatternBytes(100, 1));
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "-1218", "A.BIN"});
  EXPECT_EQ(run.Out, "adding A.BIN to lib [new file] -OK\r\n\r\n1 file(s) added.\r\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(BytesAt(dir / "lib", 1, 100), PatternBytes(100, 1));
}

// ---- FIFOs and devices as the output or the library -------------------------------------

struct OddFileCase {
  std::string Name;
  std::vector<std::string> Args;
  std::string Before;  // what the run prints before its failure line
};

class OddFileKind : public ::testing::TestWithParam<OddFileCase> {};

// In every case the name leads to something that keeps no data (a FIFO, a device, a link
// to one): 5, before anything is written to it or waited on.
TEST_P(OddFileKind, IsAccessDeniedWithoutWaiting) {
  SKIP_ON_WINDOWS("FIFOs, /dev and symbolic links");
  const OddFileCase& c = GetParam();
  TempDir dir;
  // "/DEV/NULL" has no dot: its entry is the one with an empty Name and the Ext "/DE".
  WriteBytes(dir / "lib", BuildLibrary({{"SMALL.BIN", "twelve bytes"}, {"/DEV/NULL", "gone"}}));
  WriteBytes(dir / "A.TXT", "aaa");
  ASSERT_TRUE(MakeNamedPipe(dir / "SMALL.BIN"));
  ASSERT_TRUE(MakeNamedPipe(dir / "FIFO.LIB"));
  fs::create_symlink("/dev/null", dir / "NULL.LIB");
  const ToolRun run = RunTool(dir.Path(), c.Args);
  ExpectStopAfter(run, c.Before, ACCESS_DENIED);
  EXPECT_TRUE(fs::is_fifo(dir / "SMALL.BIN"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OddFileKind,
    ::testing::Values(
        OddFileCase{"ExtractIntoAFifo",
                    {"x", "lib", "0", "small.bin"},
                    "extracting SMALL.BIN from lib...\r\nfound at #1: writing into file..."
                    "\r\n"},
        OddFileCase{"ExtractIntoADevice",
                    {"x", "lib", "0", "/dev/null"},
                    "extracting /DEV/NULL from lib...\r\nfound at #2: writing into file..."
                    "\r\n"},
        OddFileCase{"AddToDevNull",
                    {"a", "/dev/null", "0", "A.TXT"},
                    "adding A.TXT to /dev/null [new file]"},
        OddFileCase{"AddToALinkToDevNull",
                    {"a", "NULL.LIB", "0", "A.TXT"},
                    "adding A.TXT to NULL.LIB [new file]"},
        OddFileCase{
            "AddToAFifo", {"a", "FIFO.LIB", "0", "A.TXT"}, "adding A.TXT to FIFO.LIB [new file]"},
        OddFileCase{"ListAFifo", {"d", "FIFO.LIB", "0"}, ""},
        OddFileCase{"ListDevZero", {"d", "/dev/zero", "0"}, ""},
        OddFileCase{"ExtractFromAFifo",
                    {"x", "FIFO.LIB", "0", "A.TXT"},
                    "extracting A.TXT from FIFO.LIB...\r\n"}),
    NamedCases());

// ---- a link at the output name ----------------------------------------------------------

// A link at the name `x` writes, in whatever letter case, is refused with 5: neither the
// file it leads to nor the link changes, and a dangling link makes no file.
TEST(LinkAtTheOutputName, IsRefusedAndNothingChanges) {
  SKIP_ON_WINDOWS("symbolic links");
  struct Case {
    std::string Link;    // the link's name in the directory where x runs
    std::string Target;  // where it leads, from there
    bool TargetExists;
  };
  for (const Case& c : {Case{"readme.txt", "../elsewhere/victim.txt", true},
                        Case{"README.TXT", "../elsewhere/victim.txt", true},
                        Case{"readme.txt", "../elsewhere/new.txt", false}}) {
    SCOPED_TRACE(c.Link + " -> " + c.Target);
    TempDir root;
    fs::create_directories(root / "work");
    fs::create_directories(root / "elsewhere");
    if (c.TargetExists) WriteBytes(root / "elsewhere/victim.txt", "precious");
    WriteBytes(root / "work/lib", BuildLibrary({{"README.TXT", "from the library"}}));
    fs::create_symlink(c.Target, root / "work" / c.Link);
    const ToolRun run = RunTool(root / "work", {"x", "lib", "0", "README.TXT"});
    ExpectStopAfter(run,
                    "extracting README.TXT from lib...\r\nfound at #1: writing into file...\r\n",
                    ACCESS_DENIED);
    EXPECT_TRUE(fs::is_symlink(root / "work" / c.Link));
    EXPECT_EQ(fs::read_symlink(root / "work" / c.Link), c.Target);
    if (c.TargetExists) {
      EXPECT_EQ(ReadBytes(root / "elsewhere/victim.txt"), "precious");
    }
    EXPECT_FALSE(fs::exists(root / "elsewhere/new.txt"));
  }
}

// ---- looping links ----------------------------------------------------------------------

// A link that loops leads to no file: the search skips it like a dangling link, and every
// other file is added.
TEST(LoopingLink, IsSkippedByTheSearch) {
  SKIP_ON_WINDOWS("symbolic links");
  struct Case {
    std::string Title;
    std::vector<std::pair<std::string, std::string>> Links;  // name -> target
    std::string Mask;
  };
  for (const Case& c : {Case{"a link to itself beside a file of its name in another case",
                             {{"A.TXT", "A.TXT"}},
                             "*.TXT"},
                        Case{"a link to itself among other files", {{"M", "M"}}, "*"},
                        Case{"two links that lead to each other", {{"P", "Q"}, {"Q", "P"}}, "*"}}) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteBytes(dir / "a.txt", "aaa");
    WriteBytes(dir / "B", "bb");
    for (const auto& [name, target] : c.Links) fs::create_symlink(target, dir / name);
    const ToolRun run = RunTool(dir.Path(), {"a", "LIB", "0", c.Mask});
    const std::string added = c.Mask == "*" ? "adding B to LIB [new file] -OK\r\n"
                                            : "adding A.TXT to LIB [new file] -OK\r\n";
    EXPECT_EQ(run.Out, added + "\r\n1 file(s) added.\r\n");
    EXPECT_EQ(run.Status, 0);
  }
}

// A library name that cannot be looked at (a link loop, a directory that may not be
// searched) stops the run after the progress line, as every library that cannot be
// opened or made does.
TEST(LibraryNameThatCannotBeLookedAt, StopsAfterTheProgressLine) {
  SKIP_ON_WINDOWS("symbolic links and search permission");
  {
    TempDir dir;
    WriteBytes(dir / "A", "a");
    fs::create_symlink("LOOP", dir / "LOOP");
    ExpectStopAfter(RunTool(dir.Path(), {"a", "LOOP", "0", "A"}), "adding A to LOOP [new file]", 3);
  }
  TempDir dir;
  dir.OpenToEveryone();
  WriteBytes(dir / "A", "a");
  fs::create_directory(dir / "SHUT");
  fs::permissions(dir / "SHUT", fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::others_read | fs::perms::others_write);
  RunOptions options;
  options.Unprivileged = true;
  const ToolRun run = RunTool(dir.Path(), {"a", "SHUT/LIB", "0", "A"}, options);
  fs::permissions(dir / "SHUT", fs::perms::all);
  ExpectStopAfter(run, "adding A to SHUT/LIB [new file]", ACCESS_DENIED);
}
}  // namespace
