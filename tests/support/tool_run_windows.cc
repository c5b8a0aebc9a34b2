// Runs the tool on Windows in a child process with its standard input and output on
// files, so nothing can block on a pipe, and ends it if it hangs. The tool is found beside
// the test program; the exit status is the child's whole exit code.
#include "support/tool_run_windows.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "support/windows_program.h"
#include "support/windows_start.h"

namespace {
constexpr DWORD RUN_LIMIT_MS = 120'000;

// The parent's environment with the run's own settings after it (a later one wins).
std::wstring EnvironmentBlock(const std::vector<std::string>& settings) {
  std::wstring block;
  wchar_t* inherited = GetEnvironmentStringsW();
  for (const wchar_t* entry = inherited; *entry != L'\0'; entry += wcslen(entry) + 1) {
    block.append(entry, wcslen(entry) + 1);
  }
  FreeEnvironmentStringsW(inherited);
  for (const std::string& setting : settings) block += WideFromAnsi(setting) + L'\0';
  return block + L'\0';
}

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What a run asks for that Windows has no counterpart of; a test that needs it is skipped
// on Windows before it gets here. Running as nobody needs nothing: the read-only attribute
// that std::filesystem::permissions sets here holds for every user.
bool AsksForPosixOnly(const RunOptions& options) {
  return options.FileSizeLimit >= 0 || static_cast<bool>(options.InterruptWhen);
}

// A closed standard descriptor's counterpart: the process starts without that handle.
bool IsClosed(const RunOptions& options, int descriptor) {
  return std::find(options.Closed.begin(), options.Closed.end(), descriptor) !=
         options.Closed.end();
}
}  // namespace

ToolRun RunToolLine(const std::filesystem::path& dir, const std::wstring& words,
                    const RunOptions& options) {
  ToolRun run;
  if (AsksForPosixOnly(options)) {
    ADD_FAILURE() << "a run with a file-size limit or Ctrl-C has no Windows counterpart here";
    return run;
  }
  TempDir io;
  const auto inFile = io / "stdin";
  const auto outFile = options.StdoutPath.empty() ? io / "stdout" : options.StdoutPath;
  WriteBytes(inFile, options.Input);
  HANDLE in = InheritableFile(inFile, GENERIC_READ, OPEN_EXISTING);
  HANDLE out = InheritableFile(outFile, GENERIC_WRITE, CREATE_ALWAYS);

  const std::filesystem::path program = ProgramBeside(
      options.Program.empty() ? std::filesystem::path(ZDRTOOL_PATH) : options.Program);
  // The program's name quoted, as Windows finds it; the tool splits the rest itself.
  std::wstring line = L"\"" + program.wstring() + L"\" " + words;
  std::wstring environment = EnvironmentBlock(options.Environment);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = IsClosed(options, 0) ? nullptr : in;
  startup.hStdOutput = IsClosed(options, 1) ? nullptr : out;
  startup.hStdError = nullptr;
  PROCESS_INFORMATION process = {};
  const BOOL started = StartProcess(program.c_str(), line.data(), CREATE_UNICODE_ENVIRONMENT,
                                    environment.data(), dir.c_str(), &startup, &process);
  CloseHandle(in);
  CloseHandle(out);
  if (!started) {
    ADD_FAILURE() << "cannot start " << program.string() << " (" << GetLastError() << ")";
    return run;
  }
  if (WaitForSingleObject(process.hProcess, RUN_LIMIT_MS) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << "zdrtool did not end within the limit";
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.Status = static_cast<int>(status);
  if (options.StdoutPath.empty()) run.Out = ReadBytes(outFile);
  return run;
}

// The words joined with single blanks, as the tool's other hosts hand them over: the tool
// splits its command line at every blank, with no quoting.
ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const RunOptions& options) {
  std::wstring words;
  for (std::size_t i = 0; i < args.size(); ++i)
    words += (i > 0 ? L" " : L"") + WideFromAnsi(args[i]);
  return RunToolLine(dir, words, options);
}
