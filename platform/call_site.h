// The place in the program a checked operation was called from; a failure stop names it.
#pragma once

struct CallSite {
  const char* File;
  unsigned Line;

  // Defaulted at the caller, so `CallSite site = {}` in a parameter list names the
  // line that called the operation.
  constexpr CallSite(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
      : File(file), Line(line) {}
};
