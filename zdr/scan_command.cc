// zdr scan: where in each file a library's master index lies, one candidate a line (or a
// JSON object a line), in position order; low candidates only with --all.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/candidate_line.h"
#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/json_line.h"
#include "zdr/library_choice.h"
#include "zdr/output.h"
#include "zdr/progress.h"
#include "zdr/scan.h"
#include "zdr/text_fields.h"

namespace zdr_cli {
namespace {
struct ScanRequest {
  std::vector<std::string> files;
  bool all = false;
  bool json = false;
  int codepage = 437;
};

std::string JsonCandidate(const std::string& file, const zdr::Candidate& candidate, int codepage) {
  JsonObject object;
  object["file"] = file;
  object["position"] = candidate.position;
  object["confidence"] = zdr::to_string(candidate.confidence);
  object["file_count"] = candidate.file_count;
  object["next_free"] = candidate.next_free;
  object["title"] = Decoded(candidate.title, codepage);
  object["reasons"] = candidate.reasons;
  return JsonLine(object);
}

struct FileResult {
  std::string text;
  std::size_t found = 0;    // high and medium candidates
  std::size_t dropped = 0;  // low ones left out
};

FileResult Candidates(const std::string& file, const std::vector<zdr::Candidate>& candidates,
                      const ScanRequest& request, bool named) {
  FileResult result;
  for (const zdr::Candidate& candidate : candidates) {
    const bool low = candidate.confidence == zdr::Confidence::low;
    if (!low) ++result.found;
    if (low && !request.all) {
      ++result.dropped;
      continue;
    }
    if (request.json)
      result.text += JsonCandidate(file, candidate, request.codepage);
    else
      result.text += (named ? file + ": " : "") + CandidateLine(candidate, request.codepage) + "\n";
  }
  return result;
}

ExitStatus RunScan(const ScanRequest& request) {
  bool unreadable = false;
  std::size_t found = 0, dropped = 0;
  Progress progress("scan", request.files.size());
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    const std::string& file = request.files[i];
    progress.Begin(i, Printable(file));
    zdr::ScanOptions options;
    options.all = true;  // the low ones are counted even when they are not shown
    const zdr::Result<std::vector<zdr::Candidate>> candidates = zdr::scan(file, options);
    if (!candidates) {
      Report("scan", Describe(candidates.error()));
      unreadable = true;
      continue;
    }
    const FileResult result = Candidates(file, *candidates, request, request.files.size() > 1);
    WriteOut(result.text);
    found += result.found;
    dropped += result.dropped;
  }
  const bool written = FinishOut();
  if (!written) Report("scan", "standard output: write error");
  if (dropped > 0)
    Report("scan", std::to_string(dropped) + " low candidate(s) left out (--all shows them)");
  if (unreadable || !written) return UNUSABLE;
  return found > 0 ? DONE : PARTLY;
}
}  // namespace

void AddScanCommand(CLI::App& zdr, Subcommands& all) {
  auto request = std::make_shared<ScanRequest>();
  CLI::App* scan = zdr.add_subcommand("scan", "find where in a file a library lies");
  AddCodepageOption(*scan, request->codepage);
  scan->add_flag("--all", request->all, "low candidates too");
  scan->add_flag("--json", request->json, "one JSON object per candidate, one per line");
  scan->add_option("FILE", request->files, "the files to search")->required();
  all.push_back({scan, [request] { return RunScan(*request); }});
}

}  // namespace zdr_cli
