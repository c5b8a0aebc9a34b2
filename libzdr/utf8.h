// Reading and writing UTF-8 one character at a time, by Unicode's definition of
// well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zdr::utf8 {

// U+FFFD, which stands for bytes that are no character.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed character at the start of `text`, or 0 when `text` is
// empty or does not start with one.
std::size_t CharacterLength(std::string_view text);

// The code point of `character`, a well-formed character as CharacterLength found it.
char32_t CodePoint(std::string_view character);

// Appends the UTF-8 of `code_point` (a scalar value) to `out`.
void Append(std::string& out, char32_t code_point);

}  // namespace zdr::utf8
