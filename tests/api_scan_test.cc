// Finding libraries inside other files through the public API: a library zdrtool made
// behind other bytes is found at its IndexPos, and a file that is not there is an error.
#include <gtest/gtest.h>

#include <string>

#include "support/api_library.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

TEST(ApiScan, FindsAZdrtoolLibraryBehindOtherBytes) {
  TempDir dir;
  WriteBytes(dir / "GAME.EXE", PatternBytes(6000, 11));
  WriteBytes(dir / "A.TXT", "first");
  WriteBytes(dir / "B.TXT", PatternBytes(3000, 12));
  ASSERT_EQ(RunTool(dir.Path(), {"a", "GAME.EXE", "6000", "?.TXT"}).Status, 0);
  auto found = zdr::scan(dir / "GAME.EXE");
  ASSERT_TRUE(found.ok()) << found.error().message();
  ASSERT_FALSE(found->candidates.empty());
  // zdrtool's new-library habit leaves a default index at 0 as well; the library itself
  // is the one at 6000.
  const zdr::Candidate& library = found->candidates.back();
  EXPECT_EQ(library.position, 6000);
  EXPECT_EQ(library.confidence, zdr::Confidence::high);
  EXPECT_EQ(library.file_count, 2);
  EXPECT_EQ(library.title, DEFAULT_TITLE);

  zdr::OpenOptions options;
  options.index_pos = library.position;
  auto opened = OpenLibrary(dir / "GAME.EXE", options);
  ASSERT_TRUE(opened.ok());
  auto b = opened->find("b.txt");
  ASSERT_TRUE(b.ok());
  auto bytes = opened->read(*b);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(AsText(*bytes), PatternBytes(3000, 12));
}

TEST(ApiScan, AFileThatIsNotThereIsNotFound) {
  TempDir dir;
  auto found = zdr::scan(dir / "NONE.BIN");
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().kind, zdr::ErrorKind::not_found);
  EXPECT_EQ(found.error().path, dir / "NONE.BIN");
}

}  // namespace
