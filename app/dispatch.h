// Runs the command that argument 1 names, if it names one.
#pragma once

#include "app/command_line.h"

void DispatchCommand(const CommandLine& args);
