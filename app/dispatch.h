// Runs the command that argument 1 names, if it names one.
#pragma once

#include <cstdint>

#include "app/command_line.h"

void DispatchCommand(const CommandLine& args, std::int32_t indexPos);
