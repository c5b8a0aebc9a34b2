// Standard output as the subcommands use it: text built whole first, then written in
// one go, so that a run that fails writes nothing there; and a check that every byte
// was taken.
#pragma once

#include <span>
#include <string_view>

namespace zdr_cli {

// Writes the bytes to standard output; false when the output refused some of them.
bool WriteOut(std::string_view bytes);
bool WriteOut(std::span<const std::byte> bytes);
// Flushes standard output; false when a write failed at any time in the run.
bool FinishOut();

}  // namespace zdr_cli
