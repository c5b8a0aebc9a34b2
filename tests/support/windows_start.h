// Starting a Windows program from a test: CreateProcessW, as Wine needs it on a busy
// machine.
#pragma once

#include <windows.h>

// Wine on a loaded machine now and then fails to start a program at all, before it runs
// a line of its own (ERROR_INTERNAL_ERROR): that start is tried again, twice at most.
// Any other failure, or the third, is the caller's, with GetLastError() as it left it.
inline BOOL StartProcess(const wchar_t* program, wchar_t* line, DWORD flags, void* environment,
                         const wchar_t* dir, STARTUPINFOW* startup, PROCESS_INFORMATION* process) {
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessW(program, line, nullptr, nullptr, TRUE, flags, environment, dir, startup,
                       process))
      return TRUE;
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 3) return FALSE;
  }
}
