// Simple case folding as ranges of the Unicode case-folding table: runs where capitals
// sit at a fixed distance from their small letters, runs where they alternate with
// them, and the few letters that fold elsewhere.
#include "libzdr/case_fold.h"

#include <array>

#include "libzdr/utf8.h"

namespace zdr {
namespace {

// first..last fold by adding `shift`.
struct ShiftedRun {
  char32_t first;
  char32_t last;
  char32_t shift;
};

constexpr std::array<ShiftedRun, 14> kShiftedRuns{{
    {0x0041, 0x005A, 0x20},    // A-Z
    {0x00C0, 0x00D6, 0x20},    // À-Ö
    {0x00D8, 0x00DE, 0x20},    // Ø-Þ
    {0x0388, 0x038A, 0x25},    // Έ-Ί
    {0x038E, 0x038F, 0x3F},    // Ύ-Ώ
    {0x0391, 0x03A1, 0x20},    // Α-Ρ
    {0x03A3, 0x03AB, 0x20},    // Σ-Ϋ
    {0x0400, 0x040F, 0x50},    // Ѐ-Џ
    {0x0410, 0x042F, 0x20},    // А-Я
    {0x0531, 0x0556, 0x30},    // Armenian Ա-Ֆ
    {0x10A0, 0x10C5, 0x1C60},  // Georgian Ⴀ-Ⴥ
    {0x2160, 0x216F, 0x10},    // Roman numerals Ⅰ-Ⅿ
    {0x24B6, 0x24CF, 0x1A},    // circled Ⓐ-Ⓩ
    {0xFF21, 0xFF3A, 0x20},    // full-width Ａ-Ｚ
}};

// first..last alternate capital, small; the capital is the one whose parity is
// `capital_parity`, and it folds to the code point after it.
struct AlternatingRun {
  char32_t first;
  char32_t last;
  char32_t capital_parity;
};

constexpr std::array<AlternatingRun, 17> kAlternatingRuns{{
    {0x0100, 0x012F, 0},  // Ā ā ... Į į
    {0x0132, 0x0137, 0},  // Ĳ ĳ ... Ķ ķ
    {0x0139, 0x0148, 1},  // Ĺ ĺ ... Ň ň
    {0x014A, 0x0177, 0},  // Ŋ ŋ ... Ŷ ŷ
    {0x0179, 0x017E, 1},  // Ź ź ... Ž ž
    {0x01A0, 0x01A5, 0},  // Ơ ơ ... Ƥ ƥ
    {0x01CD, 0x01DC, 1},  // Ǎ ǎ ... Ǜ ǜ
    {0x01DE, 0x01EF, 0},  // Ǟ ǟ ... Ǯ ǯ
    {0x01F8, 0x021F, 0},  // Ǹ ǹ ... Ȟ ȟ
    {0x03D8, 0x03EF, 0},  // Ϙ ϙ ... Ϯ ϯ
    {0x0460, 0x0481, 0},  // Ѡ ѡ ... Ҁ ҁ
    {0x048A, 0x04BF, 0},  // Ҋ ҋ ... Ҿ ҿ
    {0x04C1, 0x04CE, 1},  // Ӂ ӂ ... Ӎ ӎ
    {0x04D0, 0x052F, 0},  // Ӑ ӑ ... Ԯ ԯ
    {0x1E00, 0x1E95, 0},  // Ḁ ḁ ... Ẕ ẕ
    {0x1EA0, 0x1EFF, 0},  // Ạ ạ ... Ỿ ỿ
    {0x0222, 0x0233, 0},  // Ȣ ȣ ... Ȳ ȳ
}};

// Letters that fold to a letter outside their run.
struct SingleFolding {
  char32_t from;
  char32_t to;
};

constexpr std::array<SingleFolding, 12> kSingleFoldings{{
    {0x00B5, 0x03BC},  // micro sign µ to Greek μ
    {0x0178, 0x00FF},  // Ÿ ÿ
    {0x017F, 0x0073},  // long s ſ
    {0x01AF, 0x01B0},  // Ư ư
    {0x0386, 0x03AC},  // Ά ά
    {0x038C, 0x03CC},  // Ό ό
    {0x03C2, 0x03C3},  // final sigma ς
    {0x04C0, 0x04CF},  // Ӏ ӏ
    {0x1E9E, 0x00DF},  // capital sharp s ẞ ß
    {0x2126, 0x03C9},  // Ohm sign Ω ω
    {0x212A, 0x006B},  // Kelvin sign K k
    {0x212B, 0x00E5},  // Angstrom sign Å å
}};

}  // namespace

char32_t FoldCodePoint(char32_t code_point) {
  for (const ShiftedRun& run : kShiftedRuns) {
    if (code_point >= run.first && code_point <= run.last) return code_point + run.shift;
  }
  for (const AlternatingRun& run : kAlternatingRuns) {
    if (code_point >= run.first && code_point <= run.last && code_point % 2 == run.capital_parity) {
      return code_point + 1;
    }
  }
  for (const SingleFolding& folding : kSingleFoldings) {
    if (code_point == folding.from) return folding.to;
  }
  return code_point;
}

std::string FoldCase(std::string_view text) {
  std::string folded;
  folded.reserve(text.size());
  while (!text.empty()) {
    std::size_t length = utf8::CharacterLength(text);
    if (length == 0) {
      // Not a character: a byte compares as itself.
      folded.push_back(text.front());
      length = 1;
    } else {
      utf8::Append(folded, FoldCodePoint(utf8::CodePoint(text.substr(0, length))));
    }
    text.remove_prefix(length);
  }
  return folded;
}

}  // namespace zdr
