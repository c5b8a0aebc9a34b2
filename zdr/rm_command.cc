// zdr rm: entries removed from the index (their bytes stay behind as holes). A name that
// several entries have refuses the whole run before anything changes.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/edit_failure.h"
#include "zdr/entry_lookup.h"
#include "zdr/library_choice.h"

namespace zdr_cli {
namespace {
struct RmRequest {
  LibraryChoice library;
  std::vector<std::string> entries;
};

struct Doomed {
  std::vector<zdr::Entry> entries;  // in slot order, each once
  ExitStatus status = DONE;
};

Doomed LookUpAll(const zdr::Library& library, const RmRequest& request) {
  Doomed doomed;
  for (const std::string& text : request.entries) {
    const LookedUp found = OneNamedEntry("rm", library, text, request.library.codepage);
    doomed.status = Worse(doomed.status, found.failure);
    if (found.entry) doomed.entries.push_back(*found.entry);
  }
  std::sort(doomed.entries.begin(), doomed.entries.end(),
            [](const zdr::Entry& a, const zdr::Entry& b) { return a.slot < b.slot; });
  doomed.entries.erase(std::unique(doomed.entries.begin(), doomed.entries.end()),
                       doomed.entries.end());
  return doomed;
}

ExitStatus RunRm(const RmRequest& request) {
  std::optional<zdr::Library> library = OpenChosen("rm", request.library, zdr::Mode::edit);
  if (!library) return UNUSABLE;
  const Doomed doomed = LookUpAll(*library, request);
  if (doomed.status == UNUSABLE) return UNUSABLE;
  ExitStatus status = doomed.status;
  // From the last slot back: a removal moves only the rows after it up.
  for (auto entry = doomed.entries.rbegin(); entry != doomed.entries.rend(); ++entry) {
    if (const zdr::Status removed = library->remove(*entry); !removed) {
      Report("rm", Describe(removed.error()));
      status = Worse(status, StatusOfEditFailure(removed.error()));
      if (status == UNUSABLE) break;
    }
  }
  return status;
}
}  // namespace

void AddRmCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<RmRequest>();
  CLI::App* rm = zdr.add_subcommand("rm", "remove entries");
  AddLibraryOptions(*rm, request->library, false);
  rm->add_option("ENTRY", request->entries, "the entries: NAME.EXT or #N")->required();
  all.push_back({rm, [request] { return RunRm(*request); }});
}

}  // namespace zdr_cli
