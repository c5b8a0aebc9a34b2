// The API's edits with each host call broken in turn (tests/fault/api_edit_driver.cc
// built with the fault seam): a device error, and a full disk wherever bytes go to the
// file. After every broken run the driver has reported the error (never a crash, never
// success for work not done), holds no file the edit opened and no lock, and the library
// reads back with zdrtool's d and x exactly as before the edit or exactly as after it;
// a later `zdrtool a` then adds to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "fault/faulty_tool.h"
#include "support/api_edit_case.h"
#include "support/case_name.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// What the driver printed.
struct DriverReport {
  bool Done = false;
  std::string ErrorKind;  // the API's ErrorKind in words, when it reported one
  int DosCode = 0;
  long FilesLeft = -1;
  bool LockFree = false;
};

DriverReport Parse(const std::string& out) {
  DriverReport report;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "done") report.Done = true;
    if (key == "error") {
      // "error KIND DOS OPERATION": the kind's words stand before the number.
      std::string word, kind;
      while (words >> word && !std::isdigit(static_cast<unsigned char>(word[0])))
        kind += (kind.empty() ? "" : " ") + word;
      report.ErrorKind = kind;
      report.DosCode = std::atoi(word.c_str());
    }
    if (key == "files-left") words >> report.FilesLeft;
    if (key == "lock") {
      std::string state;
      words >> state;
      report.LockFree = state == "free";
    }
  }
  return report;
}

// A failure the API may go on from, as zdrtool does: asking which file a handle is (the
// layer does without the answer), a fast copy (the block path moves the rest), and a
// step of making a file appear whole (it is then made the plain way).
bool MayBeWorkedAround(Breakage how, const std::string& op) {
  return op == "identify" ||
         (how == Breakage::FileErrors && (op == "copy" || op == "hidden" || op == "hidden-write" ||
                                          op == "hidden-sync" || op == "publish"));
}

// The API's kind for the DOS error a broken operation reports.
std::string KindOf(int dosCode) {
  if (dosCode == 1) return "error";
  return dosCode == 101 ? "the device is full" : "device error";
}

using Param = std::tuple<LibraryPlace, ApiEdit, Breakage>;

class ApiEditSweep : public ::testing::TestWithParam<Param> {
 protected:
  const LibraryPlace& Place() const { return std::get<0>(GetParam()); }
  const ApiEdit& Edit() const { return std::get<1>(GetParam()); }
  Breakage How() const { return std::get<2>(GetParam()); }

  // Everything wrong with one broken run of operation `op`, in `phase`.
  std::string Problem(const fs::path& dir, const ToolRun& run, const std::string& op,
                      const std::string& phase, const LibraryReading& before,
                      const LibraryReading& after, const std::string& bytesBefore) const {
    const DriverReport report = Parse(run.Out);
    std::string problem;
    const bool reported = run.Status == 1 && !report.Done && !report.ErrorKind.empty();
    // The library's closing, once the edit returned, changes nothing that was reported.
    const bool mayGoOn = phase == "after" || MayBeWorkedAround(How(), op);
    if (run.Status >= 128)
      problem += "the driver was killed by signal " + std::to_string(run.Status - 128) + "; ";
    else if (!reported && !(mayGoOn && run.Status == 0 && report.Done))
      problem += "the driver ended " + std::to_string(run.Status) + " without the error; ";
    if (reported) {
      const int code = Edit().NeedsUnnamedFile && How() == Breakage::FileErrors && op == "hidden"
                           ? 1
                           : ExpectedStatus(How(), op);
      if (report.DosCode != code || report.ErrorKind != KindOf(code))
        problem += "it reported " + report.ErrorKind + " " + std::to_string(report.DosCode) +
                   " instead of " + KindOf(code) + " " + std::to_string(code) + "; ";
    }
    // A close that failed may leave its own file open; a lock that could not be let go
    // is let go by closing the library's handle (one file fewer, opened again by the
    // library's next call). No lock stays, and nothing else.
    const bool ownFile =
        (op == "close" && report.FilesLeft == 1) || (op == "unlock" && report.FilesLeft == -1);
    if (report.FilesLeft != 0 && !ownFile)
      problem += std::to_string(report.FilesLeft) + " file(s) left open; ";
    if (!report.LockFree) problem += "the library left locked; ";
    std::string readBack;
    const std::optional<std::size_t> state = ReadsBackAs(dir, Place(), {&before, &after}, readBack);
    if (!state)
      problem += "the library is neither as before nor as after: " + readBack;
    else if (*state == 0 && report.Done)
      problem += "success reported, but the library is as before; ";
    else if (phase.empty() && reported && ReadBytes(dir / API_LIBRARY) != bytesBefore)
      problem += "the library's bytes changed though the open failed; ";
    if (problem.empty()) problem += LaterAddProblem(dir, Place());
    return problem;
  }

  void SweepOn(CopyPath path) {
    const std::string title = "API " + Edit().Title + " of " + Place().Title +
                              (path == CopyPath::Fast ? "" : ", block copies");
    const std::vector<std::string> args = DriverArgs(Place(), Edit());
    LibraryReading before, after;
    std::string bytesBefore;
    OperationLog log;
    {
      TempDir dir(Scratch::Memory);
      PrepareLibrary(dir.Path(), Place(), Edit());
      before = ReadingNow(dir.Path(), Place(), EntriesBefore(Edit()), Edit().ExactBytes);
      bytesBefore = ReadBytes(dir / API_LIBRARY);
      const ToolRun counted =
          RunWithFaultSeam(ZDR_API_EDIT_FAULTY_PATH, dir.Path(), args, "count", &log, path);
      ASSERT_EQ(counted.Status, 0) << counted.Out;
      TempDir plain(Scratch::Memory);
      PrepareLibrary(plain.Path(), Place(), Edit());
      RunOptions options;
      options.Program = ZDR_API_EDIT_PATH;
      const ToolRun unbroken = RunTool(plain.Path(), args, options);
      ASSERT_EQ(unbroken.Status, 0) << unbroken.Out;
      const DriverReport clean = Parse(unbroken.Out);
      ASSERT_TRUE(clean.Done && clean.FilesLeft == 0 && clean.LockFree) << unbroken.Out;
      // Counting changes nothing the run does.
      ASSERT_EQ(counted.Out, unbroken.Out);
      after = ReadingNow(plain.Path(), Place(), Edit().After, Edit().ExactBytes);
      std::string problem;
      ASSERT_EQ(ReadsBackAs(plain.Path(), Place(), {&after}, problem), 0u) << problem;
      ASSERT_TRUE(before.Listing != after.Listing || before.Bytes != after.Bytes);
    }
    const std::vector<long> targets = Targets(log, How());
    ASSERT_FALSE(targets.empty()) << title << ": nothing to break";

    std::vector<std::string> problems;
    for (const long k : targets) {
      const auto i = static_cast<std::size_t>(k - 1);
      const std::string& op = log.FileOps[i];
      TempDir dir(Scratch::Memory);
      PrepareLibrary(dir.Path(), Place(), Edit());
      const ToolRun run = RunWithFaultSeam(ZDR_API_EDIT_FAULTY_PATH, dir.Path(), args,
                                           Setting(How(), k, op), nullptr, path);
      const std::string problem =
          Problem(dir.Path(), run, op, log.FileOpPhase[i], before, after, bytesBefore);
      if (!problem.empty())
        problems.push_back("operation " + std::to_string(k) + " (" + op + ", " +
                           (log.FileOpPhase[i].empty() ? "open" : log.FileOpPhase[i]) +
                           "): " + problem + "\n  output: " + ::testing::PrintToString(run.Out));
    }
    ReportSweep(title, targets.size(), How(), &log.FileOps, problems);
  }
};

TEST_P(ApiEditSweep, LibraryIsBeforeOrAfterTheEdit) {
  SweepOn(CopyPath::Fast);
  if (Edit().CopiesFile) SweepOn(CopyPath::Blocks);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ApiEditSweep,
    ::testing::Combine(::testing::ValuesIn(LibraryPlaces()), ::testing::ValuesIn(ApiEdits()),
                       ::testing::Values(Breakage::FileErrors, Breakage::ShortWrites)),
    NamedCases());
}  // namespace
