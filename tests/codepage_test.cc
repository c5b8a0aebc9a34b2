// Code page conversion: stored bytes read as UTF-8 and user text written back, on Linux
// through iconv and on Windows through the Windows API, with the same results wherever
// the code page's own tables agree.
#include "zdr/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "support/well_formed_utf8.h"

namespace {

struct KnownCharacter {
  int codepage;
  std::string bytes;
  std::string text;
};

// Known characters of several code pages, the C0 reading of CP437's low bytes among them.
const KnownCharacter kKnownCharacters[] = {
    {437, "\x82", "\xC3\xA9"},                          // é
    {437, "\x9A", "\xC3\x9C"},                          // Ü
    {437, "\xE1", "\xC3\x9F"},                          // ß
    {437, "\xB0", "\xE2\x96\x91"},                      // ░
    {437, "\x80", "\xC3\x87"},                          // Ç
    {437, "\xE6", "\xC2\xB5"},                          // µ
    {437, "\xFF", "\xC2\xA0"},                          // no-break space
    {437, std::string(1, '\0'), std::string(1, '\0')},  // NUL is U+0000
    {437, "\x01", "\x01"},                              // a C0 control, not ☺
    {437, "\x1F", "\x1F"},                              // a C0 control, not ▼
    {437, "\x7F", "\x7F"},                              // DEL, not ⌂
    {437, "A.TXT", "A.TXT"},
    {850, "\xD5", "\xC4\xB1"},          // ı
    {850, "\x9B", "\xC3\xB8"},          // ø
    {852, "\x8B", "\xC5\x91"},          // ő
    {866, "\x80", "\xD0\x90"},          // А
    {1252, "\x80", "\xE2\x82\xAC"},     // €
    {932, "\x82\xA0", "\xE3\x81\x82"},  // あ, two bytes
    {28591, "\xE9", "\xC3\xA9"},        // é in ISO 8859-1
    {20866, "\xE1", "\xD0\x90"},        // А in KOI8-R
};

TEST(Codepage, KnownCharactersDecodeAndEncodeBack) {
  for (const KnownCharacter& known : kKnownCharacters) {
    SCOPED_TRACE("code page " + std::to_string(known.codepage) + ", text " + known.text);
    EXPECT_EQ(zdr::decode(known.bytes, known.codepage), known.text);
    const zdr::Encoded encoded = zdr::encode(known.text, known.codepage);
    EXPECT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.bytes, known.bytes);
  }
}

// CP437 has a character for each of its 256 bytes, each a different one.
TEST(Codepage, EveryByteOf437IsOneCharacterThatEncodesBack) {
  std::set<std::string> seen;
  std::string all_bytes, all_text;
  for (int value = 0; value < 256; ++value) {
    const std::string byte(1, static_cast<char>(value));
    SCOPED_TRACE("byte " + std::to_string(value));
    const std::optional<std::string> text = zdr::decode(byte, 437);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(IsWellFormedUtf8(*text));
    EXPECT_NE(*text, "\xEF\xBF\xBD");
    EXPECT_TRUE(seen.insert(*text).second) << "a second byte reads as " << *text;
    EXPECT_EQ(zdr::encode(*text, 437).bytes, byte);
    all_bytes += byte;
    all_text += *text;
  }
  // A whole run reads as its bytes one by one do.
  EXPECT_EQ(zdr::decode(all_bytes, 437), all_text);
  EXPECT_EQ(zdr::encode(all_text, 437).bytes, all_bytes);
}

TEST(Codepage, SpanOfBytesReadsAsTheSameText) {
  const std::byte bytes[] = {std::byte{0x9A}, std::byte{0x42}, std::byte{0x00}};
  EXPECT_EQ(zdr::decode(std::span<const std::byte>(bytes), 437), std::string("\xC3\x9C"
                                                                             "B") +
                                                                     '\0');
}

struct BytesWithoutCharacters {
  int codepage;
  std::string bytes;
  std::string text;
};

// Bytes that start no character, or a character cut off at the end: U+FFFD each, and
// the reading goes on after them.
const BytesWithoutCharacters kBytesWithoutCharacters[] = {
    {932, "\x82", "\xEF\xBF\xBD"},  // a lead byte at the end
    {932, "A\x82", "A\xEF\xBF\xBD"},
    {932,
     "\x82\x20"
     "B",
     "\xEF\xBF\xBD B"},  // a lead byte before no trail byte
    {932, "\x82\xA0\x82", "\xE3\x81\x82\xEF\xBF\xBD"},
};

TEST(Codepage, BytesWithoutCharactersBecomeReplacementCharacters) {
  for (const BytesWithoutCharacters& row : kBytesWithoutCharacters) {
    SCOPED_TRACE("code page " + std::to_string(row.codepage) + ", text " + row.text);
    EXPECT_EQ(zdr::decode(row.bytes, row.codepage), row.text);
  }
}

// CP1252 leaves 0x81 undefined: iconv has no character for it, Windows reads it as the
// C1 control U+0081. The one row of this file whose result is the host's.
TEST(Codepage, UndefinedByteOf1252IsTheHostsReading) {
#ifdef _WIN32
  EXPECT_EQ(zdr::decode("A\x81", 1252), "A\xC2\x81");
#else
  EXPECT_EQ(zdr::decode("A\x81", 1252), "A\xEF\xBF\xBD");
#endif
}

// Random bytes in single- and double-byte code pages always read as well-formed UTF-8.
TEST(Codepage, RandomBytesAlwaysDecodeToWellFormedUtf8) {
  std::mt19937 generator(20240611);
  for (const int codepage : {437, 850, 866, 1252, 932, 936}) {
    for (int round = 0; round < 200; ++round) {
      std::string bytes(generator() % 40, '\0');
      for (char& byte : bytes) byte = static_cast<char>(generator() % 256);
      const std::optional<std::string> text = zdr::decode(bytes, codepage);
      ASSERT_TRUE(text.has_value()) << codepage;
      EXPECT_TRUE(IsWellFormedUtf8(*text)) << codepage << ": " << *text;
    }
  }
}

TEST(Codepage, CodePagesThatNameNoFixedTableAreRefused) {
  for (const int codepage : {-437, 0, 1, 2, 3, 65001, 99999}) {
    SCOPED_TRACE(codepage);
    EXPECT_FALSE(zdr::codepage_known(codepage));
    EXPECT_EQ(zdr::decode("A", codepage), std::nullopt);
    const zdr::Encoded encoded = zdr::encode("A", codepage);
    EXPECT_EQ(encoded.error, zdr::EncodeError::unknown_codepage);
    EXPECT_TRUE(encoded.bytes.empty());
  }
  for (const int codepage : {437, 850, 1252, 932}) EXPECT_TRUE(zdr::codepage_known(codepage));
}

// Names and titles of printable ASCII alone are taken as they are for these code pages,
// without the host's converter: each must be one the host reads that way too. Each run
// ends in a byte outside that range, so the host's own reading is the one compared.
TEST(Codepage, PrintableAsciiReadsAsItselfWhereItIsTakenAsItIs) {
  std::string ascii;
  for (int b = 0x20; b <= 0x7E; ++b) ascii += static_cast<char>(b);
  for (const int codepage : {437, 850,  852,  855,  857,  860,  861,  862,  863,  865, 866,
                             869, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258}) {
    SCOPED_TRACE(codepage);
    const std::optional<std::string> host = zdr::decode(ascii + '\x01', codepage);
    ASSERT_TRUE(host.has_value());
    EXPECT_EQ(host->substr(0, ascii.size()), ascii);
    EXPECT_EQ(zdr::decode(ascii, codepage), ascii);
  }
  // 864 moves a printable byte on some hosts (glibc reads '%' as U+066A): it is always
  // the host's own reading, the same as in a run the host has to read.
  const std::optional<std::string> plain = zdr::decode("%", 864);
  const std::optional<std::string> hosts = zdr::decode("%\x01", 864);
  ASSERT_TRUE(plain.has_value() && hosts.has_value());
  EXPECT_EQ(hosts->rfind(*plain, 0), 0U) << *plain << " / " << *hosts;
}

struct Refusal {
  std::string text;
  int codepage;
  zdr::EncodeError error;
  std::size_t at;
};

// Text a code page cannot hold is refused at its first such character, never written
// as a best fit or a default character.
const Refusal kRefusals[] = {
    {"\xE2\x82\xAC", 437, zdr::EncodeError::not_in_codepage, 0},       // €
    {"A\xE2\x98\xBA", 437, zdr::EncodeError::not_in_codepage, 1},      // ☺, not 0x01
    {"A\xC3\xA9\xC5\x91", 437, zdr::EncodeError::not_in_codepage, 3},  // ő, not o
    {"\xEF\xBF\xBD", 437, zdr::EncodeError::not_in_codepage, 0},       // U+FFFD
    {"\xE3\x81\x82", 1252, zdr::EncodeError::not_in_codepage, 0},      // あ
    {"A\xFF"
     "B",
     437, zdr::EncodeError::invalid_utf8, 1},
    {"\xC0\x80", 437, zdr::EncodeError::invalid_utf8, 0},        // overlong NUL
    {"AB\xED\xA0\x80", 437, zdr::EncodeError::invalid_utf8, 2},  // a surrogate
    {"\xC3", 437, zdr::EncodeError::invalid_utf8, 0},            // cut off
};

TEST(Codepage, TextTheCodePageLacksIsRefusedWhereItStarts) {
  for (const Refusal& row : kRefusals) {
    SCOPED_TRACE("code page " + std::to_string(row.codepage) + ", text " + row.text);
    const zdr::Encoded encoded = zdr::encode(row.text, row.codepage);
    EXPECT_FALSE(encoded.ok());
    EXPECT_EQ(encoded.error, row.error);
    EXPECT_EQ(encoded.at, row.at);
    EXPECT_TRUE(encoded.bytes.empty());
  }
}

TEST(Codepage, EmptyTextIsNoBytes) {
  EXPECT_EQ(zdr::decode("", 437), "");
  const zdr::Encoded encoded = zdr::encode("", 437);
  EXPECT_TRUE(encoded.ok());
  EXPECT_TRUE(encoded.bytes.empty());
}

}  // namespace
