// zdr compact: the library rewritten without holes, its rows' data packed in slot order
// behind the index. It is one step that is done whole or not at all, so it ends 0 (done,
// or already packed) or 2 (refused or failed, and the library left as it was); never 1.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/library_choice.h"
#include "zdr/progress.h"

namespace zdr_cli {
namespace {
struct CompactRequest {
  LibraryChoice library;
};

// Why the library was left as it was, in the words of this subcommand: the API's "full"
// here means the packed data would not fit, not that an add found no room.
std::string WhyRefused(const zdr::Error& error) {
  if (error.kind == zdr::ErrorKind::full)
    return error.path.string() +
           ": packing needs more room than the library has (data lies before its index); "
           "left as it was";
  if (error.kind == zdr::ErrorKind::damaged)
    return error.path.string() +
           ": the library is damaged (zdr check names what is wrong); left as it was";
  return Describe(error) + "; left as it was";
}

ExitStatus RunCompact(const CompactRequest& request) {
  std::optional<zdr::Library> library = OpenChosen("compact", request.library, zdr::Mode::edit);
  if (!library) return UNUSABLE;
  Progress progress("compact", 1);
  progress.Begin(0, request.library.path);
  if (const zdr::Status compacted = library->compact(); !compacted) {
    Report("compact", WhyRefused(compacted.error()));
    return UNUSABLE;
  }
  return DONE;
}
}  // namespace

void AddCompactCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<CompactRequest>();
  CLI::App* compact = zdr.add_subcommand(
      "compact", "rewrite the library without holes (data packed in slot order)");
  AddLibraryOptions(*compact, request->library, false);
  all.push_back({compact, [request] { return RunCompact(*request); }});
}

}  // namespace zdr_cli
