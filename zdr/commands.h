// The subcommands of zdr, each added to the command line by its own file: its options,
// its help, and what it runs once the line is read.
#pragma once

#include <functional>
#include <vector>

#include "zdr/exit_status.h"

namespace CLI {
class App;
}

namespace zdr_cli {

struct Subcommand {
  CLI::App* command = nullptr;
  std::function<ExitStatus()> run;
};
using Subcommands = std::vector<Subcommand>;

void AddLsCommand(CLI::App& zdr, Subcommands& all);
void AddInfoCommand(CLI::App& zdr, Subcommands& all);
void AddCatCommand(CLI::App& zdr, Subcommands& all);
void AddCheckCommand(CLI::App& zdr, Subcommands& all);
void AddExtractCommand(CLI::App& zdr, Subcommands& all);
void AddScanCommand(CLI::App& zdr, Subcommands& all);
void AddAddCommand(CLI::App& zdr, Subcommands& all);
void AddReplaceCommand(CLI::App& zdr, Subcommands& all);
void AddRmCommand(CLI::App& zdr, Subcommands& all);
void AddMvCommand(CLI::App& zdr, Subcommands& all);
void AddCompactCommand(CLI::App& zdr, Subcommands& all);
void AddMountCommand(CLI::App& zdr, Subcommands& all);

}  // namespace zdr_cli
