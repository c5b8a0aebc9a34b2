// The 64-bit division helpers the compiler calls for a 64-bit / or % on the i386 (the
// 32-bit libgcc that holds them cannot run in real mode). Shift and subtract, one bit a
// step: the tool divides 64-bit numbers only to print them.
#include <cstdint>

namespace {
std::uint64_t DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor,
                             std::uint64_t* remainder) {
  if (divisor == 0) {
    // What a division by zero gives is the caller's fault; no trap is raised here.
    if (remainder) *remainder = dividend;
    return ~std::uint64_t{0};
  }
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((dividend >> bit) & 1);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << bit;
    }
  }
  if (remainder) *remainder = rest;
  return quotient;
}

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
}

std::int64_t WithSign(std::uint64_t magnitude, bool negative) {
  return static_cast<std::int64_t>(negative ? ~magnitude + 1 : magnitude);
}
}  // namespace

// The names are libgcc's, which the compiler calls.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b) { return DivideUnsigned(a, b, nullptr); }

std::uint64_t __udivmoddi4(std::uint64_t a, std::uint64_t b, std::uint64_t* remainder) {
  return DivideUnsigned(a, b, remainder);
}

std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b) {
  std::uint64_t rest = 0;
  DivideUnsigned(a, b, &rest);
  return rest;
}

std::int64_t __divdi3(std::int64_t a, std::int64_t b) {
  return WithSign(DivideUnsigned(Magnitude(a), Magnitude(b), nullptr), (a < 0) != (b < 0));
}

std::int64_t __moddi3(std::int64_t a, std::int64_t b) {
  std::uint64_t rest = 0;
  DivideUnsigned(Magnitude(a), Magnitude(b), &rest);
  return WithSign(rest, a < 0);
}
}
// NOLINTEND(bugprone-reserved-identifier)
