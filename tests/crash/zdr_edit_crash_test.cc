// Power cuts during zdr's edits (add, replace, rm, mv, compact): a run of zdr_recording
// (zdr built with the recording seam) logs every write, name and flush of one edit;
// every state a cut at any point may leave the library in (see crash/power_cut.h) must
// read back with zdrtool's d and x as the library before the edit or as the library
// after it, every entry exact; once zdr ended, only as after it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <map>
#include <tuple>

#include "crash/power_cut.h"
#include "support/api_edit_case.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"
#include "support/zdr_edit_case.h"
#include "support/zdr_run.h"

namespace {
namespace fs = std::filesystem;

// Subsets of the writes since a file's last flush with at most this many in or out.
constexpr std::size_t BOUND = 2;

struct CopyCase {
  std::string Title;
  std::string Name;
  bool Blocks = false;
  friend std::ostream& operator<<(std::ostream& os, const CopyCase& c) { return os << c.Title; }
};

const CopyCase FAST = {"", "FastCopy", false};
const CopyCase BLOCKS = {", block copies", "BlockCopies", true};

class ZdrEditCrashStates
    : public ::testing::TestWithParam<std::tuple<LibraryPlace, ApiEdit, CopyCase>> {
 protected:
  const LibraryPlace& Place() const { return std::get<0>(GetParam()); }
  const ApiEdit& Edit() const { return std::get<1>(GetParam()); }
  const CopyCase& CopyPath() const { return std::get<2>(GetParam()); }

  // The library before and after the edit, as d and x read it (the edit made by the
  // shipped zdr, its result checked against the entries it must hold).
  void SetUp() override {
    TempDir dir(Scratch::Memory);
    PrepareLibrary(dir.Path(), Place(), Edit());
    before_ = ReadingNow(dir.Path(), Place(), EntriesBefore(Edit()), Edit().ExactBytes);
    const ZdrRun edited = RunZdr(dir.Path(), ZdrEditArgs(Place(), Edit()));
    ASSERT_EQ(edited.Status, 0) << edited.Err;
    after_ = ReadingNow(dir.Path(), Place(), Edit().After, Edit().ExactBytes);
    std::string problem;
    ASSERT_EQ(ReadsBackAs(dir.Path(), Place(), {&after_}, problem), 0u) << problem;
  }

  // 0 the library before the edit, 1 after it, none neither (`problem` then says why).
  std::optional<std::size_t> Read(const CutState& state, std::string& problem) const {
    TempDir dir(Scratch::Memory);
    if (state.Named) WriteBytes(dir / API_LIBRARY, state.Bytes);
    return ReadsBackAs(dir.Path(), Place(), {&before_, &after_}, problem);
  }

  LibraryReading before_, after_;
};

TEST_P(ZdrEditCrashStates, ReadBackAsTheOldLibraryOrTheNewOne) {
  TempDir dir;
  PrepareLibrary(dir.Path(), Place(), Edit());
  struct stat st;
  ASSERT_EQ(::stat((dir / API_LIBRARY).c_str(), &st), 0);
  const FileBefore before{static_cast<std::uint64_t>(st.st_ino), ReadBytes(dir / API_LIBRARY)};
  TempDir logDir;
  RunOptions options;
  options.Program = ZDR_RECORDING_PATH;
  options.Environment = {"ZDR_RECORD=" + (logDir / "log").string()};
  if (CopyPath().Blocks) options.Environment.push_back("ZDR_RECORD_BLOCK_COPIES=1");
  const ToolRun run = RunTool(dir.Path(), ZdrEditArgs(Place(), Edit()), options);
  ASSERT_EQ(run.Status, 0) << run.Out;
  const std::vector<RecordedEvent> events = ReadRecording(logDir / "log");
  ASSERT_FALSE(events.empty());

  // Each distinct state is read once.
  std::map<std::string, std::pair<std::optional<std::size_t>, std::string>> verdicts;
  long states = 0, old = 0, edited = 0, neither = 0, oldOnceEnded = 0;
  std::string examples;
  const auto visit = [&](const CutState& state) {
    ++states;
    const std::string key = state.Named ? std::to_string(state.Bytes.size()) + ":" +
                                              std::to_string(std::hash<std::string>{}(state.Bytes))
                                        : "none";
    auto found = verdicts.find(key);
    if (found == verdicts.end()) {
      std::string problem;
      const std::optional<std::size_t> read = Read(state, problem);
      found = verdicts.emplace(key, std::make_pair(read, problem)).first;
    }
    const auto& [verdict, why] = found->second;
    std::string problem;
    if (!verdict) {
      ++neither;
      problem = why;
    } else if (*verdict == 0) {
      ++old;
      if (state.Point == events.size()) {
        ++oldOnceEnded;
        problem = "zdr ended, but the library reads back as before the edit";
      }
    } else {
      ++edited;
    }
    if (!problem.empty() && examples.size() < 2000)
      examples += "  cut after event " + std::to_string(state.Point) + " of " +
                  std::to_string(events.size()) + (state.Named ? "" : ", no library") + ": " +
                  problem + "\n";
  };
  const bool modelled = ForEachCutState(
      events, fs::canonical(dir.Path()).string() + "/" + API_LIBRARY, before, BOUND, visit);
  ASSERT_TRUE(modelled) << "the run cut a file, which the model does not follow";
  std::printf(
      "[ cut      ] zdr %s of %s%s: %ld states (%zu distinct) after %zu events; %ld read "
      "back as the old library, %ld as the new one, %ld as neither; %ld as the old one once "
      "zdr ended\n",
      Edit().Title.c_str(), Place().Title.c_str(), CopyPath().Title.c_str(), states,
      verdicts.size(), events.size(), old, edited, neither, oldOnceEnded);
  EXPECT_EQ(neither, 0) << examples;
  EXPECT_EQ(oldOnceEnded, 0) << examples;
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

INSTANTIATE_TEST_SUITE_P(PowerCuts, ZdrEditCrashStates, ::testing::ValuesIn(Cases()), NamedCases());
}  // namespace
