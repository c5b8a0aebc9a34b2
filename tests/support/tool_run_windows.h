// Runs the built zdrtool on Windows with a command line given as it stands: what follows
// the program's name, characters the ANSI code page lacks and quotation marks included.
#pragma once

#include <filesystem>
#include <string>

#include "support/tool_run.h"

ToolRun RunToolLine(const std::filesystem::path& dir, const std::wstring& words,
                    const RunOptions& options = {});
