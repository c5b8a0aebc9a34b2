// Runs the DOS suite's cases: all of them in a few DOSBox sessions (the DOS build), or
// one of them on Linux (the reference build), each in a fresh directory.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos_case.h"

struct DosPrograms {
  std::filesystem::path Exe;        // ZDRTOOL.EXE
  std::filesystem::path CtrlC;      // BREAK.COM
  std::filesystem::path DosboxRun;  // tools/dosbox-run
};

// The cases' results in the order given. The cases are shared out over `sessions`
// DOSBox sessions that run at the same time; `work` holds their drives.
std::vector<CaseResult> RunInDosBox(const std::vector<DosCase>& cases, const DosPrograms& programs,
                                    const std::filesystem::path& work, int sessions);

// The case run with the Linux build in the directory `dir` (made here, empty before).
CaseResult RunOnLinux(const DosCase& c, const std::filesystem::path& dir);
