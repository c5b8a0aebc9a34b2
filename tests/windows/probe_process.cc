// Starting host_probe.exe with CreateProcessW and talking to it through pipes.
#include "probe_process.h"

#include <stdexcept>

#include "support/windows_start.h"

namespace {
// host_probe.exe lies beside the running test program.
std::wstring ProbePath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  // The + 1 keeps the separator: `C:\t\all.exe` gives `C:\t\` and then the probe's name. With no
  // separator, npos + 1 wraps to 0 and the bare name is left.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"host_probe.exe";
}

std::wstring CommandLine(const std::vector<std::string>& args) {
  std::wstring line = L"\"" + ProbePath() + L"\"";
  for (const std::string& arg : args) {
    // The quotes keep an argument with spaces in one piece. Each char is widened by itself, which
    // preserves ASCII text.
    line += L" \"" + std::wstring(arg.begin(), arg.end()) + L"\"";
  }
  return line;
}

// A pipe whose other end the child inherits.
void MakePipe(HANDLE* read, HANDLE* write, bool childReads) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  if (!CreatePipe(read, write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Both ends start out inheritable, so the test's own end is taken back. A child holding the
  // write end of its own input would never see that input end.
  SetHandleInformation(childReads ? *write : *read, HANDLE_FLAG_INHERIT, 0);
}

HANDLE InheritableConsoleInput() {
  HANDLE copy = nullptr;
  // A duplicate, so that the constructor can close it like a pipe end while the test keeps its own
  // standard input.
  DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_INPUT_HANDLE), GetCurrentProcess(), &copy,
                  0, TRUE, DUPLICATE_SAME_ACCESS);
  return copy;
}
}  // namespace

ProbeProcess::ProbeProcess(const std::vector<std::string>& args, ProbeInput input,
                           ProbeOutput output) {
  HANDLE childInput = nullptr;
  HANDLE childOutput = nullptr;
  if (input == ProbeInput::Pipe) MakePipe(&childInput, &input_, true);
  if (input == ProbeInput::Console) childInput = InheritableConsoleInput();
  if (output == ProbeOutput::Pipe) MakePipe(&output_, &childOutput, false);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childInput;
  startup.hStdOutput = childOutput;
  startup.hStdError = nullptr;
  std::wstring line = CommandLine(args);
  const BOOL started = StartProcess(nullptr, line.data(), 0, nullptr, nullptr, &startup, &process_);
  // The child has its own copies by now. If the test kept the output's write end open,
  // ReadAllOutput() would never reach the end.
  if (childInput != nullptr) CloseHandle(childInput);
  if (childOutput != nullptr) CloseHandle(childOutput);
  if (!started) throw std::runtime_error("cannot start host_probe.exe");
}

ProbeProcess::~ProbeProcess() {
  if (Running()) TerminateProcess(process_.hProcess, 1);
  CloseInput();
  if (output_ != nullptr) CloseHandle(output_);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

// Blocks while the pipe is full, so large input needs another thread reading the output meanwhile.
void ProbeProcess::WriteInput(std::string_view bytes) {
  DWORD written = 0;
  WriteFile(input_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void ProbeProcess::CloseInput() {
  if (input_ != nullptr) CloseHandle(input_);
  // Cleared so that the destructor's call after an explicit one closes nothing twice.
  input_ = nullptr;
}

std::string ProbeProcess::ReadLine(DWORD timeoutMs) {
  std::string line;
  const ULONGLONG until = GetTickCount64() + timeoutMs;
  while (GetTickCount64() < until) {
    DWORD available = 0;
    // ReadFile on an empty pipe would block past the deadline, so only bytes known to be there are
    // read. The peek fails once the pipe is drained and its writer gone.
    if (!PeekNamedPipe(output_, nullptr, 0, nullptr, &available, nullptr)) return line;
    if (available == 0) {
      Sleep(5);
      continue;
    }
    // Single bytes, so that whatever follows the line end stays in the pipe for the next read.
    char c = 0;
    DWORD done = 0;
    if (!ReadFile(output_, &c, 1, &done, nullptr) || done == 0) return line;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

std::string ProbeProcess::ReadAllOutput() {
  std::string bytes;
  char buffer[4096];
  DWORD done = 0;
  while (ReadFile(output_, buffer, sizeof buffer, &done, nullptr) && done > 0) {
    bytes.append(buffer, done);
  }
  return bytes;
}

long ProbeProcess::WaitExit(DWORD timeoutMs) {
  if (WaitForSingleObject(process_.hProcess, timeoutMs) != WAIT_OBJECT_0) return -1;
  DWORD status = 0;
  GetExitCodeProcess(process_.hProcess, &status);
  return static_cast<long>(status);
}

bool ProbeProcess::Running() const {
  return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
}

void ProbeProcess::Kill() {
  TerminateProcess(process_.hProcess, 1);
  // TerminateProcess only requests the end; after this wait the process is really gone.
  WaitForSingleObject(process_.hProcess, INFINITE);
}
