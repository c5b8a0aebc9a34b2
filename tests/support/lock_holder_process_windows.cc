// The lock holder on Windows: zdr_lock_holder.exe, found beside the test program, started
// with CreateProcessW and released by closing the pipe that is its standard input.
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/lock_holder_process.h"
#include "support/windows_start.h"

namespace {
std::filesystem::path HolderPath() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  return std::filesystem::path(std::wstring(self, length)).parent_path() / ZDR_LOCK_HOLDER_PATH;
}
}  // namespace

LockHolder::LockHolder(const std::filesystem::path& file, bool shared)
    : ready_(file.string() + ".READY") {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inherit, 0)) throw std::runtime_error("CreatePipe failed");
  // Only the reading end goes to the holder; a run of the tool must not keep it open.
  SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = read;
  const std::filesystem::path program = HolderPath();
  std::wstring line =
      L"\"" + program.wstring() + L"\" \"" + file.wstring() + L"\"" + (shared ? L" shared" : L"");
  PROCESS_INFORMATION process = {};
  const BOOL started =
      StartProcess(program.c_str(), line.data(), 0, nullptr, nullptr, &startup, &process);
  CloseHandle(read);
  if (!started) {
    CloseHandle(write);
    throw std::runtime_error("cannot start the lock holder");
  }
  CloseHandle(process.hThread);
  process_ = reinterpret_cast<std::intptr_t>(process.hProcess);
  release_ = reinterpret_cast<std::intptr_t>(write);
  while (!std::filesystem::exists(ready_))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LockHolder::Release() {
  if (release_ < 0) return;
  CloseHandle(reinterpret_cast<HANDLE>(release_));
  release_ = -1;
  WaitForSingleObject(reinterpret_cast<HANDLE>(process_), INFINITE);
  CloseHandle(reinterpret_cast<HANDLE>(process_));
  std::filesystem::remove(ready_);
}
