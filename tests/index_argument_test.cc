// The index argument: every valid and invalid form.
#include "library/index_argument.h"

#include <gtest/gtest.h>

namespace {
// Value holds the number expected from Text, or nothing where the text must be refused.
struct IndexCase {
  const char* Text;
  std::optional<std::int32_t> Value;
  // GoogleTest prints a failing parameter through this operator; without it the struct would show
  // as raw bytes.
  friend std::ostream& operator<<(std::ostream& os, const IndexCase& c) { return os << c.Text; }
};

class IndexTable : public ::testing::TestWithParam<IndexCase> {};

TEST_P(IndexTable, ParsesOrRejects) {
  // An empty optional never equals one holding 0, so refusing "-0" or reading "-" as 0 would both
  // fail here.
  EXPECT_EQ(ParseIndexArgument(GetParam().Text), GetParam().Value) << GetParam().Text;
}

constexpr std::optional<std::int32_t> INVALID = std::nullopt;

// Hex digits fill 32 bits and are read as two's complement, so $FFFFFFFF is -1 and its negation 1,
// while negating $80000000 gives INT32_MIN again. Leading zeros don't count towards the width.
INSTANTIATE_TEST_SUITE_P(
    Valid, IndexTable,
    ::testing::Values(IndexCase{"0", 0}, IndexCase{"10", 10}, IndexCase{"$A", 10},
                      IndexCase{"+10", 10}, IndexCase{"$a", 10}, IndexCase{"0010", 10},
                      IndexCase{"2147483647", 2147483647}, IndexCase{"-2147483647", -2147483647},
                      IndexCase{"-5", -5}, IndexCase{"$FFFFFFFF", -1}, IndexCase{"$000000001", 1},
                      IndexCase{"-$FFFFFFFF", 1}, IndexCase{"-$80000000", INT32_MIN},
                      IndexCase{"$80000000", INT32_MIN}, IndexCase{"$7fffffff", INT32_MAX},
                      IndexCase{"+$10", 16}, IndexCase{"000000000002147483647", INT32_MAX},
                      IndexCase{"-0", 0}, IndexCase{"  42", 42}, IndexCase{"$0000000000000", 0}));

// Decimal magnitudes stop at 2147483647 under either sign, so -2147483648 is refused although
// $80000000 yields that value. Blanks may lead but not trail, and a sign must precede the $.
INSTANTIATE_TEST_SUITE_P(
    Invalid, IndexTable,
    ::testing::Values(IndexCase{"", INVALID}, IndexCase{"12abc", INVALID},
                      IndexCase{"1.5", INVALID}, IndexCase{"$", INVALID}, IndexCase{"+", INVALID},
                      IndexCase{"-", INVALID}, IndexCase{"+-1", INVALID}, IndexCase{"$G", INVALID},
                      IndexCase{"2147483648", INVALID}, IndexCase{"-2147483648", INVALID},
                      IndexCase{"$100000000", INVALID}, IndexCase{"4294967296", INVALID},
                      IndexCase{"99999999999", INVALID}, IndexCase{"1 ", INVALID},
                      IndexCase{"-$", INVALID}, IndexCase{"$-1", INVALID},
                      IndexCase{"0x10", INVALID}, IndexCase{"$1G", INVALID},
                      IndexCase{"--1", INVALID}, IndexCase{"1e3", INVALID}));
}  // namespace
