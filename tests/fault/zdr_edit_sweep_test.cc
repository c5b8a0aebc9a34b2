// zdr's edits (add, replace, rm, mv, compact) with each host call broken in turn, through
// zdr_faulty (zdr built with the fault seam): a device error, and a full disk wherever
// bytes go to a file. After every broken run zdr has not crashed, has said why on
// standard error and ended 1 or 2 (or ended 0 with the edit made), printed nothing on
// standard output, and left the library reading back with zdrtool's d and x exactly as
// before the edit or exactly as after it; a later `zdrtool a` then adds to it. And
// extract --overwrite, swept the same way, leaves the old file or the new one whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "fault/faulty_tool.h"
#include "support/api_edit_case.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "support/zdr_edit_case.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

struct FaultyZdrRun {
  int Status = -1;
  std::string Out, Err;
};

// zdr_faulty with the fault setting, its standard error kept apart (a shell puts it in
// a file; the shell itself makes no counted call).
FaultyZdrRun RunFaultyZdr(const fs::path& dir, const std::vector<std::string>& args,
                          const std::string& setting, OperationLog* log, CopyPath path) {
  TempDir errDir(Scratch::Memory);
  const fs::path err = errDir / "err";
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" 2>\"" + err.string() + "\"",
                                    ZDR_FAULTY_PATH};
  shell.insert(shell.end(), args.begin(), args.end());
  const ToolRun run = RunWithFaultSeam("/bin/sh", dir, shell, setting, log, path);
  return {run.Status, run.Out, fs::exists(err) ? ReadBytes(err) : std::string()};
}

// What zdr says of the error a broken operation reports (zdr's words for the API's kinds).
std::string WordsFor(Breakage how) {
  return how == Breakage::ShortWrites ? "the device is full" : "device error";
}

// A failure the API goes on from, as zdrtool does (see the API's sweep): asking which
// file a handle is, a fast copy, a step of making a file appear whole.
bool MayBeWorkedAround(Breakage how, const std::string& op) {
  return op == "identify" ||
         (how == Breakage::FileErrors && (op == "copy" || op == "hidden" || op == "hidden-write" ||
                                          op == "hidden-sync" || op == "publish"));
}

// Empty when every line of `err` is one of zdr's messages for `subcommand`.
std::string MessageProblem(const std::string& err, const std::string& subcommand) {
  if (err.empty() || !err.ends_with('\n')) return "no whole message on standard error; ";
  std::istringstream lines(err);
  std::string line;
  while (std::getline(lines, line))
    if (!line.starts_with("zdr: " + subcommand + ": "))
      return "a line that is no message of zdr " + subcommand + ": " + line + "; ";
  return {};
}

using Param = std::tuple<LibraryPlace, ApiEdit, Breakage>;

class ZdrEditSweep : public ::testing::TestWithParam<Param> {
 protected:
  const LibraryPlace& Place() const { return std::get<0>(GetParam()); }
  const ApiEdit& Edit() const { return std::get<1>(GetParam()); }
  Breakage How() const { return std::get<2>(GetParam()); }

  // Everything wrong with one broken run of operation `op`.
  std::string Problem(const fs::path& dir, const FaultyZdrRun& run, const std::string& op,
                      const LibraryReading& before, const LibraryReading& after) const {
    const std::string subcommand = ZdrEditArgs(Place(), Edit()).front();
    std::string problem;
    if (run.Status >= 128) {
      problem += "zdr was killed by signal " + std::to_string(run.Status - 128) + "; ";
    } else if (run.Status == 0) {
      if (!run.Err.empty()) problem += "status 0, but a message: " + run.Err + "; ";
    } else if (run.Status == 1 || run.Status == 2) {
      problem += MessageProblem(run.Err, subcommand);
      if (!MayBeWorkedAround(How(), op) && run.Err.find(WordsFor(How())) == std::string::npos)
        problem += "the message does not say \"" + WordsFor(How()) + "\"; ";
    } else {
      problem += "status " + std::to_string(run.Status) + "; ";
    }
    if (!run.Out.empty()) problem += "standard output: " + run.Out + "; ";
    std::string readBack;
    const std::optional<std::size_t> state = ReadsBackAs(dir, Place(), {&before, &after}, readBack);
    if (!state)
      problem += "the library is neither as before nor as after: " + readBack;
    else if (*state == 0 && run.Status == 0)
      problem += "success reported, but the library is as before; ";
    if (problem.empty()) problem += LaterAddProblem(dir, Place());
    return problem;
  }

  void SweepOn(CopyPath path) {
    const std::string title = "zdr " + Edit().Title + " of " + Place().Title +
                              (path == CopyPath::Fast ? "" : ", block copies");
    const std::vector<std::string> args = ZdrEditArgs(Place(), Edit());
    LibraryReading before, after;
    OperationLog log;
    {
      TempDir dir(Scratch::Memory);
      PrepareLibrary(dir.Path(), Place(), Edit());
      before = ReadingNow(dir.Path(), Place(), EntriesBefore(Edit()), Edit().ExactBytes);
      const FaultyZdrRun counted = RunFaultyZdr(dir.Path(), args, "count", &log, path);
      ASSERT_EQ(counted.Status, 0) << counted.Err;
      ASSERT_EQ(counted.Err, "");
      after = ReadingNow(dir.Path(), Place(), Edit().After, Edit().ExactBytes);
      std::string problem;
      ASSERT_EQ(ReadsBackAs(dir.Path(), Place(), {&after}, problem), 0u) << problem;
      ASSERT_TRUE(before.Listing != after.Listing || before.Bytes != after.Bytes);
      // The shipped zdr makes the same library.
      TempDir plain(Scratch::Memory);
      PrepareLibrary(plain.Path(), Place(), Edit());
      const ZdrRun unbroken = RunZdr(plain.Path(), args);
      ASSERT_EQ(unbroken.Status, 0) << unbroken.Err;
      ASSERT_EQ(ReadBytes(plain / API_LIBRARY), ReadBytes(dir / API_LIBRARY));
    }
    const std::vector<long> targets = Targets(log, How());
    ASSERT_FALSE(targets.empty()) << title << ": nothing to break";

    std::vector<std::string> problems;
    for (const long k : targets) {
      const std::string& op = log.FileOps[static_cast<std::size_t>(k - 1)];
      TempDir dir(Scratch::Memory);
      PrepareLibrary(dir.Path(), Place(), Edit());
      const FaultyZdrRun run = RunFaultyZdr(dir.Path(), args, Setting(How(), k, op), nullptr, path);
      const std::string problem = Problem(dir.Path(), run, op, before, after);
      if (!problem.empty())
        problems.push_back("operation " + std::to_string(k) + " (" + op + "): " + problem +
                           "\n  status " + std::to_string(run.Status) +
                           ", standard error: " + ::testing::PrintToString(run.Err));
    }
    ReportSweep(title, targets.size(), How(), &log.FileOps, problems);
  }
};

TEST_P(ZdrEditSweep, LibraryIsBeforeOrAfterTheEdit) {
  SweepOn(CopyPath::Fast);
  if (Edit().CopiesFile) SweepOn(CopyPath::Blocks);
}

// extract --overwrite over a file that is there: after each broken run the name holds the
// old bytes or the entry's, whole, nothing else is left in the directory, and the library
// is as it was.
class ZdrOverwriteSweep : public ::testing::TestWithParam<Breakage> {};

TEST_P(ZdrOverwriteSweep, TheOldFileOrTheNewOneIsThereWhole) {
  const LibraryPlace& place = LibraryPlaces().front();
  const std::string entry = EntriesBefore()[1].Bytes;
  const std::string old = "the old file's bytes";
  const std::vector<std::string> args = {"extract", "--overwrite", "-C",
                                         "out",     API_LIBRARY,   "OLD2.BIN"};
  const auto prepare = [&](const fs::path& dir) {
    PrepareLibrary(dir, place);
    fs::create_directory(dir / "out");
    WriteBytes(dir / "out" / "OLD2.BIN", old);
  };
  OperationLog log;
  std::string library;
  {
    TempDir dir(Scratch::Memory);
    prepare(dir.Path());
    library = ReadBytes(dir / API_LIBRARY);
    const FaultyZdrRun counted = RunFaultyZdr(dir.Path(), args, "count", &log, CopyPath::Fast);
    ASSERT_EQ(counted.Status, 0) << counted.Err;
    ASSERT_EQ(ReadBytes(dir / "out" / "OLD2.BIN"), entry);
  }
  const std::vector<long> targets = Targets(log, GetParam());
  ASSERT_FALSE(targets.empty());
  std::vector<std::string> problems;
  for (const long k : targets) {
    const std::string& op = log.FileOps[static_cast<std::size_t>(k - 1)];
    TempDir dir(Scratch::Memory);
    prepare(dir.Path());
    const FaultyZdrRun run =
        RunFaultyZdr(dir.Path(), args, Setting(GetParam(), k, op), nullptr, CopyPath::Fast);
    std::string problem;
    const std::string now = ReadBytes(dir / "out" / "OLD2.BIN");
    if (run.Status >= 128) problem += "killed by signal " + std::to_string(run.Status - 128) + "; ";
    if (run.Status == 0 && (now != entry || !run.Err.empty()))
      problem += "status 0, but the file is not the entry's, or a message; ";
    if (run.Status == 1 || run.Status == 2) problem += MessageProblem(run.Err, "extract");
    if (now != old && now != entry) problem += "the file is neither the old one nor the new one; ";
    std::size_t names = 0;
    for ([[maybe_unused]] const auto& item : fs::directory_iterator(dir / "out")) ++names;
    if (names != 1) problem += std::to_string(names) + " names in the directory; ";
    if (ReadBytes(dir / API_LIBRARY) != library) problem += "the library changed; ";
    if (!problem.empty())
      problems.push_back("operation " + std::to_string(k) + " (" + op + "): " + problem +
                         "status " + std::to_string(run.Status) +
                         ", standard error: " + ::testing::PrintToString(run.Err));
  }
  ReportSweep("zdr extract --overwrite over a file", targets.size(), GetParam(), &log.FileOps,
              problems);
}

INSTANTIATE_TEST_SUITE_P(Breakages, ZdrOverwriteSweep,
                         ::testing::Values(Breakage::FileErrors, Breakage::ShortWrites),
                         [](const ::testing::TestParamInfo<Breakage>& info) {
                           return CaseName(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(
    Edits, ZdrEditSweep,
    ::testing::Combine(::testing::ValuesIn(LibraryPlaces()), ::testing::ValuesIn(ApiEdits()),
                       ::testing::Values(Breakage::FileErrors, Breakage::ShortWrites)),
    NamedCases());
}  // namespace
