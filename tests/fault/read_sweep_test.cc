// Listing and extracting with each operation broken in turn: the run ends by the failure
// stop, the library stays byte for byte as it was, a listing prints nothing before its
// index is read and closed, and an output file holds nothing but entry data.
#include <gtest/gtest.h>

#include "fault/faulty_tool.h"
#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Long enough that the lines of an extraction fill the console buffer more than once.
const std::string LIBRARY = "LIBRARY-OF-THE-FAULT-SWEEPS-WITH-A-LONG-NAME.DAT";
const std::string FIRST = PatternBytes(1500, 31);
const std::string SECOND = PatternBytes(2100, 32);
// TWICE.TXT is stored twice, so extracting it writes the output file twice; the last
// entry bears the library's own name, which extracting must refuse to write over.
const std::string LIBRARY_BYTES = BuildLibrary({{"TWICE.TXT", FIRST},
                                                {"OTHER.DAT", PatternBytes(300, 33)},
                                                {"TWICE.TXT", SECOND},
                                                {LIBRARY, PatternBytes(200, 34)}});

void Prepare(const fs::path& dir) { WriteBytes(dir / LIBRARY, LIBRARY_BYTES); }

std::string LibraryProblem(const fs::path& dir) {
  return ReadBytes(dir / LIBRARY) == LIBRARY_BYTES ? "" : "the library changed; ";
}

std::string ListingInvariant(const fs::path& dir, const ToolRun& run, Breakage how) {
  std::string problem = LibraryProblem(dir);
  if (how != Breakage::ConsoleErrors && run.Status != 0 && run.Out.rfind("Runtime error", 0) != 0)
    problem += "something was printed before the index was read; ";
  return problem;
}

std::string ExtractInvariant(const fs::path& dir, const ToolRun& run, Breakage how) {
  std::string problem = LibraryProblem(dir);
  if (how != Breakage::ConsoleErrors &&
      run.Out.rfind("extracting TWICE.TXT from " + LIBRARY + "...\r\n", 0) != 0)
    problem += "the progress line does not come first; ";
  if (fs::exists(dir / "TWICE.TXT")) {
    const std::string out = ReadBytes(dir / "TWICE.TXT");
    if (FIRST.rfind(out, 0) != 0 && SECOND.rfind(out, 0) != 0)
      problem += "the output file holds more than a beginning of the entry's data; ";
  }
  return problem;
}

std::string SelfInvariant(const fs::path& dir, const ToolRun& run, Breakage) {
  std::string problem = LibraryProblem(dir);
  if (run.Out.rfind("extracting " + LIBRARY + " from " + LIBRARY + "...\r\n", 0) != 0)
    problem += "the progress line does not come first; ";
  return problem;
}

struct ReadCase {
  std::string Title;
  std::vector<std::string> Args;
  std::string (*Invariant)(const fs::path&, const ToolRun&, Breakage);
  friend std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.Title; }
};

// Each instantiation holds one case: its tests are named by the breakage alone.
std::string BreakageName(const ::testing::TestParamInfo<std::tuple<ReadCase, Breakage>>& info) {
  return CaseName(std::get<1>(info.param));
}

class ReadFaultSweep : public ::testing::TestWithParam<std::tuple<ReadCase, Breakage>> {};

TEST_P(ReadFaultSweep, LibraryStaysAsItWas) {
  const ReadCase& c = std::get<0>(GetParam());
  Sweep({c.Title, Prepare, c.Args, c.Invariant}, std::get<1>(GetParam()));
}

const ReadCase LISTING = {"list a library of four entries", {"d", LIBRARY, "0"}, ListingInvariant};
const ReadCase EXTRACTING = {
    "extract an entry that matches twice", {"x", LIBRARY, "0", "twice.txt"}, ExtractInvariant};

const ReadCase ONTO_ITSELF = {
    "extract an entry under the library's own name", {"x", LIBRARY, "0", LIBRARY}, SelfInvariant};

INSTANTIATE_TEST_SUITE_P(Listing, ReadFaultSweep,
                         ::testing::Combine(::testing::Values(LISTING),
                                            ::testing::Values(Breakage::FileErrors,
                                                              Breakage::ConsoleErrors)),
                         BreakageName);
INSTANTIATE_TEST_SUITE_P(Extracting, ReadFaultSweep,
                         ::testing::Combine(::testing::Values(EXTRACTING),
                                            ::testing::Values(Breakage::FileErrors,
                                                              Breakage::ShortWrites,
                                                              Breakage::ConsoleErrors)),
                         BreakageName);
// Refusing to write over the library is the one step that stops this run; breaking any
// operation before it must not get the library cut.
INSTANTIATE_TEST_SUITE_P(ExtractingOntoItself, ReadFaultSweep,
                         ::testing::Combine(::testing::Values(ONTO_ITSELF),
                                            ::testing::Values(Breakage::FileErrors)),
                         BreakageName);
}  // namespace
