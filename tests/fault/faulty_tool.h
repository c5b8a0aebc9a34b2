// Running zdrtool_faulty, the tool with one host call broken on purpose: a counting run
// that lists the operations of a scenario, then one run per operation with that one
// broken, each checked by the scenario's own invariant.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/tool_run.h"

// The host calls a counting run went through, in order: the file operations by name
// ("open", "read", "write", "seek", "size", "identify", "close", "stat", "link", "scan",
// "next", "lock", "unlock", "directory", "hidden", "hidden-write", "hidden-sync",
// "publish", "copy", "sync", "syncdir"; see tests/fault/fault_seam.cc), and the writes
// to standard output.
struct OperationLog {
  std::vector<std::string> FileOps;
  std::vector<bool> FileOpEnding;  // made by the run's ending, whose failures change nothing
  // The phase the program had named last ("phase NAME" lines it writes to the log
  // itself) when it made each operation; "" before any. zdrtool names none.
  std::vector<std::string> FileOpPhase;
  long ConsoleWrites = 0;
};

// How the runs copy stored data: through the host's fast copy where it can, or block by
// block only, as on a host without one.
enum class CopyPath { Fast, Blocks };

// Runs zdrtool_faulty with the fault setting (see tests/fault/fault_seam.cc).
ToolRun RunFaulty(const std::filesystem::path& dir, const std::vector<std::string>& args,
                  const std::string& setting, OperationLog* log = nullptr,
                  CopyPath path = CopyPath::Fast);

// Runs `program`, a build linked with the fault seam, as RunFaulty runs zdrtool_faulty.
ToolRun RunWithFaultSeam(const std::filesystem::path& program, const std::filesystem::path& dir,
                         const std::vector<std::string>& args, const std::string& setting,
                         OperationLog* log = nullptr, CopyPath path = CopyPath::Fast);

// How a sweep breaks the operations of a scenario.
enum class Breakage {
  FileErrors,     // each file operation in turn fails with EIO
  ShortWrites,    // each file write or fast copy in turn moves half its bytes, or each
                  // flush finds the disk full; the disk is full then
  ConsoleErrors,  // each write to standard output in turn fails with EIO
};

std::ostream& operator<<(std::ostream& os, Breakage how);
// The breakage as a test name's part: "FileErrors", "ShortWrites", "ConsoleErrors".
std::string CaseName(Breakage how);

// The DOS error number that breaking an operation this way must end the run with.
int ExpectedStatus(Breakage how, const std::string& op);

// The 1-based numbers of the operations a sweep breaks, and the seam's setting that
// breaks operation `k` (an `op`) so.
std::vector<long> Targets(const OperationLog& log, Breakage how);
std::string Setting(Breakage how, long k, const std::string& op);
// What a sweep broke, in words ("file operations, each failed once with a device
// error"), and how many of each operation there were ("open 2, read 5").
std::string Describe(Breakage how);
std::string Tally(const std::vector<std::string>& ops);

// A sweep's end: its "[ sweep    ]" line (with the tally of `fileOps` where given), then
// the test failed with every problem found, when there are any.
void ReportSweep(const std::string& title, std::size_t broken, Breakage how,
                 const std::vector<std::string>* fileOps, const std::vector<std::string>& problems);

// Empty when the run ended by the failure stop for `code` with its line standing last
// on standard output (and only once); otherwise what is wrong.
std::string FailureLineProblem(const ToolRun& run, int code);

struct Scenario {
  std::string Title;
  std::function<void(const std::filesystem::path& dir)> Setup;
  std::vector<std::string> Args;
  // Empty when the files in `dir` are as they must be after `run`; otherwise what is
  // wrong.
  std::function<std::string(const std::filesystem::path& dir, const ToolRun& run, Breakage how)>
      Invariant;
};

// Runs the scenario once to count its operations, then once per operation with that one
// broken, on each copy path; checks each run and prints how many operations were broken. Every
// problem found is reported as one test failure that names the operations.
void Sweep(const Scenario& scenario, Breakage how);
