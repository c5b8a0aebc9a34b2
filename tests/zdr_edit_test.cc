// zdr's edits from outside, each read back by zdrtool itself: add (names refused, never
// cut), replace, rm, mv and compact, and a name several entries share refused before any
// change.
#include <gtest/gtest.h>

#include "support/library_file.h"
#include "support/open_file_rename.h"
#include "support/temp_dir.h"
#include "support/zdr_example.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

// What `zdrtool x` writes for `name` into a fresh directory, byte for byte.
std::string ExtractedByZdrtool(const fs::path& library, const std::string& name) {
  // The copy under a fixed name in its own directory keeps the run away from the caller's library
  // and leaves no older file of that name to be taken for the extracted one.
  TempDir out;
  fs::copy_file(library, out / "lib");
  const ZdrRun run = RunZdrtool(out.Path(), {"x", "lib", "0", name});
  EXPECT_EQ(run.Status, 0) << run.Out;
  // An entry of no bytes gives an empty file and so "", which "(none)" keeps apart from no file at
  // all.
  return fs::exists(out / name) ? ReadBytes(out / name) : std::string("(none)");
}

// The rows of the library at position 0, in the order RowsAt gives them and with duplicates kept,
// so a test sees the order as well as the names. The dot is put in only before an extension:
// MAKEFILE stays without one.
std::vector<std::string> NamesOf(const fs::path& library) {
  std::vector<std::string> names;
  for (const Row& row : RowsAt(ReadBytes(library), 0))
    names.push_back(row.Ext.empty() ? row.Name : row.Name + "." + row.Ext);
  return names;
}

TEST(ZdrEdit, AddMakesTheSameLibraryAsZdrtool) {
  TempDir dir;
  MakeExampleLibrary(dir.Path());
  const ZdrRun run = RunZdr(dir.Path(), {"add", "new.lib", "README.md"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, "");
  // Comparing whole files covers the index and the data behind it, which equal listings would not.
  EXPECT_EQ(ReadBytes(dir / "new.lib"), ReadBytes(dir / "demo.lib"));
}

TEST(ZdrEdit, AddRefusesNamesThatDoNotFitAndAddsTheOthers) {
  TempDir dir;
  struct Case {
    std::string file;
    std::string err;  // "" where it is added
  };
  // The shared tail of three refusals. It starts with a space because it is joined straight onto
  // the name.
  const std::string rule =
      " does not fit an entry: at most 8 characters, a dot and at most 3 more, none of space . "
      "\" / \\ [ ] : | < > + = ; , * ? or a control character before the dot; --as names it\n";
  // The order matters: files are passed and errors joined in this order, and standard error is
  // compared as one string. "Makefile" just fits with 8 characters, "averylongname" has 13 before
  // the dot, "text" is an extension of 4, and the last name starts with a euro sign in UTF-8.
  const Case cases[] = {
      {"Makefile", ""},
      {"short.c", ""},
      {"averylongname.txt", "zdr: add: averylongname.txt: the name averylongname.txt" + rule},
      {"name.text", "zdr: add: name.text: the name name.text" + rule},
      {"a b.txt", "zdr: add: a b.txt: the name a b.txt" + rule},
      {"\xE2\x82\xAC.txt",
       "zdr: add: \xE2\x82\xAC.txt: the name \xE2\x82\xAC.txt has a character code page 437 "
       "lacks (--codepage chooses another)\n"},
  };
  std::vector<std::string> args = {"add", "lib"};
  std::string err;
  for (const Case& c : cases) {
    // The names are UTF-8 bytes, and a path made from a plain narrow string would be read in the
    // system's own code page on Windows.
    WriteBytes(dir.Path() / Utf8Path(c.file), "bytes of " + c.file);
    args.push_back(c.file);
    err += c.err;
  }
  const ZdrRun run = RunZdr(dir.Path(), args);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, err);
  EXPECT_EQ(NamesOf(dir / "lib"), (std::vector<std::string>{"MAKEFILE", "SHORT.C"}));
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "SHORT.C"), "bytes of short.c");

  // The file refused above now goes into the same library, since the name given with --as is the
  // one that has to fit.
  const ZdrRun as = RunZdr(dir.Path(), {"add", "lib", "--as", "long.txt", "averylongname.txt"});
  EXPECT_EQ(as.Status, 0) << as.Err;
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "LONG.TXT"), "bytes of averylongname.txt");
}

TEST(ZdrEdit, ReplaceRmAndMvAreWhatZdrtoolThenReads) {
  TempDir dir;
  // Each file holds its own name, so the bytes read back later still tell where an entry came from
  // after it is renamed.
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteBytes(dir / name, name);
  WriteBytes(dir / "new", "new data");
  // a.txt is given twice on purpose: entries 1 and 4 then share the name A.TXT, which the first
  // three steps need.
  ASSERT_EQ(RunZdr(dir.Path(), {"add", "lib", "a.txt", "b.txt", "c.txt", "a.txt"}).Status, 0);
  struct Step {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::vector<std::string> names;  // the rows afterwards
  };
  // The steps share one library, so each starts from the rows the step before it left, and moving
  // one breaks those after it. In the fourth, #4 and b.txt go although nope is missing, which
  // gives status 1; in the second, the shared name a.txt stops the run with 2 before b.txt is
  // removed.
  const Step steps[] = {
      {{"replace", "lib", "a.txt", "new"},
       2,
       "zdr: replace: 2 entries are named A.TXT; name one as #1 or #4\n",
       {"A.TXT", "B.TXT", "C.TXT", "A.TXT"}},
      {{"rm", "lib", "b.txt", "a.txt"},
       2,
       "zdr: rm: 2 entries are named A.TXT; name one as #1 or #4\n",
       {"A.TXT", "B.TXT", "C.TXT", "A.TXT"}},
      {{"mv", "lib", "A.TXT", "Z.TXT"},
       2,
       "zdr: mv: 2 entries are named A.TXT; name one as #1 or #4\n",
       {"A.TXT", "B.TXT", "C.TXT", "A.TXT"}},
      {{"rm", "lib", "#4", "b.txt", "nope"},
       1,
       "zdr: rm: lib: no entry nope\n",
       {"A.TXT", "C.TXT"}},
      {{"replace", "lib", "c.txt", "new"}, 0, "", {"A.TXT", "C.TXT"}},
      {{"mv", "lib", "#1", "renamed.dat"}, 0, "", {"RENAMED.DAT", "C.TXT"}},
      {{"mv", "lib", "#1", "too.long.name"},
       1,
       "zdr: mv: the name too.long.name does not fit an entry: at most 8 characters, a dot and"
       " at most 3 more, none of space . \" / \\ [ ] : | < > + = ; , * ? or a control character"
       " before the dot\n",
       {"RENAMED.DAT", "C.TXT"}},
  };
  for (const Step& step : steps) {
    // Every step needs at least three arguments, as at(2) is the first one after the library.
    SCOPED_TRACE(step.args.front() + " " + step.args.at(2));
    const std::string before = ReadBytes(dir / "lib");
    const ZdrRun run = RunZdr(dir.Path(), step.args);
    EXPECT_EQ(run.Status, step.status);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, step.err);
    EXPECT_EQ(NamesOf(dir / "lib"), step.names);
    // Only status 2 promises an untouched file. Status 1 may come with changes, as in the step
    // that removes two entries and misses a third.
    if (step.status == 2) {
      EXPECT_EQ(ReadBytes(dir / "lib"), before) << "a refusal changed it";
    }
  }
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "C.TXT"), "new data");
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "RENAMED.DAT"), "a.txt");
  const ZdrRun check = RunZdr(dir.Path(), {"check", "lib"});
  EXPECT_EQ(check.Status, 0) << check.Out;
}

// What `zdrtool x LIB POS NAME` writes, byte for byte, or "(none)".
std::string ExtractedAt(const fs::path& library, std::size_t pos, const std::string& name) {
  TempDir out;
  fs::copy_file(library, out / "lib");
  const ZdrRun run = RunZdrtool(out.Path(), {"x", "lib", std::to_string(pos), name});
  EXPECT_EQ(run.Status, 0) << run.Out;
  return fs::exists(out / name) ? ReadBytes(out / name) : std::string("(none)");
}

// The packed library, laid out here from the bytes before the compaction: the same index
// with each row's Offset moved to follow the row before it from 2437 and NextFree behind
// the last, then the rows' bytes in slot order, then (when the file went on past the old
// library's end) zeros up to that end and the bytes after it where they were.
std::string PackedByHand(const std::string& before, std::size_t pos, std::size_t oldEnd) {
  // Only the Offset fields and NextFree are patched in this copy, so whatever else the index holds
  // must come through compaction unchanged.
  std::string index = before.substr(pos, layout::INDEX_SIZE);
  std::string data;
  // Offsets count from the library's start, not the file's, so the first row's data begins right
  // behind the index whatever `pos` is.
  std::int32_t next = static_cast<std::int32_t>(layout::INDEX_SIZE);
  int slot = 1;
  for (const Row& row : RowsAt(before, pos)) {
    // Counting slots from 1 relies on RowsAt giving one row for each slot in turn, with none
    // skipped.
    PutI32(index, layout::Entry(slot++) + layout::OFFSET, next);
    const auto from = static_cast<std::size_t>(static_cast<std::int64_t>(pos) + row.Offset);
    data += before.substr(from, static_cast<std::size_t>(row.Size));
    // In the first case below, A has 700 bytes, C 18 and D 333: their offsets become 2437, 3137
    // and 3155, and NextFree 3488. A row of size 0 leaves `next` as it is, so the row after it
    // gets the same offset.
    next += row.Size;
  }
  PutI32(index, layout::NEXT_FREE, next);
  std::string packed = before.substr(0, pos) + index + data;
  // `oldEnd` counts from the start of the file. Without bytes behind it the packed file simply
  // ends earlier; with them the gap is filled, so they keep their place. The packed part must not
  // be longer than `oldEnd`, or resize would cut it.
  if (before.size() > oldEnd) {
    packed.resize(oldEnd, '\0');
    packed += before.substr(oldEnd);
  }
  return packed;
}

TEST(ZdrEdit, CompactPacksTheRowsThatZdrtoolThenReadsByteForByte) {
  if (const TempDir probe; !RenamesOverOpenFiles(probe.Path()))
    GTEST_SKIP() << "this system cannot rename a file over an open one (see the refusals)";
  struct Case {
    std::string label;
    std::size_t pos;
    std::vector<std::vector<std::string>> holes;  // zdr edits (after "LIB") that leave holes
    std::string after;                            // bytes past the library's end
  };
  // Position 3000 shows up any mix of file and library offsets. The last trailer is built with its
  // length, because it starts with a zero byte and would otherwise be empty, which means no
  // trailer here.
  const Case cases[] = {
      {"holes, nothing after", 0, {{"rm", "B.TXT"}, {"replace", "C.TXT", "new"}}, ""},
      {"behind other bytes, with bytes after",
       3000,
       {{"rm", "#1"}, {"rm", "D.TXT"}},
       "trailer that stays where it was"},
      {"an emptied entry, a renamed one",
       0,
       {{"replace", "A.TXT", "empty"}, {"mv", "D.TXT", "LAST.DAT"}, {"rm", "B.TXT"}},
       std::string("\0\x01\xFF", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteBytes(dir / "new", "the new bytes of C");
    WriteBytes(dir / "empty", "");
    WriteBytes(dir / "lib", BuildLibrary({{"A.TXT", std::string(700, 'a')},
                                          {"B.TXT", std::string(1500, 'b')},
                                          {"C.TXT", "c is short"},
                                          {"D.TXT", std::string(333, 'd')}},
                                         c.pos));
    const std::string at = std::to_string(c.pos);
    for (std::vector<std::string> edit : c.holes) {
      // The options go between the command and its operands: {"rm", "#1"} becomes rm -p 3000 lib
      // #1. The loop copies each edit because this changes it.
      edit.insert(edit.begin() + 1, {"-p", at, "lib"});
      const ZdrRun run = RunZdr(dir.Path(), edit);
      ASSERT_EQ(run.Status, 0) << edit.front() << ": " << run.Err;
    }
    // Taken before the trailer is added, while the library still ends where the file does.
    const std::size_t oldEnd = ReadBytes(dir / "lib").size();
    WriteBytes(dir / "lib", ReadBytes(dir / "lib") + c.after);
    const std::string before = ReadBytes(dir / "lib");
    const std::string expected = PackedByHand(before, c.pos, oldEnd);
    // Without a hole the comparison below would pass even if compact did nothing. NextFree counts
    // from the library's start, hence the added position.
    ASSERT_LT(c.pos + static_cast<std::size_t>(I32At(expected, c.pos + layout::NEXT_FREE)), oldEnd)
        << "the case has no holes to close";
    // zdrtool's own listing of the library laid out by hand is what it must list after.
    WriteBytes(dir / "expected", expected);
    const ZdrRun listedExpected = RunZdrtool(dir.Path(), {"d", "expected", at});

    const ZdrRun run = RunZdr(dir.Path(), {"compact", "lib", "--at", at});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(ReadBytes(dir / "lib"), expected);
    const ZdrRun listed = RunZdrtool(dir.Path(), {"d", "lib", at});
    EXPECT_EQ(listed.Status, 0);
    EXPECT_EQ(listed.Out, listedExpected.Out);
    // The rows and bytes come from the file before compaction, so this check does not lean on the
    // layout PackedByHand worked out.
    for (const Row& row : RowsAt(before, c.pos)) {
      const std::string name = row.Ext.empty() ? row.Name : row.Name + "." + row.Ext;
      const auto from = static_cast<std::size_t>(static_cast<std::int64_t>(c.pos) + row.Offset);
      EXPECT_EQ(ExtractedAt(dir / "lib", c.pos, name),
                before.substr(from, static_cast<std::size_t>(row.Size)))
          << name;
    }
    const ZdrRun check = RunZdr(dir.Path(), {"check", "-p", at, "lib"});
    EXPECT_EQ(check.Status, 0) << check.Out;
    // Packed already: a second run has nothing to do and changes nothing.
    const ZdrRun again = RunZdr(dir.Path(), {"compact", "-p", at, "lib"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(ReadBytes(dir / "lib"), expected);
  }
}

TEST(ZdrEdit, CompactRefusedLeavesTheLibraryByteForByte) {
  struct Case {
    std::string label;
    std::string bytes;
    std::string at;
    std::string err;
  };
  // Data before the index (Offset -2000), beside a hole: packed behind the index it would
  // run past the library's end into the bytes after it.
  std::string before(3000, 'P');
  // The index lies at 3000 to 5437 and A's data at 1000 to 2500, before it. Packed, both entries
  // would need 2437 + 1500 + 100 = 4037 bytes from the library's start, but it ends at 2637.
  std::string tight =
      before + IndexBytes({{"A", "TXT", -2000, 1500}, {"B", "TXT", 2537, 100}}, 2637);
  tight += std::string(100, 'h') + std::string(100, 'b') + "trailer";
  // Data past the file's end.
  std::string past = BuildLibrary({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}});
  // B holds 4 bytes, but its row now claims 4000.
  PutI32(past, layout::Entry(2) + layout::SIZE, 4000);
  // The last two differ in what can be read: at 0 the 5000 bytes are enough for an index, though
  // its content is wrong, while at 4000 only 1000 of the needed 2437 are left.
  std::vector<Case> cases = {
      {"needs more room", tight, "3000",
       "zdr: compact: lib: packing needs more room than the library has (data lies before its "
       "index); left as it was\n"},
      {"damaged", past, "0",
       "zdr: compact: lib: the library is damaged (zdr check names what is wrong); left as it "
       "was\n"},
      {"not a library", std::string(5000, 'x'), "0",
       "zdr: compact: lib: the library is damaged (zdr check names what is wrong); left as it "
       "was\n"},
      {"no index there", std::string(5000, 'x'), "4000",
       "zdr: compact: lib: open: the file ends too early (DOS 100)\n"},
  };
  // A hole of two bytes behind A's: where the system cannot rename the packed file over
  // the open library (Wine; Windows before 10 1709), zdr says so and changes nothing.
  if (const TempDir probe; !RenamesOverOpenFiles(probe.Path())) {
    std::string holed = BuildLibrary({{"A.TXT", "aaaa"}, {"B.TXT", "bbbb"}});
    // With nothing to close, compact would end with 0, as the second run in the test above does,
    // and no refusal would be seen.
    PutI32(holed, layout::Entry(1) + layout::SIZE, 2);
    cases.push_back({"no rename over an open file", holed, "0",
                     "zdr: compact: lib: compact: error (DOS 1): this system cannot put a new "
                     "file in the place of one that is open; left as it was\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    WriteBytes(dir / "lib", c.bytes);
    const ZdrRun run = RunZdr(dir.Path(), {"compact", "-p", c.at, "lib"});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.err);
    EXPECT_EQ(ReadBytes(dir / "lib"), c.bytes);
    // A refusal must not leave a half-made packed file beside the library either, so the whole
    // directory is listed.
    std::vector<std::string> left;
    for (const auto& file : fs::directory_iterator(dir.Path()))
      left.push_back(file.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"lib"});
  }
}

}  // namespace
