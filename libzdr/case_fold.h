// Case-insensitive comparison of output names, as case-insensitive file systems make it.
#pragma once

#include <string>
#include <string_view>

namespace zdr {

// `code_point` by Unicode simple case folding, for the cased letters in common use of
// Latin, Greek, Cyrillic, Armenian and Georgian (every cased letter of the DOS and
// Windows code pages among them), the full-width Latin letters, the Roman numerals and
// the circled letters. Every other code point (a few historic letters of Latin
// Extended-B and Greek among them) is its own folding.
char32_t FoldCodePoint(char32_t code_point);

// Well-formed UTF-8 `text` with each character folded: two names are one name to a
// case-insensitive file system when their foldings are equal.
std::string FoldCase(std::string_view text);

}  // namespace zdr
