// zdr add: files added by path under their own names (upper-cased, split at the last
// dot) or --as NAME.EXT; a name that does not fit is refused, never cut, and the other
// files are added. The library is made when missing.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/edit_failure.h"
#include "zdr/entry_name.h"
#include "zdr/file_path.h"
#include "zdr/library_choice.h"
#include "zdr/progress.h"
#include "zdr/text_fields.h"

namespace zdr_cli {
namespace {
struct AddRequest {
  LibraryChoice library;
  std::vector<std::string> files;
  std::string as;
};

ExitStatus AddOne(zdr::Library& library, const std::string& file, const AddRequest& request) {
  const std::string name = request.as.empty() ? FilePath(file).filename().string() : request.as;
  const std::optional<std::string> stored = StoredName("add", file, name, request.library.codepage);
  if (!stored) return PARTLY;
  const zdr::Result<zdr::Entry> added = library.add_file(FilePath(file), *stored);
  if (added) return DONE;
  if (added.error().kind == zdr::ErrorKind::bad_name)
    Report("add", file + ": " + NameRule(name) + (request.as.empty() ? "; --as names it" : ""));
  else
    Report("add", Describe(added.error()));
  return StatusOfEditFailure(added.error());
}

ExitStatus RunAdd(const AddRequest& request) {
  if (!request.as.empty() && request.files.size() != 1) {
    Report("add", "--as names one file, not " + std::to_string(request.files.size()));
    return UNUSABLE;
  }
  std::optional<zdr::Library> library = OpenChosen("add", request.library, zdr::Mode::edit, true);
  if (!library) return UNUSABLE;
  ExitStatus status = DONE;
  Progress progress("add", request.files.size());
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    progress.Begin(i, Printable(request.files[i]));
    status = Worse(status, AddOne(*library, request.files[i], request));
    if (status == UNUSABLE) break;  // the library itself failed: the next add would too
  }
  return status;
}
}  // namespace

void AddAddCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<AddRequest>();
  CLI::App* add = zdr.add_subcommand("add", "add files, each under its own name (made if missing)");
  AddLibraryOptions(*add, request->library, false);
  add->add_option("FILE", request->files, "the files to add")->required();
  add->add_option("--as", request->as, "the entry's name, for one file")->type_name("NAME.EXT");
  all.push_back({add, [request] { return RunAdd(*request); }});
}

}  // namespace zdr_cli
