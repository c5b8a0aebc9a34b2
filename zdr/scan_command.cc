// zdr scan: where in each file a library's master index lies, one candidate a line (or a
// JSON object a line), in position order; low candidates only with --all.
#include <CLI/CLI.hpp>
#include <memory>

#include "zdr/candidate_line.h"
#include "zdr/commands.h"
#include "zdr/diagnostics.h"
#include "zdr/file_path.h"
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
  std::string text;
  JsonLine(text)
      .Add("file", file)
      .Add("position", candidate.position)
      .Add("confidence", zdr::to_string(candidate.confidence))
      .Add("file_count", candidate.file_count)
      .Add("next_free", candidate.next_free)
      .Add("title", Decoded(candidate.title, codepage))
      .Add("reasons", candidate.reasons)
      .Finish();
  return text;
}

struct FileResult {
  std::string text;
  std::size_t found = 0;  // high and medium candidates
};

FileResult Candidates(const std::string& file, const std::vector<zdr::Candidate>& candidates,
                      const ScanRequest& request, bool named) {
  FileResult result;
  for (const zdr::Candidate& candidate : candidates) {
    if (candidate.confidence != zdr::Confidence::low) ++result.found;
    if (request.json)
      result.text += JsonCandidate(file, candidate, request.codepage);
    else
      result.text += (named ? file + ": " : "") + CandidateLine(candidate, request.codepage) + "\n";
  }
  return result;
}

// What the files' scans found and did not show, said once after all of them; nothing
// when every candidate found was shown.
void ReportLeftOut(std::size_t dropped, std::size_t lowLeftOut) {
  if (dropped == 0 && lowLeftOut == 0) return;
  std::string line = "candidates dropped inside others: " + std::to_string(dropped);
  if (lowLeftOut > 0)
    line += ", low candidates left out: " + std::to_string(lowLeftOut) + " (see --all)";
  Report("scan", line);
}

ExitStatus RunScan(const ScanRequest& request) {
  bool unreadable = false;
  std::size_t found = 0, dropped = 0, lowLeftOut = 0;
  Progress progress("scan", request.files.size());
  for (std::size_t i = 0; i < request.files.size(); ++i) {
    const std::string& file = request.files[i];
    progress.Begin(i, Printable(file));
    zdr::ScanOptions options;
    // Low candidates are asked for only to be shown: a scan without them keeps none, so
    // its memory stays the same whatever the file's size.
    options.all = request.all;
    const zdr::Result<zdr::ScanReport> report = zdr::scan(FilePath(file), options);
    if (!report) {
      Report("scan", Describe(report.error()));
      unreadable = true;
      continue;
    }
    const FileResult result =
        Candidates(file, report->candidates, request, request.files.size() > 1);
    WriteOut(result.text);
    found += result.found;
    dropped += report->dropped;
    lowLeftOut += report->low_left_out;
  }
  const bool written = FinishOut();
  if (!written) Report("scan", "standard output: write error");
  ReportLeftOut(dropped, lowLeftOut);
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
