// Some cases need a console (Ctrl-C comes only from one). Run without one they are
// skipped; with --require-console on the command line (the run under a terminal) they
// fail instead, so that run cannot pass by skipping them.
#pragma once

// Takes --require-console out of the arguments left over by GoogleTest.
void ReadConsoleRequirement(int* argc, char** argv);
bool ConsoleRequired();
bool HaveConsole();
