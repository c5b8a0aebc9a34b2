// The command table: one letter each, compared exactly (case matters), in this order. Each
// command runs in the run's session: its failures are the failure stop.
#include "app/dispatch.h"

#include <string_view>

#include "app/add_command.h"
#include "app/extract_command.h"
#include "app/list_command.h"
#include "platform/run_session.h"
#include "platform/session.h"

namespace {
struct Command {
  std::string_view Letter;
  void (*Run)(const CommandLine& args, std::int32_t indexPos);
};

// Argument 2 is the library, argument 4 the mask or file name; later ones are ignored.
constexpr Command COMMANDS[] = {
    {"d", [](const CommandLine& args,
             std::int32_t pos) { ListLibrary(RunSession(), args.Argument(2), pos); }},
    {"a",
     [](const CommandLine& args, std::int32_t pos) {
       AddFiles(RunSession(), args.Argument(2), pos, args.Argument(4));
     }},
    {"x",
     [](const CommandLine& args, std::int32_t pos) {
       ExtractFile(RunSession(), args.Argument(2), pos, args.Argument(4));
     }},
};
}  // namespace

void DispatchCommand(const CommandLine& args, std::int32_t indexPos) {
  const Str255 first = args.Argument(1);
  for (const Command& command : COMMANDS)
    if (first.View() == command.Letter) command.Run(args, indexPos);
}
