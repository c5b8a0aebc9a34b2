// Running a program on Windows in a child process with its standard streams on files, so
// nothing can block on a pipe; the program is found beside the test program, and its
// arguments are turned to UTF-16 as the program reads them, and quoted the way the C
// runtime's start-up splits them back.
#include <gtest/gtest.h>
#include <windows.h>

#include "support/temp_dir.h"
#include "support/windows_program.h"
#include "support/windows_start.h"
#include "support/zdr_run.h"
#include "support/zdr_run_wide.h"

namespace {
constexpr DWORD RUN_LIMIT_MS = 120'000;

// One argument as the C runtime reads it back: a word without blanks or quotation marks
// as it stands (which is also how zdrtool, which splits at blanks alone, reads it), any
// other in quotation marks, a mark inside escaped with a backslash, and the backslashes
// before a mark (or the closing one) doubled.
std::wstring Quoted(const std::wstring& word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// `program` run in `dir` with the words of `line` behind its own path.
ZdrRun RunLine(const std::filesystem::path& program, const std::filesystem::path& dir,
               const std::vector<std::wstring>& words) {
  ZdrRun run;
  TempDir io;
  WriteBytes(io / "in", "");
  HANDLE in = InheritableFile(io / "in", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = InheritableFile(io / "out", GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritableFile(io / "err", GENERIC_WRITE, CREATE_ALWAYS);

  const std::filesystem::path path = std::filesystem::absolute(ProgramBeside(program));
  std::wstring line = L"\"" + path.wstring() + L"\"";
  for (const std::wstring& word : words) line += L" " + Quoted(word);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  const std::wstring where = std::filesystem::absolute(dir).wstring();
  const BOOL started =
      StartProcess(path.c_str(), line.data(), 0, nullptr, where.c_str(), &startup, &process);
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  if (!started) {
    ADD_FAILURE() << "cannot start " << path.string() << " (" << GetLastError() << ")";
    return run;
  }
  if (WaitForSingleObject(process.hProcess, RUN_LIMIT_MS) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << path.string() << " did not end within the limit";
  }
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.Status = static_cast<int>(status);
  run.Out = ReadBytes(io / "out");
  run.Err = ReadBytes(io / "err");
  return run;
}
}  // namespace

ZdrRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& dir,
                  const std::vector<std::string>& args, Words words) {
  std::vector<std::wstring> wide;
  for (const std::string& arg : args)
    wide.push_back(words == Words::Utf8 ? WideFromUtf8(arg) : WideFromAnsi(arg));
  return RunLine(program, dir, wide);
}

ZdrRun RunZdrWide(const std::filesystem::path& dir, const std::vector<std::wstring>& words) {
  return RunLine(ZDR_PATH, dir, words);
}
