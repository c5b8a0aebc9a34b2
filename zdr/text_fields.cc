// Decoding, hex and the terminal-safe form of stored names and titles.
#include "zdr/text_fields.h"

#include "zdr/codepage.h"

namespace zdr_cli {

std::string Decoded(std::string_view bytes, int codepage) {
  // The code page was checked when the command line was read, so decode() has a result.
  return zdr::decode(bytes, codepage).value_or(std::string());
}

std::string Decoded(const std::vector<std::byte>& bytes, int codepage) {
  return zdr::decode(std::span<const std::byte>(bytes), codepage).value_or(std::string());
}

std::string DecodedFilename(const zdr::Entry& entry, int codepage) {
  std::string name = Decoded(entry.raw_name, codepage);
  if (!entry.raw_ext.empty()) name += "." + Decoded(entry.raw_ext, codepage);
  return name;
}

std::string Hex(const std::vector<std::byte>& bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string hex;
  for (const std::byte b : bytes) {
    const auto value = static_cast<unsigned>(b);
    hex += DIGITS[value >> 4];
    hex += DIGITS[value & 0xF];
  }
  return hex;
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return shown;
}

std::string Padded(std::string_view text, std::size_t width) {
  std::size_t characters = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // not a continuation
  std::string padded(text);
  if (characters < width) padded.append(width - characters, ' ');
  return padded;
}

std::string Right(long long value, std::size_t width) {
  const std::string digits = std::to_string(value);
  return std::string(digits.size() < width ? width - digits.size() : 0, ' ') + digits;
}

}  // namespace zdr_cli
