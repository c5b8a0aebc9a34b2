// The terminal stand-in: controls out, every other byte as it came.
#include "platform/terminal_stand_in.h"

#include <cstddef>

namespace {
bool IsC0OrDelete(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool IsC1(unsigned char c) { return c >= 0x80 && c <= 0x9F; }
bool IsContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

unsigned char ByteAt(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// How long the well-formed UTF-8 character at `at` is, from its first byte and the
// continuation bytes behind it; 0 where none starts there.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const unsigned char lead = ByteAt(text, at);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  for (std::size_t i = 1; i < length; ++i)
    if (!IsContinuation(ByteAt(text, at + i))) return 0;
  return length;
}
}  // namespace

std::string WithStandIns(std::string_view text, bool c1Controls) {
  std::string shown(text);
  for (std::size_t at = 0; at < shown.size();) {
    const unsigned char c = static_cast<unsigned char>(shown[at]);
    const std::size_t character = c1Controls ? CharacterLength(text, at) : 0;
    if (character == 2 && c == 0xC2 && IsC1(ByteAt(text, at + 1))) {
      shown[at] = shown[at + 1] = STAND_IN;  // a C1 control in UTF-8
      at += 2;
      continue;
    }
    if (character > 0) {  // a character whose bytes are its own
      at += character;
      continue;
    }
    if (IsC0OrDelete(c) || (c1Controls && IsC1(c))) shown[at] = STAND_IN;
    ++at;
  }
  return shown;
}
