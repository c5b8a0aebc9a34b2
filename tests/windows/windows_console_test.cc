// The Windows host's standard handles and process calls, seen from a second process:
// bytes through the standard handles unchanged, missing handles, terminals, the wait for
// input, Ctrl-C ending every wait with 255, the exit status, and what a listing shows at
// a console under its output code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "console_requirement.h"
#include "platform/host.h"
#include "probe_process.h"
#include "support/library_file.h"
#include "support/windows_start.h"
#include "windows_scratch.h"

namespace {
constexpr long CTRL_C_STATUS = 255;
constexpr long INVALID_HANDLE = 6;
constexpr DWORD SETTLE_MS = 300;         // long enough for a wait that ends wrongly to show
constexpr DWORD EVENTUALLY_MS = 10'000;  // far beyond any honest wait

std::string AllBytes() {
  std::string bytes;
  for (int round = 0; round < 64; ++round) {
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += "\n\r\n\x1a";
  }
  return bytes;
}

TEST(WindowsStandardHandles, PassEveryByteUnchanged) {
  const std::string bytes = AllBytes();
  ProbeProcess copy({"copy"});
  // Fed from another thread: the probe's output pipe fills up long before its input ends.
  std::thread feeder([&] {
    copy.WriteInput(bytes);
    copy.CloseInput();
  });
  const std::string copied = copy.ReadAllOutput();
  feeder.join();
  EXPECT_EQ(copied, bytes);
  EXPECT_EQ(copy.WaitExit(EVENTUALLY_MS), 0);
}

TEST(WindowsStandardHandles, MissingOnesAreInvalidHandles) {
  ProbeProcess reader({"read-input"}, ProbeInput::Missing);
  EXPECT_EQ(reader.WaitExit(EVENTUALLY_MS), INVALID_HANDLE);
  ProbeProcess writer({"write-output"}, ProbeInput::Pipe, ProbeOutput::Missing);
  EXPECT_EQ(writer.WaitExit(EVENTUALLY_MS), INVALID_HANDLE);
}

TEST(WindowsStandardHandles, PipesFilesAndNulAreNoTerminals) {
  ProbeProcess probe({"terminals"});
  EXPECT_EQ(probe.WaitExit(EVENTUALLY_MS), 0);
  ScratchDirectory dir;
  WriteWholeFile(dir / "FILE.DAT", "x");
  RawHandle file(CreateFileW(Wide(dir / "FILE.DAT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                             OPEN_EXISTING, 0, nullptr));
  RawHandle nul(
      CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(file.Valid());
  ASSERT_TRUE(nul.Valid());
  EXPECT_FALSE(Host.IsTerminal(reinterpret_cast<HostHandle>(file.Get())));
  EXPECT_FALSE(Host.IsTerminal(reinterpret_cast<HostHandle>(nul.Get())));
  EXPECT_FALSE(Host.IsTerminal(NO_HOST_HANDLE));
}

TEST(WindowsProcess, ExitEndsWithTheStatus) {
  for (long status : {0L, 1L, 37L, 101L, 255L}) {
    ProbeProcess probe({"exit", std::to_string(status)});
    EXPECT_EQ(probe.WaitExit(EVENTUALLY_MS), status);
  }
}

TEST(WindowsProcess, AWaitOnAPipeEndsWithInputOrItsEnd) {
  for (bool sendByte : {true, false}) {
    ProbeProcess waiter({"wait-input"});
    ASSERT_EQ(waiter.ReadLine(EVENTUALLY_MS), "waiting");
    Sleep(SETTLE_MS);
    EXPECT_TRUE(waiter.Running()) << "the wait ended before any input";
    if (sendByte) waiter.WriteInput("x");
    waiter.CloseInput();
    EXPECT_EQ(waiter.WaitExit(EVENTUALLY_MS), 0);
  }
}

// The cases that need the console: Ctrl-C reaches the processes of a console only. The
// test process keeps running through each Ctrl-C it sends.
class AtConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveConsole()) {
      if (ConsoleRequired()) FAIL() << "no console, but --require-console was given";
      GTEST_SKIP() << "no console here; these cases run under a terminal "
                      "(the WindowsHostAtConsole test)";
    }
    SetConsoleCtrlHandler(KeepRunning, TRUE);
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  }
  void TearDown() override {
    SetConsoleCtrlHandler(KeepRunning, FALSE);
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  }

  static BOOL WINAPI KeepRunning(DWORD) { return TRUE; }

  // The probe waits (it said so, and it is still waiting a while later); then Ctrl-C
  // comes and ends it as Ctrl-C ends the tool.
  static void CtrlCEndsTheWait(ProbeProcess& waiter) {
    ASSERT_EQ(waiter.ReadLine(EVENTUALLY_MS), "waiting");
    Sleep(SETTLE_MS);
    ASSERT_TRUE(waiter.Running()) << "the wait ended before Ctrl-C";
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
    EXPECT_EQ(waiter.WaitExit(EVENTUALLY_MS), CTRL_C_STATUS);
  }

  // Types `text` at the console, as key presses.
  static void Type(const std::wstring& text) {
    std::vector<INPUT_RECORD> keys;
    for (wchar_t c : text) {
      for (BOOL down : {TRUE, FALSE}) {
        INPUT_RECORD key = {};
        key.EventType = KEY_EVENT;
        key.Event.KeyEvent.bKeyDown = down;
        key.Event.KeyEvent.wRepeatCount = 1;
        key.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
        key.Event.KeyEvent.uChar.UnicodeChar = c;
        keys.push_back(key);
      }
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), keys.data(),
                                   static_cast<DWORD>(keys.size()), &written));
  }
};

TEST_F(AtConsole, TheConsoleIsATerminal) {
  EXPECT_TRUE(Host.IsTerminal(Host.Standard(StandardStream::Input)));
  ProbeProcess probe({"terminals"}, ProbeInput::Console);
  EXPECT_EQ(probe.WaitExit(EVENTUALLY_MS), 1) << "input a console, output a pipe";
}

TEST_F(AtConsole, AWaitForInputEndsWithALine) {
  ProbeProcess waiter({"wait-input"}, ProbeInput::Console);
  ASSERT_EQ(waiter.ReadLine(EVENTUALLY_MS), "waiting");
  Sleep(SETTLE_MS);
  EXPECT_TRUE(waiter.Running()) << "the wait ended before any input";
  Type(L"x\r");
  EXPECT_EQ(waiter.WaitExit(EVENTUALLY_MS), 0);
}

TEST_F(AtConsole, CtrlCEndsAWaitForConsoleInput) {
  ProbeProcess waiter({"wait-input"}, ProbeInput::Console);
  CtrlCEndsTheWait(waiter);
}

// A key without Enter ends the wait; the read then waits for the rest of the line, and
// Ctrl-C must end that read too.
TEST_F(AtConsole, CtrlCEndsAReadOfAHalfTypedLine) {
  ProbeProcess waiter({"wait-input"}, ProbeInput::Console);
  ASSERT_EQ(waiter.ReadLine(EVENTUALLY_MS), "waiting");
  Type(L"x");
  Sleep(SETTLE_MS);
  ASSERT_TRUE(waiter.Running()) << "the read ended without Enter";
  ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) << GetLastError();
  EXPECT_EQ(waiter.WaitExit(EVENTUALLY_MS), CTRL_C_STATUS);
}

TEST_F(AtConsole, CtrlCEndsAWaitForPipedInput) {
  ProbeProcess waiter({"wait-input"});
  CtrlCEndsTheWait(waiter);
}

// zdrtool.exe, beside the test program, run with a console screen buffer of its own as
// standard output: what the run leaves on the buffer's first rows, blanks at their ends
// dropped.
std::vector<std::wstring> ConsoleRowsOfRun(const std::wstring& dir, const std::wstring& words) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  RawHandle screen(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                             CONSOLE_TEXTMODE_BUFFER, nullptr));
  if (!screen.Valid()) return {L"no screen buffer"};
  wchar_t self[MAX_PATH];
  const std::wstring test(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  std::wstring line =
      L"\"" + test.substr(0, test.find_last_of(L"\\/") + 1) + L"zdrtool.exe\" " + words;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = screen.Get();
  PROCESS_INFORMATION process = {};
  if (!StartProcess(nullptr, line.data(), 0, nullptr, dir.c_str(), &startup, &process))
    return {L"zdrtool.exe did not start"};
  WaitForSingleObject(process.hProcess, EVENTUALLY_MS);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CONSOLE_SCREEN_BUFFER_INFO info = {};
  GetConsoleScreenBufferInfo(screen.Get(), &info);
  std::vector<std::wstring> rows;
  for (SHORT y = 0; y < 8; ++y) {
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(screen.Get(), row.data(), static_cast<DWORD>(row.size()),
                                COORD{0, y}, &read);
    row.resize(read);
    row.erase(row.find_last_not_of(L' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

// A library's title reaches the console as the letters its bytes are in the console's
// output code page; only what that code page makes a control shows as '?': C0 always, a
// byte the code page takes to U+0080..U+009F (undefined ones of 1252, every one of
// 0x80..0x9F in ISO 8859-1), and C2 80..C2 9F under UTF-8, where a lone byte of 0x80..0x9F
// is no character and shows as U+FFFD.
TEST_F(AtConsole, AListingShowsTheLettersOfTheOutputCodePage) {
  struct Case {
    UINT CodePage;
    std::string Title;
    std::wstring Shown;
  };
  const std::vector<Case> cases = {
      {437, "\x82t\x9A\x1B[2J", L"\u00E9t\u00DC?[2J"},
      {850, "\x82\x9B\x9F", L"\u00E9\u00F8\u0192"},
      {1252, "\x80\x9A\x81\x9D\xE9", L"\u20AC\u0161??\u00E9"},
      {28591,
       "\x9B"
       "2J\xE9\xA0",
       L"?2J\u00E9\u00A0"},
      {65001,
       "\xC3\xA9\xC2\x9B"
       "2J\x9B",
       L"\u00E9??2J\uFFFD"},
  };
  const UINT was = GetConsoleOutputCP();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CodePage);
    ASSERT_TRUE(SetConsoleOutputCP(c.CodePage)) << GetLastError();
    ScratchDirectory dir;
    std::string library = BuildLibrary({{"X.Y", "x"}});
    PutStr(library, layout::TITLE, c.Title);
    WriteWholeFile(dir / "LIB", library);
    const std::vector<std::wstring> rows = ConsoleRowsOfRun(dir.WidePath(), L"d LIB 0");
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1], L"   Title: " + c.Shown);
  }
  SetConsoleOutputCP(was);
}

TEST_F(AtConsole, CtrlCEndsAWaitForTheLock) {
  RestoreHostDefaults();
  ScratchDirectory dir;
  WriteWholeFile(dir / "LIB.DAT", "library bytes");
  HostHandle file = NO_HOST_HANDLE;
  ASSERT_EQ(Host.Open((dir / "LIB.DAT").c_str(), OpenMode::Existing, &file), 0);
  ASSERT_EQ(Host.Lock(file, LockKind::Exclusive), 0);
  ProbeProcess waiter({"wait-lock", dir / "LIB.DAT"});
  CtrlCEndsTheWait(waiter);
  Host.Close(file);
}
}  // namespace
