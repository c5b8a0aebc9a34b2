// The eleven lines of the usage screen, each one written as its own line.
#include "app/usage.h"

#include <string_view>

#include "platform/console.h"

namespace {
constexpr std::string_view USAGE_LINES[] = {
    "",
    "zdrtool - zdr library manager, (c) 2026 the zdrtool authors",
    "",
    "syntax: zdrtool cmd archive index [filename]",
    "",
    "cmd:",
    "",
    "d - directory of library",
    "a - add file to library",
    "x - xtract file from lib",
    "",
};
}  // namespace

void ShowUsage() {
  for (const std::string_view line : USAGE_LINES) WriteLine(line);
}
