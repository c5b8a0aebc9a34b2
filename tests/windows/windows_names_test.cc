// The Windows host's names: what a name leads to, directory scans that list every entry,
// and names outside ASCII, which pass through the ANSI code page both ways.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host.h"
#include "windows_scratch.h"

namespace {
constexpr int PATH_NOT_FOUND = 3;

class WindowsNames : public ::testing::Test {
 protected:
  void SetUp() override { RestoreHostDefaults(); }

  NameInfo StatOf(const std::string& path, bool followLinks) {
    NameInfo info;
    info.Kind = NameKind::Regular;  // not what a failed call would leave
    EXPECT_EQ(Host.Stat(path.c_str(), followLinks, &info), 0) << path;
    return info;
  }

  // Every name a scan gives, in its order, and the outcome that ended it.
  std::vector<std::string> Scan(const std::string& directory) {
    std::vector<std::string> names;
    HostHandle scan = NO_HOST_HANDLE;
    EXPECT_EQ(Host.OpenScan(directory.c_str(), &scan), 0) << directory;
    if (scan == NO_HOST_HANDLE) return names;
    std::string name;
    int result = 0;
    while ((result = Host.NextEntry(scan, &name)) == 0) names.push_back(name);
    EXPECT_EQ(result, HOST_NO_MORE_ENTRIES);
    // The end stays the end.
    EXPECT_EQ(Host.NextEntry(scan, &name), HOST_NO_MORE_ENTRIES);
    Host.CloseScan(scan);
    return names;
  }

  ScratchDirectory dir_;
};

TEST_F(WindowsNames, StatTellsTheKindOfEachName) {
  WriteWholeFile(dir_ / "FILE.DAT", "x");
  MakeDirectory(dir_ / "SUB");
  struct Case {
    std::string name;
    NameKind kind;
  } cases[] = {
      {"FILE.DAT", NameKind::Regular},
      {"file.dat", NameKind::Regular},
      {"SUB", NameKind::Directory},
      {"MISSING.DAT", NameKind::Missing},
      {"NODIR/FILE.DAT", NameKind::Missing},
      {"FILE.DAT/INSIDE", NameKind::Missing},
      {"NUL", NameKind::Other},
      {"CON", NameKind::Other},
      {"COM1.TXT", NameKind::Other},
  };
  for (const Case& c : cases) {
    for (bool followLinks : {true, false}) {
      EXPECT_EQ(StatOf(dir_ / c.name, followLinks).Kind, c.kind) << c.name;
    }
  }
  EXPECT_EQ(StatOf(dir_ / "FILE.DAT", true).Identity, StatOf(dir_ / "file.dat", false).Identity);
  EXPECT_NE(StatOf(dir_ / "FILE.DAT", true).Identity, StatOf(dir_ / "SUB", true).Identity);
}

// A symbolic link is Other seen as itself, and its target followed. Wine 8 only pretends
// to make one, so the case runs where a link really appears.
TEST_F(WindowsNames, ALinkSeenAsItselfIsOther) {
  WriteWholeFile(dir_ / "TARGET.DAT", "x");
  CreateSymbolicLinkW(Wide(dir_ / "LINK.DAT").c_str(), Wide(dir_ / "TARGET.DAT").c_str(),
                      SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  if (GetFileAttributesW(Wide(dir_ / "LINK.DAT").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic links here (Wine 8 reports success and makes none; "
                    "Windows needs developer mode or the privilege)";
  }
  EXPECT_EQ(StatOf(dir_ / "LINK.DAT", false).Kind, NameKind::Other);
  EXPECT_EQ(StatOf(dir_ / "LINK.DAT", true).Kind, NameKind::Regular);
  EXPECT_EQ(StatOf(dir_ / "LINK.DAT", true).Identity, StatOf(dir_ / "TARGET.DAT", true).Identity);
}

TEST_F(WindowsNames, AScanListsEveryEntryWithDotAndDotDot) {
  WriteWholeFile(dir_ / "B.TXT", "b");
  WriteWholeFile(dir_ / "a.txt", "a");
  WriteWholeFile(dir_ / "LONGER NAME.TEXT", "long");
  MakeDirectory(dir_ / "SUB");
  std::vector<std::string> names = Scan(dir_ / "");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{".", "..", "B.TXT", "LONGER NAME.TEXT", "SUB", "a.txt"}));
  // The same directory named without a trailing separator.
  std::vector<std::string> again = Scan(dir_ / "SUB/..");
  std::sort(again.begin(), again.end());
  EXPECT_EQ(again, names);
  EXPECT_EQ(Scan(dir_ / "SUB"), (std::vector<std::string>{".", ".."}));
}

TEST_F(WindowsNames, AScanOfNoDirectoryFails) {
  WriteWholeFile(dir_ / "FILE.DAT", "x");
  for (const char* name : {"MISSING", "NODIR/SUB", "FILE.DAT"}) {
    HostHandle scan = NO_HOST_HANDLE;
    EXPECT_EQ(Host.OpenScan((dir_ / name).c_str(), &scan), PATH_NOT_FOUND) << name;
  }
}

// The tool's bytes are ANSI code page text: a name it makes is found again under the
// same bytes, and Windows holds it as the characters those bytes are.
TEST_F(WindowsNames, NamesOutsideAsciiRoundTrip) {
  if (GetACP() != 1252) GTEST_SKIP() << "the case is written for code page 1252, not " << GetACP();
  const std::string name = "\xe9t\xe9\x80.txt";  // "été€.txt" in code page 1252
  HostHandle file = NO_HOST_HANDLE;
  ASSERT_EQ(Host.Open((dir_ / name).c_str(), OpenMode::CreateOrCut, &file), 0);
  Host.Close(file);
  EXPECT_EQ(EntryNames(dir_.WidePath()),
            (std::vector<std::wstring>{L".", L"..", L"\u00e9t\u00e9\u20ac.txt"}));
  EXPECT_EQ(Scan(dir_ / ""), (std::vector<std::string>{".", "..", name}));
}

// A name the code page cannot carry is handed up in a form that still opens that file
// (its short name) where the volume keeps one; otherwise as the code page shows it.
TEST_F(WindowsNames, NamesTheCodePageLacksStayReachable) {
  const std::wstring wide = L"\u4e2d\u6587.txt";
  WriteWholeFile(dir_ / "PLACEHOLDER", "");
  ASSERT_TRUE(
      MoveFileW(Wide(dir_ / "PLACEHOLDER").c_str(), (dir_.WidePath() + L"\\" + wide).c_str()));
  const std::vector<std::string> names = Scan(dir_ / "");
  ASSERT_EQ(names.size(), 3u);
  const std::string given = *std::find_if(
      names.begin(), names.end(), [](const std::string& n) { return n != "." && n != ".."; });
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((dir_.WidePath() + L"\\" + wide).c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  if (entry.cAlternateFileName[0] != L'\0') {
    NameInfo info = StatOf(dir_ / given, true);
    EXPECT_EQ(info.Kind, NameKind::Regular) << given;
  } else {
    EXPECT_EQ(given, "??.txt");
  }
}
// A trailing dot or space is dropped by Windows from a name it is given: such a name, as
// a scan hands it up, still leads to the entry of exactly that name, for Stat and Open
// alike, and the plain name beside it to its own file.
TEST_F(WindowsNames, ANameWindowsWouldRewriteLeadsToItsOwnEntry) {
  const std::wstring literal = L"\\\\?\\" + dir_.WidePath() + L"\\";
  for (const auto& [name, bytes] : {std::pair<std::wstring, std::string>{L"dot.txt", "plain"},
                                    {L"dot.txt.", "dotted"},
                                    {L"sp.txt ", "spaced"}}) {
    RawHandle file(CreateFileW((literal + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.Valid()) << GetLastError();
    DWORD written = 0;
    WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  const std::vector<std::string> names = Scan(dir_ / "");
  for (const char* name : {"dot.txt.", "sp.txt "})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  EXPECT_NE(StatOf(dir_ / "dot.txt.", true).Identity, StatOf(dir_ / "dot.txt", true).Identity);
  EXPECT_EQ(StatOf(dir_ / "sp.txt ", true).Kind, NameKind::Regular);
  for (const auto& [name, bytes] : {std::pair<std::string, std::string>{"dot.txt", "plain"},
                                    {"dot.txt.", "dotted"},
                                    {"sp.txt ", "spaced"}}) {
    HostHandle file = NO_HOST_HANDLE;
    ASSERT_EQ(Host.Open((dir_ / name).c_str(), OpenMode::ExistingFile, &file), 0) << name;
    char buffer[16] = {};
    const HostIo read = Host.Read(file, buffer, sizeof buffer);
    Host.Close(file);
    EXPECT_EQ(std::string(buffer, read.Done), bytes) << name;
  }
  // Without an entry of that name, the name means what Windows makes of it; one that
  // differs from an entry's in letter case alone leads to that entry, as any name does.
  EXPECT_EQ(StatOf(dir_ / "sp.txt. ", true).Kind, NameKind::Missing);
  EXPECT_EQ(StatOf(dir_ / "SP.TXT ", true).Kind, NameKind::Regular);
  EXPECT_EQ(StatOf(dir_ / "SP.TXT ", true).Identity, StatOf(dir_ / "sp.txt ", true).Identity);
  EXPECT_NE(StatOf(dir_ / "DOT.TXT.", true).Identity, StatOf(dir_ / "dot.txt", true).Identity);
}
}  // namespace
