// Library::compact() from outside: a library with holes made through the API, compacted,
// then read back by the API and by zdrtool byte for byte; refused in read mode.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/api_library.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
TEST(ApiCompact, HolesGoAndEveryEntryReadsBackExact) {
  TempDir dir;
  const std::string a = PatternBytes(5000, 1), b = PatternBytes(3000, 2), c = PatternBytes(40, 3);
  auto library = OpenLibrary(dir / "LIB", EditOptions());
  ASSERT_TRUE(library.ok());
  ASSERT_TRUE(library->add_bytes("A.TXT", AsBytes(a)).ok());
  ASSERT_TRUE(library->add_bytes("GONE.BIN", AsBytes(PatternBytes(7000, 4))).ok());
  ASSERT_TRUE(library->add_bytes("B.DAT", AsBytes(b)).ok());
  auto gone = library->find("GONE.BIN");
  ASSERT_TRUE(gone.ok());
  ASSERT_TRUE(library->remove(*gone).ok());
  auto first = library->find("A.TXT");
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(library->replace(*first, AsBytes(c)).ok());  // A's old bytes a hole too
  ASSERT_EQ(ReadBytes(dir / "LIB").size(), 2437u + 5000 + 7000 + 3000 + 40);

  ASSERT_TRUE(library->compact().ok());
  const std::string file = ReadBytes(dir / "LIB");
  EXPECT_EQ(file.size(), 2437u + 40 + 3000);
  EXPECT_EQ(file.substr(2437), c + b);
  EXPECT_EQ(I32At(file, layout::NEXT_FREE), 2437 + 40 + 3000);
  const std::vector<zdr::Entry> entries = library->entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].offset, 2437);
  EXPECT_EQ(entries[1].offset, 2437 + 40);
  auto read = library->read(entries[1]);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(AsText(*read), b);
  // The Library edits the new file from now on, and zdrtool reads what it added.
  ASSERT_TRUE(library->add_bytes("D.TXT", AsBytes("after")).ok());
  const ToolRun x = RunTool(dir.Path(), {"x", "LIB", "0", "D.TXT"});
  EXPECT_EQ(x.Status, 0) << x.Out;
  EXPECT_EQ(ReadBytes(dir / "D.TXT"), "after");
}

TEST(ApiCompact, ARefusalAndReadModeLeaveTheFileAsItWas) {
  TempDir dir;
  // Data before the index with no room behind it: packing needs more than there is.
  std::string bytes = PatternBytes(4000, 5);
  bytes += IndexBytes({{"A", "TXT", -3500, 100}}, 2437);
  WriteBytes(dir / "LIB", bytes);
  auto edit = OpenLibrary(dir / "LIB", EditOptions(4000));
  ASSERT_TRUE(edit.ok());
  const zdr::Status refused = edit->compact();
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, zdr::ErrorKind::full);
  EXPECT_TRUE(ReadBytes(dir / "LIB") == bytes);
  zdr::OpenOptions reading;
  reading.index_pos = 4000;
  auto read = OpenLibrary(dir / "LIB", reading);
  ASSERT_TRUE(read.ok());
  const zdr::Status readOnly = read->compact();
  ASSERT_FALSE(readOnly.ok());
  EXPECT_EQ(readOnly.error().kind, zdr::ErrorKind::read_only);
  EXPECT_TRUE(ReadBytes(dir / "LIB") == bytes);
}

// A reader's refresh after another program compacted the library reads the new file at
// the name, not the old one it still holds; an entry of the old snapshot whose row moved
// reads as changed, never as other bytes.
TEST(ApiCompact, AReaderFollowsTheCompactedLibraryOnRefresh) {
  TempDir dir;
  const std::string kept = PatternBytes(3000, 6);
  {
    auto edit = OpenLibrary(dir / "LIB", EditOptions());
    ASSERT_TRUE(edit.ok());
    ASSERT_TRUE(edit->add_bytes("GONE.BIN", AsBytes(PatternBytes(5000, 7))).ok());
    ASSERT_TRUE(edit->add_bytes("KEPT.DAT", AsBytes(kept)).ok());
  }
  auto reader = OpenLibrary(dir / "LIB");
  ASSERT_TRUE(reader.ok());
  const zdr::Entry oldKept = reader->entries().at(1);
  {
    auto edit = OpenLibrary(dir / "LIB", EditOptions());
    ASSERT_TRUE(edit.ok());
    auto gone = edit->find("GONE.BIN");
    ASSERT_TRUE(gone.ok());
    ASSERT_TRUE(edit->remove(*gone).ok());
    ASSERT_TRUE(edit->compact().ok());
  }
  ASSERT_TRUE(reader->refresh().ok());
  const std::vector<zdr::Entry> entries = reader->entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].filename, "KEPT.DAT");
  EXPECT_EQ(entries[0].offset, 2437);
  auto read = reader->read(entries[0]);
  ASSERT_TRUE(read.ok()) << read.error().message();
  EXPECT_TRUE(AsText(*read) == kept);
  EXPECT_EQ(reader->read(oldKept).error().kind, zdr::ErrorKind::changed);
}
}  // namespace
