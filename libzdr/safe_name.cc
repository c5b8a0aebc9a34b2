// Output names for entries: each name escaped to what every host can make, then the
// names that one case-insensitive directory would take as one told apart.
#include "zdr/safe_name.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <unordered_set>

#include "libzdr/case_fold.h"
#include "libzdr/utf8.h"
#include "zdr/codepage.h"

namespace zdr {
namespace {

constexpr std::string_view kReservedBytes = "/\\:*?\"<>|%";

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

void AppendEscaped(std::string& out, unsigned char byte) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  out.push_back('%');
  out.push_back(kHex[byte >> 4]);
  out.push_back(kHex[byte & 0x0F]);
}

// Whether the byte at `i` of `name` must be written as %XX, given that it is not part
// of a multi-byte character.
bool MustEscape(std::string_view name, std::size_t i) {
  const auto byte = static_cast<unsigned char>(name[i]);
  if (IsControl(byte) || kReservedBytes.find(name[i]) != std::string_view::npos) return true;
  if (i == 0 && byte == '.') return true;
  return i + 1 == name.size() && (byte == '.' || byte == ' ');
}

std::string Escaped(std::string_view name) {
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    const std::size_t length = utf8::CharacterLength(name.substr(i));
    if (length > 1) {
      out.append(name.substr(i, length));
      i += length;
      continue;
    }
    const auto byte = static_cast<unsigned char>(name[i]);
    if (length == 0 || MustEscape(name, i)) {
      AppendEscaped(out, byte);
    } else {
      out.push_back(name[i]);
    }
    ++i;
  }
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto upper = [](char c) {
      return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// Whether Windows opens a device, not a file, under a name whose part before its first
// dot is `stem`.
bool IsDeviceStem(std::string_view stem) {
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (EqualsIgnoringAsciiCase(stem, device)) return true;
  }
  for (const std::string_view port : {"COM", "LPT"}) {
    if (stem.size() < port.size() || !EqualsIgnoringAsciiCase(stem.substr(0, 3), port)) continue;
    const std::string_view number = stem.substr(3);
    if (number.size() == 1 && number[0] >= '1' && number[0] <= '9') return true;
    // Superscript one, two and three (U+00B9, U+00B2, U+00B3).
    if (number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3") return true;
  }
  return false;
}

// One name as every host can make it, before duplicates are told apart.
std::string SafeName(std::string_view filename) {
  std::string name = Escaped(filename);
  if (name.empty()) return "_";
  if (IsDeviceStem(std::string_view(name).substr(0, name.find('.')))) name.insert(0, "_");
  return name;
}

// `name` with "~N" before its last dot, or at its end when it has none. A safe name
// never starts with a dot, so the mark never comes first.
std::string Numbered(const std::string& name, unsigned number) {
  const std::string mark = "~" + std::to_string(number);
  const std::size_t dot = name.rfind('.');
  std::string numbered = name;
  numbered.insert(dot == std::string::npos ? name.size() : dot, mark);
  return numbered;
}

}  // namespace

std::vector<std::string> safe_names(const std::vector<std::string>& filenames) {
  std::vector<std::string> names;
  names.reserve(filenames.size());
  for (const std::string& filename : filenames) names.push_back(SafeName(filename));

  // Every entry's own name is taken before any is numbered, so that a number never
  // makes the name of an entry that comes later.
  std::unordered_set<std::string> taken;
  for (const std::string& name : names) taken.insert(FoldCase(name));

  std::unordered_set<std::string> kept;
  for (std::string& name : names) {
    if (kept.insert(FoldCase(name)).second) continue;
    unsigned number = 2;
    while (!taken.insert(FoldCase(Numbered(name, number))).second) ++number;
    name = Numbered(name, number);
  }
  return names;
}

std::vector<std::string> safe_names(const std::vector<Entry>& entries, int codepage) {
  std::vector<std::string> filenames;
  filenames.reserve(entries.size());
  for (const Entry& entry : entries) {
    std::string name = decode(std::span<const std::byte>(entry.raw_name), codepage).value_or("");
    if (!entry.raw_ext.empty())
      name += "." + decode(std::span<const std::byte>(entry.raw_ext), codepage).value_or("");
    filenames.push_back(std::move(name));
  }
  return safe_names(filenames);
}

}  // namespace zdr
