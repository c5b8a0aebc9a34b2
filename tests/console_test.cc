// Number formatting at given widths, and the failure line's form.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "platform/failure_line.h"

namespace {
struct NumberCase {
  std::int64_t Value;
  int Width;
  const char* Text;
  friend std::ostream& operator<<(std::ostream& os, const NumberCase& c) {
    return os << c.Value << " in " << c.Width;
  }
};

class NumberTable : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTable, RightAlignsAndNeverCuts) {
  EXPECT_EQ(FormatNumber(GetParam().Value, GetParam().Width), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, NumberTable,
    ::testing::Values(NumberCase{0, 0, "0"}, NumberCase{4251, 0, "4251"}, NumberCase{-1, 0, "-1"},
                      NumberCase{2437, 10, "      2437"}, NumberCase{-1, 10, "        -1"},
                      NumberCase{0, 10, "         0"}, NumberCase{1234567890, 10, "1234567890"},
                      NumberCase{-2147483648LL, 10, "-2147483648"},
                      NumberCase{2147483647, 10, "2147483647"},
                      NumberCase{-123456789, 10, "-123456789"}, NumberCase{65535, 0, "65535"}));

TEST(FailureLine, HasThreeDigitsAndTwoHexGroups) {
  const CallSite site("/somewhere/library/add.cc", 0x4F);
  const std::string line = FailureLine(2, site);
  ASSERT_EQ(line.size(), std::string("Runtime error 002 at XXXX:004F.").size()) << line;
  EXPECT_TRUE(line.starts_with("Runtime error 002 at "));
  EXPECT_TRUE(line.ends_with(":004F."));
  // add.cc's id; the fold never changes, so a location from an older build still leads
  // to its file.
  EXPECT_EQ(line.substr(21, 4), "0F0A");
  EXPECT_EQ(FailureLine(100, site).substr(0, 17), "Runtime error 100");
  EXPECT_EQ(FailureLine(5, site).substr(0, 17), "Runtime error 005");
}

TEST(FailureLine, SourceFilesHaveDistinctIds) {
  // A code location names its file by this id, so no two files of the tool may share one.
  std::set<std::uint16_t> ids;
  int files = 0;
  for (const char* dir : {"app", "library", "platform"}) {
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::string(ZDR_SOURCE_DIR) + "/" + dir)) {
      if (entry.path().extension() != ".cc" && entry.path().extension() != ".h") continue;
      ++files;
      EXPECT_TRUE(ids.insert(SourceFileId(entry.path().string().c_str())).second) << entry.path();
    }
  }
  EXPECT_GT(files, 20);
  EXPECT_EQ(SourceFileId("/a/b/add.cc"), SourceFileId("add.cc"));
}
}  // namespace
