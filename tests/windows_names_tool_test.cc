// Windows names seen from outside the tool: found files whose names Windows would read as
// another name, `\\` paths, short-name aliases of other files, drive-relative names and
// stream names. Each one either leads to the very file it names or stops the run with 5
// before anything is written.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
constexpr int ACCESS_DENIED = 5;

// `name` in `dir` exactly as spelled: the \\?\ form keeps a trailing dot or space.
std::wstring ExactPath(const TempDir& dir, const std::wstring& name) {
  return L"\\\\?\\" + dir.Path().wstring() + L"\\" + name;
}

void WriteExact(const TempDir& dir, const std::wstring& name, const std::string& bytes) {
  const HANDLE file = CreateFileW(ExactPath(dir, name).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

std::string ReadExact(const TempDir& dir, const std::wstring& name) {
  return ReadBytes(fs::path(ExactPath(dir, name)));
}

// The bytes each row of the library at position 0 stands for, in the order of the rows.
std::vector<std::string> StoredBytes(const fs::path& library) {
  const std::string bytes = ReadBytes(library);
  std::vector<std::string> stored;
  for (const Row& row : RowsAt(bytes, 0))
    stored.push_back(
        bytes.substr(static_cast<std::size_t>(row.Offset), static_cast<std::size_t>(row.Size)));
  return stored;
}

// The short name Windows keeps for `name` in `dir`, or "" where the volume keeps none.
std::string ShortNameOf(const TempDir& dir, const std::wstring& name) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW(ExactPath(dir, name).c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return "";
  FindClose(search);
  std::string narrow;
  for (const wchar_t* c = entry.cAlternateFileName; *c; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

// The root of the drive a directory is on, as Windows names it ("C:\").
std::wstring DriveRootOf(const TempDir& dir) { return dir.Path().root_path().wstring(); }

struct FoundCase {
  std::string Title;
  std::vector<std::pair<std::wstring, std::string>> Files;  // made exactly as named
  std::string Mask;
  std::vector<std::string> Stored;  // each row's bytes, in the order of the rows
};

// Windows drops a trailing dot or space from a name it is given, so a found file opened
// by its name as the search reports it would be another file, or none.
TEST(WindowsFoundNames, EachFileIsStoredWithItsOwnBytes) {
  const std::vector<FoundCase> cases = {
      {"a trailing dot beside the plain name",
       {{L"dot.txt", "PLAIN\n"}, {L"dot.txt.", "DOTTED\n"}},
       "*.*",
       {"PLAIN\n", "DOTTED\n"}},
      {"a trailing dot alone", {{L"dot.txt.", "DOTTED\n"}}, "DOT*.*", {"DOTTED\n"}},
      {"a trailing space", {{L"sp.txt ", "SPACE\n"}}, "SP*.*", {"SPACE\n"}},
      {"a trailing space beside the plain name",
       {{L"sp.txt", "PLAIN\n"}, {L"sp.txt ", "SPACE\n"}},
       "SP*.*",
       {"PLAIN\n", "SPACE\n"}},
      {"dots and spaces at the end", {{L"end. .", "ENDS\n"}}, "END*.*", {"ENDS\n"}},
  };
  for (const FoundCase& c : cases) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    fs::create_directory(dir / "src");
    for (const auto& [name, bytes] : c.Files) WriteExact(dir, L"src\\" + name, bytes);
    const ToolRun run = RunTool(dir / "src", {"a", "../SN.DAT", "0", c.Mask});
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(StoredBytes(dir / "SN.DAT"), c.Stored) << run.Out;
  }
}

// A directory whose name ends in a dot, beside its plain twin: every name through it
// leads into that very directory, whether it is searched, read or made.
TEST(WindowsFoundNames, ADottedDirectoryIsNotItsPlainTwin) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryW(ExactPath(dir, L"sub").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(ExactPath(dir, L"sub.").c_str(), nullptr));
  WriteExact(dir, L"sub\\A.TXT", "PLAIN\n");
  WriteExact(dir, L"sub.\\A.TXT", "DOTTED\n");
  WriteBytes(dir / "B.TXT", "TOP\n");

  const ToolRun searched = RunTool(dir.Path(), {"a", "W.LIB", "0", "sub.\\*.TXT"});
  EXPECT_EQ(searched.Status, 0) << searched.Out;
  EXPECT_EQ(StoredBytes(dir / "W.LIB"), std::vector<std::string>{"DOTTED\n"}) << searched.Out;

  const ToolRun made = RunTool(dir.Path(), {"a", "sub.\\N.LIB", "0", "B.TXT"});
  EXPECT_EQ(made.Status, 0) << made.Out;
  EXPECT_EQ(StoredBytes(fs::path(ExactPath(dir, L"sub.\\N.LIB"))),
            std::vector<std::string>{"TOP\n"});
  EXPECT_FALSE(fs::exists(dir / "sub" / "N.LIB"));

  const std::string library = BuildLibrary({{"X.TXT", "x"}});
  WriteExact(dir, L"sub.\\X.LIB", library);
  const ToolRun listed = RunTool(dir.Path(), {"d", "sub.\\X.LIB", "0"}, std::string());
  WriteBytes(dir / "X.LIB", library);
  EXPECT_EQ(listed.Status, 0) << listed.Out;
  EXPECT_EQ(listed.Out, RunTool(dir.Path(), {"d", "X.LIB", "0"}, std::string()).Out);
  // A scan of the scratch directory would go into `sub` for `sub.`: it is emptied here.
  for (const wchar_t* name : {L"sub.\\A.TXT", L"sub.\\N.LIB", L"sub.\\X.LIB"})
    DeleteFileW(ExactPath(dir, name).c_str());
  EXPECT_TRUE(RemoveDirectoryW(ExactPath(dir, L"sub.").c_str())) << GetLastError();
}

// Roots that are cut short or name no directory, as the library and as the mask: each
// run ends as a run ends, with its failure line or its normal last line, never by a
// crash.
TEST(WindowsPrefixedNames, AShortOrOddRootEndsTheRunProperly) {
  TempDir dir;
  WriteBytes(dir / "A.TXT", "a");
  for (const std::string root :
       {"\\\\", "\\\\?", "\\\\?\\", "\\\\.", "\\\\.\\", "//?", "//?/", "//.",
        "\\\\?\\C:", "\\\\?\\UNC", "\\\\?\\UNC\\", "\\\\server", "\\\\server\\"}) {
    SCOPED_TRACE(root);
    const ToolRun listed = RunTool(dir.Path(), {"d", root, "0"}, std::string());
    EXPECT_TRUE(listed.Status > 0 && listed.Status < 255 &&
                IsFailureLine(listed.Out, listed.Status))
        << listed.Status << " " << listed.Out;
    const ToolRun added = RunTool(dir.Path(), {"a", "L.DAT", "0", root});
    EXPECT_EQ(added.Status, 0) << added.Out;
    EXPECT_EQ(added.Out, Lines({"", "0 file(s) added."}));
    const ToolRun into = RunTool(dir.Path(), {"a", root, "0", "A.TXT"});
    EXPECT_NE(into.Status, 0) << into.Out;
    EXPECT_TRUE(
        into.Out.starts_with("adding A.TXT to " + root) &&
        IsFailureLine(std::string_view(into.Out).substr(into.Out.rfind("Runtime")), into.Status))
        << into.Status << " " << into.Out;
  }
  EXPECT_FALSE(fs::exists(dir / "L.DAT"));
}

// Whether `directory` holds an entry called `name` in any letter case; one that a faulty
// run made is removed, so that it is not left for the next run.
bool HoldsAndRemoves(const std::wstring& directory, const std::wstring& name) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = FindFirstFileW((directory + L"*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool held = false;
  do {
    if (_wcsicmp(entry.cFileName, name.c_str()) == 0) held = true;
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  if (held) DeleteFileW((L"\\\\?\\" + directory + name).c_str());
  return held;
}

// A device namespace name opens a device, never a file: refused with 5 as CON is, and no
// file of that name appears in the drive's root or anywhere else.
TEST(WindowsPrefixedNames, DeviceNamespaceNamesStopWithAccessDenied) {
  struct Case {
    std::string device;
    bool asEntry;  // short enough to be an entry's whole name
  } cases[] = {{"\\\\.\\Z:", true}, {"\\\\.\\PhysicalDrive0", false}, {"//./ZDRDEV", true}};
  for (const auto& [device, asEntry] : cases) {
    SCOPED_TRACE(device);
    TempDir dir;
    WriteBytes(dir / "A.TXT", "a");
    const std::string library = BuildLibrary({{device, "device bytes"}});
    WriteBytes(dir / "LIB", library);
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"d", device, "0"}), "", ACCESS_DENIED));
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"x", device, "0", "A.TXT"}),
                             Lines({"extracting A.TXT from " + device + "..."}), ACCESS_DENIED));
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"a", device, "0", "A.TXT"}),
                             "adding A.TXT to " + device + " [new file]", ACCESS_DENIED));
    if (asEntry) {
      EXPECT_TRUE(StoppedAfter(
          RunTool(dir.Path(), {"x", "LIB", "0", device}),
          Lines({"extracting " + device + " from LIB...", "found at #1: writing into file..."}),
          ACCESS_DENIED));
    }
    for (const std::wstring& where : {DriveRootOf(dir), dir.Path().wstring() + L"\\"})
      for (const wchar_t* name : {L"Z:", L"PhysicalDrive0", L"ZDRDEV"})
        EXPECT_FALSE(HoldsAndRemoves(where, name)) << fs::path(where + name).string();
    EXPECT_EQ(ReadBytes(dir / "LIB"), library);
  }
}

// A \\?\ name is the whole path as it stands: the library it names is made, listed and
// extracted from as under its plain name, byte for byte.
TEST(WindowsPrefixedNames, ALiteralPathNamesTheFileItSpells) {
  TempDir dir;
  fs::create_directory(dir / "out");
  WriteBytes(dir / "A.TXT", "first file\n");
  const std::string literal = "\\\\?\\" + dir.Path().string() + "\\Q.DAT";
  const ToolRun plain = RunTool(dir.Path(), {"a", "P.DAT", "0", "A.TXT"});
  const ToolRun added = RunTool(dir.Path(), {"a", literal, "0", "A.TXT"});
  EXPECT_EQ(added.Status, 0) << added.Out;
  ASSERT_TRUE(fs::exists(dir / "Q.DAT")) << added.Out;
  EXPECT_EQ(ReadBytes(dir / "Q.DAT"), ReadBytes(dir / "P.DAT"));
  const ToolRun listed = RunTool(dir.Path(), {"d", literal, "0"}, std::string());
  EXPECT_EQ(listed.Out, RunTool(dir.Path(), {"d", "P.DAT", "0"}, std::string()).Out);
  const ToolRun extracted = RunTool(dir / "out", {"x", literal, "0", "A.TXT"});
  EXPECT_EQ(extracted.Status, 0) << extracted.Out;
  EXPECT_EQ(ReadBytes(dir / "out" / "A.TXT"), "first file\n");
}

// \\server\share\NAME is a network name. With no such server the run fails without
// writing anything, least of all \server\share\NAME on the current drive.
TEST(WindowsPrefixedNames, ANetworkNameIsNoPathOnTheCurrentDrive) {
  TempDir dir;
  WriteBytes(dir / "A.TXT", "a");
  const std::wstring server = L"zdrsrv" + std::to_wstring(GetCurrentProcessId());
  const std::wstring onDrive = DriveRootOf(dir) + server;
  CreateDirectoryW(onDrive.c_str(), nullptr);
  CreateDirectoryW((onDrive + L"\\share").c_str(), nullptr);
  const std::string name = "\\\\" + fs::path(server).string() + "\\share\\U.DAT";
  const ToolRun run = RunTool(dir.Path(), {"a", name, "0", "A.TXT"});
  EXPECT_NE(run.Status, 0) << run.Out;
  EXPECT_FALSE(HoldsAndRemoves(onDrive + L"\\share\\", L"U.DAT"));
  RemoveDirectoryW((onDrive + L"\\share").c_str());
  RemoveDirectoryW(onDrive.c_str());
}

struct AliasCase {
  std::string Title;
  std::wstring LongName;  // the file the alias leads to
};

// An entry named after another file's short name would be written into that file; the
// output is refused with 5 and the file is left as it was.
TEST(WindowsShortNames, AnOutputNamedAfterAnotherFilesAliasStopsWithAccessDenied) {
  const std::vector<AliasCase> cases = {
      {"a long name", L"longfilename.txt"},
      {"a name with a space", L"long name.txt"},
      {"a name with a trailing dot", L"dotted.txt."},
  };
  for (const AliasCase& c : cases) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteExact(dir, c.LongName, "KEEP\n");
    const std::string alias = ShortNameOf(dir, c.LongName);
    if (alias.empty()) GTEST_SKIP() << "this volume keeps no short names";
    WriteBytes(dir / "LIB", BuildLibrary({{alias, "EVIL\n"}}));
    EXPECT_TRUE(StoppedAfter(
        RunTool(dir.Path(), {"x", "LIB", "0", alias}),
        Lines({"extracting " + alias + " from LIB...", "found at #1: writing into file..."}),
        ACCESS_DENIED));
    EXPECT_EQ(ReadExact(dir, c.LongName), "KEEP\n");
  }
}

// A name that differs from the file's own only in letter case is that file's name.
TEST(WindowsShortNames, ACaseTwinIsNoAlias) {
  TempDir dir;
  WriteBytes(dir / "longfilename.txt", "old\n");
  WriteBytes(dir / "LIB", BuildLibrary({{"LONGFILENAME.TXT", "new\n"}}));
  const ToolRun run = RunTool(dir.Path(), {"x", "LIB", "0", "LONGFILENAME.TXT"});
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_EQ(ReadBytes(dir / "longfilename.txt"), "new\n");
}

// C:NAME is NAME in drive C's current directory, which for the drive the run is on is
// the directory it runs in: a mask or a name given that way finds what it finds there.
TEST(WindowsDriveRelativeNames, SearchTheDrivesCurrentDirectory) {
  TempDir dir;
  WriteBytes(dir / "CTEST.TXT", "c test\n");
  WriteBytes(dir / "OTHER.TXT", "other\n");
  WriteBytes(dir / "SKIP.BIN", "skip\n");
  const std::string drive = dir.Path().root_name().string();  // "C:"
  ASSERT_EQ(drive.size(), 2u);
  struct Case {
    std::string Given, Plain;
  } cases[] = {{drive + "*.TXT", "*.TXT"}, {drive + "CTEST.TXT", "CTEST.TXT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Given);
    fs::remove(dir / "GIVEN.DAT");
    fs::remove(dir / "PLAIN.DAT");
    const ToolRun given = RunTool(dir.Path(), {"a", "GIVEN.DAT", "0", c.Given});
    const ToolRun plain = RunTool(dir.Path(), {"a", "PLAIN.DAT", "0", c.Plain});
    EXPECT_EQ(given.Status, 0) << given.Out;
    ASSERT_TRUE(fs::exists(dir / "GIVEN.DAT")) << given.Out;
    EXPECT_EQ(ReadBytes(dir / "GIVEN.DAT"), ReadBytes(dir / "PLAIN.DAT"));
  }
}

// A colon after the first two characters names an alternate stream of a file (A.TXT:EVIL
// is hidden inside A.TXT): such a name is refused with 5 and nothing is written.
TEST(WindowsStreamNames, AColonPastTheDriveStopsWithAccessDenied) {
  for (const std::string name : {"A.TXT:EVIL", "A.TXT::$DATA", "B:C.TXT:X"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteBytes(dir / "A.TXT", "keep\n");
    const std::string library = BuildLibrary({{name, "EVIL\n"}});
    WriteBytes(dir / "LIB", library);
    EXPECT_TRUE(StoppedAfter(
        RunTool(dir.Path(), {"x", "LIB", "0", name}),
        Lines({"extracting " + name + " from LIB...", "found at #1: writing into file..."}),
        ACCESS_DENIED));
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"a", name, "0", "A.TXT"}),
                             "adding A.TXT to " + name + " [new file]", ACCESS_DENIED));
    EXPECT_EQ(ReadBytes(dir / "A.TXT"), "keep\n");
    EXPECT_EQ(ReadBytes(dir / "LIB"), library);
  }
  TempDir dir;
  WriteBytes(dir / "LIB", BuildLibrary({{"A.TXT", "a"}}));
  EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"d", "LIB:S", "0"}), "", ACCESS_DENIED));
}

// The library named exactly as typed, trailing dot included, is the one opened in every
// letter case, though Windows itself would drop the dot and open the plain name.
TEST(WindowsTypedNames, ATrailingDotLeadsToItsOwnFileInAnyLetterCase) {
  TempDir dir;
  WriteBytes(dir / "L.LIB", BuildLibrary({{"PLAIN.TXT", "plain"}}));
  WriteExact(dir, L"L.LIB.", BuildLibrary({{"DOTTED.TXT", "dotted"}}));
  const ToolRun exact = RunTool(dir.Path(), {"d", "L.LIB.", "0"});
  ASSERT_EQ(exact.Status, 0);
  ASSERT_NE(exact.Out.find("DOTTED"), std::string::npos) << exact.Out;
  for (const std::string typed : {"l.lib.", "L.lib.", "l.LIB."}) {
    SCOPED_TRACE(typed);
    const ToolRun run = RunTool(dir.Path(), {"d", typed, "0"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, exact.Out);
    const ToolRun extract = RunTool(dir.Path(), {"x", typed, "0", "dotted.txt"});
    EXPECT_EQ(extract.Out, Lines({"extracting DOTTED.TXT from " + typed + "...",
                                  "found at #1: writing into file..."}));
    EXPECT_EQ(ReadBytes(dir / "DOTTED.TXT"), "dotted");
    fs::remove(dir / "DOTTED.TXT");
  }
}
}  // namespace
