// The DOS build against the Linux build: every case of the table runs in DOSBox (all of
// them in a few sessions started once) and with the Linux build on the same files, and
// the two must give the same output bytes, exit statuses and file bytes, except where a
// case says why DOS gives something else, and what. ZDR_DOS_EMULATOR=dosbox or dosbox-x
// runs the sessions under js-dos's DOSBox or DOSBox-X instead (tools/dos-emu/run).
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "dos/dos_cases.h"
#include "dos/dos_session.h"
#include "dos/emulator_cases.h"
#include "support/failure_line.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Compares each case's DOS result, taken from one shared round, with a Linux run made inside the
// test. The first call of Round builds the DosRound, which finds the programs and a work directory
// and runs the whole table, even if only one test was picked; its Trouble text fails the tests
// that need its results. SameAsLinux then compares step by step, and the files last. TearDown adds
// the outcome to Outcomes, which AgreementTable prints at the end.
fs::path FromEnvironment(const char* name, const fs::path& otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? fs::path(value) : otherwise;
}

int Sessions() {
  const char* value = std::getenv("ZDR_DOS_SESSIONS");
  // A value set by hand is not held to 4; one that atoi reads as 0 or less gives 1.
  if (value && *value) return std::max(1, std::atoi(value));
  // The cores this process may run on (taskset included), at most 4.
  cpu_set_t cores;
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 1;
  return std::clamp(count, 1, 4);
}

std::string Emulator() {
  const char* value = std::getenv("ZDR_DOS_EMULATOR");
  return value ? value : "";
}

// Crashes of the emulator (tools/dos-emu/run tries a crash again: 3 tries in all under
// DOSBox-X, 2 under js-dos's DOSBox). A DOSBox-X case whose every try crashed has no
// result; it is shown as "crashed (emulator)" and does not fail, since the fault is the
// emulator's and not the tool's. Under js-dos's DOSBox, which does not crash so, it
// fails. A case that ran to its end and gives what it must not fails under both. So that
// a broken runner cannot pass for a crashing emulator, the round fails when more than a
// quarter of the cases it ran crashed on every try.
bool CrashesForgiven() { return Emulator() == "dosbox-x"; }

// The tries of a session that crashed, from the runner's note.
int CrashedTries(const std::string& retried) {
  int tries = 0;
  for (std::size_t at = 0; at < retried.size();) {
    if (retried.compare(at, 4, "try ") == 0) ++tries;
    const std::size_t end = retried.find('\n', at);
    at = end == std::string::npos ? retried.size() : end + 1;
  }
  return tries;
}

// The DOS the cases run in, as the tables name it.
std::string DosName() {
  const std::string emulator = Emulator();
  if (emulator.empty()) return "DOSBox";
  return emulator == "dosbox" ? "js-dos DOSBox" : "js-dos DOSBox-X";
}

// Every case's DOS result, from one round of DOSBox sessions before the first test.
// ZDR_DOS_WORK names a directory to run them in and keep (it must not exist yet).
struct DosRound {
  std::vector<DosCase> Cases;      // as the emulator must give them
  std::vector<std::string> Skips;  // why the emulator cannot run a case, where it cannot
  std::unique_ptr<TempDir> Scratch;
  fs::path Work;
  std::vector<CaseResult> Results;
  std::string Trouble;

  DosRound() {
    const fs::path tools = fs::path(ZDR_SOURCE_DIR) / "tools";
    const std::string emulator = Emulator();
    for (const DosCase& c : DosCases()) {
      Skips.emplace_back();
      Cases.push_back(UnderEmulator(emulator, c, Skips.back()));
    }
    if (!emulator.empty() && emulator != "dosbox" && emulator != "dosbox-x") {
      Trouble = "ZDR_DOS_EMULATOR: " + emulator + " is neither dosbox nor dosbox-x";
      return;
    }
    const DosPrograms programs = {
        FromEnvironment("ZDR_DOS_EXE", fs::path(ZDR_SOURCE_DIR) / "build-dos" / "ZDRTOOL.EXE"),
        BREAK_COM_PATH, emulator.empty() ? tools / "dosbox-run" : tools / "dos-emu" / "run",
        emulator};
    if (!fs::exists(programs.Exe)) {
      Trouble = "no DOS build at " + programs.Exe.string() +
                " (cmake --preset dos && cmake --build --preset dos, or set ZDR_DOS_EXE)";
      return;
    }
    Work = FromEnvironment("ZDR_DOS_WORK", "");
    if (!Work.empty() && fs::exists(Work)) {
      Trouble = "ZDR_DOS_WORK: " + Work.string() + " is there already";
      return;
    }
    if (Work.empty()) {
      Scratch = std::make_unique<TempDir>();
      Work = Scratch->Path();
    }
    Results = emulator.empty() ? RunInDosBox(Cases, programs, Work, Sessions())
                               : RunInEmulator(Cases, programs, Work, Sessions());
  }
};

const DosRound& Round() {
  static const DosRound round;
  return round;
}

// Outcomes for the table printed at the end.
struct Outcome {
  std::string Name, Differs, Retried, Skipped;
  bool Passed;
  bool Crashed;  // the emulator crashed on every try
};
std::vector<Outcome>& Outcomes() {
  static std::vector<Outcome> outcomes;
  return outcomes;
}

std::string Shown(const std::string& bytes) {
  std::string shown;
  for (const char c : bytes) {
    // Without the cast, a byte such as 0xe9 would be negative where char is signed, and would not
    // print as \xe9.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n\n";
    else if (u < 0x20 || u >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      shown += hex;
    } else
      shown += c;
  }
  return shown;
}

void ExpectSameFiles(const std::map<std::string, std::string>& dos,
                     const std::map<std::string, std::string>& linux) {
  for (const auto& [name, bytes] : linux) {
    const auto found = dos.find(name);
    if (found == dos.end()) {
      ADD_FAILURE() << name << ": made by the Linux build, not by DOS";
      continue;
    }
    if (found->second == bytes) continue;
    // This form of mismatch stops at the shorter end, so "abc" against "abcd" reports byte 3.
    const auto diff =
        std::mismatch(bytes.begin(), bytes.end(), found->second.begin(), found->second.end());
    ADD_FAILURE() << name << ": DOS wrote " << found->second.size() << " bytes, Linux "
                  << bytes.size() << "; first difference at byte " << (diff.first - bytes.begin());
  }
  for (const auto& [name, bytes] : dos)
    if (!linux.count(name)) ADD_FAILURE() << name << ": made by DOS, not by the Linux build";
}

class DosAgreement : public testing::TestWithParam<std::size_t> {
 protected:
  void TearDown() override {
    const DosRound& round = Round();
    const DosCase& c = round.Cases[GetParam()];
    const bool ran = round.Trouble.empty();
    const std::string retried = ran ? round.Results[GetParam()].Retried : "";
    Outcomes().push_back({c.Name, c.Differs, retried, IsSkipped() ? round.Skips[GetParam()] : "",
                          !HasFailure(), ran && round.Results[GetParam()].Crashed});
  }
};

TEST_P(DosAgreement, SameAsLinux) {
  const DosRound& round = Round();
  ASSERT_TRUE(round.Trouble.empty()) << round.Trouble;
  const DosCase& c = round.Cases[GetParam()];
  const CaseResult& dos = round.Results[GetParam()];
  SCOPED_TRACE(c.Name);
  if (!round.Skips[GetParam()].empty()) GTEST_SKIP() << round.Skips[GetParam()];
  if (dos.Crashed && CrashesForgiven()) GTEST_SKIP() << "crashed (emulator): " << dos.Trouble;
  ASSERT_TRUE(dos.Trouble.empty()) << dos.Trouble;
  ASSERT_EQ(dos.Steps.size(), c.Steps.size());
  TempDir dir;
  const CaseResult linux = RunOnLinux(c, dir / "case");

  for (std::size_t s = 0; s < c.Steps.size(); ++s) {
    SCOPED_TRACE("step " + std::to_string(s + 1) + ": " + c.Steps[s].Tail);
    const std::string& prompt = c.Steps[s].CtrlCAfter;
    if (!prompt.empty()) {
      const std::size_t at = linux.Steps[s].Out.find(prompt);
      ASSERT_NE(at, std::string::npos) << "the Linux build never wrote " << prompt;
      EXPECT_EQ(Shown(dos.Steps[s].Out), Shown(linux.Steps[s].Out.substr(0, at + prompt.size())));
      EXPECT_EQ(dos.Steps[s].Status, 255);
      continue;
    }
    if (c.Differs.empty() || c.DosSteps.empty() || c.DosSteps[s].AsLinux) {
      EXPECT_EQ(Shown(dos.Steps[s].Out), Shown(linux.Steps[s].Out));
      EXPECT_EQ(dos.Steps[s].Status, linux.Steps[s].Status);
      continue;
    }
    const DosExpect& expect = c.DosSteps[s];
    EXPECT_EQ(dos.Steps[s].Status, expect.Status);
    if (!expect.FailureLine) {
      EXPECT_EQ(Shown(dos.Steps[s].Out), Shown(expect.Out));
      continue;
    }
    const std::string& out = dos.Steps[s].Out;
    EXPECT_EQ(Shown(out.substr(0, expect.Out.size())), Shown(expect.Out));
    EXPECT_TRUE(out.size() >= expect.Out.size() &&
                IsFailureLine(std::string_view(out).substr(expect.Out.size()), expect.Status))
        << Shown(out);
  }
  if (c.Differs.empty() || c.FilesAgree) ExpectSameFiles(dos.Files, linux.Files);
  if (c.On == Disk::Floppy && c.FloppyRoom >= 0) {
    ASSERT_TRUE(dos.FsckFindings.has_value()) << "fsck.fat -n could not check the floppy";
    if (!dos.FsckFindings->empty()) {
      EXPECT_EQ(*dos.FsckFindings, c.DosBoxDamage)
          << "the floppy is damaged otherwise than DOSBox's FAT driver damages it";
    }
  }
  if (c.AlsoCheck) c.AlsoCheck(dos);
}

INSTANTIATE_TEST_SUITE_P(Cases, DosAgreement, testing::Range<std::size_t>(0, DosCases().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           return DosCaseTestName(info.param);
                         });

// The bound on crashes of the emulator (see CrashesForgiven).
TEST(DosRound, AtMostAQuarterOfTheCasesCrashed) {
  const DosRound& round = Round();
  ASSERT_TRUE(round.Trouble.empty()) << round.Trouble;
  std::size_t ran = 0, crashed = 0;
  for (std::size_t i = 0; i < round.Cases.size(); ++i) {
    if (!round.Skips[i].empty()) continue;
    ++ran;
    if (round.Results[i].Crashed) ++crashed;
  }
  EXPECT_LE(crashed * 4, ran) << DosName() << " crashed on every try in " << crashed << " of the "
                              << ran << " cases run, more than a quarter: more than the "
                              << "emulator's own crashes explain; look at the runner "
                              << "(tools/dos-emu/run) and the sessions' .retried and .stderr";
}

// The agreement table, printed once every case has run.
class AgreementTable : public testing::Environment {
 public:
  void TearDown() override {
    const auto& all = Outcomes();
    const auto skipped =
        std::count_if(all.begin(), all.end(), [](const Outcome& o) { return !o.Skipped.empty(); });
    const auto crashed = std::count_if(all.begin(), all.end(), [](const Outcome& o) {
      return o.Passed && o.Crashed && o.Skipped.empty();
    });
    const auto agreed = std::count_if(all.begin(), all.end(), [](const Outcome& o) {
      return o.Passed && !o.Crashed && o.Skipped.empty() && o.Differs.empty();
    });
    const auto differing = std::count_if(all.begin(), all.end(), [](const Outcome& o) {
      return o.Passed && !o.Crashed && o.Skipped.empty() && !o.Differs.empty();
    });
    const auto retried = std::count_if(
        all.begin(), all.end(), [](const Outcome& o) { return !o.Crashed && !o.Retried.empty(); });
    int crashes = 0;
    for (const Outcome& o : all) crashes += CrashedTries(o.Retried);
    std::size_t steps = 0;
    for (const DosCase& c : DosCases()) steps += c.Steps.size();
    std::cout << "\n"
              << DosName() << " against Linux: " << all.size()
              << " cases run (the table: " << DosCases().size() << " cases, " << steps
              << " command lines), " << agreed << " agreed, " << differing
              << " differ as DOS does, " << skipped << " skipped, " << crashed
              << " crashed (emulator), " << (all.size() - agreed - differing - skipped - crashed)
              << " failed; " << retried << " ran to the end after a crash, " << crashes
              << " tries crashed in all\n";
    for (const Outcome& o : all)
      if (!o.Skipped.empty()) std::cout << "  skipped: " << o.Name << ": " << o.Skipped << "\n";
    for (const Outcome& o : all)
      if (o.Passed && o.Skipped.empty() && !o.Differs.empty())
        std::cout << "  differs: " << o.Name << ": " << o.Differs << "\n";
    for (const DosCase& c : DosCases())
      if (!c.DosBoxDamageWhy.empty())
        std::cout << "  DOSBox's own damage: " << c.Name << ": " << c.DosBoxDamageWhy << "\n";
    for (const Outcome& o : all)
      if (o.Passed && o.Crashed) std::cout << "  crashed (emulator): " << o.Name << "\n";
    for (const Outcome& o : all)
      if (!o.Passed) std::cout << "  FAILED: " << o.Name << "\n";
    for (const Outcome& o : all)
      if (!o.Retried.empty() && !o.Crashed)
        std::cout << "  retried: " << o.Name << ": " << o.Retried.substr(0, o.Retried.find('\n'))
                  << "\n";
    WriteOutcomes(all);
  }

  // ZDR_DOS_OUTCOMES names a file for one line per case run, in four fields split by
  // tabs: its name; "agrees", "differs" (as the case says DOS does), "skipped", "crashed
  // (emulator)" or "FAILED", then ", retried" when it ran to its end after a crash of the
  // emulator; how many tries crashed; why it was skipped. tools/dos-check puts the
  // emulators' files side by side.
  static void WriteOutcomes(const std::vector<Outcome>& all) {
    const char* file = std::getenv("ZDR_DOS_OUTCOMES");
    if (!file || !*file) return;
    std::string lines;
    for (const Outcome& o : all)
      lines += o.Name + "\t" +
               (!o.Passed && o.Crashed ? "FAILED (crashed on every try)"
                : !o.Passed            ? "FAILED"
                : !o.Skipped.empty()   ? "skipped"
                : o.Crashed            ? "crashed (emulator)"
                : o.Differs.empty()    ? "agrees"
                                       : "differs") +
               (o.Crashed || o.Retried.empty() ? "" : ", retried") + "\t" +
               std::to_string(CrashedTries(o.Retried)) + "\t" + o.Skipped + "\n";
    WriteBytes(file, lines);
  }
};
// gtest takes ownership of the environment, so nothing here deletes it; the constant exists so
// that registration happens during static initialization, ahead of the test run.
const auto* const table = testing::AddGlobalTestEnvironment(new AgreementTable);
}  // namespace
