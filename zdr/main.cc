// zdr: the companion command to zdrtool for today's users. One subcommand a run, GNU
// conventions on its line, no prompts, LF line ends; statuses 0 done, 1 done in part or
// findings, 2 a usage error or a library that cannot be used.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/entry_point.h"
#include "zdr/output.h"
#include "zdr/standard_streams.h"
#include "zdr/version.h"

namespace {
using zdr_cli::ExitStatus;

struct SubcommandMaker {
  const char* name;
  void (*add)(CLI::App& zdr, zdr_cli::Subcommands& all);
};

constexpr SubcommandMaker EVERY_SUBCOMMAND[] = {
    {"ls", zdr_cli::AddLsCommand},
    {"info", zdr_cli::AddInfoCommand},
    {"cat", zdr_cli::AddCatCommand},
    {"check", zdr_cli::AddCheckCommand},
    {"extract", zdr_cli::AddExtractCommand},
    {"scan", zdr_cli::AddScanCommand},
    {"add", zdr_cli::AddAddCommand},
    {"replace", zdr_cli::AddReplaceCommand},
    {"rm", zdr_cli::AddRmCommand},
    {"mv", zdr_cli::AddMvCommand},
    {"compact", zdr_cli::AddCompactCommand},
#ifndef _WIN32
    // The mount is FUSE's, which Windows does not have.
    {"mount", zdr_cli::AddMountCommand},
#endif
};

// The subcommand the first word names, alone: a short run (a listing into a script)
// would otherwise spend much of its time setting up the options of every other one.
// A line that starts otherwise (--help, --version, a mistake) gets every subcommand, so
// that the help lists them all and a mistake is answered as before.
void AddSubcommands(CLI::App& zdr, zdr_cli::Subcommands& all, const std::string& first) {
  for (const SubcommandMaker& maker : EVERY_SUBCOMMAND) {
    if (first == maker.name) {
      maker.add(zdr, all);
      return;
    }
  }
  for (const SubcommandMaker& maker : EVERY_SUBCOMMAND) maker.add(zdr, all);
}

// The subcommand the line chose, for the name its messages carry; empty when none.
std::string ChosenName(const CLI::App& zdr) {
  const auto chosen = zdr.get_subcommands();
  return chosen.empty() ? std::string() : chosen.front()->get_name();
}

// Help and --version go to standard output with status 0; any other error on the line
// is one message on standard error and status 2.
ExitStatus AnswerLineError(const CLI::App& zdr, const CLI::ParseError& error,
                           const std::string& first) {
  if (dynamic_cast<const CLI::CallForHelp*>(&error) != nullptr) {
    zdr_cli::WriteOut(zdr.help());
    return zdr_cli::FinishOut() ? zdr_cli::DONE : zdr_cli::UNUSABLE;
  }
  if (dynamic_cast<const CLI::CallForVersion*>(&error) != nullptr) {
    zdr_cli::WriteOut(std::string(error.what()) + "\n");
    return zdr_cli::FinishOut() ? zdr_cli::DONE : zdr_cli::UNUSABLE;
  }
  const std::string name = ChosenName(zdr);
  // A first word that is no option and no subcommand is the likeliest mistake of all.
  if (name.empty() && !first.empty() && first.front() != '-') {
    zdr_cli::Report("", "no subcommand " + first + " (see zdr --help)");
    return zdr_cli::UNUSABLE;
  }
  const std::string help = name.empty() ? "zdr --help" : "zdr " + name + " --help";
  zdr_cli::Report(name, std::string(error.what()) + " (see " + help + ")");
  return zdr_cli::UNUSABLE;
}

ExitStatus Run(int argc, char** argv) {
  CLI::App zdr("zdr: list, read, check and edit zdrtool libraries", "zdr");
  zdr.set_version_flag("--version", std::string("zdr ") + zdr::version);
  zdr.require_subcommand(1, 1);
  const std::string first = argc > 1 ? argv[1] : "";
  zdr_cli::Subcommands all;
  AddSubcommands(zdr, all, first);
  try {
    zdr.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return AnswerLineError(zdr, error, first);
  }
  for (const zdr_cli::Subcommand& subcommand : all)
    if (subcommand.command->parsed()) return subcommand.run();
  return zdr_cli::UNUSABLE;  // require_subcommand made sure one was chosen
}
}  // namespace

int zdr_cli::Main(int argc, char** argv) {
  zdr_cli::WriteStandardStreamsAsBytes();
  // No failure of a file or a library throws (the API returns them); what is left is
  // running out of memory, which ends the run as a library that could not be used.
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    zdr_cli::Report("", std::string("cannot go on: ") + error.what());
    return zdr_cli::UNUSABLE;
  }
}
