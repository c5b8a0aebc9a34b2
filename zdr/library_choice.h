// What names the library a subcommand works on: its file, where its index lies (-p/--at,
// "auto" to have it found), and the code page of its text (--codepage), with the
// options that set them.
#pragma once

#include <optional>
#include <string>

#include "zdr/library.h"

namespace CLI {
class App;
}

namespace zdr_cli {

struct LibraryChoice {
  std::string path;
  std::string at = "0";  // IndexPos as typed, or "auto"
  int codepage = 437;
};

// -p/--at (with "auto" where `automatic` allows it), --codepage, and the LIB operand.
void AddLibraryOptions(CLI::App& command, LibraryChoice& choice, bool automatic);
// --codepage alone, for a subcommand without a library to open.
void AddCodepageOption(CLI::App& command, int& codepage);

// The library opened as `choice` says, in `mode`; with create, made when missing. On a
// failure the reason is reported for `command` and nothing is returned.
std::optional<zdr::Library> OpenChosen(const std::string& command, const LibraryChoice& choice,
                                       zdr::Mode mode, bool create = false);

}  // namespace zdr_cli
