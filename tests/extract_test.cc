// The `x` command as a user sees it: which entries a request finds, the bytes that come
// back out, the console lines, the failure stops, and a library left exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>

#include "support/failure_line.h"
#include "support/host_kind.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

// Every entry under a directory, by path relative to it: a file's bytes, or a marker
// for a directory or a symbolic link, so a run's every effect on disk can be compared.
using Tree = std::map<std::string, std::string>;
const std::string DIRECTORY_MARK = std::string("\0<directory>", 12);

Tree FilesIn(const fs::path& root) {
  Tree tree;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const std::string relative = e.path().lexically_relative(root).generic_string();
    const fs::file_status status = e.symlink_status();
    if (fs::is_symlink(status))
      tree[relative] = "<symlink to " + fs::read_symlink(e.path()).string() + ">";
    else if (fs::is_directory(status))
      tree[relative] = DIRECTORY_MARK;
    else
      tree[relative] = ReadBytes(e.path());
  }
  return tree;
}

// Compares file by file, so a difference in a large file is named, not printed.
void ExpectTree(const Tree& actual, const Tree& expected) {
  for (const auto& [path, bytes] : expected) {
    const auto found = actual.find(path);
    if (found == actual.end()) {
      ADD_FAILURE() << "missing after the run: " << path;
    } else if (found->second != bytes) {
      ADD_FAILURE() << "wrong bytes in " << path << ": " << found->second.size()
                    << " bytes, expected " << bytes.size()
                    << (bytes.size() < 200 && found->second.size() < 200
                            ? "\n  got:      " + found->second + "\n  expected: " + bytes
                            : "");
    }
  }
  for (const auto& [path, bytes] : actual)
    if (!expected.contains(path)) ADD_FAILURE() << "unexpected after the run: " << path;
}

// What one run must show: its console lines, then either data that went to standard
// output or the failure line, and the files it made or rewrote. Everything else under
// the test directory, the library above all, must keep its bytes.
struct Expected {
  std::vector<std::string> Lines;
  int Code = 0;      // the failure stop's error number, or 0 for a normal end
  std::string Data;  // bytes written to standard output after the lines
  Tree Written;      // files (by path relative to the test directory) with their bytes
};

void ExpectRun(const fs::path& root, const fs::path& workDir, const std::vector<std::string>& args,
               const Expected& expected, const RunOptions& options = {}) {
  Tree expectedFiles = FilesIn(root);
  const ToolRun run = RunTool(workDir, args, options);
  const std::string lines = Lines(expected.Lines);
  if (expected.Code == 0) {
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, lines + expected.Data);
  } else {
    EXPECT_TRUE(StoppedAfter(run, lines, expected.Code));
  }
  for (const auto& [path, bytes] : expected.Written) expectedFiles[path] = bytes;
  ExpectTree(FilesIn(root), expectedFiles);
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

Expected Ends(std::vector<std::string> lines, Tree written = {}) {
  return {std::move(lines), 0, "", std::move(written)};
}

Expected Stop(std::vector<std::string> lines, int code, Tree written = {}) {
  return {std::move(lines), code, "", std::move(written)};
}

std::string ProgressLine(const std::string& request, const std::string& library) {
  return "extracting " + Upper(request) + " from " + library + "...";
}

std::string FoundLine(int n) { return "found at #" + std::to_string(n) + ": writing into file..."; }

// The lines of a run that ends normally: progress, one line per match, or the notice
// that nothing matched.
std::vector<std::string> ScanLines(const std::string& request, const std::string& library,
                                   const std::vector<int>& found) {
  std::vector<std::string> lines = {ProgressLine(request, library)};
  for (int n : found) lines.push_back(FoundLine(n));
  if (found.empty()) lines.push_back("nothing found matching " + Upper(request));
  return lines;
}

// The sizes around one copy block, an empty file and one of several MiB.
const std::vector<std::size_t> ROUND_TRIP_SIZES = {0, 1, 1023, 1024, 1025, 3000, (5u << 20) + 77};

TEST(ExtractRoundTrip, FilesAddedByTheToolComeBackByteIdentical) {
  TempDir dir;
  Tree sources;
  for (std::size_t i = 0; i < ROUND_TRIP_SIZES.size(); ++i)
    sources["S" + std::to_string(i) + ".DAT"] =
        PatternBytes(ROUND_TRIP_SIZES[i], static_cast<unsigned>(i));
  for (const auto& [name, bytes] : sources) WriteBytes(dir / name, bytes);
  ASSERT_EQ(RunTool(dir.Path(), {"a", "LIB", "0", "*.DAT"}).Status, 0);
  for (const auto& [name, bytes] : sources) fs::remove(dir / name);

  int n = 0;
  for (const auto& [name, bytes] : sources) {
    SCOPED_TRACE(name);
    ++n;
    ExpectRun(dir.Path(), dir.Path(), {"x", "LIB", "0", name},
              Ends({ProgressLine(name, "LIB"), FoundLine(n)}, {{name, bytes}}));
  }
}

// A library moved whole behind other data, with more data after it, is found at its
// new IndexPos; the reads take exactly Size bytes from IndexPos + Offset.
TEST(ExtractRoundTrip, LibraryBehindOtherDataAtItsIndexPos) {
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t i = 0; i + 1 < ROUND_TRIP_SIZES.size(); ++i)
    files.push_back({"F" + std::to_string(i) + ".DAT",
                     PatternBytes(ROUND_TRIP_SIZES[i], 40 + static_cast<unsigned>(i))});
  struct Case {
    std::size_t Pos;
    std::string IndexArg;
  };
  for (const Case& c : std::vector<Case>{{0, "0"}, {1, "1"}, {2437, "2437"}, {70001, "$11171"}}) {
    SCOPED_TRACE(c.IndexArg);
    TempDir dir;
    WriteBytes(dir / "LIB", PatternBytes(c.Pos, 7) + BuildLibrary(files) + PatternBytes(5000, 8));
    for (std::size_t i = 0; i < files.size(); ++i) {
      const auto& [name, bytes] = files[i];
      ExpectRun(
          dir.Path(), dir.Path(), {"x", "LIB", c.IndexArg, name},
          Ends({ProgressLine(name, "LIB"), FoundLine(static_cast<int>(i) + 1)}, {{name, bytes}}));
      fs::remove(dir / name);
    }
  }
}

// Adding at an IndexPos at the end of a file of other data puts a library behind it;
// extracting at that IndexPos brings the file back and leaves the other data alone.
TEST(ExtractRoundTrip, LibraryAddedBehindOtherData) {
  TempDir dir;
  const std::string other = PatternBytes(3000, 11);
  const std::string note = PatternBytes(2500, 12);
  WriteBytes(dir / "LIB", other);
  WriteBytes(dir / "NOTE.TXT", note);
  ASSERT_EQ(RunTool(dir.Path(), {"a", "LIB", "3000", "NOTE.TXT"}).Status, 0);
  fs::remove(dir / "NOTE.TXT");
  ASSERT_EQ(ReadBytes(dir / "LIB").substr(0, other.size()), other);
  ExpectRun(dir.Path(), dir.Path(), {"x", "LIB", "3000", "note.txt"},
            Ends({ProgressLine("note.txt", "LIB"), FoundLine(1)}, {{"NOTE.TXT", note}}));
}

// One library for every request rule. Entries are numbered from 1 as the tool counts.
std::vector<std::pair<std::string, std::string>> RequestRuleFiles() {
  const std::vector<std::string> names = {
      "README.TXT",         // 1: README / TXT
      "README",             // 2: (empty) / REA, as a file named README is added
      "FOO.",               // 3: FOO / (empty)
      "LONGFILENAME.TEXT",  // 4: LONGFILE / TEX
      "SUB\\FOO.TXT",       // 5: SUB\FOO / TXT
      "FOO.TXT",            // 6: FOO / TXT
      "readme.txt",         // 7: lower case, as only a foreign writer stores it
      "SUB/FOO.TXT",        // 8: SUB/FOO / TXT
      "FOO.TXT",            // 9: FOO / TXT again
      "EMPTY.TXT",          // 10: Size 0
      "Mixed.Txt",          // 11: mixed case
      "..\\FOO.TXT",        // 12: (empty) / .\F, the first dot being in the directory part
  };
  std::vector<std::pair<std::string, std::string>> files;
  for (std::size_t i = 0; i < names.size(); ++i)
    files.push_back({names[i], names[i] == "EMPTY.TXT"
                                   ? ""
                                   : PatternBytes(300 + 450 * i, 100 + static_cast<unsigned>(i))});
  return files;
}

TEST(ExtractRequest, FindsExactlyTheEntriesTheRulesName) {
  const auto files = RequestRuleFiles();
  const auto data = [&files](int n) { return files[static_cast<std::size_t>(n - 1)].second; };
  struct Case {
    std::string Request;
    std::vector<int> Found;
    Tree Before;   // files that stand there before the run
    Tree Written;  // what the run leaves in the files it writes
  };
  const std::string old = PatternBytes(9000, 99);
  const std::vector<Case> cases = {
      {"readme.txt", {1}, {}, {{"run/README.TXT", data(1)}}},
      {"README.TXT", {1}, {}, {{"run/README.TXT", data(1)}}},
      {"README.TX", {}, {}, {}},
      {"README", {2}, {}, {{"run/README", data(2)}}},
      {"REA", {2}, {}, {{"run/REA", data(2)}}},
      {"read", {2}, {}, {{"run/READ", data(2)}}},
      {"FOO.", {3}, {}, {{"run/FOO.", data(3)}}},
      {"FOO", {}, {}, {}},
      {"LONGFILENAME.TEXT", {4}, {}, {{"run/LONGFILENAME.TEXT", data(4)}}},
      {"longFileNameToo.texts", {4}, {}, {{"run/LONGFILENAMETOO.TEXTS", data(4)}}},
      {"LONGFILE.TEX", {4}, {}, {{"run/LONGFILE.TEX", data(4)}}},
      {"SUB\\FOO.TXT", {5}, {}, {{"run/Sub/FOO.TXT", data(5)}}},
      {"sub\\foo.txt", {5}, {}, {{"run/Sub/FOO.TXT", data(5)}}},
      {"SUB/FOO.TXT", {8}, {}, {{"run/Sub/FOO.TXT", data(8)}}},
      {"FOO.TXT", {6, 9}, {}, {{"run/FOO.TXT", data(9)}}},
      {"EMPTY.TXT", {10}, {}, {{"run/EMPTY.TXT", ""}}},
      {"Mixed.Txt", {}, {}, {}},
      {"..\\FOO.TXT", {12}, {}, {{"FOO.TXT", data(12)}}},
      // An existing file is rewritten without a question, cut to the new length, and
      // found in any letter case: no second file appears beside it.
      {"readme.txt", {1}, {{"run/ReadMe.Txt", old}}, {{"run/ReadMe.Txt", data(1)}}},
      {"FOO.TXT", {6, 9}, {{"run/FOO.TXT", old}}, {{"run/FOO.TXT", data(9)}}},
      {"sub/foo.txt", {8}, {{"run/Sub/foo.TXT", old}}, {{"run/Sub/foo.TXT", data(8)}}},
      {"EMPTY.TXT", {10}, {{"run/empty.txt", old}}, {{"run/empty.txt", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Request);
    // Windows drops the dot that ends a file's name: "FOO." is written as "FOO".
    if (ON_WINDOWS && c.Request.ends_with('.')) continue;
    TempDir dir;
    fs::create_directories(dir / "run/Sub");
    WriteBytes(dir / "run/LIB", BuildLibrary(files));
    for (const auto& [path, bytes] : c.Before) WriteBytes(dir / path, bytes);
    ExpectRun(dir.Path(), dir / "run", {"x", "LIB", "0", c.Request},
              Ends(ScanLines(c.Request, "LIB", c.Found), c.Written));
  }
}

// An empty request matches only entries whose Name and Ext are both empty; creating a
// file under the empty name gives standard output, so the data of each match follows
// its own line, in index order, and no file is made.
TEST(ExtractRequest, EmptyRequestMatchesOnlyTheEmptyNameAndWritesToStandardOutput) {
  const std::string first = PatternBytes(3000, 21), second = PatternBytes(700, 22);
  const std::string progress = "extracting  from LIB...\r\n";
  const std::string nothing = progress + "nothing found matching \r\n";
  struct Case {
    std::string Title;
    std::string Library;
    std::string Out;
  };
  const std::vector<Case> cases = {
      {"no entries", BuildLibrary({}), nothing},
      {"only half-empty names",
       BuildLibrary({{"A.TXT", "a"}, {"X.", "x"}, {".X", "dot x"}, {"README", "r"}}), nothing},
      {"two empty names",
       BuildLibrary({{"A.TXT", "a"}, {"", first}, {"B.TXT", "b"}, {".", second}}),
       progress + Lines({FoundLine(2)}) + first + Lines({FoundLine(4)}) + second},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"x", "LIB", "0"}, {"x", "LIB", "0", ""}}) {
      SCOPED_TRACE(c.Title + " with " + std::to_string(args.size()) + " arguments");
      TempDir dir;
      WriteBytes(dir / "LIB", c.Library);
      ExpectRun(dir.Path(), dir.Path(), args, Expected{{}, 0, c.Out, {}});
    }
  }
}

// A damaged count or length byte never leads a reader outside the master index: a
// FileCount above 100 is read as 100 entries, and a length byte above its field's
// capacity counts as the capacity.
TEST(ExtractDamagedIndex, FileCountAbove100ScansTheHundredRows) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int n = 1; n <= 100; ++n) files.push_back({"A.TXT", std::string(1, static_cast<char>(n))});
  std::vector<int> all(100);
  for (int n = 1; n <= 100; ++n) all[static_cast<std::size_t>(n - 1)] = n;
  for (const int count : {100, 101, 255, 65535}) {
    SCOPED_TRACE(count);
    TempDir dir;
    std::string library = BuildLibrary(files);
    PutU16(library, layout::FILE_COUNT, static_cast<std::uint16_t>(count));
    WriteBytes(dir / "LIB", library);
    // Every row matches, so the output holds the data of row 100, the last one read.
    ExpectRun(dir.Path(), dir.Path(), {"x", "LIB", "0", "A.TXT"},
              Ends(ScanLines("A.TXT", "LIB", all), {{"A.TXT", std::string(1, 100)}}));
  }
}

TEST(ExtractDamagedIndex, LengthByteAboveCapacityCountsAsTheCapacity) {
  const std::string bytes = PatternBytes(1500, 31);
  struct Case {
    int NameLength, ExtLength;
  };
  for (const Case& c : std::vector<Case>{{9, 3}, {255, 3}, {8, 4}, {8, 255}, {200, 200}}) {
    SCOPED_TRACE(std::to_string(c.NameLength) + "/" + std::to_string(c.ExtLength));
    TempDir dir;
    std::string library = BuildLibrary({{"AB.TXT", "other"}, {"LONGFILE.TEX", bytes}});
    library[layout::Entry(2) + layout::NAME] = static_cast<char>(c.NameLength);
    library[layout::Entry(2) + layout::EXT] = static_cast<char>(c.ExtLength);
    WriteBytes(dir / "LIB", library);
    ExpectRun(dir.Path(), dir.Path(), {"x", "LIB", "0", "longfilename.text"},
              Ends(ScanLines("longfilename.text", "LIB", {2}), {{"LONGFILENAME.TEXT", bytes}}));
    // The first eight characters are the whole Name: a request for fewer finds nothing.
    ExpectRun(dir.Path(), dir.Path(), {"x", "LIB", "0", "LONGFIL.TEX"},
              Ends(ScanLines("LONGFIL.TEX", "LIB", {})));
  }
}

RunOptions FileSizeLimit(long bytes) {
  RunOptions options;
  options.FileSizeLimit = bytes;
  return options;
}

// Each failure stop comes after the lines that precede it and carries its error number;
// the files finished before it stay, the one being written keeps its copied blocks, and
// the library keeps its bytes.
TEST(ExtractFailure, StopsWithItsCodeAfterItsLines) {
  const std::string data = PatternBytes(3000, 41);
  const std::string old = "kept as it was";
  const auto library = [](const std::vector<std::pair<std::string, std::string>>& files) {
    return [files](const fs::path& run) { WriteBytes(run / "LIB", BuildLibrary(files)); };
  };
  const auto withSize = [data](std::int32_t size) {
    return [data, size](const fs::path& run) {
      std::string bytes = BuildLibrary({{"A.TXT", data}});
      PutI32(bytes, layout::Entry(1) + layout::SIZE, size);
      WriteBytes(run / "LIB", bytes.substr(0, layout::INDEX_SIZE + 1500));
    };
  };
  struct Case {
    std::string Title;
    std::function<void(const fs::path&)> Setup;
    std::vector<std::string> Args;
    Expected Outcome;
    RunOptions Options = {};
  };
  const std::vector<Case> cases = {
      {"missing library",
       [](const fs::path&) {},
       {"x", "NOLIB", "0", "a.txt"},
       Stop({ProgressLine("a.txt", "NOLIB")}, 2)},
      {"missing directory on the output path",
       library({{"NODIR\\A.TXT", data}}),
       {"x", "LIB", "0", "nodir\\a.txt"},
       Stop({ProgressLine("nodir\\a.txt", "LIB"), FoundLine(1)}, 3)},
      {"directory as the output name",
       [&](const fs::path& run) {
         library({{"B.TXT", "b"}, {"A.TXT", data}})(run);
         fs::create_directory(run / "a.txt");
       },
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(2)}, 5)},
      {"empty library",
       [](const fs::path& run) { WriteBytes(run / "LIB", ""); },
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB")}, 100)},
      {"library one byte short",
       [&](const fs::path& run) { WriteBytes(run / "LIB", BuildLibrary({}).substr(0, 2436)); },
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB")}, 100)},
      {"IndexPos too near the end",
       library({{"A.TXT", data}}),
       {"x", "LIB", "3001", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB")}, 100)},
      {"IndexPos far beyond the end",
       library({{"A.TXT", data}}),
       {"x", "LIB", "$FFFFFFFF", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB")}, 100)},
      {"entry past the end of the file",
       withSize(3000),
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(1)}, 100,
            {{"run/A.TXT", data.substr(0, 1500)}})},
      {"entry wholly past the end",
       [&](const fs::path& run) {
         std::string bytes = BuildLibrary({{"A.TXT", data}});
         PutI32(bytes, layout::Entry(1) + layout::OFFSET, 1 << 20);
         WriteBytes(run / "LIB", bytes);
       },
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(1)}, 100, {{"run/A.TXT", ""}})},
      {"negative Size",
       withSize(-1),
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(1)}, 100)},
      {"most negative Size leaves an existing output file alone",
       [&](const fs::path& run) {
         withSize(INT32_MIN)(run);
         WriteBytes(run / "A.TXT", old);
       },
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(1)}, 100)},
      {"negative Size after a good match",
       [&](const fs::path& run) {
         std::string bytes = BuildLibrary({{"A.TXT", data}, {"B.TXT", "b"}, {"A.TXT", "a"}});
         PutI32(bytes, layout::Entry(3) + layout::SIZE, -1024);
         WriteBytes(run / "LIB", bytes);
       },
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(1), FoundLine(3)}, 100,
            {{"run/A.TXT", data}})},
      {"a full disk",
       library({{"A.TXT", data}}),
       {"x", "LIB", "0", "A.TXT"},
       Stop({ProgressLine("A.TXT", "LIB"), FoundLine(1)}, 101,
            {{"run/A.TXT", data.substr(0, 1500)}}),
       FileSizeLimit(1500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    // The full disk is a file-size limit (ulimit -f), which only Linux has.
    if (ON_WINDOWS && c.Options.FileSizeLimit >= 0) continue;
    TempDir dir;
    fs::create_directory(dir / "run");
    c.Setup(dir / "run");
    ExpectRun(dir.Path(), dir / "run", c.Args, c.Outcome, c.Options);
  }
}

// Creating the output file would cut the library while it is being read: whatever
// name, letter case or link leads to the library, the run stops with 5 first.
TEST(ExtractFailure, LibraryItselfAsTheOutputNameIsRefused) {
  const std::string data = PatternBytes(2000, 51);
  const auto entries = [&data](const std::string& outputName) {
    return BuildLibrary({{"A.TXT", "a"}, {outputName, data}});
  };
  struct Case {
    std::string Title;
    std::string LibraryFile;  // where the library's bytes lie, under run/
    std::string OutputName;   // the entry and request naming the output
    std::vector<std::string> Args;
    std::function<void(const fs::path&)> Link = [](const fs::path&) {};
    bool Symbolic = false;  // the link is a symbolic one, which Wine cannot make
  };
  const std::vector<Case> cases = {
      {"same name", "LIB.DAT", "LIB.DAT", {"x", "LIB.DAT", "0", "lib.dat"}},
      {"another letter case", "lib.dat", "LIB.DAT", {"x", "lib.dat", "0", "LIB.DAT"}},
      {"a directory part",
       "sub/Lib.Dat",
       "SUB\\LIB.DAT",
       {"x", "sub/Lib.Dat", "0", "Sub\\lib.dat"}},
      {"a symbolic link to it",
       "lib.dat",
       "LINK.DAT",
       {"x", "lib.dat", "0", "LINK.DAT"},
       [](const fs::path& run) { fs::create_symlink("lib.dat", run / "LINK.DAT"); },
       true},
      {"opened through a link",
       "lib.dat",
       "LIB.DAT",
       {"x", "LINK.DAT", "0", "LIB.DAT"},
       [](const fs::path& run) { fs::create_symlink("lib.dat", run / "LINK.DAT"); },
       true},
      {"a hard link to it",
       "lib.dat",
       "HARD.DAT",
       {"x", "lib.dat", "0", "HARD.DAT"},
       [](const fs::path& run) { fs::create_hard_link(run / "lib.dat", run / "HARD.DAT"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    if (ON_WINDOWS && c.Symbolic) continue;
    TempDir dir;
    fs::create_directories(dir / "run/sub");
    WriteBytes(dir / "run" / c.LibraryFile, entries(c.OutputName));
    c.Link(dir / "run");
    ExpectRun(dir.Path(), dir / "run", c.Args,
              Stop({ProgressLine(c.Args[3], c.Args[1]), FoundLine(2)}, 5));
  }
}

// Opening asks for writing as well, so a library or an output file that may only be
// read is refused with 5, and both keep their bytes.
TEST(ExtractFailure, ReadOnlyFilesAreAccessDenied) {
  const std::string data = PatternBytes(1800, 61);
  const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  struct Case {
    std::string Title;
    std::string ReadOnlyFile;
    std::vector<std::string> Lines;
  };
  for (const Case& c : std::vector<Case>{
           {"library", "LIB", {ProgressLine("A.TXT", "LIB")}},
           {"output file", "a.txt", {ProgressLine("A.TXT", "LIB"), FoundLine(1)}},
       }) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    dir.OpenToEveryone();
    WriteBytes(dir / "LIB", BuildLibrary({{"A.TXT", data}}));
    WriteBytes(dir / "a.txt", "the old text");
    const auto readWrite =
        readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(dir / "LIB", readWrite);
    fs::permissions(dir / "a.txt", readWrite);
    fs::permissions(dir / c.ReadOnlyFile, readOnly);
    RunOptions options;
    options.Unprivileged = true;
    ExpectRun(dir.Path(), dir.Path(), {"x", "LIB", "0", "A.TXT"}, Stop(c.Lines, 5), options);
  }
}
}  // namespace
