// The terminal stand-in: controls out, every other byte as it came.
#include "platform/terminal_stand_in.h"

#include <cstddef>

namespace {
bool IsC0OrDelete(unsigned char c) { return c < 0x20 || c == 0x7F; }
bool IsC1Value(unsigned char c) { return c >= 0x80 && c <= 0x9F; }
bool IsContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

unsigned char ByteAt(std::string_view text, std::size_t at) {
  return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// How long the well-formed UTF-8 character at `at` is, from its first byte and the
// continuation bytes behind it; 0 where none starts there.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
  const unsigned char lead = ByteAt(text, at);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  for (std::size_t i = 1; i < length; ++i)
    if (!IsContinuation(ByteAt(text, at + i))) return 0;
  return length;
}

// How long the character of more than one byte at `at` is, as the terminal reads it; 0
// where a byte of its own stands there. A C0 control or DEL behind a lead byte is taken
// as a byte of its own, so that it shows as a stand-in whatever the code page makes of it.
std::size_t CharacterLength(std::string_view text, std::size_t at, const TerminalReading& reading) {
  if (reading.Utf8) return Utf8CharacterLength(text, at);
  if (!reading.IsLead(ByteAt(text, at)) || at + 1 >= text.size()) return 0;
  return IsC0OrDelete(ByteAt(text, at + 1)) ? 0 : 2;
}
}  // namespace

std::string WithStandIns(std::string_view text, const TerminalReading& reading) {
  std::string shown(text);
  for (std::size_t at = 0; at < shown.size();) {
    const unsigned char c = static_cast<unsigned char>(shown[at]);
    const std::size_t character = CharacterLength(text, at, reading);
    if (reading.Utf8 && character == 2 && c == 0xC2 && IsC1Value(ByteAt(text, at + 1))) {
      shown[at] = shown[at + 1] = STAND_IN;  // a C1 control in UTF-8
      at += 2;
      continue;
    }
    if (character > 0) {  // a character whose bytes are its own
      at += character;
      continue;
    }
    if (IsC0OrDelete(c) || reading.IsC1(c)) shown[at] = STAND_IN;
    ++at;
  }
  return shown;
}
