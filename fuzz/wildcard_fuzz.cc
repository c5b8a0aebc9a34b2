// Fuzzes the DOS wildcard matcher against the way DOS itself compares: both names are
// expanded into 11-byte upper-case 8.3 fields, a `*` filling the rest of its field with
// `?`, and then compared byte by byte. Also checks the properties every mask must have.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wildcard_search.h"

namespace {
constexpr std::size_t NAME_FIELD = 8;
constexpr std::size_t EXT_FIELD = 3;

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Field(std::string_view part, std::size_t width, bool isPattern) {
  std::string field(part.substr(0, width));
  field.resize(width, ' ');
  if (isPattern) {
    const std::size_t star = field.find('*');
    if (star != std::string::npos) field.replace(star, width - star, width - star, '?');
  }
  return field;
}

std::string Fcb(std::string_view name, bool isPattern) {
  const std::string upper = Upper(name);
  const std::size_t dot = upper.rfind('.');
  const std::string_view base = std::string_view(upper).substr(0, dot);
  const std::string_view ext =
      dot == std::string::npos ? std::string_view() : std::string_view(upper).substr(dot + 1);
  return Field(base, NAME_FIELD, isPattern) + Field(ext, EXT_FIELD, isPattern);
}

bool FcbMatches(std::string_view pattern, std::string_view name) {
  const std::string p = Fcb(pattern, true);
  const std::string n = Fcb(name, false);
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i] != '?' && p[i] != n[i]) return false;
  return true;
}

void Check(bool holds) {
  if (!holds) __builtin_trap();
}
}  // namespace

// The first byte says how many of the following bytes are the pattern; the rest is the
// host name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string_view pattern = rest.substr(0, data[0]);
  const std::string_view name = rest.substr(pattern.size());

  const bool matches = MatchesDosPattern(pattern, name);
  Check(matches == FcbMatches(pattern, name));
  // DOS folds case on both sides.
  Check(matches == MatchesDosPattern(Lower(pattern), Upper(name)));
  Check(matches == MatchesDosPattern(Upper(pattern), Lower(name)));
  // Every name matches itself and "*.*"; "*" takes exactly the names without extension.
  Check(MatchesDosPattern(name, name));
  Check(MatchesDosPattern("*.*", name));
  Check(MatchesDosPattern("*", name) == (Fcb(name, false).substr(NAME_FIELD) == "   "));
  return 0;
}
