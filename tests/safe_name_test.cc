// Output names for entries: hostile names escaped, Windows devices and duplicates told
// apart, the same on every host.
#include "zdr/safe_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/well_formed_utf8.h"

namespace {

using Names = std::vector<std::string>;

struct HostileName {
  std::string filename;
  std::string written_as;
};

const HostileName kHostileNames[] = {
    {"..", "%2E%2E"},
    {".", "%2E"},
    {"/", "%2F"},
    {"a/b", "a%2Fb"},
    {"\\", "%5C"},
    {"..\\..\\WIN.INI", "%2E.%5C..%5CWIN.INI"},
    {std::string("A\0B", 3), "A%00B"},
    {"A\x01\x1F\x7F"
     "B",
     "A%01%1F%7FB"},
    {":*?\"<>|", "%3A%2A%3F%22%3C%3E%7C"},
    {"CON.TXT", "_CON.TXT"},
    {"con", "_con"},
    {"Aux.c.d", "_Aux.c.d"},
    {"NUL", "_NUL"},
    {"prn.", "prn%2E"},  // the escaped dot leaves no device name
    {"COM1", "_COM1"},
    {"LPT9.DAT", "_LPT9.DAT"},
    {"COM\xC2\xB2.TXT", "_COM\xC2\xB2.TXT"},  // COM², a port to Windows too
    {"COM10.TXT", "COM10.TXT"},
    {"COM0", "COM0"},
    {"LPT", "LPT"},
    {"CONX.TXT", "CONX.TXT"},
    {"README.", "README%2E"},
    {"README ", "README%20"},
    {"A.TXT..", "A.TXT.%2E"},
    {"A B.TXT", "A B.TXT"},
    {".PROFILE", "%2EPROFILE"},
    {"%", "%25"},
    {"100%.TXT", "100%25.TXT"},
    {"", "_"},
    {"\xC3\x89T\xC3\x89.TXT", "\xC3\x89T\xC3\x89.TXT"},  // ÉTÉ.TXT kept as it is
    {"\xE2\x96\x91.TXT", "\xE2\x96\x91.TXT"},            // ░.TXT
    {"\x82.TXT", "%82.TXT"},                             // no UTF-8
    {"A\xE2\x96.TXT", "A%E2%96.TXT"},                    // a character cut off
    {"~2", "~2"},
};

TEST(SafeNames, HostileNamesAreWrittenSafely) {
  for (const HostileName& row : kHostileNames) {
    SCOPED_TRACE(row.filename);
    EXPECT_EQ(zdr::safe_names({row.filename}), Names{row.written_as});
  }
}

struct Duplicates {
  Names filenames;
  Names written_as;
};

const Duplicates kDuplicates[] = {
    {{"A.TXT", "a.txt", "A.TXT"}, {"A.TXT", "a~2.txt", "A~3.TXT"}},
    // An entry really named A~2.TXT keeps its name, wherever it stands.
    {{"A.TXT", "A.TXT", "A~2.TXT"}, {"A.TXT", "A~3.TXT", "A~2.TXT"}},
    {{"A~2.TXT", "A.TXT", "A.TXT"}, {"A~2.TXT", "A.TXT", "A~3.TXT"}},
    {{"A.TXT", "A.TXT", "a~2.txt", "A~3.TXT"}, {"A.TXT", "A~4.TXT", "a~2.txt", "A~3.TXT"}},
    {{"A~2.TXT", "A~2.TXT", "A.TXT", "A.TXT"}, {"A~2.TXT", "A~2~2.TXT", "A.TXT", "A~3.TXT"}},
    {{"README", "readme"}, {"README", "readme~2"}},
    {{"A.B.C", "a.b.c"}, {"A.B.C", "a.b~2.c"}},
    // % is escaped too, so escaping never makes two names one.
    {{"a/b", "a%2Fb"}, {"a%2Fb", "a%252Fb"}},
    // The empty name and a device name do meet other names.
    {{"", "_"}, {"_", "_~2"}},
    {{"CON", "_con"}, {"_CON", "_con~2"}},
    {{".", ".."}, {"%2E", "%2E%2E"}},
    // Letters beyond ASCII fold too: É and é, Σ σ and ς, K and the Kelvin sign.
    {{"\xC3\x89.TXT", "\xC3\xA9.txt"}, {"\xC3\x89.TXT", "\xC3\xA9~2.txt"}},
    {{"\xCE\xA3", "\xCF\x83", "\xCF\x82"}, {"\xCE\xA3", "\xCF\x83~2", "\xCF\x82~3"}},
    {{"K", "\xE2\x84\xAA"}, {"K", "\xE2\x84\xAA~2"}},
    // Dotless ı is a letter of its own, not i.
    {{"I", "\xC4\xB1"}, {"I", "\xC4\xB1"}},
    {{"A.TXT", "B.TXT"}, {"A.TXT", "B.TXT"}},
    {{}, {}},
};

TEST(SafeNames, DuplicatesAreNumberedApart) {
  for (const Duplicates& row : kDuplicates) {
    SCOPED_TRACE(::testing::PrintToString(row.filenames));
    EXPECT_EQ(zdr::safe_names(row.filenames), row.written_as);
  }
}

std::string AsciiUpper(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

bool IsDeviceName(const std::string& name) {
  static const std::set<std::string> kDevices = {
      "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
      "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};
  return kDevices.count(AsciiUpper(name.substr(0, name.find('.')))) != 0;
}

// What every output name must be, whatever the entry's name was.
void ExpectSafe(const std::string& name) {
  SCOPED_TRACE(name);
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name, ".");
  EXPECT_NE(name, "..");
  EXPECT_NE(name.front(), '.');
  EXPECT_NE(name.back(), '.');
  EXPECT_NE(name.back(), ' ');
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 || byte == 0x7F) << "control byte " << int{byte};
    EXPECT_EQ(std::string("/\\:*?\"<>|").find(c), std::string::npos) << c;
  }
  EXPECT_TRUE(IsWellFormedUtf8(name));
  EXPECT_FALSE(IsDeviceName(name));
}

// Names of random bytes, most drawn from the bytes that matter here so that collisions,
// devices and edge dots come up often.
std::string RandomName(std::mt19937& generator) {
  static const std::string kTricky = std::string(
                                         "aA.. ~2%/\\:\x01\x7F"
                                         "CONLPT1\xC3\x89\xA9",
                                         23) +
                                     std::string(1, '\0');
  std::string name(generator() % 9, '\0');
  for (char& c : name) {
    c = generator() % 4 == 0 ? static_cast<char>(generator() % 256)
                             : kTricky[generator() % kTricky.size()];
  }
  return name;
}

// An entry's stored Name and Ext, as the library holds them.
zdr::Entry StoredEntry(const std::string& name, const std::string& ext) {
  zdr::Entry entry;
  for (const char c : name) entry.raw_name.push_back(static_cast<std::byte>(c));
  for (const char c : ext) entry.raw_ext.push_back(static_cast<std::byte>(c));
  return entry;
}

// Entries are named from their stored bytes in the code page, NAME.EXT or NAME alone, and
// told apart once decoded: CP437's 0x82 and 0x90 are é and É, one name to a
// case-insensitive directory.
TEST(SafeNames, EntriesAreNamedFromTheirStoredBytes) {
  const std::vector<zdr::Entry> entries = {StoredEntry("\x82T\x82", "TXT"),
                                           StoredEntry("\x90T\x90", "TXT"),
                                           StoredEntry("MAKEFILE", ""), StoredEntry("..", "")};
  EXPECT_EQ(zdr::safe_names(entries, 437),
            (Names{"\xC3\xA9T\xC3\xA9.TXT", "\xC3\x89T\xC3\x89~2.TXT", "MAKEFILE", "%2E%2E"}));
  // The same bytes in CP866 are Cyrillic letters (В and Р), no longer one name.
  EXPECT_EQ(zdr::safe_names(entries, 866),
            (Names{"\xD0\x92T\xD0\x92.TXT", "\xD0\xA0T\xD0\xA0.TXT", "MAKEFILE", "%2E%2E"}));
}

TEST(SafeNames, RandomNamesAreSafeAndDistinct) {
  std::mt19937 generator(33);
  for (int round = 0; round < 2000; ++round) {
    Names filenames(1 + generator() % 30);
    for (std::string& filename : filenames) filename = RandomName(generator);
    const Names names = zdr::safe_names(filenames);
    ASSERT_EQ(names.size(), filenames.size());
    std::set<std::string> folded;
    for (const std::string& name : names) {
      ExpectSafe(name);
      EXPECT_TRUE(folded.insert(AsciiUpper(name)).second) << "given twice: " << name;
    }
    if (HasFailure()) {
      ADD_FAILURE() << "from " << ::testing::PrintToString(filenames);
      return;
    }
  }
}

}  // namespace
