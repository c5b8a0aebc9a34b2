// zdr's subcommand for each API edit: add (by path, or --as a name), replace, rm, mv and
// compact, with -p for the library's IndexPos.
#include "support/zdr_edit_case.h"

#include <stdexcept>

std::vector<std::string> ZdrEditArgs(const LibraryPlace& place, const ApiEdit& edit) {
  const std::vector<std::string> library = {"-p", std::to_string(place.IndexPos), API_LIBRARY};
  const auto command = [&](const std::string& subcommand, std::vector<std::string> operands) {
    std::vector<std::string> args = {subcommand};
    args.insert(args.end(), library.begin(), library.end());
    args.insert(args.end(), operands.begin(), operands.end());
    return args;
  };
  // The driver's arguments: the edit's name, then its operands.
  const std::vector<std::string>& a = edit.Args;
  if (edit.Name == "AddBytes") return command("add", {"--as", a.at(1), a.at(2)});
  if (edit.Name == "AddFile") return command("add", {a.at(1)});
  if (edit.Name == "Replace") return command("replace", {a.at(1), a.at(2)});
  if (edit.Name == "Remove") return command("rm", {a.at(1)});
  if (edit.Name == "Rename") return command("mv", {a.at(1), a.at(2)});
  if (edit.Name == "Compact") return command("compact", {});
  throw std::logic_error("no zdr subcommand for the edit " + edit.Name);
}
