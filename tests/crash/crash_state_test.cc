// Power cuts during `a`: a run of zdrtool_recording logs every write, name and flush;
// every state a cut at any point may leave the library in (see crash/power_cut.h) is
// then checked with the tool's own d and x. A library that is there must list; every
// entry listed must read back exact, or x must fail cleanly; the library's earlier
// entries must always be there, and so must every file reported " -OK" but the last
// one, and after the total all of them. The recorded runs flush to the real disk of the
// scratch directory, never a tmpfs; the states are read back in memory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "crash/power_cut.h"
#include "support/case_name.h"
#include "support/failure_line.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

struct Source {
  std::string Name;
  std::string Bytes;
};

// Long enough that the progress lines reach standard output during the run.
const std::string LIBRARY = "LIBRARY-CUT-BY-POWER-FAILURES-WITH-A-LONG-NAME.DAT";
const std::string MASK = "C?.*";
// An empty file, one of a few blocks, and one that the write-behind writes out in
// several parts.
const std::vector<Source> ADDED = {{"C1.TXT", ""},
                                   {"C2.BIN", PatternBytes(3000, 41)},
                                   {"C3.DAT", PatternBytes(600 * 1024 + 77, 42)}};
const std::vector<Source> OLD = {{"OLD1.TXT", PatternBytes(1300, 43)},
                                 {"OLD2", PatternBytes(500, 44)}};
// Subsets of the writes since a file's last flush with at most this many in or out.
constexpr std::size_t BOUND = 2;

struct CrashCase {
  std::string Title;
  std::string Name;
  bool Existing;
  std::int32_t IndexPos;
  bool Hidden;  // the host can make a file without a name
  bool FastCopy;
  friend std::ostream& operator<<(std::ostream& os, const CrashCase& c) { return os << c.Title; }
};

// What d and x make of one state of the library.
struct Reading {
  int ListStatus = 0;
  std::vector<std::string> Exact;  // listed entries that x wrote back exact
  std::string Wrong;               // what read back wrong; empty when nothing did
  bool ExtractFailed = false;      // some x failed cleanly
};

// The rows d printed, between the index table's line and the blank line behind them.
std::vector<std::string> ListedNames(const std::string& listing) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  bool inTable = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Index table", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty()) break;
    std::string name = line.substr(0, std::min<std::size_t>(10, line.size()));
    name.erase(name.find_last_not_of(' ') + 1);
    std::istringstream rest(line.size() > 10 ? line.substr(10) : "");
    std::vector<std::string> words;
    for (std::string w; rest >> w;) words.push_back(w);
    names.push_back(words.size() == 3 ? name + "." + words[0] : name);
  }
  return names;
}

class CrashStates : public ::testing::TestWithParam<CrashCase> {
 protected:
  const CrashCase& Case() const { return GetParam(); }
  std::string Pos() const { return std::to_string(Case().IndexPos); }

  void Prepare(const fs::path& dir) const {
    for (const Source& s : ADDED) WriteBytes(dir / s.Name, s.Bytes);
    if (!Case().Existing) return;
    std::vector<std::pair<std::string, std::string>> files;
    for (const Source& s : OLD) files.emplace_back(s.Name, s.Bytes);
    WriteBytes(dir / LIBRARY, BuildLibrary(files, static_cast<std::size_t>(Case().IndexPos)));
  }

  // The file whose entry d lists as `listed`: a name without a dot is stored with an
  // empty name and its first three characters as the extension.
  const Source* SourceListedAs(const std::string& listed) const {
    for (const std::vector<Source>* set : {&ADDED, &OLD}) {
      if (set == &OLD && !Case().Existing) continue;
      for (const Source& s : *set)
        if (listed == (s.Name.find('.') == std::string::npos ? "." + s.Name.substr(0, 3) : s.Name))
          return &s;
    }
    return nullptr;
  }

  // Read back in memory: reading a state needs no device, only its bytes.
  Reading Read(const CutState& state) const {
    Reading reading;
    TempDir dir(Scratch::Memory);
    if (state.Named) WriteBytes(dir / LIBRARY, state.Bytes);
    const ToolRun listing = RunTool(dir.Path(), {"d", LIBRARY, Pos()});
    reading.ListStatus = listing.Status;
    if (listing.Status != 0) return reading;
    for (const std::string& listed : ListedNames(listing.Out)) {
      const Source* source = SourceListedAs(listed);
      if (!source) {
        reading.Wrong += "listed " + listed + ", a file never added; ";
        continue;
      }
      const std::string& name = source->Name;
      const std::string* expected = &source->Bytes;
      fs::remove(dir / name);
      const ToolRun x = RunTool(dir.Path(), {"x", LIBRARY, Pos(), name});
      const std::size_t failure = x.Out.rfind("Runtime error");
      if (x.Status == 0 && fs::exists(dir / name) && ReadBytes(dir / name) == *expected)
        reading.Exact.push_back(name);
      else if (x.Status != 0 && failure != std::string::npos &&
               IsFailureLine(x.Out.substr(failure), x.Status))
        reading.ExtractFailed = true;
      else
        reading.Wrong += "x " + name + " ended " + std::to_string(x.Status) +
                         (x.Status == 0 ? " with other bytes" : " uncleanly") + "; ";
    }
    return reading;
  }

  // A library the plain way made is named before its index is written: a cut may leave
  // it empty, which every later `a` takes for a new library. Made without a name, a
  // library is named only once it holds its index.
  bool LeftByThePlainCreate(const CutState& state) const {
    return !Case().Hidden && !Case().Existing && state.Bytes.empty();
  }

  // The entries that must be there after a cut at `point`: the earlier ones, and those
  // whose " -OK" the user saw, but the last one, until the total came.
  std::vector<std::string> Promised(const std::vector<RecordedEvent>& events,
                                    std::size_t point) const {
    std::string shown;
    for (std::size_t i = 0; i < point; ++i)
      if (events[i].What == RecordedEvent::Kind::Console) shown += events[i].Bytes;
    std::size_t reported = 0;
    for (std::size_t at = 0; (at = shown.find(" -OK\r\n", at)) != std::string::npos; ++at)
      ++reported;
    if (reported > 0 && shown.find(" file(s) added.") == std::string::npos) --reported;
    std::vector<std::string> promised;
    if (Case().Existing)
      for (const Source& s : OLD) promised.push_back(s.Name);
    for (std::size_t i = 0; i < reported; ++i) promised.push_back(ADDED[i].Name);
    return promised;
  }
};

// A key for a state's contents, so that each distinct state is read once.
std::string KeyOf(const CutState& state) {
  return state.Named ? std::to_string(state.Bytes.size()) + ":" +
                           std::to_string(std::hash<std::string>{}(state.Bytes))
                     : "none";
}

TEST_P(CrashStates, ListExactEntriesAndKeepReportedOnes) {
  TempDir dir;
  Prepare(dir.Path());
  std::optional<FileBefore> before;
  if (Case().Existing) {
    struct stat st;
    ASSERT_EQ(::stat((dir / LIBRARY).c_str(), &st), 0);
    before = FileBefore{static_cast<std::uint64_t>(st.st_ino), ReadBytes(dir / LIBRARY)};
  }
  TempDir logDir;  // apart from `dir`, where the wildcard would find it
  RunOptions options;
  options.Program = ZDRTOOL_RECORDING_PATH;
  options.Environment = {"ZDR_RECORD=" + (logDir / "log").string()};
  if (!Case().Hidden) options.Environment.push_back("ZDR_RECORD_NO_HIDDEN=1");
  if (!Case().FastCopy) options.Environment.push_back("ZDR_RECORD_BLOCK_COPIES=1");
  const ToolRun run = RunTool(dir.Path(), {"a", LIBRARY, Pos(), MASK}, options);
  ASSERT_EQ(run.Status, 0) << run.Out;
  const std::vector<RecordedEvent> events = ReadRecording(logDir / "log");
  ASSERT_FALSE(events.empty());

  std::map<std::string, Reading> readings;
  long states = 0, wrong = 0, lost = 0, unreadable = 0, cleanFailures = 0;
  std::string examples;
  const bool modelled = ForEachCutState(
      events, fs::canonical(dir.Path()).string() + "/" + LIBRARY, before, BOUND,
      [&](const CutState& state) {
        ++states;
        const std::string key = KeyOf(state);
        auto found = readings.find(key);
        if (found == readings.end()) found = readings.emplace(key, Read(state)).first;
        const Reading& reading = found->second;
        std::string problem = reading.Wrong;
        if (!problem.empty()) ++wrong;
        if (state.Named && reading.ListStatus != 0 && !LeftByThePlainCreate(state)) {
          problem +=
              "the library is there but d ended " + std::to_string(reading.ListStatus) + "; ";
          ++unreadable;
        }
        if (reading.ExtractFailed) ++cleanFailures;
        for (const std::string& name : Promised(events, state.Point)) {
          if (std::find(reading.Exact.begin(), reading.Exact.end(), name) != reading.Exact.end())
            continue;
          problem += name + " was promised but " +
                     (reading.ListStatus == 0 ? "does not read back"
                                              : "d ended " + std::to_string(reading.ListStatus)) +
                     "; ";
          ++lost;
          break;
        }
        if (!problem.empty() && examples.size() < 2000)
          examples += "  cut after event " + std::to_string(state.Point) + " of " +
                      std::to_string(events.size()) + (state.Named ? "" : ", no library") + ": " +
                      problem + "\n";
      });
  ASSERT_TRUE(modelled) << "the run cut a file, which the model does not follow";
  std::printf(
      "[ cut      ] %s: %ld states (%zu distinct) after %zu events; %ld with an entry "
      "that reads back wrong, %ld with a promised entry lost, %ld with a library d "
      "cannot read; %ld where x failed cleanly\n",
      Case().Title.c_str(), states, readings.size(), events.size(), wrong, lost, unreadable,
      cleanFailures);
  EXPECT_EQ(wrong, 0) << examples;
  EXPECT_EQ(lost, 0) << examples;
  EXPECT_EQ(unreadable, 0) << examples;
}

INSTANTIATE_TEST_SUITE_P(
    PowerCuts, CrashStates,
    ::testing::Values(
        CrashCase{"a new library, IndexPos 0", "New0", false, 0, true, false},
        CrashCase{"a new library, IndexPos 5000", "New5000", false, 5000, true, false},
        CrashCase{"a new library made the plain way, IndexPos 0", "Plain0", false, 0, false, false},
        CrashCase{"a new library, IndexPos 0, fast copy", "New0Fast", false, 0, true, true},
        CrashCase{"an existing library of two entries, IndexPos 0", "Two0", true, 0, true, false},
        CrashCase{"an existing library behind other data, IndexPos 5000", "TwoBehind5000", true,
                  5000, true, false}),
    NamedCases());

// Extracting into a new file: once x ended 0, every state a cut may leave holds the
// output under its name with the entry's bytes.
struct ExtractCase {
  std::string Title;
  std::string Name;
  bool FastCopy;
  friend std::ostream& operator<<(std::ostream& os, const ExtractCase& c) { return os << c.Title; }
};

class ExtractCrashStates : public ::testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractCrashStates, HoldTheWholeOutputOnceTheRunEnded) {
  const Source& entry = ADDED[2];
  TempDir dir;
  WriteBytes(dir / LIBRARY,
             BuildLibrary({{ADDED[1].Name, ADDED[1].Bytes}, {entry.Name, entry.Bytes}}));
  TempDir logDir;
  RunOptions options;
  options.Program = ZDRTOOL_RECORDING_PATH;
  options.Environment = {"ZDR_RECORD=" + (logDir / "log").string()};
  if (!GetParam().FastCopy) options.Environment.push_back("ZDR_RECORD_BLOCK_COPIES=1");
  const ToolRun run = RunTool(dir.Path(), {"x", LIBRARY, "0", entry.Name}, options);
  ASSERT_EQ(run.Status, 0) << run.Out;
  ASSERT_EQ(ReadBytes(dir / entry.Name), entry.Bytes);
  const std::vector<RecordedEvent> events = ReadRecording(logDir / "log");
  ASSERT_FALSE(events.empty());

  long states = 0, wrong = 0;
  const bool modelled =
      ForEachCutState(events, fs::canonical(dir.Path()).string() + "/" + entry.Name, std::nullopt,
                      BOUND, [&](const CutState& state) {
                        if (state.Point < events.size()) return;
                        ++states;
                        if (!state.Named || state.Bytes != entry.Bytes) ++wrong;
                      });
  ASSERT_TRUE(modelled) << "the run cut a file, which the model does not follow";
  std::printf(
      "[ cut      ] %s: %ld states after the run's %zu events; %ld without the whole "
      "output\n",
      GetParam().Title.c_str(), states, events.size(), wrong);
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(PowerCuts, ExtractCrashStates,
                         ::testing::Values(ExtractCase{"extract into a new file", "Blocks", false},
                                           ExtractCase{"extract into a new file, fast copy", "Fast",
                                                       true}),
                         NamedCases());
}  // namespace
