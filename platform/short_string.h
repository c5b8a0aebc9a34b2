// Short strings: a length byte followed by a fixed run of character bytes, the same
// layout in memory as in a library file, so records holding them are the file's bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

template <std::size_t N>
struct ShortString {
  static_assert(N >= 1 && N <= 255, "a length byte holds at most 255");

  std::uint8_t Len = 0;
  char Chars[N] = {};

  static ShortString From(std::string_view text) {
    ShortString s;
    s.Assign(text);
    return s;
  }

  // Keeps the first N bytes of a longer text. Only the text bytes are written: the
  // bytes behind it keep what they held, as a record read from a file had them.
  void Assign(std::string_view text) {
    const std::size_t kept = std::min(text.size(), N);
    std::memcpy(Chars, text.data(), kept);
    Len = static_cast<std::uint8_t>(kept);
  }

  // A length byte above the capacity can only come from a damaged or foreign file;
  // it counts as the capacity so that nothing reads outside the record.
  std::size_t Length() const { return std::min<std::size_t>(Len, N); }
  std::string_view View() const { return {Chars, Length()}; }

  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.View() == b.View();
  }
};

using Str255 = ShortString<255>;
static_assert(sizeof(Str255) == 256);
