// One case of the DOS suite: the files laid out for it (in a host directory or on a FAT
// floppy image), the commands run there in turn, and what comes back from a run of them.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A file (or, with a name ending in '/', a directory) laid out before the first command,
// in the order given: on a FAT image that is the order of the directory entries. Names
// are relative, '/'-separated, upper-case 8.3 in every component.
struct DosFile {
  std::string Name;
  std::string Bytes;
};

struct DosStep {
  std::string Tail;   // the command line after the program's name
  std::string Input;  // standard input, from a file on both sides
  // Not empty: Ctrl-C comes at the first read of standard input (DOS only). The run
  // must end with 255, its output what the Linux build writes up to and including
  // this text, the prompt it reads after.
  std::string CtrlCAfter;
  long LinuxFileSizeLimit = -1;  // stands on Linux for a disk with this much room
};

enum class Disk { Host, Floppy };

struct StepResult {
  std::string Out;  // every byte written to standard output
  int Status = -1;
};

// What a case did: each step's output and status, and every file in its directory
// afterwards (names upper-cased, '/'-separated; directories end with '/').
struct CaseResult {
  std::vector<StepResult> Steps;
  std::map<std::string, std::string> Files;
  std::string Trouble;  // why the run gave no result, when it gave none
  // A full-disk case's floppy afterwards, as `fsck.fat -n` finds it: what it reports
  // amiss, the version and summary lines left out (empty: a sound file system).
  std::optional<std::string> FsckFindings;
  // Not empty: the emulator crashed in this case's session, which ran again; how.
  std::string Retried;
  // The emulator crashed on every try (tools/dos-emu/run ended 3): the case has no result.
  bool Crashed = false;
};

// What DOS must give at a step where it may differ from the Linux build: Out exactly and
// Status, or, with FailureLine, Out and then the failure line for Status (its location
// left open), or with AsLinux what the Linux build gives.
struct DosExpect {
  std::string Out;
  int Status = 0;
  bool FailureLine = false;
  bool AsLinux = false;
};

struct DosCase {
  std::string Name;
  std::vector<DosFile> Files;
  std::vector<DosStep> Steps;
  Disk On = Disk::Host;
  long FloppyRoom = -1;  // a floppy filled with FILL.BIN so this many bytes stay free
  // Files laid out without write permission (on a floppy: with the read-only
  // attribute), and the case run (DOSBox, and the Linux build) as nobody when the suite
  // runs as root, so that the permission holds.
  std::vector<std::string> ReadOnly;
  // The case's directory (on the host) is drive G: as well as C: (DOSBox mounts one host
  // directory as two drives, as a network redirector may), the steps run from C:.
  bool AlsoDriveG = false;

  // Empty: DOS must give what the Linux build gives, output, status and files. Else why
  // DOS may not; then DosSteps says what DOS must give instead, step by step, and the
  // files are compared only when FilesAgree holds.
  std::string Differs;
  std::vector<DosExpect> DosSteps;
  bool FilesAgree = false;

  // A full-disk case: the damage that DOSBox's own FAT driver leaves on the floppy, as
  // fsck.fat reports it, and why. The floppy must show exactly that, or nothing amiss
  // (a DOS whose FAT driver is sound): anything else is the tool's own writes.
  std::string DosBoxDamage;
  std::string DosBoxDamageWhy;

  // Further checks of the DOS result (those that the agreement alone cannot show).
  std::function<void(const CaseResult& dos)> AlsoCheck;
};
