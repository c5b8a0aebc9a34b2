// Power cuts during the API's edits: a run of the driver built with the recording seam
// (tests/fault/api_edit_driver.cc) logs every write, name and flush of one edit; every
// state a cut at any point may leave the library in (see crash/power_cut.h) must read
// back with zdrtool's d and x as the library before the edit or as the library after
// it, every entry exact; once the edit returned, only as after it. The recorded runs
// flush to the real disk of the scratch directory; the states are read back in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "crash/power_cut.h"
#include "support/api_edit_case.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

// Subsets of the writes since a file's last flush with at most this many in or out.
constexpr std::size_t BOUND = 2;

enum class Copy { Fast, Blocks };

struct CopyCase {
  std::string Title;
  std::string Name;
  Copy How;
  friend std::ostream& operator<<(std::ostream& os, const CopyCase& c) { return os << c.Title; }
};

const CopyCase FAST = {"", "FastCopy", Copy::Fast};
const CopyCase BLOCKS = {", block copies", "BlockCopies", Copy::Blocks};

// What a state reads back as: 0 the library before the edit, 1 after it, none neither.
struct Verdict {
  std::optional<std::size_t> State;
  std::string Problem;
};

class ApiEditCrashStates
    : public ::testing::TestWithParam<std::tuple<LibraryPlace, ApiEdit, CopyCase>> {
 protected:
  const LibraryPlace& Place() const { return std::get<0>(GetParam()); }
  const ApiEdit& Edit() const { return std::get<1>(GetParam()); }
  const CopyCase& CopyPath() const { return std::get<2>(GetParam()); }

  // The library before and after the edit, as d and x read it (the edit made by the
  // plain driver, its result checked against the entries it must hold).
  void SetUp() override {
    TempDir dir(Scratch::Memory);
    PrepareLibrary(dir.Path(), Place(), Edit());
    before_ = ReadingNow(dir.Path(), Place(), EntriesBefore(Edit()), Edit().ExactBytes);
    RunOptions options;
    options.Program = ZDR_API_EDIT_PATH;
    const ToolRun edited = RunTool(dir.Path(), DriverArgs(Place(), Edit()), options);
    ASSERT_EQ(edited.Status, 0) << edited.Out;
    after_ = ReadingNow(dir.Path(), Place(), Edit().After, Edit().ExactBytes);
    std::string problem;
    ASSERT_EQ(ReadsBackAs(dir.Path(), Place(), {&after_}, problem), 0u) << problem;
  }

  Verdict Read(const CutState& state) const {
    TempDir dir(Scratch::Memory);
    if (state.Named) WriteBytes(dir / API_LIBRARY, state.Bytes);
    Verdict verdict;
    verdict.State = ReadsBackAs(dir.Path(), Place(), {&before_, &after_}, verdict.Problem);
    return verdict;
  }

  LibraryReading before_, after_;
};

// A key for a state's contents, so that each distinct state is read once.
std::string KeyOf(const CutState& state) {
  return state.Named ? std::to_string(state.Bytes.size()) + ":" +
                           std::to_string(std::hash<std::string>{}(state.Bytes))
                     : "none";
}

TEST_P(ApiEditCrashStates, ReadBackAsTheOldLibraryOrTheNewOne) {
  TempDir dir;
  PrepareLibrary(dir.Path(), Place(), Edit());
  struct stat st;
  ASSERT_EQ(::stat((dir / API_LIBRARY).c_str(), &st), 0);
  const FileBefore before{static_cast<std::uint64_t>(st.st_ino), ReadBytes(dir / API_LIBRARY)};
  TempDir logDir;
  RunOptions options;
  options.Program = ZDR_API_EDIT_RECORDING_PATH;
  options.Environment = {"ZDR_RECORD=" + (logDir / "log").string()};
  if (CopyPath().How == Copy::Blocks) options.Environment.push_back("ZDR_RECORD_BLOCK_COPIES=1");
  const ToolRun run = RunTool(dir.Path(), DriverArgs(Place(), Edit()), options);
  ASSERT_EQ(run.Status, 0) << run.Out;
  const std::vector<RecordedEvent> events = ReadRecording(logDir / "log");
  ASSERT_FALSE(events.empty());

  std::map<std::string, Verdict> verdicts;
  long states = 0, old = 0, edited = 0, neither = 0, oldOnceReturned = 0;
  std::string examples;
  const bool modelled =
      ForEachCutState(events, fs::canonical(dir.Path()).string() + "/" + API_LIBRARY, before, BOUND,
                      [&](const CutState& state) {
                        ++states;
                        const std::string key = KeyOf(state);
                        auto found = verdicts.find(key);
                        if (found == verdicts.end())
                          found = verdicts.emplace(key, Read(state)).first;
                        const Verdict& verdict = found->second;
                        std::string problem;
                        if (!verdict.State) {
                          ++neither;
                          problem = verdict.Problem;
                        } else if (*verdict.State == 0) {
                          ++old;
                          if (state.Point == events.size()) {
                            ++oldOnceReturned;
                            problem = "the edit returned, but the library reads back as before it";
                          }
                        } else {
                          ++edited;
                        }
                        if (!problem.empty() && examples.size() < 2000)
                          examples += "  cut after event " + std::to_string(state.Point) + " of " +
                                      std::to_string(events.size()) +
                                      (state.Named ? "" : ", no library") + ": " + problem + "\n";
                      });
  ASSERT_TRUE(modelled) << "the run cut a file, which the model does not follow";
  std::printf(
      "[ cut      ] API %s of %s%s: %ld states (%zu distinct) after %zu events; %ld read "
      "back as the old library, %ld as the new one, %ld as neither; %ld as the old one once "
      "the edit returned\n",
      Edit().Title.c_str(), Place().Title.c_str(), CopyPath().Title.c_str(), states,
      verdicts.size(), events.size(), old, edited, neither, oldOnceReturned);
  EXPECT_EQ(neither, 0) << examples;
  EXPECT_EQ(oldOnceReturned, 0) << examples;
  EXPECT_GT(edited, 0) << "no state holds the edit";
}

// Every edit on each library; an edit that copies a file, by the fast copy and by blocks.
std::vector<std::tuple<LibraryPlace, ApiEdit, CopyCase>> Cases() {
  std::vector<std::tuple<LibraryPlace, ApiEdit, CopyCase>> cases;
  for (const LibraryPlace& place : LibraryPlaces())
    for (const ApiEdit& edit : ApiEdits()) {
      cases.emplace_back(place, edit, FAST);
      if (edit.CopiesFile) cases.emplace_back(place, edit, BLOCKS);
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(PowerCuts, ApiEditCrashStates, ::testing::ValuesIn(Cases()), NamedCases());
}  // namespace
