// The set of bytes a DOS name part may hold.
#include "library/dos_name_bytes.h"

namespace {
// The printable bytes that DOS keeps out of a name part.
constexpr std::string_view PUNCTUATION_REFUSED = ".\"/\\[]:|<>+=;,*? ";
constexpr unsigned char FIRST_PRINTABLE = 0x20;
}  // namespace

bool IsDosNameByte(char c) {
  if (static_cast<unsigned char>(c) < FIRST_PRINTABLE) return false;
  return PUNCTUATION_REFUSED.find(c) == std::string_view::npos;
}

std::size_t FirstNonNameByte(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsDosNameByte(text[i])) return i;
  return std::string_view::npos;
}
