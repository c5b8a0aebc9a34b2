// The Ctrl-C flag and the waits that it ends. A pipe cannot be waited on in Win32, so a
// wait for a pipe looks at it in short steps while it waits for Ctrl-C.
#include "platform/windows/windows_interrupt.h"

#include <windows.h>

#include <atomic>

#include "platform/windows/windows_calls.h"
#include "platform/windows/windows_handle.h"

namespace {
constexpr DWORD PIPE_POLL_MS = 20;

std::atomic<bool> ctrlCame{false};
HANDLE ctrlEvent = nullptr;   // manual reset: stays signalled once Ctrl-C came
HANDLE mainThread = nullptr;  // the thread whose waiting call Ctrl-C cancels

BOOL WINAPI OnConsoleControl(DWORD event) {
  // Closing the console, logging off and shutting down keep Windows' own handling.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ctrlCame = true;
  SetEvent(ctrlEvent);
  CancelSynchronousIo(mainThread);
  return TRUE;
}

// Waits for the console's input events or Ctrl-C.
int WaitConsoleInput(HANDLE input) {
  HANDLE waits[2] = {ctrlEvent, input};
  const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  return woken == WAIT_OBJECT_0 ? HOST_INTERRUPTED : 0;
}

// Waits until the pipe holds bytes or has ended (its writer gone), or Ctrl-C.
int WaitPipeInput(HANDLE input) {
  for (;;) {
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr) || available > 0) {
      return 0;  // readable, or an end or error that the read itself reports
    }
    if (WaitForCtrl(PIPE_POLL_MS)) return HOST_INTERRUPTED;
  }
}
}  // namespace

void InstallCtrlHandling() {
  if (ctrlEvent != nullptr) return;
  ctrlEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &mainThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

bool WindowsInterruptPending() { return ctrlCame; }

bool WaitForCtrl(std::uint32_t milliseconds) {
  if (ctrlCame) return true;
  if (ctrlEvent == nullptr) {
    Sleep(milliseconds);
    return ctrlCame;
  }
  return WaitForSingleObject(ctrlEvent, milliseconds) == WAIT_OBJECT_0;
}

// Windows offers no wait for room in a pipe or at a console: the write itself is made.
int WindowsWaitWritable(HostHandle) { return 0; }

// At a console until an input event is there, on a pipe until bytes or its end are
// there; a file is always ready.
int WindowsWaitReadable(HostHandle handle) {
  if (ctrlCame) return HOST_INTERRUPTED;
  HANDLE input = AsWindowsHandle(handle);
  if (input == nullptr) return 0;  // the read reports the invalid handle
  if (IsConsole(input)) return ctrlEvent == nullptr ? 0 : WaitConsoleInput(input);
  if (GetFileType(input) == FILE_TYPE_PIPE) return WaitPipeInput(input);
  return 0;
}

int WindowsPause(unsigned milliseconds) { return WaitForCtrl(milliseconds) ? HOST_INTERRUPTED : 0; }
