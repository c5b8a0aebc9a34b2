// zdr's edits from outside, each read back by zdrtool itself: add (names refused, never
// cut), replace, rm and mv, and a name several entries share refused before any change.
#include <gtest/gtest.h>

#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/zdr_example.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

// What `zdrtool x` writes for `name` into a fresh directory, byte for byte.
std::string ExtractedByZdrtool(const fs::path& library, const std::string& name) {
  TempDir out;
  fs::copy_file(library, out / "lib");
  const ZdrRun run = RunZdrtool(out.Path(), {"x", "lib", "0", name});
  EXPECT_EQ(run.Status, 0) << run.Out;
  return fs::exists(out / name) ? ReadBytes(out / name) : std::string("(none)");
}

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
  EXPECT_EQ(ReadBytes(dir / "new.lib"), ReadBytes(dir / "demo.lib"));
}

TEST(ZdrEdit, AddRefusesNamesThatDoNotFitAndAddsTheOthers) {
  TempDir dir;
  struct Case {
    std::string file;
    std::string err;  // "" where it is added
  };
  const std::string rule =
      " does not fit an entry: at most 8 characters, a dot and at most 3 more, none of space . "
      "\" / \\ [ ] : | < > + = ; , * ? or a control character before the dot; --as names it\n";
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
    WriteBytes(dir / c.file, "bytes of " + c.file);
    args.push_back(c.file);
    err += c.err;
  }
  const ZdrRun run = RunZdr(dir.Path(), args);
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(run.Err, err);
  EXPECT_EQ(NamesOf(dir / "lib"), (std::vector<std::string>{"MAKEFILE", "SHORT.C"}));
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "SHORT.C"), "bytes of short.c");

  const ZdrRun as = RunZdr(dir.Path(), {"add", "lib", "--as", "long.txt", "averylongname.txt"});
  EXPECT_EQ(as.Status, 0) << as.Err;
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "LONG.TXT"), "bytes of averylongname.txt");
}

TEST(ZdrEdit, ReplaceRmAndMvAreWhatZdrtoolThenReads) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteBytes(dir / name, name);
  WriteBytes(dir / "new", "new data");
  ASSERT_EQ(RunZdr(dir.Path(), {"add", "lib", "a.txt", "b.txt", "c.txt", "a.txt"}).Status, 0);
  struct Step {
    std::vector<std::string> args;
    int status;
    std::string err;
    std::vector<std::string> names;  // the rows afterwards
  };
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
    SCOPED_TRACE(step.args.front() + " " + step.args.at(2));
    const std::string before = ReadBytes(dir / "lib");
    const ZdrRun run = RunZdr(dir.Path(), step.args);
    EXPECT_EQ(run.Status, step.status);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, step.err);
    EXPECT_EQ(NamesOf(dir / "lib"), step.names);
    if (step.status == 2) {
      EXPECT_EQ(ReadBytes(dir / "lib"), before) << "a refusal changed it";
    }
  }
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "C.TXT"), "new data");
  EXPECT_EQ(ExtractedByZdrtool(dir / "lib", "RENAMED.DAT"), "a.txt");
  const ZdrRun check = RunZdr(dir.Path(), {"check", "lib"});
  EXPECT_EQ(check.Status, 0) << check.Out;
}

}  // namespace
