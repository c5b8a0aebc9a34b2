// Writing a JSON object as one line: strings escaped as JSON requires (the short forms
// where JSON has them, other control characters as \u00XX), everything else as it is.
#include "zdr/json_line.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace zdr_cli {
namespace {
constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text`; 0 when there is
// none there.
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // no overlong form
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

// The characters JSON writes in a two-character form.
constexpr std::pair<char, std::string_view> SHORT_FORMS[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
    {'\n', "\\n"}, {'\r', "\\r"},  {'\t', "\\t"}};

void AppendEscaped(std::string& out, char c) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  for (const auto& [character, form] : SHORT_FORMS) {
    if (c == character) {
      out += form;
      return;
    }
  }
  const auto value = static_cast<std::uint8_t>(c);
  if (value >= 0x20) {
    out += c;
    return;
  }
  out += "\\u00";
  out += DIGITS[value >> 4];
  out += DIGITS[value & 0xF];
}

// A byte JSON takes as it is: printable ASCII but the quote and the backslash.
bool IsPlain(char c) {
  const auto value = static_cast<std::uint8_t>(c);
  return value >= 0x20 && value < 0x80 && c != '"' && c != '\\';
}

// Every text put in is decoded from a code page and so well-formed already; the
// replacement only guards against a fault here ever making invalid JSON. Runs of plain
// bytes, nearly every name's all, go in whole.
void AppendString(std::string& out, std::string_view text) {
  out += '"';
  while (!text.empty()) {
    std::size_t plain = 0;
    while (plain < text.size() && IsPlain(text[plain])) ++plain;
    out.append(text.data(), plain);
    text.remove_prefix(plain);
    if (text.empty()) break;
    const std::size_t length = SequenceLength(text);
    if (length == 0) {
      out += REPLACEMENT;
      text.remove_prefix(1);
    } else if (length == 1) {
      AppendEscaped(out, text.front());
      text.remove_prefix(1);
    } else {
      out.append(text.data(), length);
      text.remove_prefix(length);
    }
  }
  out += '"';
}
}  // namespace

JsonLine::JsonLine(std::string& out) : out_(out) { out_ += '{'; }

void JsonLine::Key(std::string_view key) {
  // In one step: a listing writes nine keys a line.
  const std::size_t at = out_.size();
  const std::size_t separator = first_ ? 0 : 1;
  out_.resize(at + separator + key.size() + 3);
  char* to = out_.data() + at;
  if (!first_) *to++ = ',';
  *to++ = '"';
  to = std::copy(key.begin(), key.end(), to);
  *to++ = '"';
  *to = ':';
  first_ = false;
}

void JsonLine::AddNumber(std::string_view key, long long number) {
  Key(key);
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  out_.append(digits, written.ptr);
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view text) {
  Key(key);
  AppendString(out_, text);
  return *this;
}

JsonLine& JsonLine::Add(std::string_view key, const std::vector<std::string>& texts) {
  Key(key);
  out_ += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out_ += ',';
    AppendString(out_, texts[i]);
  }
  out_ += ']';
  return *this;
}

void JsonLine::Finish() { out_ += "}\n"; }

}  // namespace zdr_cli
