// Parsing the index argument, one character at a time, with the limits checked before
// any digit could carry the value past 32 bits.
#include "library/index_argument.h"

namespace {
constexpr std::uint32_t DECIMAL_LIMIT = 2147483647u;  // checked before the sign applies
constexpr int HEX_DIGITS_MAX = 8;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::uint32_t> ParseHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  int significant = 0;
  for (const char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) return std::nullopt;
    if (significant > 0 || d != 0) ++significant;
    if (significant > HEX_DIGITS_MAX) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  return value;
}

std::optional<std::uint32_t> ParseDecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint32_t>(c - '0');
    if (value > (DECIMAL_LIMIT - d) / 10) return std::nullopt;
    value = value * 10 + d;
  }
  return value;
}
}  // namespace

std::optional<std::int32_t> ParseIndexArgument(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::optional<std::uint32_t> magnitude =
      !text.empty() && text.front() == '$' ? ParseHex(text.substr(1)) : ParseDecimal(text);
  if (!magnitude) return std::nullopt;
  const std::uint32_t pattern = negative ? 0u - *magnitude : *magnitude;
  return static_cast<std::int32_t>(pattern);
}
