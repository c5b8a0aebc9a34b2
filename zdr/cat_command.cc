// zdr cat: one entry's bytes to standard output, exactly as stored.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/entry_lookup.h"
#include "zdr/library_choice.h"
#include "zdr/output.h"

namespace zdr_cli {
namespace {
struct CatRequest {
  LibraryChoice library;
  std::string entry;
};

ExitStatus RunCat(const CatRequest& request) {
  const std::optional<zdr::Library> library = OpenChosen("cat", request.library, zdr::Mode::read);
  if (!library) return UNUSABLE;
  const LookedUp found = OneNamedEntry("cat", *library, request.entry, request.library.codepage);
  if (!found.entry) return found.failure;
  // Read whole before the first byte goes out, so a read that fails writes nothing.
  const zdr::Result<std::vector<std::byte>> bytes = library->read(*found.entry);
  if (!bytes) {
    Report("cat", Describe(bytes.error()));
    return UNUSABLE;
  }
  if (!WriteOut(*bytes) || !FinishOut()) {
    Report("cat", "standard output: write error");
    return UNUSABLE;
  }
  return DONE;
}
}  // namespace

void AddCatCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<CatRequest>();
  CLI::App* cat = zdr.add_subcommand("cat", "write one entry's bytes to standard output");
  AddLibraryOptions(*cat, request->library, true);
  cat->add_option("ENTRY", request->entry, "the entry: its NAME.EXT, or #N for slot N")->required();
  all.push_back({cat, [request] { return RunCat(*request); }});
}

}  // namespace zdr_cli
