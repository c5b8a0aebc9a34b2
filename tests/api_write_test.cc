// Libraries written through the public API, read back by zdrtool: adding (a new library
// and an existing one, with zdrtool's own layout when its legacy options are on), and
// the edits replace, remove and rename, each checked in the index's bytes and by `x`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/api_library.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using layout::INDEX_SIZE;

const std::vector<std::pair<std::string, std::string>> FILES = {
    {"ONE.TXT", "the first file\r\n"},
    {"TWO.BIN", PatternBytes(2500, 3)},
    {"THREE.DAT", ""},
    {"FOUR", "no dot"},
};

// Two files' bytes, compared by their size and the first byte where they differ.
void ExpectSameBytes(std::string_view actual, std::string_view expected) {
  EXPECT_EQ(actual.size(), expected.size());
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  EXPECT_TRUE(a == actual.end() && e == expected.end())
      << "first difference at byte " << (a - actual.begin());
}

// What `zdrtool x` writes for `name` (the output is named as requested, upper-cased).
std::string Extracted(const TempDir& dir, const std::string& name, std::int64_t pos = 0) {
  const ToolRun run = RunTool(dir.Path(), {"x", "LIB.DAT", std::to_string(pos), name});
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_NE(run.Out.find("found at #"), std::string::npos) << run.Out;
  return ReadBytes(dir / name);
}

class AddsForZdrtool : public testing::TestWithParam<std::int64_t> {};

// The API adds to a library zdrtool made as zdrtool's `a` adds to it, byte for byte.
TEST_P(AddsForZdrtool, AddsToZdrtoolsLibraryAsZdrtoolDoes) {
  const std::int64_t pos = GetParam();
  TempDir byTool, byApi;
  for (const auto& [name, bytes] : FILES) {
    WriteBytes(byTool / name, bytes);
    ASSERT_EQ(RunTool(byTool.Path(), {"a", "LIB.DAT", std::to_string(pos), name}).Status, 0);
  }
  WriteBytes(byApi / FILES[0].first, FILES[0].second);
  ASSERT_EQ(RunTool(byApi.Path(), {"a", "LIB.DAT", std::to_string(pos), FILES[0].first}).Status, 0);
  zdr::OpenOptions options = EditOptions(pos);
  options.create_if_missing = false;
  auto library = OpenLibrary(byApi / "LIB.DAT", options);
  ASSERT_TRUE(library.ok());
  for (std::size_t i = 1; i < FILES.size(); ++i) {
    auto added = library->add_bytes(FILES[i].first, AsBytes(FILES[i].second));
    ASSERT_TRUE(added.ok()) << added.error().message();
  }
  // zdrtool stores FOUR as Ext FOU; the API keeps names whole, so that row differs in
  // its name alone.
  std::string expected = ReadBytes(byTool / "LIB.DAT");
  const std::size_t four = static_cast<std::size_t>(pos) + layout::Entry(4);
  PutStr(expected, four + layout::NAME, "FOUR");
  PutStr(expected, four + layout::EXT, "");
  expected[four + layout::EXT + 1] = expected[four + layout::EXT + 2] =
      expected[four + layout::EXT + 3] = '\0';
  ExpectSameBytes(ReadBytes(byApi / "LIB.DAT"), expected);
}

// index_also_at_zero: a new library's file begins with the default index, as zdrtool's
// does, and holds from IndexPos on what it holds without the option.
TEST(ApiAdd, IndexAlsoAtZeroPutsTheDefaultIndexInFront) {
  TempDir withIt, without;
  for (const bool legacy : {true, false}) {
    zdr::OpenOptions options = EditOptions(7000);
    options.legacy.index_also_at_zero = legacy;
    auto library = OpenLibrary((legacy ? withIt : without) / "LIB.DAT", options);
    ASSERT_TRUE(library.ok());
    ASSERT_TRUE(library->add_bytes("ONE.TXT", AsBytes(FILES[0].second)).ok());
  }
  const std::string front = ReadBytes(withIt / "LIB.DAT");
  const std::string plain = ReadBytes(without / "LIB.DAT");
  ASSERT_EQ(front.size(), plain.size());
  EXPECT_EQ(front.substr(0, INDEX_SIZE), DefaultIndexBytes());
  EXPECT_EQ(front.substr(INDEX_SIZE, 7000 - INDEX_SIZE), std::string(7000 - INDEX_SIZE, '\0'));
  EXPECT_EQ(front.substr(7000), plain.substr(7000));
}

// Off, a new library holds its index at IndexPos alone (zero bytes before it) and its
// first data right behind the index.
TEST_P(AddsForZdrtool, PlainLayoutIsListedAndExtractedByZdrtool) {
  const std::int64_t pos = GetParam();
  TempDir dir;
  auto library = OpenLibrary(dir / "LIB.DAT", EditOptions(pos));
  ASSERT_TRUE(library.ok());
  std::vector<Row> rows;
  std::int32_t nextFree = static_cast<std::int32_t>(INDEX_SIZE);
  for (const auto& [name, bytes] : FILES) {
    auto added = library->add_bytes(name, AsBytes(bytes));
    ASSERT_TRUE(added.ok()) << added.error().message();
    EXPECT_EQ(added->slot, rows.size() + 1);
    EXPECT_EQ(added->offset, nextFree);
    EXPECT_EQ(added->position, pos + nextFree);
    const auto dot = name.find('.');
    rows.push_back({name.substr(0, dot), dot == std::string::npos ? "" : name.substr(dot + 1),
                    nextFree, static_cast<std::int32_t>(bytes.size())});
    nextFree += static_cast<std::int32_t>(bytes.size());
  }
  const std::string file = ReadBytes(dir / "LIB.DAT");
  ASSERT_EQ(file.size(), static_cast<std::size_t>(pos + nextFree));
  EXPECT_EQ(file.substr(0, static_cast<std::size_t>(pos)),
            std::string(static_cast<std::size_t>(pos), '\0'));
  EXPECT_EQ(file.substr(static_cast<std::size_t>(pos), INDEX_SIZE), IndexBytes(rows, nextFree));
  const ToolRun listed = RunTool(dir.Path(), {"d", "LIB.DAT", std::to_string(pos)});
  EXPECT_EQ(listed.Status, 0);
  for (const auto& [name, bytes] : FILES) {
    SCOPED_TRACE(name);
    if (name == "FOUR") continue;  // `x` would look for Ext FOU
    EXPECT_EQ(Extracted(dir, name, pos), bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(AtIndexPos, AddsForZdrtool, testing::Values(0, 7000));

// A library zdrtool made, and a file added to it by path through the API, named by the
// file's own name or by the caller.
TEST(ApiAdd, AFileByPathToZdrtoolsLibrary) {
  TempDir dir;
  WriteBytes(dir / "ONE.TXT", FILES[0].second);
  ASSERT_EQ(RunTool(dir.Path(), {"a", "LIB.DAT", "0", "ONE.TXT"}).Status, 0);
  // Outside the directory `x` writes to, whose names it finds whatever their case.
  fs::create_directory(dir / "in");
  WriteBytes(dir / "in" / "source.bin", FILES[1].second);
  auto library = OpenLibrary(dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(library.ok());
  auto byOwnName = library->add_file(dir / "in" / "source.bin");
  ASSERT_TRUE(byOwnName.ok()) << byOwnName.error().message();
  EXPECT_EQ(byOwnName->filename, "SOURCE.BIN");
  auto renamed = library->add_file(dir / "in" / "source.bin", "copy.dat");
  ASSERT_TRUE(renamed.ok()) << renamed.error().message();
  EXPECT_EQ(renamed->filename, "COPY.DAT");
  EXPECT_EQ(renamed->slot, 3);
  EXPECT_EQ(Extracted(dir, "ONE.TXT"), FILES[0].second);
  EXPECT_EQ(Extracted(dir, "SOURCE.BIN"), FILES[1].second);
  EXPECT_EQ(Extracted(dir, "COPY.DAT"), FILES[1].second);
}

// A library of FILES made by zdrtool, open for editing.
struct EditedLibrary {
  TempDir dir;
  std::string before;  // the file's bytes before the edit
  std::vector<Row> rows;
  std::int32_t nextFree = 0;

  EditedLibrary() {
    for (const auto& [name, bytes] : FILES) {
      WriteBytes(dir / name, bytes);
      EXPECT_EQ(RunTool(dir.Path(), {"a", "LIB.DAT", "0", name}).Status, 0);
    }
    before = ReadBytes(dir / "LIB.DAT");
    rows = RowsAt(before, 0);
    nextFree = I32At(before, layout::NEXT_FREE);
  }
};

TEST(ApiEdit, ReplaceAppendsTheDataAndRepointsTheRowAlone) {
  EditedLibrary lib;
  auto library = OpenLibrary(lib.dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(library.ok());
  auto two = library->find("two.bin");
  ASSERT_TRUE(two.ok());
  const std::string data = PatternBytes(1500, 9);
  auto replaced = library->replace(*two, AsBytes(data));
  ASSERT_TRUE(replaced.ok()) << replaced.error().message();
  EXPECT_EQ(replaced->slot, 2);
  EXPECT_EQ(replaced->offset, lib.nextFree);
  EXPECT_EQ(replaced->size, 1500);

  const std::string after = ReadBytes(lib.dir / "LIB.DAT");
  std::vector<Row> rows = lib.rows;
  rows[1].Offset = lib.nextFree;
  rows[1].Size = 1500;
  EXPECT_EQ(after.substr(0, INDEX_SIZE), IndexBytes(rows, lib.nextFree + 1500));
  // The old bytes stay where they were, as a hole; the new ones follow the old end.
  EXPECT_EQ(after.substr(INDEX_SIZE, lib.before.size() - INDEX_SIZE),
            lib.before.substr(INDEX_SIZE));
  EXPECT_EQ(after.substr(lib.before.size()), data);
  EXPECT_EQ(Extracted(lib.dir, "TWO.BIN"), data);
  EXPECT_EQ(Extracted(lib.dir, "ONE.TXT"), FILES[0].second);
}

TEST(ApiEdit, RemoveMovesTheLaterRowsUpAndLeavesTheBytes) {
  EditedLibrary lib;
  auto library = OpenLibrary(lib.dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(library.ok());
  auto one = library->at(1);
  ASSERT_TRUE(one.ok());
  const zdr::Status removed = library->remove(*one);
  ASSERT_TRUE(removed.ok()) << removed.error().message();

  const std::string after = ReadBytes(lib.dir / "LIB.DAT");
  const std::vector<Row> rows(lib.rows.begin() + 1, lib.rows.end());
  EXPECT_EQ(after.substr(0, INDEX_SIZE), IndexBytes(rows, lib.nextFree));
  EXPECT_EQ(after.substr(INDEX_SIZE), lib.before.substr(INDEX_SIZE));
  EXPECT_EQ(Listing(library->entries()).size(), 3u);
  EXPECT_EQ(library->entries().front().filename, "TWO.BIN");
  EXPECT_EQ(Extracted(lib.dir, "TWO.BIN"), FILES[1].second);
  const ToolRun gone = RunTool(lib.dir.Path(), {"x", "LIB.DAT", "0", "ONE.TXT"});
  EXPECT_NE(gone.Out.find("nothing found matching ONE.TXT"), std::string::npos) << gone.Out;
}

TEST(ApiEdit, RenameChangesTheNameBytesAlone) {
  EditedLibrary lib;
  auto library = OpenLibrary(lib.dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(library.ok());
  auto one = library->find("one.txt");
  ASSERT_TRUE(one.ok());
  auto renamed = library->rename(*one, "first.md");
  ASSERT_TRUE(renamed.ok()) << renamed.error().message();
  EXPECT_EQ(renamed->filename, "FIRST.MD");
  EXPECT_EQ(renamed->offset, one->offset);

  std::vector<Row> rows = lib.rows;
  rows[0].Name = "FIRST";
  rows[0].Ext = "MD";
  const std::string after = ReadBytes(lib.dir / "LIB.DAT");
  EXPECT_EQ(after.substr(0, INDEX_SIZE), IndexBytes(rows, lib.nextFree));
  EXPECT_EQ(after.substr(INDEX_SIZE), lib.before.substr(INDEX_SIZE));
  EXPECT_EQ(Extracted(lib.dir, "FIRST.MD"), FILES[0].second);
}

// Names the editing calls refuse, whole, rather than cut: the library stays as it was.
TEST(ApiEdit, NamesThatAreNot83AreRefusedUncut) {
  EditedLibrary lib;
  auto library = OpenLibrary(lib.dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(library.ok());
  auto one = library->at(1);
  ASSERT_TRUE(one.ok());
  for (const char* name : {"", ".txt", "longfilename.txt", "a.text", "a.b.c", "a b.txt", "a*.txt",
                           "sub/a.txt", "sub\\a.txt", "con\x01.txt"}) {
    SCOPED_TRACE(name);
    auto added = library->add_bytes(name, AsBytes("x"));
    ASSERT_FALSE(added.ok());
    EXPECT_EQ(added.error().kind, zdr::ErrorKind::bad_name);
    auto renamed = library->rename(*one, name);
    ASSERT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.error().kind, zdr::ErrorKind::bad_name);
  }
  EXPECT_EQ(ReadBytes(lib.dir / "LIB.DAT"), lib.before);
}

// An edit made from an entry another writer has changed meanwhile touches nothing.
TEST(ApiEdit, AnEntryChangedMeanwhileIsRefused) {
  EditedLibrary lib;
  auto first = OpenLibrary(lib.dir / "LIB.DAT", EditOptions());
  auto second = OpenLibrary(lib.dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(first.ok() && second.ok());
  const zdr::Entry stale = second->entries().at(1);
  ASSERT_TRUE(first->remove(first->entries().at(0)).ok());
  const std::string afterRemove = ReadBytes(lib.dir / "LIB.DAT");

  const zdr::Status removed = second->remove(stale);
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().kind, zdr::ErrorKind::changed);
  auto renamed = second->rename(stale, "new.txt");
  ASSERT_FALSE(renamed.ok());
  EXPECT_EQ(renamed.error().kind, zdr::ErrorKind::changed);
  auto replaced = second->replace(stale, AsBytes("new"));
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().kind, zdr::ErrorKind::changed);
  auto read = second->read(stale);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().kind, zdr::ErrorKind::changed);
  EXPECT_EQ(ReadBytes(lib.dir / "LIB.DAT"), afterRemove);

  ASSERT_TRUE(second->refresh().ok());
  EXPECT_EQ(second->entries().at(0), first->entries().at(0));
}

}  // namespace
