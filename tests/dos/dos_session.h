// Runs the DOS suite's cases: all of them in a few DOSBox sessions (the DOS build), or
// one of them on Linux (the reference build), each in a fresh directory. A session runs
// in DOSBox itself (tools/dosbox-run) or in an emulator of the npm package `emulators`
// (tools/dos-emu/run), which takes the same drive and batch.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos_case.h"

struct DosPrograms {
  std::filesystem::path Exe;        // ZDRTOOL.EXE
  std::filesystem::path CtrlC;      // BREAK.COM
  std::filesystem::path DosboxRun;  // tools/dosbox-run, or tools/dos-emu/run
  // Empty: DosboxRun is tools/dosbox-run. Else the emulator tools/dos-emu/run runs
  // (dosbox or dosbox-x); its file system is in memory and keeps the files' permissions
  // itself, so no session there runs as nobody.
  std::string Emulator;
};

// The cases' results in the order given. The cases are shared out over `sessions`
// DOSBox sessions that run at the same time; `work` holds their drives.
std::vector<CaseResult> RunInDosBox(const std::vector<DosCase>& cases, const DosPrograms& programs,
                                    const std::filesystem::path& work, int sessions);

// The same under an emulator of `emulators` (programs.Emulator): each case in a session
// of its own, at most `sessions` at a time, since DOSBox-X there crashes now and then,
// the more often the longer a session runs and the busier the machine is.
std::vector<CaseResult> RunInEmulator(const std::vector<DosCase>& cases,
                                      const DosPrograms& programs,
                                      const std::filesystem::path& work, int sessions);

// The case run with the Linux build in the directory `dir` (made here, empty before).
CaseResult RunOnLinux(const DosCase& c, const std::filesystem::path& dir);
