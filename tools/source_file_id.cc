// Prints the id that a failure line's code location gives each source file named on the
// command line, "FFFF path" one a line: what tools/error-site looks a location up in.
#include <cstdio>

#include "platform/failure_line.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("%04X %s\n", SourceFileId(argv[i]), argv[i]);
  return 0;
}
