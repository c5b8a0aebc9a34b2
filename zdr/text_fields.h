// A library's stored bytes as text: names and title decoded from the chosen code page
// (always well-formed UTF-8), the raw bytes as hex, and a form of a text that a
// terminal shows as it is (no control characters).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "zdr/entry.h"

namespace zdr_cli {

// The bytes read in code page `codepage` (one the host knows: checked at start-up).
std::string Decoded(std::string_view bytes, int codepage);
std::string Decoded(const std::vector<std::byte>& bytes, int codepage);
// The entry's NAME.EXT (NAME alone when Ext is empty), decoded.
std::string DecodedFilename(const zdr::Entry& entry, int codepage);
// Two lower-case hex digits a byte, no separators.
std::string Hex(const std::vector<std::byte>& bytes);
// The text with each control character (U+0000-U+001F, U+007F) shown as "?", for
// listings meant for people.
std::string Printable(std::string_view text);
// The text padded with spaces to `width` characters (not bytes), never cut.
std::string Padded(std::string_view text, std::size_t width);
// The number right-aligned in `width` columns, never cut.
std::string Right(long long value, std::size_t width);

}  // namespace zdr_cli
