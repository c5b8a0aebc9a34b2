// The DOS suite's runner. Each DOSBox session gets a C: drive of its own: ZDRTOOL.EXE,
// BREAK.COM, ST.BAT (the exit status into a file), RUN.BAT (every case of the session in
// turn), IO\ (each step's input, output and status) and W\Cnnn\ (a case's directory), or
// IMG\Cnnn.IMG for a case on a floppy, mounted as D: for its steps.
#include "dos/dos_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "dos/floppy.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {
// Every line gets CR LF, the last one too. ST.BAT and RUN.BAT both pass through here.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// DOS's shell has no way to print ERRORLEVEL: a descending chain of tests finds it.
std::string StatusBatch() {
  std::vector<std::string> lines = {"@ECHO OFF"};
  // IF ERRORLEVEL n holds for every status of n or more, so the tests must run downwards. With
  // status 5, the tests for 255 to 6 fail and the one for 5 jumps to R5; in rising order every
  // nonzero status would end at R1.
  for (int n = 255; n >= 1; --n)
    lines.push_back("IF ERRORLEVEL " + std::to_string(n) + " GOTO R" + std::to_string(n));
  // Reached only when no test jumped, that is for status 0. StatusFrom stops reading at the blank
  // after the number.
  lines.push_back("ECHO 0 >%1");
  lines.push_back("GOTO END");
  for (int n = 255; n >= 1; --n) {
    lines.push_back(":R" + std::to_string(n));
    lines.push_back("ECHO " + std::to_string(n) + " >%1");
    lines.push_back("GOTO END");
  }
  lines.push_back(":END");
  return Crlf(lines);
}

// Counts from 1: index 0 gives C001. CaseLines and CaseResultFrom both build their paths from this
// id, so a step's files, such as C001_1.OUT, still fit DOS's 8.3 names.
std::string CaseId(std::size_t index) {
  char id[16];
  std::snprintf(id, sizeof id, "C%03zu", index + 1);
  return id;
}

// A run as nobody may write everywhere below `dir` but in the read-only files.
void OpenTree(const fs::path& dir) {
  using fs::perms;
  // The iterator below yields only what lies inside `dir`, so the directory itself is opened here.
  fs::permissions(dir, perms::all, fs::perm_options::add);
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_directory())
      fs::permissions(e.path(), perms::all, fs::perm_options::add);
    else if ((e.status().permissions() & perms::owner_write) != perms::none)
      fs::permissions(e.path(), perms::owner_read | perms::owner_write | perms::group_read |
                                    perms::group_write | perms::others_read | perms::others_write);
    else
      fs::permissions(e.path(), perms::owner_read | perms::group_read | perms::others_read);
  }
}

// Root drops to nobody for the cases that need permission bits to hold.
bool AsNobody(const DosCase& c) { return !c.ReadOnly.empty() && geteuid() == 0; }

// A name ending in '/' makes a directory, which may stay empty; any other name makes a file, and
// its parent directories first.
void LayOut(const fs::path& dir, const std::vector<DosFile>& files,
            const std::vector<std::string>& readOnly) {
  fs::create_directories(dir);
  for (const DosFile& f : files) {
    if (f.Name.ends_with('/')) {
      fs::create_directories(dir / f.Name);
    } else {
      fs::create_directories((dir / f.Name).parent_path());
      WriteBytes(dir / f.Name, f.Bytes);
    }
  }
  // Comes after all writing, since an ordinary user could not write a file whose write bits are
  // gone. OpenTree later knows these files by the missing owner write bit.
  for (const std::string& name : readOnly)
    fs::permissions(dir / name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Splits at blanks and control characters; a run of them gives no empty word, and quotes have no
// special meaning. "a  X.LIB 0" gives "a", "X.LIB" and "0".
std::vector<std::string> Words(const std::string& tail) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : tail) {
    // Without the cast, bytes of 0x80 and up would be negative where char is signed, and would
    // count as separators.
    if (static_cast<unsigned char>(c) <= 0x20) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Reads the leading digits of what ST.BAT wrote: "5 " and a line end give 5. A missing file, or
// one that doesn't start with a digit, gives -1, which no real exit status can be.
int StatusFrom(const fs::path& file) {
  if (!fs::exists(file)) return -1;
  const std::string text = ReadBytes(file);
  int status = 0;
  bool digits = false;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    status = status * 10 + (c - '0');
    digits = true;
  }
  return digits ? status : -1;
}

// Index is the case's place in the full list, not in its session: it picks both the id and the
// slot in the results. Case is not owned, so the list must outlive the session.
struct Indexed {
  std::size_t Index;
  const DosCase* Case;
};

// The batch lines of one case, its files laid out on its drive.
std::vector<std::string> CaseLines(const fs::path& root, const Indexed& item) {
  const DosCase& c = *item.Case;
  const std::string id = CaseId(item.Index);
  std::vector<std::string> lines;
  if (c.On == Disk::Floppy) {
    fs::create_directories(root / "IMG");
    const std::string trouble =
        MakeFloppy(root / "IMG" / (id + ".IMG"), c.Files, c.FloppyRoom, c.ReadOnly);
    // The trouble is left as a file for CaseResultFrom to pick up after the session; the case's
    // batch lines are written all the same.
    if (!trouble.empty()) WriteBytes(root / "IO" / (id + ".ERR"), trouble);
    lines.push_back("IMGMOUNT D C:\\IMG\\" + id + ".IMG -t floppy");
    lines.push_back("D:");
    lines.push_back("CD \\");
  } else {
    LayOut(root / "W" / id, c.Files, c.ReadOnly);
    // G: is the case's own directory under a second drive letter, so a step can reach the same
    // files through both.
    if (c.AlsoDriveG) lines.push_back("MOUNT G \"" + (root / "W" / id).string() + "\"");
    lines.push_back("C:");
    lines.push_back("CD \\W\\" + id);
  }
  for (std::size_t s = 0; s < c.Steps.size(); ++s) {
    const DosStep& step = c.Steps[s];
    const std::string io = "C:\\IO\\" + id + "_" + std::to_string(s + 1);
    // Written even when the input is empty, so the redirection in the batch always finds its file.
    WriteBytes(root / "IO" / (id + "_" + std::to_string(s + 1) + ".IN"), step.Input);
    const std::string program =
        !step.CtrlCAfter.empty() ? "C:\\BREAK.COM C:\\ZDRTOOL.EXE" : "C:\\ZDRTOOL.EXE";
    lines.push_back(program + " " + step.Tail + " <" + io + ".IN >" + io + ".OUT");
    // Must follow the program directly, while ERRORLEVEL is still the program's. Without CALL, the
    // shell would not come back to RUN.BAT and the remaining steps would be lost.
    lines.push_back("CALL C:\\ST.BAT " + io + ".ST");
  }
  // The current drive must leave D: before it is unmounted; the next floppy case mounts its own
  // image there.
  if (c.On == Disk::Floppy) {
    lines.push_back("C:");
    lines.push_back("IMGMOUNT -u D");
  }
  if (c.AlsoDriveG) lines.push_back("MOUNT -u G");
  return lines;
}

CaseResult CaseResultFrom(const fs::path& root, const Indexed& item) {
  const DosCase& c = *item.Case;
  const std::string id = CaseId(item.Index);
  CaseResult result;
  if (fs::exists(root / "IO" / (id + ".ERR")))
    result.Trouble = ReadBytes(root / "IO" / (id + ".ERR"));
  // Each step of the case gets an entry, even one that never ran, so results and steps match by
  // position.
  for (std::size_t s = 0; s < c.Steps.size(); ++s) {
    const fs::path io = root / "IO" / (id + "_" + std::to_string(s + 1));
    StepResult step;
    step.Status = StatusFrom(io.string() + ".ST");
    if (fs::exists(io.string() + ".OUT")) step.Out = ReadBytes(io.string() + ".OUT");
    // Only the first step without a status is reported, and a floppy that could not be made takes
    // precedence as the earlier cause.
    if (step.Status < 0 && result.Trouble.empty())
      result.Trouble = "step " + std::to_string(s + 1) + " left no exit status (see " +
                       (root / "DOSBOX.LOG").string() + ")";
    result.Steps.push_back(step);
  }
  result.Files =
      c.On == Disk::Floppy ? FloppyFiles(root / "IMG" / (id + ".IMG")) : TreeFiles(root / "W" / id);
  if (c.On == Disk::Floppy && c.FloppyRoom >= 0)
    result.FsckFindings = FsckFindings(root / "IMG" / (id + ".IMG"));
  return result;
}

// Lays out the whole drive, runs the batch once, then reads each case's results back. Sessions run
// at the same time on one `results` without a lock, which holds because no two of them share an
// Index.
void RunSession(const fs::path& root, const std::vector<Indexed>& items,
                const DosPrograms& programs, bool asNobody, std::vector<CaseResult>& results) {
  fs::create_directories(root / "IO");
  // copy_file fails on an existing target, so `root` must not hold an earlier session's drive.
  fs::copy_file(programs.Exe, root / "ZDRTOOL.EXE");
  fs::copy_file(programs.CtrlC, root / "BREAK.COM");
  WriteBytes(root / "ST.BAT", StatusBatch());
  std::vector<std::string> batch = {"@ECHO OFF"};
  for (const Indexed& item : items)
    for (const std::string& line : CaseLines(root, item)) batch.push_back(line);
  WriteBytes(root / "RUN.BAT", Crlf(batch));

  const bool emulated = !programs.Emulator.empty();
  std::string command = programs.DosboxRun.string() + (emulated ? " " + programs.Emulator : "") +
                        " '" + root.string() + "' RUN.BAT";
  if (asNobody && !emulated) {
    // The runner is copied beside the drive, where nobody may read it, and nobody's
    // scratch directory is made on the drive.
    fs::copy_file(programs.DosboxRun, root.string() + ".run");
    OpenTree(root);
    fs::permissions(root.parent_path(), fs::perms::others_exec, fs::perm_options::add);
    command = "env TMPDIR='" + root.string() +
              "' setpriv --reuid=65534 --regid=65534 --clear-groups '" + root.string() + ".run' '" +
              root.string() + "' RUN.BAT";
  }
  // This is the raw wait status, and the message below prints it as such: on Linux, an exit with 1
  // shows as 256.
  const int status = std::system(command.c_str());
  const bool ran = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const fs::path retried = root.string() + ".retried";
  for (const Indexed& item : items) {
    CaseResult& result = results[item.Index];
    result = CaseResultFrom(root, item);
    if (fs::exists(retried)) result.Retried = ReadBytes(retried);
    // Replaces whatever CaseResultFrom found, since missing statuses are then only a consequence
    // of the crash.
    if (emulated && status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 3) {
      result.Crashed = true;
      result.Trouble = programs.Emulator + " crashed on every try (" + retried.string() + ")";
    }
    // Applies to cases with no trouble of their own; a more exact message is kept.
    if (!ran && result.Trouble.empty())
      result.Trouble = (emulated ? programs.Emulator : std::string("DOSBox")) +
                       " ended with status " + std::to_string(status) + " (" + command + ")";
  }
}
}  // namespace

std::vector<CaseResult> RunInDosBox(const std::vector<DosCase>& cases, const DosPrograms& programs,
                                    const fs::path& work, int sessions) {
  // The last share is for the cases run as nobody.
  std::vector<std::vector<Indexed>> shares(static_cast<std::size_t>(std::max(sessions, 1)) + 1);
  // Counts only the cases dealt out in turn, so those set aside for nobody leave no gaps. With 4
  // sessions, the first six ordinary cases go to shares 0, 1, 2, 3, 0, 1.
  std::size_t next = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (AsNobody(cases[i]))
      shares.back().push_back({i, &cases[i]});
    else
      shares[next++ % (shares.size() - 1)].push_back({i, &cases[i]});
  }
  // Has its full size before a thread starts, so no slot moves while sessions write to theirs.
  std::vector<CaseResult> results(cases.size());
  std::vector<std::thread> running;
  for (std::size_t s = 0; s < shares.size(); ++s) {
    if (shares[s].empty()) continue;
    // `s` is captured by value because the loop goes on changing it; the rest is by reference and
    // lives until the joins below.
    running.emplace_back([&, s] {
      RunSession(work / ("S" + std::to_string(s + 1)), shares[s], programs, s + 1 == shares.size(),
                 results);
    });
  }
  for (std::thread& t : running) t.join();
  return results;
}

std::vector<CaseResult> RunInEmulator(const std::vector<DosCase>& cases,
                                      const DosPrograms& programs, const fs::path& work,
                                      int sessions) {
  std::vector<CaseResult> results(cases.size());
  // Each worker draws the next index from this counter, so a case is run exactly once and a slow
  // one holds up only its own worker.
  std::atomic<std::size_t> next = 0;
  auto work_through = [&] {
    for (std::size_t i = next++; i < cases.size(); i = next++)
      RunSession(work / ("S" + std::to_string(i + 1)), {{i, &cases[i]}}, programs, false, results);
  };
  std::vector<std::thread> running;
  for (int s = 0; s < std::max(sessions, 1); ++s) running.emplace_back(work_through);
  for (std::thread& t : running) t.join();
  return results;
}

// The steps run one after another in the same directory, so a later step sees the files an earlier
// one left.
CaseResult RunOnLinux(const DosCase& c, const fs::path& dir) {
  std::vector<DosFile> files = c.Files;
  // MakeFloppy puts the same FILL.BIN on the image, so both file lists hold it. With one file of
  // 600 bytes (two clusters) and room for 1024, it has 1457664 - 1024 - 1024 = 1455616 bytes.
  if (c.On == Disk::Floppy && c.FloppyRoom >= 0)
    files.push_back(
        {"FILL.BIN", std::string(static_cast<std::size_t>(FillSize(c.Files, c.FloppyRoom)), 'F')});
  LayOut(dir, files, c.ReadOnly);
  if (AsNobody(c)) {
    OpenTree(dir);
    fs::permissions(dir.parent_path(), fs::perms::others_exec, fs::perm_options::add);
  }
  CaseResult result;
  for (const DosStep& step : c.Steps) {
    RunOptions options;
    options.Input = step.Input;
    options.FileSizeLimit = step.LinuxFileSizeLimit;
    options.Unprivileged = AsNobody(c);
    const ToolRun run = RunTool(dir, Words(step.Tail), options);
    result.Steps.push_back({run.Out, run.Status});
  }
  // TreeFiles puts names in upper case, for the DOS runs as well, so the two results can be
  // compared name by name.
  result.Files = TreeFiles(dir);
  return result;
}
