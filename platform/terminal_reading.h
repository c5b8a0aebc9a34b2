// How a terminal reads the bytes the tool writes to it, as far as its controls go: which
// bytes are C1 controls where they stand alone, which begin a character of two bytes,
// and whether it reads UTF-8. Each host says this of its terminal (Host.TerminalReadingOf);
// the terminal stand-in acts on it.
#pragma once

#include <cstdint>

struct TerminalReading {
  // Read as UTF-8: C2 80 to C2 9F is a C1 control, and a byte of any other well-formed
  // character is that character's.
  bool Utf8 = false;
  // One bit per byte value: a C1 control where the byte stands alone.
  std::uint32_t C1Bytes[8] = {};
  // One bit per byte value: begins a character of two bytes (a double-byte code page),
  // so the byte behind it is that character's.
  std::uint32_t LeadBytes[8] = {};

  static constexpr bool Has(const std::uint32_t (&set)[8], unsigned char c) {
    return (set[c / 32] >> (c % 32) & 1) != 0;
  }
  static constexpr void Put(std::uint32_t (&set)[8], unsigned char c) {
    set[c / 32] |= std::uint32_t{1} << (c % 32);
  }
  constexpr bool IsC1(unsigned char c) const { return Has(C1Bytes, c); }
  constexpr bool IsLead(unsigned char c) const { return Has(LeadBytes, c); }
};

// A terminal that takes every byte 0x80 to 0x9F as a C1 control and its UTF-8 form as
// one too: what a Linux terminal may do, 8-bit or UTF-8, read without a locale.
constexpr TerminalReading C1AndUtf8Reading() {
  TerminalReading reading;
  reading.Utf8 = true;
  for (unsigned c = 0x80; c <= 0x9F; ++c)
    TerminalReading::Put(reading.C1Bytes, static_cast<unsigned char>(c));
  return reading;
}
