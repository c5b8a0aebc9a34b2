// The failure stop's line as the tests match it: "Runtime error NNN at FFFF:LLLL." and
// CR LF, with the location left open (it follows the call site's source line).
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/tool_run.h"

// True when `text` is exactly one failure line for `code`, line end included.
bool IsFailureLine(std::string_view text, int code);

// Passes when the run ended by the failure stop for `code` after printing exactly
// `before`: its status is `code`, and its output is `before`, then one failure line.
//   EXPECT_TRUE(StoppedAfter(run, "adding A.TXT to lib", 5));
::testing::AssertionResult StoppedAfter(const ToolRun& run, std::string_view before, int code);
