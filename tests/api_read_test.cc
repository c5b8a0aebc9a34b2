// Reading libraries through the public API: a library zdrtool made, read back field by
// field and byte for byte every way the API reads (whole, in pieces, to a sink, to a
// file), and entries found by name and by slot as zdrtool's `x` finds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/api_library.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

// The files a test library holds: a text, a file without a dot (stored by zdrtool as an
// empty Name and the Ext MAK), an empty one, and one of several copy blocks.
const std::map<std::string, std::string>& SourceFiles() {
  static const std::map<std::string, std::string> files = {
      {"README.TXT", "read me\r\n"},
      {"MAKEFILE", "all:\n\ttrue\n"},
      {"EMPTY.DAT", ""},
      {"BIG.BIN", PatternBytes(3000, 7)},
  };
  return files;
}

// The source whose name zdrtool stored in this row (NAME.EXT, or the name without a dot
// whose first three letters became the Ext).
std::string SourceOfRow(const Row& row) {
  for (const auto& [name, bytes] : SourceFiles())
    if (name == row.Name + "." + row.Ext || (row.Name.empty() && name.starts_with(row.Ext)))
      return name;
  return "";
}

// Puts the library's other data in front of it, then has zdrtool add every source.
void MakeWithZdrtool(const TempDir& dir, std::int64_t pos) {
  WriteBytes(dir / "LIB.DAT", std::string(static_cast<std::size_t>(pos), 'P'));
  for (const auto& [name, bytes] : SourceFiles()) WriteBytes(dir / name, bytes);
  for (const auto& [name, bytes] : SourceFiles())
    ASSERT_EQ(RunTool(dir.Path(), {"a", "LIB.DAT", std::to_string(pos), name}).Status, 0);
}

std::vector<std::byte> ByteVector(std::string_view text) {
  const auto bytes = AsBytes(text);
  return {bytes.begin(), bytes.end()};
}

class ReadsZdrtoolLibrary : public testing::TestWithParam<std::int64_t> {};

TEST_P(ReadsZdrtoolLibrary, EveryFieldAsTheIndexHoldsIt) {
  const std::int64_t pos = GetParam();
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeWithZdrtool(dir, pos));
  const std::string file = ReadBytes(dir / "LIB.DAT");
  const std::vector<Row> rows = RowsAt(file, static_cast<std::size_t>(pos));
  zdr::OpenOptions options;
  options.index_pos = pos;
  auto library = OpenLibrary(dir / "LIB.DAT", options);
  ASSERT_TRUE(library.ok());

  const zdr::IndexInfo info = library->index();
  EXPECT_EQ(info.index_pos, pos);
  EXPECT_EQ(info.title, DEFAULT_TITLE);
  EXPECT_EQ(info.file_count, rows.size());
  EXPECT_EQ(info.next_free, I32At(file, static_cast<std::size_t>(pos) + layout::NEXT_FREE));
  auto size = library->file_size();
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(*size, static_cast<std::int64_t>(file.size()));
  const std::vector<zdr::Entry> entries = library->entries();
  ASSERT_EQ(entries.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].Name + "." + rows[i].Ext);
    const zdr::Entry& entry = entries[i];
    EXPECT_EQ(entry.slot, i + 1);
    EXPECT_EQ(entry.name, rows[i].Name);
    EXPECT_EQ(entry.ext, rows[i].Ext);
    EXPECT_EQ(entry.filename, rows[i].Name + "." + rows[i].Ext);
    EXPECT_EQ(entry.raw_name, ByteVector(rows[i].Name));
    EXPECT_EQ(entry.raw_ext, ByteVector(rows[i].Ext));
    EXPECT_EQ(entry.offset, rows[i].Offset);
    EXPECT_EQ(entry.size, rows[i].Size);
    EXPECT_EQ(entry.position, pos + rows[i].Offset);
  }
}

TEST_P(ReadsZdrtoolLibrary, EveryEntryByteForByteEveryWay) {
  const std::int64_t pos = GetParam();
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeWithZdrtool(dir, pos));
  const std::vector<Row> rows = RowsAt(ReadBytes(dir / "LIB.DAT"), static_cast<std::size_t>(pos));
  zdr::OpenOptions options;
  options.index_pos = pos;
  auto library = OpenLibrary(dir / "LIB.DAT", options);
  ASSERT_TRUE(library.ok());
  ASSERT_EQ(library->entries().size(), SourceFiles().size());
  for (const zdr::Entry& entry : library->entries()) {
    const std::string source = SourceOfRow(rows[entry.slot - 1]);
    SCOPED_TRACE(source);
    const std::string& expected = SourceFiles().at(source);

    auto whole = library->read(entry);
    ASSERT_TRUE(whole.ok()) << whole.error().message();
    EXPECT_EQ(AsText(*whole), expected);

    // In pieces of 1000 bytes from every start a reader may seek to, the end included.
    std::string pieces;
    std::vector<std::byte> buffer(1000);
    for (std::int64_t from = 0;; from += static_cast<std::int64_t>(buffer.size())) {
      auto got = library->read_at(entry, from, buffer);
      ASSERT_TRUE(got.ok()) << got.error().message();
      pieces += AsText(std::span(buffer).first(*got));
      if (*got < buffer.size()) break;
    }
    EXPECT_EQ(pieces, expected);

    std::string sunk;
    const zdr::Status sent = library->read_to(entry, [&sunk](std::span<const std::byte> piece) {
      sunk += AsText(piece);
      return zdr::Status();
    });
    ASSERT_TRUE(sent.ok()) << sent.error().message();
    EXPECT_EQ(sunk, expected);

    const fs::path out = dir / ("out-" + source);
    const zdr::Status written = library->extract(entry, out);
    ASSERT_TRUE(written.ok()) << written.error().message();
    EXPECT_EQ(ReadBytes(out), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(AtIndexPos, ReadsZdrtoolLibrary, testing::Values(0, 5000));

TEST(ApiRead, ASinkThatFailsStopsTheReadWithItsError) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeWithZdrtool(dir, 0));
  auto library = OpenLibrary(dir / "LIB.DAT");
  ASSERT_TRUE(library.ok());
  auto big = library->find("big.bin");
  ASSERT_TRUE(big.ok());
  int calls = 0;
  const zdr::Status sent = library->read_to(*big, [&calls](std::span<const std::byte>) {
    ++calls;
    zdr::Error error;
    error.kind = zdr::ErrorKind::short_write;
    error.operation = "sink";
    return zdr::Status(error);
  });
  ASSERT_FALSE(sent.ok());
  EXPECT_EQ(sent.error().kind, zdr::ErrorKind::short_write);
  EXPECT_EQ(sent.error().operation, "sink");
  EXPECT_EQ(calls, 1);
}

TEST(ApiRead, ReadAtOutsideTheEntryIsRefused) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(MakeWithZdrtool(dir, 0));
  auto library = OpenLibrary(dir / "LIB.DAT");
  ASSERT_TRUE(library.ok());
  auto readme = library->find("README.TXT");
  ASSERT_TRUE(readme.ok());
  std::vector<std::byte> buffer(4);
  for (const std::int64_t from : {std::int64_t{-1}, std::int64_t{readme->size} + 1}) {
    auto got = library->read_at(*readme, from, buffer);
    ASSERT_FALSE(got.ok()) << from;
    EXPECT_EQ(got.error().kind, zdr::ErrorKind::invalid_argument);
  }
  auto atEnd = library->read_at(*readme, readme->size, buffer);
  ASSERT_TRUE(atEnd.ok());
  EXPECT_EQ(*atEnd, 0u);
}

// Entries found by what a user types, on a library with a name twice.
TEST(ApiFind, ByNameAsXMatchesOrBySlot) {
  TempDir dir;
  auto library = OpenLibrary(dir / "LIB.DAT", EditOptions());
  ASSERT_TRUE(library.ok());
  for (const char* name : {"readme.txt", "README.TXT", "Makefile", "notes."})
    ASSERT_TRUE(library->add_bytes(name, AsBytes(name)).ok()) << name;

  struct Case {
    const char* typed;
    int slot;  // 0: an error of `kind`
    zdr::ErrorKind kind;
  };
  const Case cases[] = {
      {"#1", 1, {}},
      {"#4", 4, {}},
      {"makefile", 3, {}},
      {"MAKEFILE", 3, {}},
      {"notes", 4, {}},  // stored with an empty Ext: NOTES
      {"readme.txt", 0, zdr::ErrorKind::ambiguous},
      {"readme.tx", 0, zdr::ErrorKind::no_such_entry},
      {"readme", 0, zdr::ErrorKind::no_such_entry},
      {"make", 0, zdr::ErrorKind::no_such_entry},
      {"#0", 0, zdr::ErrorKind::no_such_entry},
      {"#5", 0, zdr::ErrorKind::no_such_entry},
      {"#1x", 0, zdr::ErrorKind::no_such_entry},
      {"", 0, zdr::ErrorKind::no_such_entry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    auto found = library->lookup(c.typed);
    if (c.slot == 0) {
      ASSERT_FALSE(found.ok()) << "found #" << found->slot;
      EXPECT_EQ(found.error().kind, c.kind);
    } else {
      ASSERT_TRUE(found.ok()) << found.error().message();
      EXPECT_EQ(found->slot, c.slot);
    }
  }
  auto both = library->find("readme.txt");
  ASSERT_FALSE(both.ok());
  EXPECT_NE(both.error().detail.find("#1 #2"), std::string::npos) << both.error().detail;
  EXPECT_EQ(library->find_all("Readme.Txt").size(), 2u);
}

}  // namespace
