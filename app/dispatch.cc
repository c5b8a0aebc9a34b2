// The command table: one letter each, compared exactly (case matters), in this order.
#include "app/dispatch.h"

#include <string_view>

#include "library/add.h"
#include "library/extract.h"
#include "library/list.h"

namespace {
struct Command {
  std::string_view Letter;
  void (*Run)(const CommandLine& args);
};

// Argument 2 is the library, argument 4 the mask or file name; later ones are ignored.
constexpr Command COMMANDS[] = {
    {"d", [](const CommandLine& args) { ListLibrary(args.Argument(2)); }},
    {"a", [](const CommandLine& args) { AddFiles(args.Argument(2), args.Argument(4)); }},
    {"x", [](const CommandLine& args) { ExtractFile(args.Argument(2), args.Argument(4)); }},
};
}  // namespace

void DispatchCommand(const CommandLine& args) {
  const Str255 first = args.Argument(1);
  for (const Command& command : COMMANDS)
    if (first.View() == command.Letter) command.Run(args);
}
