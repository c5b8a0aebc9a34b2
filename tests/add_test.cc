// The `a` command as a user sees it: progress lines and totals, where the master index
// and the data land, what is skipped, and how a full table, a full 32-bit room and a
// full disk end the run without recording bytes that were not stored.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "support/failure_line.h"
#include "support/host_kind.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using layout::INDEX_SIZE;
constexpr fs::perms READ_ONLY_FOR_ALL =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
constexpr fs::perms READ_WRITE_FOR_ALL =
    READ_ONLY_FOR_ALL | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

std::string Added(const std::string& name, const std::string& lib, bool newFile = false) {
  return "adding " + name + " to " + lib + (newFile ? " [new file]" : "") + " -OK\r\n";
}

std::string Refused(const std::string& name, const std::string& lib) {
  return "adding " + name + " to " + lib + " -library full\r\n";
}

std::string Total(int n) { return "\r\n" + std::to_string(n) + " file(s) added.\r\n"; }

// Where two byte strings first differ, or npos when they are equal.
std::size_t FirstDifference(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i)
    if (a[i] != b[i]) return i;
  return a.size() == b.size() ? std::string::npos : common;
}

void ExpectSameBytes(std::string_view actual, std::string_view expected) {
  EXPECT_EQ(actual.size(), expected.size());
  EXPECT_EQ(FirstDifference(actual, expected), std::string::npos) << "first differing byte";
}

std::vector<std::string> Texts(const std::vector<Row>& rows) {
  std::vector<std::string> texts;
  for (const Row& r : rows)
    texts.push_back(r.Name + "|" + r.Ext + " @" + std::to_string(r.Offset) + " +" +
                    std::to_string(r.Size));
  return texts;
}

// The master index at `pos`, field by field, then byte for byte against a new index
// holding these rows (so every byte outside the fields is checked too).
void ExpectIndexAt(std::string_view file, std::size_t pos, const std::vector<Row>& rows,
                   std::int32_t nextFree) {
  ASSERT_GE(file.size(), pos + INDEX_SIZE);
  EXPECT_EQ(U16At(file, pos + layout::FILE_COUNT), rows.size());
  EXPECT_EQ(I32At(file, pos + layout::NEXT_FREE), nextFree);
  EXPECT_EQ(Texts(RowsAt(file, pos)), Texts(rows));
  EXPECT_EQ(StrAt(file, pos + layout::BANNER), StrAt(DefaultIndexBytes(), layout::BANNER));
  EXPECT_EQ(StrAt(file, pos + layout::TITLE), DEFAULT_TITLE);
  ExpectSameBytes(file.substr(pos, INDEX_SIZE), IndexBytes(rows, nextFree));
}

// Writes `bytes` at `at`, extending with zeros as a write past the end does.
void Put(std::string& file, std::size_t at, std::string_view bytes) {
  if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
  file.replace(at, bytes.size(), bytes);
}

std::string ReadRange(const fs::path& file, std::uint64_t pos, std::size_t size) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(pos));
  std::string bytes(size, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// A file of `size` bytes of which (almost) nothing is stored on disk.
void MakeSparse(const fs::path& file, std::uint64_t size) {
  WriteBytes(file, "");
  fs::resize_file(file, size);
}

constexpr std::uint64_t SPARSE_PROBE = (std::uint64_t{1} << 32) + 16;
constexpr std::uint64_t SPARSE_MOST = 1 << 20;  // what "sparse" may still allocate

bool HoldsSparseFiles(const TempDir& dir) {
  const fs::path probe = dir / "sparse.probe";
  std::error_code failed;
  WriteBytes(probe, "");
  fs::resize_file(probe, SPARSE_PROBE, failed);
  const bool holds = !failed && AllocatedBytes(probe) < SPARSE_MOST;
  fs::remove(probe);
  return holds;
}

std::set<std::string> EntriesOf(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string Listing(const TempDir& dir, const std::string& lib, const std::string& pos) {
  const ToolRun run = RunTool(dir.Path(), {"d", lib, pos});
  EXPECT_EQ(run.Status, 0) << run.Out;
  return run.Out;
}

TEST(Adding, TwoFilesIntoNewLibraryFieldByField) {
  TempDir dir;
  const std::string a = PatternBytes(5, 1), b = PatternBytes(1500, 2);
  WriteBytes(dir / "a.txt", a);
  WriteBytes(dir / "B.TXT", b);
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.TXT"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Added("A.TXT", "lib", true) + Added("B.TXT", "lib") + Total(2));

  const std::string lib = ReadBytes(dir / "lib");
  ExpectIndexAt(lib, 0, {{"A", "TXT", 2437, 5}, {"B", "TXT", 2442, 1500}}, 2437 + 5 + 1500);
  EXPECT_EQ(lib.substr(2437, 5), a);
  EXPECT_EQ(lib.substr(2442), b);
  EXPECT_EQ(lib.size(), 2437u + 5 + 1500);
}

// Every way the first file's place is found: steps that write a default index write it
// at position 0 and/or where a short read stopped; the bytes no step writes are zeros.
TEST(Adding, FirstFilePlacement) {
  const std::string D = DefaultIndexBytes();
  const std::string old = PatternBytes(700, 7);
  auto indexWith = [](std::int32_t offset, std::size_t size) {
    return IndexBytes({{"A", "TXT", offset, static_cast<std::int32_t>(size)}},
                      offset + static_cast<std::int32_t>(size));
  };
  struct Case {
    std::string What;
    std::optional<std::string> Existing;
    std::int32_t Pos;
    std::size_t SourceSize;
    std::int32_t Offset;  // of the new row
    std::function<std::string(const std::string& src)> Expected;
  };
  const std::vector<Case> cases = {
      {"new library at 0", std::nullopt, 0, 3000, 2437,
       [&](const std::string& s) {
         return BuildLibrary({{"A.TXT", s}});
       }},
      {"new library at 5000", std::nullopt, 5000, 3000, 7437,
       [&](const std::string& s) {
         std::string f = D;
         Put(f, 5000, indexWith(7437, s.size()));
         Put(f, 12437, s);
         return f;
       }},
      {"new library at 100", std::nullopt, 100, 1000, 2537,
       [&](const std::string& s) {
         std::string f = D;
         Put(f, 2437, D);  // the short read stopped at the end of the first copy
         Put(f, 2637, s);
         Put(f, 100, indexWith(2537, s.size()));
         return f;
       }},
      {"short file ending before IndexPos", std::string(50, 'x'), 100, 1000, 2537,
       [&](const std::string& s) {
         std::string f(50, 'x');
         Put(f, 100, indexWith(2537, s.size()));
         Put(f, 2637, s);
         return f;
       }},
      {"short file ending inside the index", std::string(1000, 'x'), 0, 500, 2437,
       [&](const std::string& s) {
         std::string f(1000, 'x');
         Put(f, 1000, D);
         Put(f, 2437, s);
         Put(f, 0, indexWith(2437, s.size()));
         return f;
       }},
      {"library at 0", BuildLibrary({{"OLD.BIN", old}}), 0, 3000, 3137,
       [&](const std::string& s) {
         return BuildLibrary({{"OLD.BIN", old}, {"A.TXT", s}});
       }},
      {"library behind other data", BuildLibrary({{"OLD.BIN", old}}, 300), 300, 3000, 3137,
       [&](const std::string& s) {
         return BuildLibrary({{"OLD.BIN", old}, {"A.TXT", s}}, 300);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TempDir dir;
    const std::string src = PatternBytes(c.SourceSize, 3);
    WriteBytes(dir / "A.TXT", src);
    if (c.Existing) WriteBytes(dir / "lib", *c.Existing);
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", std::to_string(c.Pos), "A.TXT"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added("A.TXT", "lib", !c.Existing) + Total(1));

    const std::string lib = ReadBytes(dir / "lib");
    ASSERT_GE(lib.size(), static_cast<std::size_t>(c.Pos) + INDEX_SIZE);
    const std::vector<Row> rows = RowsAt(lib, static_cast<std::size_t>(c.Pos));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().Offset, c.Offset);
    EXPECT_EQ(I32At(lib, c.Pos + layout::NEXT_FREE),
              c.Offset + static_cast<std::int32_t>(src.size()));
    EXPECT_EQ(lib.substr(c.Pos + c.Offset, src.size()), src);
    ExpectSameBytes(lib, c.Expected(src));
  }
}

TEST(Adding, SizesAroundTheCopyBlock) {
  const std::string old = PatternBytes(300, 9);
  for (const std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 2048u, 3073u}) {
    SCOPED_TRACE(size);
    TempDir dir;
    const std::string src = PatternBytes(size, 4);
    WriteBytes(dir / "lib", BuildLibrary({{"OLD.BIN", old}}));
    WriteBytes(dir / "F.BIN", src);
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "F.BIN"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added("F.BIN", "lib") + Total(1));
    ExpectSameBytes(ReadBytes(dir / "lib"), BuildLibrary({{"OLD.BIN", old}, {"F.BIN", src}}));
  }
}

TEST(Adding, NamesAsStoredAndShown) {
  struct Case {
    std::string Host, Shown, Name, Ext;
  };
  for (const Case& c : std::vector<Case>{
           {"README", "README", "", "REA"},
           {"MAKEFILE", "MAKEFILE", "", "MAK"},
           {".profile", ".PROFILE", "", "PRO"},
           {"note.txt", "NOTE.TXT", "NOTE", "TXT"},
           {"note.", "NOTE.", "NOTE", ""},
           {"a.b.c", "A.B.C", "A", "B.C"},
           {"averyverylongname.text", "AVERYVERYLONGNAME.TEXT", "AVERYVER", "TEX"},
       }) {
    SCOPED_TRACE(c.Host);
    // Windows drops the dot that ends a file's name: "note." is made as "note".
    if (ON_WINDOWS && c.Host.ends_with('.')) continue;
    TempDir dir;
    const std::string src = PatternBytes(40, 5);
    WriteBytes(dir / c.Host, src);
    const ToolRun run = RunTool(dir.Path(), {"a", "Lib.Dat", "0", "*.*"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added(c.Shown, "Lib.Dat", true) + Total(1));
    EXPECT_EQ(EntriesOf(dir.Path()), (std::set<std::string>{c.Host, "Lib.Dat"}));
    const std::string lib = ReadBytes(dir / "Lib.Dat");
    ExpectIndexAt(lib, 0, {{c.Name, c.Ext, 2437, 40}}, 2477);
    EXPECT_EQ(lib.substr(2437), src);
  }
}

TEST(Adding, SameNameAgainAddsAFurtherRow) {
  TempDir dir;
  const std::string first = PatternBytes(100, 1), second = PatternBytes(60, 2);
  WriteBytes(dir / "lib", BuildLibrary({{"A.TXT", first}}));
  WriteBytes(dir / "a.txt", second);
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "a.txt"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Added("A.TXT", "lib") + Total(1));
  ExpectSameBytes(ReadBytes(dir / "lib"), BuildLibrary({{"A.TXT", first}, {"A.TXT", second}}));
}

// Names that differ only in case are one DOS name: added once, from the file that the
// case-insensitive lookup finds (the upper-case spelling, else the first in byte order).
TEST(Adding, CaseTwinsAddedOnceFromTheFileTheLookupFinds) {
  SKIP_ON_WINDOWS("only a case-sensitive file system holds dup.c and DUP.C side by side");
  struct Case {
    std::vector<std::string> Hosts;
    std::string Opened;
  };
  for (const Case& c :
       std::vector<Case>{{{"dup.c", "Dup.c"}, "Dup.c"}, {{"dup.c", "DUP.C", "Dup.c"}, "DUP.C"}}) {
    SCOPED_TRACE(c.Opened);
    TempDir dir;
    for (const std::string& host : c.Hosts) WriteBytes(dir / host, "from " + host);
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.C"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added("DUP.C", "lib", true) + Total(1));
    ExpectSameBytes(ReadBytes(dir / "lib"), BuildLibrary({{"DUP.C", "from " + c.Opened}}));
  }
}

// Rewriting the index keeps every byte it read but the count, NextFree and the new row's
// text and numbers: banner, title, spare and the bytes behind short texts included.
TEST(Adding, KeepsTheBytesOfTheIndexItRead) {
  TempDir dir;
  std::string index = IndexBytes({{"OLD", "BIN", 2437, 3}}, 2440);
  PutStr(index, layout::BANNER, "my own banner");
  PutStr(index, layout::TITLE, "My own title");
  PutI32(index, layout::SPARE, 0x12345678);
  const std::size_t row2 = layout::Entry(2);
  PutStr(index, row2 + layout::NAME, "ZZZZZZZZ");
  PutStr(index, row2 + layout::EXT, "QQQ");
  index[row2 + layout::NAME] = 0;
  index[row2 + layout::EXT] = 0;
  WriteBytes(dir / "lib", index + "abc");
  WriteBytes(dir / "B.T", "hello");

  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "B.T"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Added("B.T", "lib") + Total(1));
  std::string expected = index + "abc" + "hello";
  PutU16(expected, layout::FILE_COUNT, 2);
  PutI32(expected, layout::NEXT_FREE, 2445);
  PutStr(expected, row2 + layout::NAME, "B");
  PutStr(expected, row2 + layout::EXT, "T");
  PutI32(expected, row2 + layout::OFFSET, 2440);
  PutI32(expected, row2 + layout::SIZE, 5);
  ExpectSameBytes(ReadBytes(dir / "lib"), expected);
}

TEST(Adding, NothingMatchedCreatesNothing) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"a", "lib", "0"},
           {"a", "lib", "0", "*.ZZZ"},
           {"a", "lib", "0", "nodir/*.*"},
           {"a", "lib", "0", "A.B.C"},
           {"a", "lib", "0", "sub/"},
           {"a", "lib", "0", "sub/*.ZZZ"},
           {"a", "lib", "0", "SUB"},
       }) {
    SCOPED_TRACE(args.size() > 3 ? args[3] : "no mask");
    TempDir dir;
    WriteBytes(dir / "A.TXT", "a");
    WriteBytes(dir / "A.B.C", "abc");
    fs::create_directory(dir / "sub");
    WriteBytes(dir / "sub" / "x.txt", "x");
    const ToolRun run = RunTool(dir.Path(), args);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Total(0));
    EXPECT_EQ(EntriesOf(dir.Path()), (std::set<std::string>{"A.TXT", "A.B.C", "sub"}));
  }
}

TEST(Adding, DirectoriesAreSkipped) {
  TempDir dir;
  fs::create_directory(dir / "SUB");
  fs::create_directory(dir / "docs.txt");
  WriteBytes(dir / "A.TXT", "a");
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.*"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Added("A.TXT", "lib", true) + Total(1));
  ExpectSameBytes(ReadBytes(dir / "lib"), BuildLibrary({{"A.TXT", "a"}}));
}

TEST(Adding, LibraryItselfSkippedByNameWhateverItsCase) {
  struct Case {
    std::string Host, Typed;
  };
  const std::string old = PatternBytes(200, 6);
  for (const Case& c : std::vector<Case>{{"LIB.DAT", "lib.dat"},
                                         {"lib.dat", "LIB.DAT"},
                                         {"Lib.Dat", "lIB.dAT"},
                                         {"lib.dat", "lib.dat"}}) {
    SCOPED_TRACE(c.Host + " as " + c.Typed);
    TempDir dir;
    WriteBytes(dir / c.Host, BuildLibrary({{"OLD.BIN", old}}));
    WriteBytes(dir / "Z.TXT", "z");
    const ToolRun run = RunTool(dir.Path(), {"a", c.Typed, "0", "*.*"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added("Z.TXT", c.Typed) + Total(1));
    ExpectSameBytes(ReadBytes(dir / c.Host), BuildLibrary({{"OLD.BIN", old}, {"Z.TXT", "z"}}));
  }
}

// The library is never its own source, whatever name or link it is typed or found by:
// it is known by the file it is, not by its name. Another file that only bears its name
// is added.
TEST(Adding, LibraryItselfSkippedWhateverLeadsToIt) {
  struct Case {
    std::string Title;
    std::string Typed;  // {dir} stands for the run's directory
    std::string Mask;
    bool NeedsLinks;
  };
  const std::string old = PatternBytes(200, 6);
  const std::string before = BuildLibrary({{"OLD.BIN", old}});
  for (const Case& c : std::vector<Case>{
           {"typed with a directory part", "./lib.dat", "*.*", false},
           {"found through a directory mask", "LIB.DAT", "./*.*", false},
           {"typed and found by absolute paths", "{dir}/LIB.DAT", "{dir}/*.*", false},
           {"typed as a symbolic link to it", "LINK.DAT", "*.*", true},
           {"typed as a hard link to it", "HARD.DAT", "*.*", true},
       }) {
    SCOPED_TRACE(c.Title);
    if (c.NeedsLinks && ON_WINDOWS) continue;  // links are Linux files here
    TempDir dir;
    WriteBytes(dir / "LIB.DAT", before);
    WriteBytes(dir / "Z.TXT", "z");
    if (c.NeedsLinks) {
      fs::create_symlink("LIB.DAT", dir / "LINK.DAT");
      fs::create_hard_link(dir / "LIB.DAT", dir / "HARD.DAT");
    }
    const auto expand = [&](std::string text) {
      if (text.starts_with("{dir}")) text.replace(0, 5, dir.Path().string());
      return text;
    };
    const ToolRun run = RunTool(dir.Path(), {"a", expand(c.Typed), "0", expand(c.Mask)});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added("Z.TXT", expand(c.Typed)) + Total(1));
    ExpectSameBytes(ReadBytes(dir / "LIB.DAT"), BuildLibrary({{"OLD.BIN", old}, {"Z.TXT", "z"}}));
  }

  TempDir dir;
  WriteBytes(dir / "LIB", before);
  fs::create_directory(dir / "SUB");
  WriteBytes(dir / "SUB" / "LIB", "another file called LIB");
  const ToolRun run = RunTool(dir.Path(), {"a", "LIB", "0", "SUB/*"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Added("LIB", "LIB") + Total(1));
  ExpectSameBytes(ReadBytes(dir / "LIB"),
                  BuildLibrary({{"OLD.BIN", old}, {"LIB", "another file called LIB"}}));
}

// A mask with a directory part adds the files found there, in the search's order, under
// their bare names; files of the same names here are not touched, and none need be here.
TEST(Adding, MaskDirectoryPartAddsTheFilesFoundThere) {
  const std::string old = PatternBytes(100, 8);
  for (const std::string mask : {"sub/*.txt", "SUB\\*.TXT", "./Sub/*.*"}) {
    for (const bool twinsHere : {true, false}) {
      SCOPED_TRACE(mask + (twinsHere ? ", A.TXT here too" : ", nothing here"));
      TempDir dir;
      fs::create_directory(dir / "Sub");
      WriteBytes(dir / "Sub" / "b.txt", "b in sub");
      WriteBytes(dir / "Sub" / "a.txt", "a in sub");
      if (twinsHere) WriteBytes(dir / "A.TXT", "a here");
      WriteBytes(dir / "lib", BuildLibrary({{"OLD.BIN", old}}));
      const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", mask});
      EXPECT_EQ(run.Status, 0);
      EXPECT_EQ(run.Out, Added("A.TXT", "lib") + Added("B.TXT", "lib") + Total(2));
      ExpectSameBytes(
          ReadBytes(dir / "lib"),
          BuildLibrary({{"OLD.BIN", old}, {"A.TXT", "a in sub"}, {"B.TXT", "b in sub"}}));
      if (twinsHere) {
        EXPECT_EQ(ReadBytes(dir / "A.TXT"), "a here");
      }
    }
  }
}

// A name whose spellings are a file and something else is the file's: its bytes are
// added once, under the upper-cased name, whatever the other spelling is and however it
// sorts. With several files among the spellings the upper-case one wins, else the first
// in byte order.
TEST(Adding, CaseTwinOfAnotherKindStandsBehindTheFile) {
  SKIP_ON_WINDOWS("only a case-sensitive file system holds a.txt and A.TXT side by side");
  struct Twin {
    std::string Title;
    std::function<bool(const fs::path& dir)> Make;
    std::vector<std::string> Files;  // regular spellings, each holding "from <name>"
    std::string Added;               // the spelling whose bytes are added
  };
  const auto dangling = [](const fs::path& d) {
    fs::create_symlink("nowhere", d / "A.TXT");
    return true;
  };
  const auto directory = [](const fs::path& d) { return fs::create_directory(d / "A.TXT"); };
  const auto directoryLink = [](const fs::path& d) {
    fs::create_directory(d / "D");
    fs::create_symlink("D", d / "A.TXT");
    return true;
  };
  const auto lowerDirectory = [](const fs::path& d) { return fs::create_directory(d / "a.txt"); };
  for (const Twin& t : std::vector<Twin>{
           {"a dangling link", dangling, {"a.txt"}, "a.txt"},
           {"a socket",
            [](const fs::path& d) { return MakeSocketFile(d / "A.TXT"); },
            {"a.txt"},
            "a.txt"},
           {"a FIFO",
            [](const fs::path& d) { return MakeNamedPipe(d / "A.TXT"); },
            {"a.txt"},
            "a.txt"},
           {"a directory", directory, {"a.txt"}, "a.txt"},
           {"a link to a directory", directoryLink, {"a.txt"}, "a.txt"},
           {"a directory sorting after the file", lowerDirectory, {"A.TXT"}, "A.TXT"},
           {"a dangling link beside two files", dangling, {"a.txt", "A.txt"}, "A.txt"},
       }) {
    SCOPED_TRACE(t.Title);
    TempDir dir;
    for (const std::string& name : t.Files) WriteBytes(dir / name, "from " + name);
    ASSERT_TRUE(t.Make(dir.Path()));
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.TXT"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, Added("A.TXT", "lib", true) + Total(1));
    if (!fs::exists(dir / "lib")) {
      ADD_FAILURE() << "no library made";
      continue;
    }
    ExpectSameBytes(ReadBytes(dir / "lib"), BuildLibrary({{"A.TXT", "from " + t.Added}}));
  }
}

// Without a file among its spellings a name is not added, and nothing waits on a FIFO.
TEST(Adding, NameOfNoFileIsNotAdded) {
  SKIP_ON_WINDOWS("named pipes in a directory are Linux files");
  TempDir dir;
  ASSERT_TRUE(MakeNamedPipe(dir / "A.TXT"));
  ASSERT_TRUE(MakeSocketFile(dir / "b.txt"));
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.TXT"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Total(0));
  EXPECT_FALSE(fs::exists(dir / "lib"));
}

// Sources are opened for reading and writing, so a read-only one stops the run (5); as
// root the tool runs as nobody so that the permission bits hold.
TEST(Adding, ReadOnlySourceStopsWithAccessDenied) {
  TempDir dir;
  dir.OpenToEveryone();
  WriteBytes(dir / "A.TXT", "a");
  WriteBytes(dir / "RO.TXT", "r");
  fs::permissions(dir / "A.TXT", READ_WRITE_FOR_ALL);
  fs::permissions(dir / "RO.TXT", READ_ONLY_FOR_ALL);
  RunOptions options;
  options.Unprivileged = true;
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.TXT"}, options);
  EXPECT_TRUE(StoppedAfter(run, Added("A.TXT", "lib", true) + "adding RO.TXT to lib", 5));
  ExpectSameBytes(ReadBytes(dir / "lib"), BuildLibrary({{"A.TXT", "a"}}));
}

// A library that cannot be opened takes the new-file path, whose create fails: the
// existing file is never cut.
TEST(Adding, ReadOnlyLibraryIsNotCut) {
  TempDir dir;
  dir.OpenToEveryone();
  const std::string before = BuildLibrary({{"OLD.BIN", "old"}});
  WriteBytes(dir / "lib", before);
  WriteBytes(dir / "A.TXT", "a");
  fs::permissions(dir / "lib", READ_ONLY_FOR_ALL);
  RunOptions options;
  options.Unprivileged = true;
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "A.TXT"}, options);
  EXPECT_TRUE(StoppedAfter(run, "adding A.TXT to lib [new file]", 5));
  ExpectSameBytes(ReadBytes(dir / "lib"), before);
}

TEST(Adding, FullTableTakesNoMore) {
  for (const int count : {100, 150, 65535}) {
    SCOPED_TRACE(count);
    TempDir dir;
    const std::string before = IndexBytes({}, 2437, count) + "data";
    WriteBytes(dir / "lib", before);
    WriteBytes(dir / "A.TXT", "a");
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "A.TXT"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, Refused("A.TXT", "lib"));
    ExpectSameBytes(ReadBytes(dir / "lib"), before);
  }
}

// Row 100 is the last of the table: it is filled, and the next file is refused.
TEST(Adding, LastRowFilledThenFull) {
  TempDir dir;
  const std::string before = IndexBytes({}, 2437, 99);
  WriteBytes(dir / "lib", before);
  WriteBytes(dir / "A.TXT", "aaa");
  WriteBytes(dir / "B.TXT", "b");
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.TXT"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, Added("A.TXT", "lib") + Refused("B.TXT", "lib"));

  std::string expected = before + "aaa";
  const std::size_t row100 = layout::Entry(100);
  PutU16(expected, layout::FILE_COUNT, 100);
  PutI32(expected, layout::NEXT_FREE, 2440);
  PutStr(expected, row100 + layout::NAME, "A");
  PutStr(expected, row100 + layout::EXT, "TXT");
  PutI32(expected, row100 + layout::OFFSET, 2437);
  PutI32(expected, row100 + layout::SIZE, 3);
  ExpectSameBytes(ReadBytes(dir / "lib"), expected);
}

// No Offset, Size or NextFree may pass 2147483647: a source that does not fit in what
// is left is refused once measured, before anything is written. Sizes of 2^31 and more
// must not be cut to 32 bits either (2^32 + 5 would look like 5).
TEST(Adding, SourcePastThe32BitRoomIsRefused) {
  TempDir probe;
  const bool sparse = HoldsSparseFiles(probe);
  struct Case {
    std::int32_t NextFree;
    std::uint64_t Size;
  };
  for (const Case& c : std::vector<Case>{{INT32_MAX - 10, 11},
                                         {INT32_MAX, 1},
                                         {2437, std::uint64_t{1} << 31},
                                         {2437, (std::uint64_t{1} << 32) + 5}}) {
    SCOPED_TRACE(std::to_string(c.NextFree) + " + " + std::to_string(c.Size));
    if (c.Size > SPARSE_MOST && !sparse)
      GTEST_SKIP() << "the test file system holds no 4 GiB sparse file";
    TempDir dir;
    const std::string before = IndexBytes({}, c.NextFree);
    WriteBytes(dir / "lib", before);
    MakeSparse(dir / "BIG.BIN", c.Size);
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "BIG.BIN"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, Refused("BIG.BIN", "lib"));
    ExpectSameBytes(ReadBytes(dir / "lib"), before);
  }
}

// NextFree may reach exactly 2147483647. The data lands about 2 GiB into the file, which
// stays sparse.
TEST(Adding, SourceFillingTheRoomExactlyIsTaken) {
  TempDir dir;
  if (!HoldsSparseFiles(dir)) GTEST_SKIP() << "the test file system holds no 4 GiB sparse file";
  const std::int32_t start = INT32_MAX - 10;
  WriteBytes(dir / "lib", IndexBytes({}, start));
  const std::string a = PatternBytes(10, 1);
  WriteBytes(dir / "A.BIN", a);
  WriteBytes(dir / "B.BIN", "");
  WriteBytes(dir / "C.BIN", "c");
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.BIN"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, Added("A.BIN", "lib") + Added("B.BIN", "lib") + Refused("C.BIN", "lib"));

  EXPECT_EQ(fs::file_size(dir / "lib"), static_cast<std::uintmax_t>(INT32_MAX));
  EXPECT_LT(AllocatedBytes(dir / "lib"), SPARSE_MOST);
  ExpectIndexAt(ReadRange(dir / "lib", 0, INDEX_SIZE), 0,
                {{"A", "BIN", start, 10}, {"B", "BIN", INT32_MAX, 0}}, INT32_MAX);
  EXPECT_EQ(ReadRange(dir / "lib", static_cast<std::uint64_t>(start), 20), a);
}

// A full disk during the copy is failure stop 101 before the index is rewritten: the
// listing stays as it was, and the next add writes over the unrecorded bytes.
TEST(Adding, FullDiskDuringTheCopyRecordsNothing) {
  SKIP_ON_WINDOWS("the full disk is a file-size limit (ulimit -f)");
  TempDir dir;
  const std::string old = PatternBytes(700, 1);
  const std::string before = BuildLibrary({{"OLD.BIN", old}});
  const std::string big = PatternBytes(5000, 2);
  WriteBytes(dir / "lib", before);
  WriteBytes(dir / "BIG.BIN", big);
  const std::string listed = Listing(dir, "lib", "0");

  RunOptions limited;
  limited.FileSizeLimit = static_cast<long>(before.size()) + 2000;
  const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "BIG.BIN"}, limited);
  EXPECT_TRUE(StoppedAfter(run, "adding BIG.BIN to lib", 101));
  EXPECT_EQ(Listing(dir, "lib", "0"), listed);
  ExpectSameBytes(ReadBytes(dir / "lib"), before + big.substr(0, 2000));

  fs::remove(dir / "BIG.BIN");
  WriteBytes(dir / "S.TXT", "small");
  const ToolRun next = RunTool(dir.Path(), {"a", "lib", "0", "S.TXT"});
  EXPECT_EQ(next.Status, 0);
  EXPECT_EQ(next.Out, Added("S.TXT", "lib") + Total(1));
  const std::string after = ReadBytes(dir / "lib");
  const std::string expected = BuildLibrary({{"OLD.BIN", old}, {"S.TXT", "small"}});
  ExpectSameBytes(after.substr(0, expected.size()), expected);
}

// The files added before the disk filled stay recorded; a new library whose first index
// does not fit stops right after " [new file]".
TEST(Adding, FullDiskKeepsEarlierFilesAndStopsANewLibrary) {
  SKIP_ON_WINDOWS("the full disk is a file-size limit (ulimit -f)");
  {
    TempDir dir;
    const std::string a = PatternBytes(300, 1);
    WriteBytes(dir / "A.BIN", a);
    WriteBytes(dir / "B.BIN", PatternBytes(5000, 2));
    RunOptions limited;
    limited.FileSizeLimit = 2437 + 300 + 1500;
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "*.BIN"}, limited);
    EXPECT_TRUE(StoppedAfter(run, Added("A.BIN", "lib", true) + "adding B.BIN to lib", 101));
    const std::string lib = ReadBytes(dir / "lib");
    ExpectIndexAt(lib, 0, {{"A", "BIN", 2437, 300}}, 2737);
    EXPECT_EQ(lib.substr(2437, 300), a);
  }
  {
    TempDir dir;
    WriteBytes(dir / "A.BIN", "a");
    RunOptions limited;
    limited.FileSizeLimit = 1000;
    const ToolRun run = RunTool(dir.Path(), {"a", "lib", "0", "A.BIN"}, limited);
    EXPECT_TRUE(StoppedAfter(run, "adding A.BIN to lib [new file]", 101));
    ExpectSameBytes(ReadBytes(dir / "lib"), DefaultIndexBytes().substr(0, 1000));
  }
}
}  // namespace
