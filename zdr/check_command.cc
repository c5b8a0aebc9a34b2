// zdr check: what in a library's master index does not add up, one finding a line (or
// a JSON object a line); a sound library prints nothing and ends 0.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/json_line.h"
#include "zdr/library_choice.h"
#include "zdr/output.h"

namespace zdr_cli {
namespace {
struct CheckRequest {
  LibraryChoice library;
  bool json = false;
};

// A slot of 0 stands for no slot: the JSON object then has no "slot" key and the plain line no "
// #N", so a finding on slot 3 reads "KIND #3: MESSAGE" and one without a slot "KIND: MESSAGE".
std::string FindingText(const zdr::Finding& finding, bool json) {
  if (json) {
    std::string text;
    JsonLine line(text);
    line.Add("kind", zdr::to_string(finding.kind));
    if (finding.slot != 0) line.Add("slot", finding.slot);
    line.Add("message", finding.message).Finish();
    return text;
  }
  const std::string slot = finding.slot != 0 ? " #" + std::to_string(finding.slot) : "";
  return std::string(zdr::to_string(finding.kind)) + slot + ": " + finding.message + "\n";
}

ExitStatus RunCheck(const CheckRequest& request) {
  const std::optional<zdr::Library> library = OpenChosen("check", request.library, zdr::Mode::read);
  if (!library) return UNUSABLE;
  // An error here means the check itself could not be carried out, which ends 2; findings are a
  // successful result, even an empty list.
  const zdr::Result<std::vector<zdr::Finding>> findings = library->check();
  if (!findings) {
    Report("check", Describe(findings.error()));
    return UNUSABLE;
  }
  std::string text;
  for (const zdr::Finding& finding : *findings) text += FindingText(finding, request.json);
  // FinishOut runs only if WriteOut succeeded. A failure of either ends 2 whatever was found,
  // since the reader may lack part of the list.
  if (!WriteOut(text) || !FinishOut()) {
    Report("check", "standard output: write error");
    return UNUSABLE;
  }
  return findings->empty() ? DONE : PARTLY;
}
}  // namespace

void AddCheckCommand(CLI::App& zdr, Subcommands& all) {
  // The options write into this object when the line is parsed, after this function has returned;
  // the lambda's copy of the pointer keeps it alive until the run.
  auto request = std::make_shared<CheckRequest>();
  CLI::App* check =
      zdr.add_subcommand("check", "structural findings, one a line; ends 1 when there are any");
  AddLibraryOptions(*check, request->library, true);
  check->add_flag("--json", request->json, "one JSON object per finding, one per line");
  all.push_back({check, [request] { return RunCheck(*request); }});
}

}  // namespace zdr_cli
