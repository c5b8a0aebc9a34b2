// The sweep: count, then break each operation once, checking status, failure line and
// the scenario's invariant after every run.
#include "fault/faulty_tool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "support/failure_line.h"
#include "support/temp_dir.h"

namespace {
constexpr int READ_FAULT = 161;
constexpr int WRITE_FAULT = 160;
constexpr int GENERAL_FAILURE = 162;
constexpr int SHORT_WRITE = 101;

OperationLog ParseLog(const std::string& text) {
  OperationLog log;
  std::istringstream lines(text);
  std::string line, phase;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind, op, ending;
    long number = 0;
    if (line.rfind("phase ", 0) == 0) {
      phase = line.substr(6);
      continue;
    }
    if (!(words >> kind >> number)) continue;
    if (kind == "file" && words >> op) {
      log.FileOps.push_back(op);
      log.FileOpEnding.push_back(words >> ending && ending == "ending");
      log.FileOpPhase.push_back(phase);
    } else if (kind == "console") {
      ++log.ConsoleWrites;
    }
  }
  return log;
}

// A write, a fast copy, or a flush to the device: what a full disk can cut short.
bool TakesBytes(const std::string& op) {
  return op == "write" || op == "copy" || op == "hidden-write" || op == "sync" ||
         op == "hidden-sync" || op == "syncdir";
}

}  // namespace

// The 1-based numbers of the operations a sweep breaks.
std::vector<long> Targets(const OperationLog& log, Breakage how) {
  std::vector<long> targets;
  if (how == Breakage::ConsoleErrors) {
    for (long k = 1; k <= log.ConsoleWrites; ++k) targets.push_back(k);
    return targets;
  }
  for (std::size_t i = 0; i < log.FileOps.size(); ++i)
    if (how == Breakage::FileErrors || TakesBytes(log.FileOps[i]))
      targets.push_back(static_cast<long>(i) + 1);
  return targets;
}

// A broken operation fails with the device error DOS would report for it.
std::string Setting(Breakage how, long k, const std::string& op) {
  switch (how) {
    case Breakage::FileErrors:
      return "fail:" + std::to_string(k) + ":" + std::to_string(ExpectedStatus(how, op));
    case Breakage::ShortWrites:
      return "short:" + std::to_string(k);
    case Breakage::ConsoleErrors:
      return "console:" + std::to_string(k) + ":" + std::to_string(ExpectedStatus(how, op));
  }
  return "";
}

std::string Describe(Breakage how) {
  switch (how) {
    case Breakage::FileErrors:
      return "file operations, each failed once with a device error";
    case Breakage::ShortWrites:
      return "file writes, each cut short once (then a full disk)";
    case Breakage::ConsoleErrors:
      return "writes to standard output, each failed once with a write fault";
  }
  return "";
}

std::string Tally(const std::vector<std::string>& ops) {
  std::map<std::string, int> counts;
  for (const std::string& op : ops) ++counts[op];
  std::string text;
  for (const auto& [op, n] : counts)
    text += (text.empty() ? "" : ", ") + op + " " + std::to_string(n);
  return text;
}

std::ostream& operator<<(std::ostream& os, Breakage how) {
  switch (how) {
    case Breakage::FileErrors:
      return os << "file errors";
    case Breakage::ShortWrites:
      return os << "short writes";
    case Breakage::ConsoleErrors:
      return os << "console errors";
  }
  return os;
}

std::string CaseName(Breakage how) {
  switch (how) {
    case Breakage::FileErrors:
      return "FileErrors";
    case Breakage::ShortWrites:
      return "ShortWrites";
    case Breakage::ConsoleErrors:
      return "ConsoleErrors";
  }
  return "";
}

ToolRun RunFaulty(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const std::string& setting, OperationLog* log, CopyPath path) {
  return RunWithFaultSeam(ZDRTOOL_FAULTY_PATH, dir, args, setting, log, path);
}

ToolRun RunWithFaultSeam(const std::filesystem::path& program, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, const std::string& setting,
                         OperationLog* log, CopyPath path) {
  TempDir logDir(Scratch::Memory);  // apart from `dir`, where a wildcard would find it
  RunOptions options;
  options.Program = program;
  options.Environment = {"ZDR_FAULT=" + setting, "ZDR_FAULT_LOG=" + (logDir / "log").string()};
  if (path == CopyPath::Blocks) options.Environment.push_back("ZDR_FAULT_BLOCK_COPIES=1");
  const ToolRun run = RunTool(dir, args, options);
  if (log)
    *log = std::filesystem::exists(logDir / "log") ? ParseLog(ReadBytes(logDir / "log"))
                                                   : OperationLog{};
  return run;
}

int ExpectedStatus(Breakage how, const std::string& op) {
  if (how == Breakage::ShortWrites) return SHORT_WRITE;
  if (how == Breakage::ConsoleErrors || TakesBytes(op)) return WRITE_FAULT;
  return op == "read" || op == "next" ? READ_FAULT : GENERAL_FAILURE;
}

std::string FailureLineProblem(const ToolRun& run, int code) {
  const std::size_t last = run.Out.rfind("Runtime error");
  std::string problem;
  if (run.Status != code)
    problem +=
        "status " + std::to_string(run.Status) + " instead of " + std::to_string(code) + "; ";
  if (last == std::string::npos || last != run.Out.find("Runtime error") ||
      !IsFailureLine(run.Out.substr(last), code))
    problem += "the failure line does not stand last, once; ";
  return problem;
}

// Asking which file a handle is, is the file layer's own question, not a DOS file
// operation: the run may go on as if nothing had failed (the layer then does without
// what it wanted to know), or stop with the error, but nothing in between.
// An operation of the run's ending (releasing the files after a failure stop) must not
// change anything at all; nor may a failed fast copy, whose bytes the block path then
// moves from the byte where it stopped, nor a failure in making a new library appear
// whole (made without a name, written, flushed, then named), which is then made the
// plain way.
std::string StatusProblem(Breakage how, const std::string& op, bool ending, const ToolRun& run,
                          const ToolRun& unbroken) {
  if (ending ||
      (how == Breakage::FileErrors && (op == "copy" || op == "hidden" || op == "hidden-write" ||
                                       op == "hidden-sync" || op == "publish"))) {
    return run.Status == unbroken.Status && run.Out == unbroken.Out
               ? ""
               : "a failure in the run's ending changed its status or output; ";
  }
  if (how == Breakage::FileErrors && op == "identify" && run.Status == unbroken.Status &&
      run.Out == unbroken.Out)
    return "";
  return FailureLineProblem(run, ExpectedStatus(how, op));
}

namespace {
// One sweep over the runs of a scenario that copy by `path`.
void SweepOnPath(const Scenario& scenario, Breakage how, CopyPath path) {
  const std::string title = scenario.Title + (path == CopyPath::Fast ? "" : ", block copies");
  OperationLog log;
  ToolRun unbroken;
  {
    TempDir dir(Scratch::Memory);
    scenario.Setup(dir.Path());
    const ToolRun counted = RunFaulty(dir.Path(), scenario.Args, "count", &log, path);
    TempDir plainDir(Scratch::Memory);
    scenario.Setup(plainDir.Path());
    unbroken = RunTool(plainDir.Path(), scenario.Args);
    // Counting must change nothing the run does.
    ASSERT_EQ(counted.Status, unbroken.Status) << title;
    ASSERT_EQ(counted.Out, unbroken.Out) << title;
  }
  const std::vector<long> targets = Targets(log, how);
  ASSERT_FALSE(targets.empty()) << title << ": nothing to break";

  std::vector<std::string> problems;
  for (const long k : targets) {
    TempDir dir(Scratch::Memory);
    scenario.Setup(dir.Path());
    const std::string op = how == Breakage::ConsoleErrors
                               ? "console write"
                               : log.FileOps[static_cast<std::size_t>(k - 1)];
    const ToolRun run = RunFaulty(dir.Path(), scenario.Args, Setting(how, k, op), nullptr, path);
    const bool ending =
        how != Breakage::ConsoleErrors && log.FileOpEnding[static_cast<std::size_t>(k - 1)];
    const std::string problem =
        StatusProblem(how, op, ending, run, unbroken) + scenario.Invariant(dir.Path(), run, how);
    if (!problem.empty())
      problems.push_back("operation " + std::to_string(k) + " (" + op + "): " + problem +
                         "\n  output: " + ::testing::PrintToString(run.Out));
  }
  ReportSweep(title, targets.size(), how, how == Breakage::ConsoleErrors ? nullptr : &log.FileOps,
              problems);
}
}  // namespace

void ReportSweep(const std::string& title, std::size_t broken, Breakage how,
                 const std::vector<std::string>* fileOps,
                 const std::vector<std::string>& problems) {
  const std::string tally =
      fileOps ? " (the run's file operations: " + Tally(*fileOps) + ")" : std::string();
  std::printf("[ sweep    ] %s: %zu %s%s\n", title.c_str(), broken, Describe(how).c_str(),
              tally.c_str());
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << title << ": " << problems.size() << " of " << broken
                                << " broken runs went wrong:\n"
                                << all;
}

void Sweep(const Scenario& scenario, Breakage how) {
  SweepOnPath(scenario, how, CopyPath::Fast);
  SweepOnPath(scenario, how, CopyPath::Blocks);
}
