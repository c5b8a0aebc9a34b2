// Text in a DOS or Windows code page, as a library stores its names and title, read as
// UTF-8 and written back: the one place where stored bytes become text and text becomes
// stored bytes.
//
// A code page is named by its number, as DOS and Windows number them (437, 850, 866,
// 1252, 932...). The conversion is the host's own: iconv's "CP<number>" on Linux (plus
// "ISO-8859-<n>" for 28591-28599 and 28603-28606, "KOI8-R" for 20866 and "KOI8-U" for
// 21866), MultiByteToWideChar and WideCharToMultiByte on Windows. Both read CP437's
// bytes 0x00-0x1F and 0x7F as the C0 controls and DEL (as the code page's own tables and
// every converter do), not as the graphic characters a DOS screen shows for them. Where
// the two hosts' tables differ, the result is the host's: chiefly the bytes a code page
// leaves undefined (CP1252's 0x81, 0x8D, 0x8F, 0x90 and 0x9D are U+FFFD on Linux and
// the C1 controls on Windows). CP437's 256 bytes read the same on both.
//
// Thread rules: every call is independent of every other; any number of threads may
// call these at once.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zdr {

// Whether this host converts code page `codepage`. Numbers that name no fixed code page
// (0-3, the "current" code pages of Windows) and code pages of more than two bytes a
// character or with shift states (UTF-7, UTF-8, ISO-2022) are refused on every host.
bool codepage_known(int codepage);

// The bytes read as text of `codepage`: always well-formed UTF-8, whatever the bytes.
// A byte that starts no character of the code page (or a character cut off at the end)
// becomes U+FFFD, one for each such byte, and the reading goes on after it. A NUL byte
// is U+0000. Nothing (std::nullopt) only when codepage_known(codepage) is false.
std::optional<std::string> decode(std::span<const std::byte> bytes, int codepage = 437);
std::optional<std::string> decode(std::string_view bytes, int codepage = 437);

// Why encode() refused a text.
enum class EncodeError {
  none,              // done
  unknown_codepage,  // codepage_known(codepage) is false
  invalid_utf8,      // the text is not well-formed UTF-8 at `at`
  not_in_codepage,   // the character at `at` has no bytes of its own in the code page
};

// What encode() made: the code page's bytes, or why not and where.
struct Encoded {
  std::string bytes;                      // the text in the code page, when ok()
  EncodeError error = EncodeError::none;  // why it was refused
  std::size_t at = 0;                     // byte offset in the text of the refusal

  bool ok() const { return error == EncodeError::none; }
  explicit operator bool() const { return ok(); }
};

// `text` (UTF-8) as bytes of `codepage`, for names a user gives. Each character must
// have bytes of its own in the code page that read back as exactly that character: no
// best fit (no "e" for "é", no 0x01 for U+263A in CP437), no replacement character. On
// a refusal `bytes` is empty and `at` is the offset of the first character refused.
Encoded encode(std::string_view text, int codepage = 437);

}  // namespace zdr
