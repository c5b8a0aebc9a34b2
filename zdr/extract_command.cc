// zdr extract: every entry, or those named, into a directory under path-safe names that
// are the same on every host; an entry that cannot be written is reported and skipped.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <set>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/directory_flush.h"
#include "zdr/entry_lookup.h"
#include "zdr/library_choice.h"
#include "zdr/output.h"
#include "zdr/progress.h"
#include "zdr/safe_name.h"
#include "zdr/text_fields.h"
#include "zdr/written_output.h"

namespace zdr_cli {
namespace {
namespace fs = std::filesystem;

struct ExtractRequest {
  LibraryChoice library;
  std::vector<std::string> entries;
  std::string dir = ".";
  bool overwrite = false;
  bool verbose = false;
};

struct Chosen {
  std::set<std::uint16_t> slots;
  ExitStatus status = DONE;
};

// The slots to write: every entry, or each one a name or #N names (all of a name).
Chosen ChosenSlots(const zdr::Library& library, const ExtractRequest& request) {
  Chosen chosen;
  if (request.entries.empty()) {
    for (const zdr::Entry& entry : library.entries()) chosen.slots.insert(entry.slot);
    return chosen;
  }
  for (const std::string& text : request.entries) {
    const std::vector<zdr::Entry> named = NamedEntries(library, text, request.library.codepage);
    if (named.empty()) {
      Report("extract", library.path().string() + ": no entry " + text);
      chosen.status = PARTLY;
    }
    for (const zdr::Entry& entry : named) chosen.slots.insert(entry.slot);
  }
  return chosen;
}

bool MadeDirectory(const fs::path& dir) {
  std::error_code failed;
  fs::create_directories(dir, failed);
  if (!failed) return true;
  Report("extract", dir.string() + ": " + failed.message());
  return false;
}

ExitStatus WriteChosen(const zdr::Library& library, const ExtractRequest& request,
                       const std::set<std::uint16_t>& slots) {
  const std::vector<zdr::Entry> entries = library.entries();
  // Worked out over every entry, so that an entry's name does not depend on which others
  // were asked for.
  const std::vector<std::string> names = zdr::safe_names(entries, request.library.codepage);
  ExitStatus status = DONE;
  Progress progress("extract", slots.size());
  std::size_t done = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (slots.count(entries[i].slot) == 0) continue;
    progress.Begin(done++, Printable(names[i]));
    const fs::path to = fs::path(request.dir) / names[i];
    if (const std::string failed = WriteOutput(library, entries[i], to, request.overwrite);
        !failed.empty()) {
      Report("extract", failed);
      status = PARTLY;
    } else if (request.verbose) {
      // With / between DIR and the name on every host (Windows takes it as its own).
      WriteOut((request.dir == "." ? fs::path(names[i]) : to).generic_string() + "\n");
    }
  }
  return status;
}

ExitStatus RunExtract(const ExtractRequest& request) {
  const std::optional<zdr::Library> library =
      OpenChosen("extract", request.library, zdr::Mode::read);
  if (!library) return UNUSABLE;
  const Chosen chosen = ChosenSlots(*library, request);
  if (!MadeDirectory(request.dir)) return UNUSABLE;
  ExitStatus status = Worse(chosen.status, WriteChosen(*library, request, chosen.slots));
  if (const std::string failed = FlushDirectory(request.dir); !failed.empty()) {
    Report("extract", failed);
    status = Worse(status, PARTLY);
  }
  if (!FinishOut()) {
    Report("extract", "standard output: write error");
    status = Worse(status, PARTLY);
  }
  return status;
}
}  // namespace

void AddExtractCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<ExtractRequest>();
  CLI::App* extract =
      zdr.add_subcommand("extract", "write every entry, or those named, into a directory");
  AddLibraryOptions(*extract, request->library, true);
  extract->add_option("ENTRY", request->entries, "entries to write (NAME.EXT or #N); all if none");
  extract->add_option("-C,--directory", request->dir, "the directory, made if missing")
      ->type_name("DIR")
      ->default_str(".");
  extract->add_flag("--overwrite", request->overwrite, "replace files that are there");
  extract->add_flag("-v,--verbose", request->verbose, "name each file written");
  all.push_back({extract, [request] { return RunExtract(*request); }});
}

}  // namespace zdr_cli
