// The Windows host tests' main: GoogleTest's, and whether the console cases must run.
#include <gtest/gtest.h>
#include <windows.h>

#include <string_view>

#include "console_requirement.h"

namespace {
// Strips the suite's own switch from the arguments and keeps it as a flag that tests query.
bool consoleRequired = false;
}  // namespace

void ReadConsoleRequirement(int* argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::string_view(argv[i]) == "--require-console") {
      consoleRequired = true;
    } else {
      // Kept arguments close the gap: {t, --require-console, x} becomes {t, x} with a count of 2.
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
}

bool ConsoleRequired() { return consoleRequired; }

bool HaveConsole() {
  DWORD mode = 0;
  // The call fails when standard input is a file or pipe.
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ReadConsoleRequirement(&argc, argv);
  return RUN_ALL_TESTS();
}
