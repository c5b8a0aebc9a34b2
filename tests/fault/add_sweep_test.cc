// Adding with each file operation broken in turn: three files to an existing library of
// two entries and to a new one, with the master index at 0 and at 5000. Whatever breaks,
// the run ends by the failure stop and the library holds what it held before the file
// in progress or what it holds after it, never anything else.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "fault/faulty_tool.h"
#include "support/case_name.h"
#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

struct Source {
  std::string Name;
  std::string Bytes;
};

// Long enough that the progress lines fill the console buffer more than once.
const std::string LIBRARY = "LIBRARY-OF-THE-FAULT-SWEEPS-WITH-A-LONG-NAME.DAT";
const std::string MASK = "C?.*";
// Sizes that take the copy loop through several blocks, exactly one, and part of one.
const std::vector<Source> OLD = {{"OLD1.TXT", PatternBytes(1300, 11)},
                                 {"OLD2", PatternBytes(500, 12)}};
const std::vector<Source> ADDED = {{"C1.TXT", PatternBytes(2500, 21)},
                                   {"C2.BIN", PatternBytes(1024, 22)},
                                   {"C3.DAT", PatternBytes(7, 23)}};
constexpr char PREFIX_BYTE = 'P';  // what BuildLibrary puts in front of IndexPos

struct AddCase {
  std::string Title;
  std::string Name;
  bool Existing;
  std::int32_t IndexPos;
  friend std::ostream& operator<<(std::ostream& os, const AddCase& c) { return os << c.Title; }
};

// The library as the real tool lists it after 0 to 3 of the files were added one by
// one; nothing for a new library before its first file.
struct States {
  std::vector<std::optional<std::string>> Listings;
  std::string EmptyListing;  // a master index with no entries at IndexPos
};

class AddFaultSweep : public ::testing::TestWithParam<std::tuple<AddCase, Breakage>> {
 protected:
  const AddCase& Case() const { return std::get<0>(GetParam()); }
  std::string Pos() const { return std::to_string(Case().IndexPos); }

  void SetUp() override {
    for (std::size_t j = 0; j <= ADDED.size(); ++j) {
      TempDir dir(Scratch::Memory);
      Prepare(dir.Path());
      for (std::size_t i = 0; i < j; ++i)
        ASSERT_EQ(RunTool(dir.Path(), {"a", LIBRARY, Pos(), ADDED[i].Name}).Status, 0);
      const ToolRun listing = RunTool(dir.Path(), {"d", LIBRARY, Pos()});
      states_.Listings.push_back(listing.Status == 0 ? std::optional(listing.Out) : std::nullopt);
    }
    ASSERT_EQ(states_.Listings.front().has_value(), Case().Existing);
    TempDir empty(Scratch::Memory);
    WriteBytes(empty / LIBRARY, BuildLibrary({}, static_cast<std::size_t>(Case().IndexPos)));
    states_.EmptyListing = RunTool(empty.Path(), {"d", LIBRARY, Pos()}).Out;
  }

  void Prepare(const fs::path& dir) const {
    for (const Source& s : ADDED) WriteBytes(dir / s.Name, s.Bytes);
    if (!Case().Existing) return;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Source& s : OLD) files.emplace_back(s.Name, s.Bytes);
    WriteBytes(dir / LIBRARY, BuildLibrary(files, static_cast<std::size_t>(Case().IndexPos)));
  }

  // Which of the states from `first` to `last` the library is in.
  std::optional<std::size_t> StateOf(const ToolRun& listing, std::size_t first,
                                     std::size_t last) const {
    for (std::size_t j = first; j <= std::min(last, ADDED.size()); ++j) {
      if (listing.Status == 0 && states_.Listings[j] == listing.Out) return j;
      const bool nothingYet = j == 0 && !Case().Existing;
      if (nothingYet && (listing.Status == 2 || listing.Status == 100 ||
                         (listing.Status == 0 && listing.Out == states_.EmptyListing)))
        return j;
    }
    return std::nullopt;
  }

  // Every recorded entry extracts byte for byte, with the tool and from the raw bytes,
  // and NextFree is the end of the last one; nothing in front of IndexPos changed.
  std::string EntriesProblem(const fs::path& dir, std::size_t state) const {
    std::vector<Source> entries = Case().Existing ? OLD : std::vector<Source>{};
    entries.insert(entries.end(), ADDED.begin(), ADDED.begin() + static_cast<long>(state));
    if (entries.empty()) return "";
    std::string problem;
    fs::create_directory(dir / "out");
    for (const Source& s : entries) {
      const ToolRun x = RunTool(dir / "out", {"x", "../" + LIBRARY, Pos(), s.Name});
      if (x.Status != 0 || !fs::exists(dir / "out" / s.Name) ||
          ReadBytes(dir / "out" / s.Name) != s.Bytes)
        problem += s.Name + " does not extract as it was added; ";
    }
    const std::string bytes = ReadBytes(dir / LIBRARY);
    const auto pos = static_cast<std::size_t>(Case().IndexPos);
    const std::vector<Row> rows = RowsAt(bytes, pos);
    if (rows.size() != entries.size()) return problem + "the raw index holds other rows; ";
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (bytes.substr(pos + static_cast<std::size_t>(rows[i].Offset), entries[i].Bytes.size()) !=
              entries[i].Bytes ||
          rows[i].Size != static_cast<std::int32_t>(entries[i].Bytes.size()))
        problem += "the raw bytes of " + entries[i].Name + " differ; ";
    if (I32At(bytes, pos + layout::NEXT_FREE) != rows.back().Offset + rows.back().Size)
      problem += "NextFree is not the end of the last entry; ";
    if (Case().Existing && bytes.substr(0, pos) != std::string(pos, PREFIX_BYTE))
      problem += "the bytes in front of IndexPos changed; ";
    return problem;
  }

  // The files reported " -OK" are recorded, and the one in progress wholly or not at
  // all. A failed console write loses the text it held, so there only some whole state
  // is asked for.
  std::string Invariant(const fs::path& dir, const ToolRun& run, Breakage how) const {
    std::size_t done = 0;
    for (std::size_t at = 0; (at = run.Out.find(" -OK\r\n", at)) != std::string::npos; ++at) ++done;
    const bool consoleBroken = how == Breakage::ConsoleErrors;
    const ToolRun listing = RunTool(dir, {"d", LIBRARY, Pos()});
    const std::optional<std::size_t> state =
        StateOf(listing, consoleBroken ? 0 : done, consoleBroken ? ADDED.size() : done + 1);
    if (!state)
      return "after " + std::to_string(done) +
             " file(s) the library is in neither the state "
             "before the next file nor after it; d ended with " +
             std::to_string(listing.Status) + " and listed\n" + listing.Out;
    return EntriesProblem(dir, *state);
  }

  States states_;
};

TEST_P(AddFaultSweep, LibraryIsBeforeOrAfterAFile) {
  const Scenario scenario = {"add three files to " + Case().Title,
                             [this](const fs::path& dir) { Prepare(dir); },
                             {"a", LIBRARY, Pos(), MASK},
                             [this](const fs::path& dir, const ToolRun& run, Breakage how) {
                               return Invariant(dir, run, how);
                             }};
  Sweep(scenario, std::get<1>(GetParam()));
}

// A flush that fails (a device error, or a full disk it finds) ends the run before the
// index records the file whose data it was to put on the device: the library lists what
// it listed before that file. The last flush, of the run's last index, leaves every file
// recorded.
class AddFlushFailure : public AddFaultSweep {};

TEST_P(AddFlushFailure, StopsBeforeTheIndexHasIt) {
  const Breakage how = std::get<1>(GetParam());
  const std::vector<std::string> args = {"a", LIBRARY, Pos(), MASK};
  OperationLog log;
  {
    TempDir dir(Scratch::Memory);
    Prepare(dir.Path());
    ASSERT_EQ(RunFaulty(dir.Path(), args, "count", &log).Status, 0);
  }
  std::size_t flushes = 0;
  for (std::size_t i = 0; i < log.FileOps.size(); ++i) {
    if (log.FileOps[i] != "sync") continue;
    ++flushes;  // the data flush of file number `flushes`, or the last index's
    const std::size_t recorded = std::min(flushes - 1, ADDED.size());
    SCOPED_TRACE("flush " + std::to_string(flushes) + ", operation " + std::to_string(i + 1));
    TempDir dir(Scratch::Memory);
    Prepare(dir.Path());
    const std::string k = std::to_string(i + 1);
    const ToolRun run =
        RunFaulty(dir.Path(), args,
                  how == Breakage::FileErrors
                      ? "fail:" + k + ":" + std::to_string(ExpectedStatus(how, "sync"))
                      : "short:" + k);
    EXPECT_EQ(FailureLineProblem(run, ExpectedStatus(how, "sync")), "") << run.Out;
    const ToolRun listing = RunTool(dir.Path(), {"d", LIBRARY, Pos()});
    EXPECT_EQ(StateOf(listing, recorded, recorded), recorded) << listing.Out;
  }
  EXPECT_EQ(flushes, ADDED.size() + 1);
}

const std::vector<AddCase> CASES = {
    {"an existing library of two entries, IndexPos 0", "Two0", true, 0},
    {"a new library, IndexPos 0", "New0", false, 0},
    {"an existing library of two entries behind other data, IndexPos 5000", "TwoBehind5000", true,
     5000},
    {"a new library, IndexPos 5000", "New5000", false, 5000},
};

INSTANTIATE_TEST_SUITE_P(Files, AddFaultSweep,
                         ::testing::Combine(::testing::ValuesIn(CASES),
                                            ::testing::Values(Breakage::FileErrors,
                                                              Breakage::ShortWrites)),
                         NamedCases());
INSTANTIATE_TEST_SUITE_P(Files, AddFlushFailure,
                         ::testing::Combine(::testing::ValuesIn(CASES),
                                            ::testing::Values(Breakage::FileErrors,
                                                              Breakage::ShortWrites)),
                         NamedCases());
INSTANTIATE_TEST_SUITE_P(Console, AddFaultSweep,
                         ::testing::Combine(::testing::Values(CASES[0]),
                                            ::testing::Values(Breakage::ConsoleErrors)),
                         NamedCases());
}  // namespace
