// Writing the subcommands' messages to standard error.
#include "zdr/diagnostics.h"

#include <cstdio>

namespace zdr_cli {

void Report(std::string_view command, std::string_view message) {
  std::string line = "zdr: ";
  if (!command.empty()) line.append(command).append(": ");
  line.append(message).append("\n");
  // Where standard error itself fails there is no one left to tell.
  (void)std::fwrite(line.data(), 1, line.size(), stderr);
  (void)std::fflush(stderr);
}

std::string Describe(const zdr::Error& error) {
  // The source line an error carries is for bug reports, not for a user's terminal.
  zdr::Error shown = error;
  shown.where.clear();
  return shown.message();
}

}  // namespace zdr_cli
