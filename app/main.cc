// Start-up: the platform layer, the banner request, the usage screen, the index
// argument, then at most one command.
#include "app/command_line.h"
#include "app/dispatch.h"
#include "app/gnu_options.h"
#include "app/usage.h"
#include "library/format.h"
#include "library/index_argument.h"
#include "platform/command_tail.h"
#include "platform/console.h"
#include "platform/run_end.h"
#include "platform/start.h"

namespace {
// Takes the command text through steps that can each end the run early, so their order decides
// which answer wins.
constexpr int USAGE_STATUS = 255;
constexpr std::string_view BANNER_REQUEST = "/(C)";
}  // namespace

int main(int argc, char** argv) {
  StartPlatform();
  const std::string tail = ReadCommandTail(argc, argv);
  RunGnuOption(tail);

  const CommandLine args(tail);
  // The banner does not end the run: its word still counts as argument 1, so the usage screen is
  // not shown after it.
  if (args.Argument(1).View() == BANNER_REQUEST) {
    WriteText(DefaultBanner().View());
    ReadLine();
  }
  if (args.Count() == 0) {
    ShowUsage();
    EndRun(USAGE_STATUS);
  }
  const std::optional<std::int32_t> index = ParseIndexArgument(args.Argument(3).View());
  // Parsed before dispatch, so a bad index is reported even when the command letter is unknown.
  if (!index) {
    WriteLine("invalid masterindex.");
    EndRun(0);
  }
  DispatchCommand(args, *index);
  EndRun(0);
}
