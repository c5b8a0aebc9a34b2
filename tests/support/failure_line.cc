// One matcher for the failure line, shared by every test that expects a failure stop.
#include "support/failure_line.h"

#include <regex>
#include <string>

// Builds a pattern from the code and matches the whole text against it; StoppedAfter uses it on
// what follows the expected prefix.
bool IsFailureLine(std::string_view text, int code) {
  std::string number = std::to_string(code % 1000);
  // Pads to three digits: 5 becomes 005, 160 stays.
  number.insert(0, 3 - number.size(), '0');
  const std::regex line("Runtime error " + number + " at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n");
  return std::regex_match(text.begin(), text.end(), line);
}

::testing::AssertionResult StoppedAfter(const ToolRun& run, std::string_view before, int code) {
  const std::string_view out = run.Out;
  // The prefix check must come first, as substr throws when `before` is longer than the output.
  if (run.Status == code && out.starts_with(before) &&
      IsFailureLine(out.substr(before.size()), code))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected the failure stop for " << code << " after \"" << before
         << "\"; the run ended with " << run.Status << " and printed \"" << run.Out << "\"";
}
