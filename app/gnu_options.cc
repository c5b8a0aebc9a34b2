// --help and -h write the usage screen, --version the tool's name and the project
// version; each then ends the run with status 0.
#include "app/gnu_options.h"

#include <string_view>

#include "app/usage.h"
#include "platform/console.h"
#include "platform/host_constants.h"
#include "platform/run_end.h"

#ifndef ZDR_VERSION
#error "ZDR_VERSION, the project version, comes from the build"
#endif

namespace {
void WriteVersion() { WriteLine("zdrtool " ZDR_VERSION); }

struct GnuOption {
  std::string_view Word;
  void (*Answer)();
};

constexpr GnuOption GNU_OPTIONS[] = {
    {"--help", ShowUsage},
    {"-h", ShowUsage},
    {"--version", WriteVersion},
};
}  // namespace

void RunGnuOption(std::string_view commandTail) {
  // The whole command line, compared byte for byte: " --help" or "--help x" keep their
  // DOS meaning.
  if (!HOST_TAKES_GNU_OPTIONS) return;
  for (const GnuOption& option : GNU_OPTIONS) {
    if (commandTail == option.Word) {
      option.Answer();
      EndRun(0);
    }
  }
}
