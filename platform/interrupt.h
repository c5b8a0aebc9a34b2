// Ctrl-C: the signal handler only raises a flag; the run ends at the next check, or at
// once when it waits for standard input.
#pragma once

// Ctrl-C to a flag; a closed pipe or a file-size limit to a short write, as DOS would
// show a full disk.
void InstallInterruptHandling();

// Ends the run with status 255 and no message when Ctrl-C came (held output goes out).
void CheckInterrupt();

// Blocks until the descriptor can be read; Ctrl-C meanwhile ends the run.
void WaitReadable(int fd);
