// Messages to standard error, one line each in the form "zdr: NAME: message", where NAME
// is the subcommand that speaks; nothing of it ever reaches standard output.
#pragma once

#include <string>
#include <string_view>

#include "zdr/error.h"

namespace zdr_cli {

// "zdr: COMMAND: MESSAGE" and a line end, on standard error.
void Report(std::string_view command, std::string_view message);
// A libzdr error as one line: its path, what was being done and why it failed.
std::string Describe(const zdr::Error& error);

}  // namespace zdr_cli
