// zdr replace: new data for one entry, from a file; the entry keeps its slot and name.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iterator>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/edit_failure.h"
#include "zdr/entry_lookup.h"
#include "zdr/file_path.h"
#include "zdr/library_choice.h"

namespace zdr_cli {
namespace {
// Gives one entry the contents of a file as its new data. RunReplace opens the library for
// editing, finds the entry, then reads the whole file into memory before it calls replace, so a
// file that cannot be opened ends the run before any change is asked for.
struct ReplaceRequest {
  LibraryChoice library;
  std::string entry;
  std::string file;
};

std::optional<std::vector<std::byte>> FileBytes(const std::string& file) {
  // Text mode on Windows would turn CR LF into LF and take a Ctrl-Z byte for the end of the file.
  std::ifstream in(FilePath(file), std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses keep this a variable; without them it would declare a function.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  const auto* begin = reinterpret_cast<const std::byte*>(bytes.data());
  // An empty file gives an empty vector, not nullopt, so it counts as read. The string is still
  // alive during this copy, so a 10 MB file briefly takes about 20 MB.
  return std::vector<std::byte>(begin, begin + bytes.size());
}

ExitStatus RunReplace(const ReplaceRequest& request) {
  std::optional<zdr::Library> library = OpenChosen("replace", request.library, zdr::Mode::edit);
  if (!library) return UNUSABLE;
  const LookedUp found =
      OneNamedEntry("replace", *library, request.entry, request.library.codepage);
  if (!found.entry) return found.failure;
  const std::optional<std::vector<std::byte>> data = FileBytes(request.file);
  if (!data || std::filesystem::is_directory(FilePath(request.file))) {
    Report("replace", request.file + ": cannot be read");
    return UNUSABLE;
  }
  const zdr::Result<zdr::Entry> replaced = library->replace(*found.entry, *data);
  if (replaced) return DONE;
  Report("replace", Describe(replaced.error()));
  return StatusOfEditFailure(replaced.error());
}
}  // namespace

void AddReplaceCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<ReplaceRequest>();
  CLI::App* replace = zdr.add_subcommand("replace", "new data for one entry, from a file");
  // The calls from here on set the operand order: LIB, ENTRY, FILE.
  AddLibraryOptions(*replace, request->library, false);
  replace->add_option("ENTRY", request->entry, "the entry: NAME.EXT or #N")->required();
  replace->add_option("FILE", request->file, "the file with the new data")->required();
  all.push_back({replace, [request] { return RunReplace(*request); }});
}

}  // namespace zdr_cli
