// Splitting the command line into words.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {
// Argument numbers start at 1, so the loop runs up to and including Count().
std::vector<std::string> Words(const CommandLine& line) {
  std::vector<std::string> words;
  for (std::size_t n = 1; n <= line.Count(); ++n) words.emplace_back(line.Argument(n).View());
  return words;
}

struct SplitCase {
  std::string Text;
  std::vector<std::string> Words;
  // gtest prints a failing parameter through this operator, so the report shows the quoted text.
  friend std::ostream& operator<<(std::ostream& os, const SplitCase& c) {
    return os << '"' << c.Text << '"';
  }
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, SplitsAtEveryByteUpToBlank) {
  EXPECT_EQ(Words(CommandLine(GetParam().Text)), GetParam().Words);
}

// Bytes 0x80, 0xA0 and 0xFF must stay inside words, which a signed char comparison with blank
// would break. Quotes do not group. The explicit length 3 keeps the NUL, where a plain literal
// would end at "a".
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTable,
    ::testing::Values(SplitCase{"", {}}, SplitCase{" \t  ", {}},
                      SplitCase{"d lib 0", {"d", "lib", "0"}},
                      SplitCase{"  a\tlib\t\t0  *.TXT ", {"a", "lib", "0", "*.TXT"}},
                      SplitCase{std::string("x\x01y\x1Fz\x7F", 6), {"x", "y", "z\x7F"}},
                      SplitCase{"\"d\" lib", {"\"d\"", "lib"}},
                      SplitCase{"\x80\xFF \xA0", {"\x80\xFF", "\xA0"}},
                      SplitCase{std::string("a\0b", 3), {"a", "b"}}));

// Index 0 and any index past Count() give an empty string, not an error.
TEST(CommandLine, MissingArgumentsAreEmpty) {
  const CommandLine line("d");
  EXPECT_EQ(line.Count(), 1u);
  EXPECT_EQ(line.Argument(0).Length(), 0u);
  EXPECT_EQ(line.Argument(2).Length(), 0u);
  EXPECT_EQ(line.Argument(4).Length(), 0u);
}

// The 45 bytes cut off must not become a word of their own, so "y" stays third.
TEST(CommandLine, LongWordKeepsItsFirst255Bytes) {
  const std::string word(300, 'w');
  const CommandLine line("x " + word + " y");
  ASSERT_EQ(line.Count(), 3u);
  EXPECT_EQ(line.Argument(2).View(), word.substr(0, 255));
  EXPECT_EQ(line.Argument(3).View(), "y");
}

// The program name is skipped, "lib\t0" becomes two words and the empty argument vanishes.
TEST(CommandLine, ArgvIsJoinedWithBlanksThenSplit) {
  char prog[] = "zdrtool", a[] = "a", b[] = "lib\t0", c[] = "", d[] = " *.c ";
  char* argv[] = {prog, a, b, c, d, nullptr};
  EXPECT_EQ(Words(CommandLine::FromArgv(5, argv)),
            (std::vector<std::string>{"a", "lib", "0", "*.c"}));
}
}  // namespace
