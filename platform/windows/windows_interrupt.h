// Ctrl-C and Ctrl-Break on Windows. The console runs the handler on a thread of its own;
// it raises a flag, signals an event that the host's waits watch, and cancels the call
// the main thread is waiting in, so a read at the console ends at once.
#pragma once

#include <cstdint>

// Takes over Ctrl-C and Ctrl-Break for the thread that calls it (the main thread), also
// where the parent had told its children to ignore Ctrl-C. Calling it again changes
// nothing.
void InstallCtrlHandling();

// Waits up to `milliseconds` for Ctrl-C; true when it has come.
bool WaitForCtrl(std::uint32_t milliseconds);
