// Number formatting at given widths, and the failure line's form.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/failure_line.h"
#include "platform/terminal_stand_in.h"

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

// What a terminal is shown of outside text, where the host's terminals take C1 controls
// (Linux, Windows) and where bytes 0x80 to 0x9F are letters of the code page (DOS).
struct StandInCase {
  const char* What;
  std::string Text;
  std::string WithC1;     // shown where C1 controls count
  std::string WithoutC1;  // shown where they are letters
};

TEST(TerminalStandIn, ReplacesEveryByteOfAControlAndKeepsTheRest) {
  const std::vector<StandInCase> cases = {
      {"plain text", "README.TXT", "README.TXT", "README.TXT"},
      {"C0 controls and DEL", std::string("A\x1B]0;t\x07\x00\x1F\x7F", 10), "A?]0;t????",
       "A?]0;t????"},
      {"raw C1 bytes", "\x80\x9B\x9F", "???", "\x80\x9B\x9F"},
      {"C1 in UTF-8", "\xC2\x80\xC2\x9B\xC2\x9F", "??????", "\xC2\x80\xC2\x9B\xC2\x9F"},
      {"letters whose UTF-8 holds 0x80 to 0x9F", "\xC3\x9C\xC4\x80\xE2\x80\x9C\xF0\x9F\x98\x80",
       "\xC3\x9C\xC4\x80\xE2\x80\x9C\xF0\x9F\x98\x80",
       "\xC3\x9C\xC4\x80\xE2\x80\x9C\xF0\x9F\x98\x80"},
      {"NBSP and high bytes", "\xC2\xA0\xA0\xFF", "\xC2\xA0\xA0\xFF", "\xC2\xA0\xA0\xFF"},
      {"a UTF-8 start cut off before C1", "\xE2\x9B", "\xE2?", "\xE2\x9B"},
      {"a C2 at the end", "A\xC2", "A\xC2", "A\xC2"},
      {"a lead byte before a control", "\xC3\x1B[2J", "\xC3?[2J", "\xC3?[2J"},
  };
  for (const StandInCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(WithStandIns(c.Text, true), c.WithC1);
    EXPECT_EQ(WithStandIns(c.Text, false), c.WithoutC1);
  }
}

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
