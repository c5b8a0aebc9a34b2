// What Windows refuses where Linux has no counterpart, seen from outside the tool: a file
// with the read-only attribute, a file another process holds without sharing, a
// directory as the library, and device names. Each is a failure stop with its code, at
// once, and the library is left as it was. Standard output into a pipe nobody reads any
// more ends the run as a full disk does.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "support/windows_start.h"

namespace {
namespace fs = std::filesystem;
constexpr int ACCESS_DENIED = 5;

// A handle on a file that shares nothing, as an editor or a backup program may hold it.
class UnsharedHolder {
 public:
  explicit UnsharedHolder(const fs::path& file)
      : handle_(CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~UnsharedHolder() {
    if (Held()) CloseHandle(handle_);
  }
  UnsharedHolder(const UnsharedHolder&) = delete;
  UnsharedHolder& operator=(const UnsharedHolder&) = delete;
  bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// A library with A.TXT and B.TXT, and the source files of the same names beside it.
struct Scene {
  TempDir dir;
  std::string library = BuildLibrary({{"A.TXT", "first"}, {"B.TXT", "second"}});
  Scene() {
    WriteBytes(dir / "LIB", library);
    WriteBytes(dir / "A.TXT", "new first");
    WriteBytes(dir / "B.TXT", "new second");
  }
};

struct BlockedCase {
  std::string Title;
  std::string BlockedFile;
  std::vector<std::string> Args;
  std::string Before;  // what the run writes before it stops
};

const std::vector<BlockedCase> BLOCKED_CASES = {
    {"listing a blocked library", "LIB", {"d", "LIB", "0"}, ""},
    {"extracting from a blocked library",
     "LIB",
     {"x", "LIB", "0", "A.TXT"},
     Lines({"extracting A.TXT from LIB..."})},
    {"adding to a blocked library",
     "LIB",
     {"a", "LIB", "0", "A.TXT"},
     "adding A.TXT to LIB [new file]"},
    {"adding a blocked source", "B.TXT", {"a", "LIB", "0", "B.TXT"}, "adding B.TXT to LIB"},
    {"extracting onto a blocked file",
     "A.TXT",
     {"x", "LIB", "0", "A.TXT"},
     Lines({"extracting A.TXT from LIB...", "found at #1: writing into file..."})},
};

// Windows keeps the read-only attribute even against an administrator; the tool opens
// every file for writing too, so such a file stops the run with 5.
TEST(WindowsReadOnlyAttribute, StopsTheRunWithAccessDenied) {
  for (const BlockedCase& c : BLOCKED_CASES) {
    SCOPED_TRACE(c.Title);
    Scene scene;
    const std::string before = ReadBytes(scene.dir / c.BlockedFile);
    ASSERT_TRUE(SetFileAttributesW((scene.dir / c.BlockedFile).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(StoppedAfter(RunTool(scene.dir.Path(), c.Args), c.Before, ACCESS_DENIED));
    EXPECT_EQ(ReadBytes(scene.dir / "LIB"), scene.library);
    EXPECT_EQ(ReadBytes(scene.dir / c.BlockedFile), before);
  }
}

TEST(WindowsUnsharedFile, StopsTheRunWithAccessDenied) {
  for (const BlockedCase& c : BLOCKED_CASES) {
    SCOPED_TRACE(c.Title);
    Scene scene;
    std::string before;
    {
      UnsharedHolder holder(scene.dir / c.BlockedFile);
      ASSERT_TRUE(holder.Held()) << GetLastError();
      EXPECT_TRUE(StoppedAfter(RunTool(scene.dir.Path(), c.Args), c.Before, ACCESS_DENIED));
    }
    EXPECT_EQ(ReadBytes(scene.dir / "LIB"), scene.library);
  }
}

TEST(WindowsDirectoryAsLibrary, IsAccessDenied) {
  TempDir dir;
  fs::create_directory(dir / "SUB");
  WriteBytes(dir / "A.TXT", "a");
  EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"d", "SUB", "0"}), "", ACCESS_DENIED));
  EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"x", "SUB", "0", "A.TXT"}),
                           Lines({"extracting A.TXT from SUB..."}), ACCESS_DENIED));
  EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"a", "SUB", "0", "A.TXT"}),
                           "adding A.TXT to SUB [new file]", ACCESS_DENIED));
  EXPECT_TRUE(fs::is_empty(dir / "SUB"));
}

// Device names would read the keyboard or a port, or swallow the bytes: as the library or
// as the file an entry is written to they stop the run with 5 at once, in any case and
// with any extension.
TEST(WindowsDeviceNames, AsTheLibraryOrTheOutputStopWithAccessDenied) {
  for (const std::string device : {"CON", "AUX", "NUL", "nul.txt", "Con.Lib", "\\\\?\\CON",
                                   "//?/nul", "\\\\?\\GLOBALROOT\\Device\\Null"}) {
    SCOPED_TRACE(device);
    TempDir dir;
    WriteBytes(dir / "A.TXT", "a");
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"d", device, "0"}), "", ACCESS_DENIED));
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"x", device, "0", "A.TXT"}),
                             Lines({"extracting A.TXT from " + device + "..."}), ACCESS_DENIED));
    EXPECT_TRUE(StoppedAfter(RunTool(dir.Path(), {"a", device, "0", "A.TXT"}),
                             "adding A.TXT to " + device + " [new file]", ACCESS_DENIED));
  }
  for (const std::string device : {"CON", "AUX", "NUL"}) {
    SCOPED_TRACE(device);
    TempDir dir;
    const std::string library = BuildLibrary({{device, "device bytes"}});
    WriteBytes(dir / "LIB", library);
    EXPECT_TRUE(StoppedAfter(
        RunTool(dir.Path(), {"x", "LIB", "0", device}),
        Lines({"extracting " + device + " from LIB...", "found at #1: writing into file..."}),
        ACCESS_DENIED));
    EXPECT_EQ(ReadBytes(dir / "LIB"), library);
  }
}

// As a file to add, a device name is no file in the directory: the run says what it says
// for any name that matches nothing, and makes no library.
TEST(WindowsDeviceNames, AsASourceMatchNothing) {
  TempDir dir;
  const ToolRun missing = RunTool(dir.Path(), {"a", "LIB", "0", "MISSING"});
  for (const std::string device : {"CON", "AUX", "NUL"}) {
    SCOPED_TRACE(device);
    const ToolRun run = RunTool(dir.Path(), {"a", "LIB", "0", device});
    EXPECT_EQ(run.Status, missing.Status);
    EXPECT_EQ(run.Out, missing.Out);
    EXPECT_FALSE(fs::exists(dir / "LIB"));
  }
}

// Another run's new library has a stand-in name until it is renamed, at any moment: a
// search of its directory passes it by, and adds every other name, one much like it too.
TEST(WindowsStandIn, AnotherRunsNewLibraryIsNoFileToAdd) {
  TempDir dir;
  const std::string standIn = "~zdr0123456789abcdef.tmp";
  WriteBytes(dir / standIn, "another run's library");
  WriteBytes(dir / "A.TXT", "a");
  WriteBytes(dir / "~zdr0123.tmp", "mine");
  const ToolRun run = RunTool(dir.Path(), {"a", "LIB", "0", "*.*"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, Lines({"adding A.TXT to LIB [new file] -OK", "adding ~ZDR0123.TMP to LIB -OK",
                            "", "2 file(s) added."}));
  EXPECT_EQ(ReadBytes(dir / standIn), "another run's library");
}

// A hidden or system file is written out as any other, and keeps its attributes, as a
// file cut on Linux keeps its mode.
TEST(WindowsHiddenFile, ExtractedOverKeepsItsAttributes) {
  for (const DWORD attribute : {FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_SYSTEM}) {
    SCOPED_TRACE(attribute);
    TempDir dir;
    WriteBytes(dir / "LIB", BuildLibrary({{"A.TXT", "stored"}}));
    WriteBytes(dir / "A.TXT", "the old, longer bytes");
    ASSERT_TRUE(SetFileAttributesW((dir / "A.TXT").c_str(), attribute));
    const ToolRun run = RunTool(dir.Path(), {"x", "LIB", "0", "A.TXT"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out,
              Lines({"extracting A.TXT from LIB...", "found at #1: writing into file..."}));
    EXPECT_EQ(ReadBytes(dir / "A.TXT"), "stored");
    EXPECT_NE(GetFileAttributesW((dir / "A.TXT").c_str()) & attribute, 0u);
  }
}

// zdrtool.exe carries the manifest that lets its paths grow past MAX_PATH.
TEST(WindowsManifest, DeclaresLongPathAwareness) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path tool = fs::path(std::wstring(self, length)).parent_path() / ZDRTOOL_PATH;
  const HMODULE module = LoadLibraryExW(tool.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr) << GetLastError();
  const HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(resource, nullptr) << "no manifest";
  const HGLOBAL loaded = LoadResource(module, resource);
  const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                             SizeofResource(module, resource));
  FreeLibrary(module);
  EXPECT_NE(manifest.find("xmlns:ws2=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\""),
            std::string::npos);
  EXPECT_NE(manifest.find("<ws2:longPathAware>true</ws2:longPathAware>"), std::string::npos);
}

// The two ends a Windows pipe's reader leaves behind: an anonymous pipe whose read end is
// closed, and a named pipe whose server has disconnected its client. `Make` gives the
// write end, inheritable, and `Keep` what must stay open until the run has ended.
struct QuitReader {
  std::string Title;
  HANDLE (*Make)(HANDLE* keep);
};

HANDLE AnonymousPipeClosed(HANDLE* keep) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) return nullptr;
  CloseHandle(read);
  *keep = nullptr;
  return write;
}

HANDLE NamedPipeDisconnected(HANDLE* keep) {
  const std::wstring name = L"\\\\.\\pipe\\zdrquit" + std::to_wstring(GetCurrentProcessId());
  *keep = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND, 0, 1, 4096, 4096, 0, nullptr);
  if (*keep == INVALID_HANDLE_VALUE) return nullptr;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE write = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  DisconnectNamedPipe(*keep);
  return write == INVALID_HANDLE_VALUE ? nullptr : write;
}

// The tool's exit status with standard output on `out`.
int StatusWritingTo(const fs::path& dir, const std::string& args, HANDLE out) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path program = fs::path(std::wstring(self, length)).parent_path() / ZDRTOOL_PATH;
  std::wstring line = L"zdrtool " + fs::path(args).wstring();
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  PROCESS_INFORMATION process = {};
  if (!StartProcess(program.c_str(), line.data(), 0, nullptr, dir.c_str(), &startup, &process))
    return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

// Output that cannot go anywhere is the short write of a full disk (101), however the
// pipe's reader has gone; the library is left as it was.
TEST(WindowsPipeWithoutReader, EndsAsAFullDiskDoes) {
  constexpr int SHORT_WRITE = 101;
  const QuitReader cases[] = {{"an anonymous pipe's read end closed", AnonymousPipeClosed},
                              {"a named pipe's server disconnected", NamedPipeDisconnected}};
  for (const QuitReader& c : cases) {
    SCOPED_TRACE(c.Title);
    Scene scene;
    HANDLE keep = nullptr;
    HANDLE out = c.Make(&keep);
    ASSERT_NE(out, nullptr) << GetLastError();
    EXPECT_EQ(StatusWritingTo(scene.dir.Path(), "d LIB 0", out), SHORT_WRITE);
    CloseHandle(out);
    if (keep != nullptr) CloseHandle(keep);
    EXPECT_EQ(ReadBytes(scene.dir / "LIB"), scene.library);
  }
}
}  // namespace
