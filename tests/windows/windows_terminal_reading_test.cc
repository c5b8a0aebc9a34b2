// What the console is taken to read as a C1 control under its output code page, worked
// out through Windows's own conversion: the bytes of each code page, and what a name
// shows at a console under it.
#include "platform/windows/windows_terminal_reading.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/terminal_stand_in.h"

namespace {
std::vector<unsigned> C1BytesOf(const TerminalReading& reading) {
  std::vector<unsigned> bytes;
  for (unsigned c = 0; c <= 0xFF; ++c)
    if (reading.IsC1(static_cast<unsigned char>(c))) bytes.push_back(c);
  return bytes;
}

std::vector<unsigned> Range(unsigned first, unsigned last) {
  std::vector<unsigned> bytes;
  for (unsigned c = first; c <= last; ++c) bytes.push_back(c);
  return bytes;
}

struct CodePageCase {
  UINT CodePage;
  bool Utf8;
  std::vector<unsigned> C1Bytes;
  bool LeadsAt81;     // 0x81 begins a double-byte character
  std::string Name;   // a name from a library
  std::string Shown;  // what the console is given of it
};

TEST(WindowsTerminalReading, FollowsTheOutputCodePage) {
  const std::vector<CodePageCase> cases = {
      // é, Ü and ø are letters here, never controls.
      {437, false, {}, false, "\x82t\x9A\x1B[2J", "\x82t\x9A?[2J"},
      {850, false, {}, false, "\x82\x9B\x9F", "\x82\x9B\x9F"},
      // €, š and é are letters; 0x81, 0x8D, 0x8F, 0x90 and 0x9D are undefined and become
      // U+0081..U+009D.
      {1252,
       false,
       {0x81, 0x8D, 0x8F, 0x90, 0x9D},
       false,
       "\x80\x9A\x81\x9D\xE9",
       "\x80\x9A??\xE9"},
      {28591, false, Range(0x80, 0x9F), false,
       "\x9B"
       "2J\xE9",
       "?2J\xE9"},
      // A lone 0x9B is no UTF-8 (shown as U+FFFD); C2 9B is CSI.
      {65001,
       true,
       {},
       false,
       "\xC3\xA9\xC2\x9B"
       "2J\x9B",
       "\xC3\xA9??2J\x9B"},
      // 0x80 alone is U+0080; behind a lead byte it is a letter's (81 80 is U+00F7).
      {932, false, {0x80}, true, "\x80\x81\x80", "?\x81\x80"},
  };
  for (const CodePageCase& c : cases) {
    SCOPED_TRACE(c.CodePage);
    const TerminalReading reading = CodePageReading(c.CodePage);
    EXPECT_EQ(reading.Utf8, c.Utf8);
    EXPECT_EQ(C1BytesOf(reading), c.C1Bytes);
    EXPECT_EQ(reading.IsLead(0x81), c.LeadsAt81);
    EXPECT_EQ(WithStandIns(c.Name, reading), c.Shown);
  }
}

// What a UTF-8 console makes of a byte that begins no character: the replacement
// character, no control, which is why such a byte stays.
TEST(WindowsTerminalReading, ALoneByteIsNoCharacterUnderUtf8) {
  for (unsigned c = 0x80; c <= 0x9F; ++c) {
    const char byte = static_cast<char>(c);
    wchar_t wide[2] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, &byte, 1, wide, 2), 1) << c;
    EXPECT_EQ(wide[0], 0xFFFD) << c;
  }
}
}  // namespace
