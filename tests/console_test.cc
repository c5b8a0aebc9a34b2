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

// What a terminal is shown of outside text, by how it reads bytes: a Linux terminal (C1
// controls raw and in UTF-8), a DOS console (0x80 to 0x9F are letters of the code page),
// and Windows consoles under three kinds of output code page: one whose undefined bytes
// become U+0080..U+009F (these five in 1252), UTF-8 (65001: C2 80..C2 9F only), and a
// double-byte one (as 932: 0x80 alone is U+0080, 0x81..0x9F and 0xE0..0xFC lead).
TerminalReading AnsiCodePage() {
  TerminalReading reading;
  for (unsigned char c : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) TerminalReading::Put(reading.C1Bytes, c);
  return reading;
}
TerminalReading Utf8CodePage() {
  TerminalReading reading;
  reading.Utf8 = true;
  return reading;
}
TerminalReading DoubleByteCodePage() {
  TerminalReading reading;
  TerminalReading::Put(reading.C1Bytes, 0x80);
  for (unsigned c = 0x81; c <= 0xFC; ++c)
    if (c <= 0x9F || c >= 0xE0)
      TerminalReading::Put(reading.LeadBytes, static_cast<unsigned char>(c));
  return reading;
}

struct StandInCase {
  const char* What;
  std::string Text;
  std::string WithC1;      // shown where C1 controls count (Linux)
  std::string WithoutC1;   // shown where they are letters (DOS)
  std::string Ansi;        // the console under a code page with undefined bytes
  std::string Utf8;        // the console under UTF-8
  std::string DoubleByte;  // the console under a double-byte code page
};

TEST(TerminalStandIn, ReplacesEveryByteOfAControlAndKeepsTheRest) {
  const std::string raw = "\x80\x9B\x9F";
  const std::string c1InUtf8 = "\xC2\x80\xC2\x9B\xC2\x9F";
  const std::string letters = "\xC3\x9C\xC4\x80\xE2\x80\x9C\xF0\x9F\x98\x80";
  const std::string undefined = "\x81\x8D\x8F\x90\x9D";
  const std::vector<StandInCase> cases = {
      {"plain text", "README.TXT", "README.TXT", "README.TXT", "README.TXT", "README.TXT",
       "README.TXT"},
      {"C0 controls and DEL", std::string("A\x1B]0;t\x07\x00\x1F\x7F", 10), "A?]0;t????",
       "A?]0;t????", "A?]0;t????", "A?]0;t????", "A?]0;t????"},
      {"raw C1 bytes", raw, "???", raw, raw, raw, "?\x9B\x9F"},
      {"C1 in UTF-8", c1InUtf8, "??????", c1InUtf8, c1InUtf8, "??????", "\xC2?\xC2\x9B\xC2\x9F"},
      {"letters whose UTF-8 holds 0x80 to 0x9F", letters, letters, letters, letters, letters,
       "\xC3\x9C\xC4?\xE2\x80\x9C\xF0\x9F\x98?"},
      {"NBSP and high bytes", "\xC2\xA0\xA0\xFF", "\xC2\xA0\xA0\xFF", "\xC2\xA0\xA0\xFF",
       "\xC2\xA0\xA0\xFF", "\xC2\xA0\xA0\xFF", "\xC2\xA0\xA0\xFF"},
      {"a UTF-8 start cut off before C1", "\xE2\x9B", "\xE2?", "\xE2\x9B", "\xE2\x9B", "\xE2\x9B",
       "\xE2\x9B"},
      {"a C2 at the end", "A\xC2", "A\xC2", "A\xC2", "A\xC2", "A\xC2", "A\xC2"},
      {"a lead byte before a control", "\xC3\x1B[2J", "\xC3?[2J", "\xC3?[2J", "\xC3?[2J",
       "\xC3?[2J", "\xC3?[2J"},
      {"code page letters 0x80 to 0x9F", "\x80\x9A\x82", "???", "\x80\x9A\x82", "\x80\x9A\x82",
       "\x80\x9A\x82", "?\x9A\x82"},
      {"bytes a code page leaves undefined", undefined, "?????", undefined, "?????", undefined,
       undefined},
      {"a double-byte letter ending in 0x80", "\x81\x80", "??", "\x81\x80", "?\x80", "\x81\x80",
       "\x81\x80"},
      {"a lone 0x80 after a double-byte letter", "\x81@\x80", "?@?", "\x81@\x80", "?@\x80",
       "\x81@\x80", "\x81@?"},
      {"a double-byte lead before a control", "\x81\x1B[", "??[", "\x81?[", "??[", "\x81?[",
       "\x81?["},
      {"a double-byte lead at the end", "A\x81", "A?", "A\x81", "A?", "A\x81", "A\x81"},
  };
  for (const StandInCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(WithStandIns(c.Text, C1AndUtf8Reading()), c.WithC1);
    EXPECT_EQ(WithStandIns(c.Text, TerminalReading{}), c.WithoutC1);
    EXPECT_EQ(WithStandIns(c.Text, AnsiCodePage()), c.Ansi);
    EXPECT_EQ(WithStandIns(c.Text, Utf8CodePage()), c.Utf8);
    EXPECT_EQ(WithStandIns(c.Text, DoubleByteCodePage()), c.DoubleByte);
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
