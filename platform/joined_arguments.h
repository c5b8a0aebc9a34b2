// The words a host handed the program put back into one command line, joined with single
// blanks as a DOS command tail holds them: the command tail of the hosts that split it
// before the program starts.
#pragma once

#include <string>

inline int JoinArguments(int argc, char** argv, std::string* tail) {
  tail->clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) *tail += ' ';
    *tail += argv[i];
  }
  return 0;
}
