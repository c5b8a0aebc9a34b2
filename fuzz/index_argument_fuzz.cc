// Fuzzes the index argument parser against a slow reference that works in 64 bits: it
// checks the whole form first, then computes the value from all the digits at once.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/index_argument.h"

namespace {
constexpr std::int64_t DECIMAL_LIMIT = 2147483647;
constexpr std::size_t HEX_DIGITS_MAX = 8;
constexpr std::int64_t TWO_TO_32 = std::int64_t{1} << 32;

bool AllOf(std::string_view digits, bool (*isDigit)(char)) {
  for (const char c : digits)
    if (!isDigit(c)) return false;
  return !digits.empty();
}

bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDecimal(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

std::int64_t HexValue(char c) {
  if (IsDecimal(c)) return c - '0';
  return (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// The magnitude in 64 bits, or nothing when it is out of range for its form.
std::optional<std::int64_t> SlowMagnitude(std::string_view body) {
  const bool hex = !body.empty() && body.front() == '$';
  const std::string_view digits = hex ? body.substr(1) : body;
  if (!AllOf(digits, hex ? IsHex : IsDecimal)) return std::nullopt;
  const std::string_view significant = WithoutLeadingZeros(digits);
  // Eleven significant decimal digits are past any limit; this also keeps the 64-bit sum
  // below from overflowing.
  if (significant.size() > (hex ? HEX_DIGITS_MAX : std::size_t{10})) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : significant) value = value * (hex ? 16 : 10) + HexValue(c);
  if (!hex && value > DECIMAL_LIMIT) return std::nullopt;
  return value;
}

std::optional<std::int32_t> SlowIndex(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const std::optional<std::int64_t> magnitude = SlowMagnitude(text);
  if (!magnitude) return std::nullopt;
  // The 32-bit two's-complement pattern of the signed value, worked out in 64 bits.
  std::int64_t value = (negative ? -*magnitude : *magnitude) % TWO_TO_32;
  if (value < 0) value += TWO_TO_32;
  if (value >= TWO_TO_32 / 2) value -= TWO_TO_32;
  return static_cast<std::int32_t>(value);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ParseIndexArgument(text) != SlowIndex(text)) __builtin_trap();
  return 0;
}
