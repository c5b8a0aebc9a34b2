// The GNU conventions for a command line of exactly one word: --help or -h, and
// --version. No DOS caller can have relied on what these words did before.
#pragma once

#include <string_view>

// When the command line is exactly one of those words, writes its answer and ends the
// run with status 0; otherwise returns, and the run goes on as it always has.
void RunGnuOption(std::string_view commandTail);
