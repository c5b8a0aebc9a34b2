// The three exit statuses every subcommand ends with, so that a script can tell work done
// from work done in part from a command that could not run at all.
#pragma once

namespace zdr_cli {

enum ExitStatus : int {
  DONE = 0,      // everything asked for was done; no findings
  PARTLY = 1,    // done in part, or findings (check), or nothing found (scan)
  UNUSABLE = 2,  // a usage error, or a library (or file) that cannot be used
};

// The worse of two statuses: a run that met both keeps the graver one.
inline ExitStatus Worse(ExitStatus a, ExitStatus b) { return a > b ? a : b; }

}  // namespace zdr_cli
