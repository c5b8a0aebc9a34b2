// What js-dos's DOSBox and DOSBox-X give otherwise than DOSBox, case by case: each entry
// names the case, why the emulator's DOS differs, and what it gives instead.
#include "dos/emulator_cases.h"

#include <vector>

namespace {
struct EmulatorCase {
  std::string Emulator, Case;
  std::string Skip;  // not empty: the emulator cannot run the case, and why
  std::string Differs;
  std::vector<DosExpect> DosSteps;
  bool FilesAgree = false;
};

DosExpect AsLinux() {
  DosExpect same;
  same.AsLinux = true;
  return same;
}

// Both answer a create over a file without write permission with 5, as MS-DOS does,
// where DOSBox answers 2.
EmulatorCase AccessDeniedOnCreate(std::string emulator) {
  return {
      std::move(emulator),
      "writing over a read-only file",
      "",
      "a file without write permission is refused with 5 (access denied), as MS-DOS "
      "refuses it, where DOSBox answers 2",
      {{"extracting OUT.TXT from LIB.LIB...\r\nfound at #1: writing into file...\r\n", 5, true}}};
}

const std::vector<EmulatorCase>& EmulatorCases() {
  static const std::vector<EmulatorCase> cases = {
      AccessDeniedOnCreate("dosbox"),
      AccessDeniedOnCreate("dosbox-x"),
      // DOSBox-X's directory drive takes every name the host takes.
      {"dosbox-x", "a name with a bracket", "", "", {}},
      {"dosbox-x",
       "a name with a byte above 0x7F",
       "",
       "DOSBox-X takes bytes of 0x80 and up in names, as MS-DOS does, and names the host "
       "file in its own encoding of them",
       {AsLinux()}},
      {"dosbox-x",
       "device names as the library",
       "DOSBox-X stops Node (RuntimeError: null function or function signature mismatch) "
       "at `a AUX.LIB 0 A.TXT` in every run",
       "",
       {}},
  };
  return cases;
}
}  // namespace

DosCase UnderEmulator(const std::string& emulator, const DosCase& c, std::string& skip) {
  skip.clear();
  for (const EmulatorCase& e : EmulatorCases()) {
    if (e.Emulator != emulator || e.Case != c.Name) continue;
    DosCase under = c;
    if (!e.Skip.empty()) {
      skip = e.Skip;
      under.Files.clear();
      under.Steps.clear();
      under.ReadOnly.clear();
      under.On = Disk::Host;
      return under;
    }
    under.Differs = e.Differs;
    under.DosSteps = e.DosSteps;
    under.FilesAgree = e.FilesAgree;
    return under;
  }
  return c;
}
