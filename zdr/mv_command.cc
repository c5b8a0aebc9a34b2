// zdr mv: one entry renamed (8.3, upper-cased); its data and slot stay.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/edit_failure.h"
#include "zdr/entry_lookup.h"
#include "zdr/entry_name.h"
#include "zdr/library_choice.h"

namespace zdr_cli {
namespace {
// Renames one entry of a library opened for editing. RunMv finds the one entry meant, gets the
// stored form of the new name and only then calls rename, so a failed lookup or a name without a
// stored form ends the run before any change is asked for.
struct MvRequest {
  LibraryChoice library;
  std::string entry;
  std::string new_name;
};

ExitStatus RunMv(const MvRequest& request) {
  std::optional<zdr::Library> library = OpenChosen("mv", request.library, zdr::Mode::edit);
  if (!library) return UNUSABLE;
  const LookedUp found = OneNamedEntry("mv", *library, request.entry, request.library.codepage);
  if (!found.entry) return found.failure;
  const std::optional<std::string> stored =
      StoredName("mv", request.entry, request.new_name, request.library.codepage);
  if (!stored) return PARTLY;
  const zdr::Result<zdr::Entry> renamed = library->rename(*found.entry, *stored);
  if (renamed) return DONE;
  // A name that rename refuses is answered with the rule for the name as typed; other errors are
  // described as they are. The status comes from the error in both cases.
  if (renamed.error().kind == zdr::ErrorKind::bad_name)
    Report("mv", NameRule(request.new_name));
  else
    Report("mv", Describe(renamed.error()));
  return StatusOfEditFailure(renamed.error());
}
}  // namespace

void AddMvCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<MvRequest>();
  CLI::App* mv = zdr.add_subcommand("mv", "rename one entry");
  // Positionals fill in the order they are added, so LIB has to come before ENTRY and NEWNAME.
  AddLibraryOptions(*mv, request->library, false);
  mv->add_option("ENTRY", request->entry, "the entry: NAME.EXT or #N")->required();
  mv->add_option("NEWNAME", request->new_name, "its new NAME.EXT")->required();
  all.push_back({mv, [request] { return RunMv(*request); }});
}

}  // namespace zdr_cli
