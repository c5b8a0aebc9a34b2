// zdr's run, which each host's entry point calls with the command line's words in UTF-8
// (entry_point_posix.cc: main's own; entry_point_windows.cc: the wide command line's).
#pragma once

namespace zdr_cli {

// The exit status.
int Main(int argc, char** argv);

}  // namespace zdr_cli
