// Well-formed UTF-8: the table of first bytes and the ranges their second bytes may take.
#include "libzdr/utf8.h"

namespace zdr::utf8 {
namespace {

unsigned char Byte(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// How many bytes a character starting with `lead` takes, and the range its second byte
// must lie in (narrowed for E0, ED, F0 and F4 to rule out overlong forms, surrogates and
// code points past U+10FFFF); a length of 0 for a byte that starts no character.
struct LeadRule {
  std::size_t length;
  unsigned char second_low;
  unsigned char second_high;
};

LeadRule RuleFor(unsigned char lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

std::size_t CharacterLength(std::string_view text) {
  if (text.empty()) return 0;
  const LeadRule rule = RuleFor(Byte(text, 0));
  if (rule.length <= 1) return rule.length;
  if (text.size() < rule.length) return 0;
  const unsigned char second = Byte(text, 1);
  if (second < rule.second_low || second > rule.second_high) return 0;
  for (std::size_t i = 2; i < rule.length; ++i) {
    if (!IsContinuation(Byte(text, i))) return 0;
  }
  return rule.length;
}

char32_t CodePoint(std::string_view character) {
  const unsigned char lead = Byte(character, 0);
  if (character.size() == 1) return lead;
  const unsigned lead_bits = character.size() == 2 ? 0x1F : character.size() == 3 ? 0x0F : 0x07;
  char32_t code_point = lead & lead_bits;
  for (std::size_t i = 1; i < character.size(); ++i) {
    code_point = (code_point << 6) | (Byte(character, i) & 0x3F);
  }
  return code_point;
}

void Append(std::string& out, char32_t code_point) {
  auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 | (code_point >> 6));
    put(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    put(0xE0 | (code_point >> 12));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  } else {
    put(0xF0 | (code_point >> 18));
    put(0x80 | ((code_point >> 12) & 0x3F));
    put(0x80 | ((code_point >> 6) & 0x3F));
    put(0x80 | (code_point & 0x3F));
  }
}

}  // namespace zdr::utf8
