// Ctrl-C and critical errors under DOS: handlers of the program's own for int 23h and
// int 24h, set once at start-up (DOS puts its own back when the program ends).
#pragma once

#include <cstdint>

void InstallDosHandlers();

// True once Ctrl-C or Ctrl-Break came.
bool DosCtrlCame();

// Raises the flag for a Ctrl-C found otherwise than through int 23h.
void RaiseCtrlC();

// The DOS error number for a call that failed with `error`: a call that a critical error
// failed (83, the handler's "fail") is reported as 150 + the device's error code, the
// numbering the tool's failure line uses for critical errors.
int DosErrorOf(std::uint16_t error);
