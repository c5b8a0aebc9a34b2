// The command line as DOS hands it over: one text, split into words at every byte of
// value 0x20 or less, with no quoting.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/short_string.h"

class CommandLine {
 public:
  // The words of `text`, each kept to its first 255 bytes.
  explicit CommandLine(std::string_view text);
  // The host's argv joined with single blanks, as a DOS command tail would hold it.
  static CommandLine FromArgv(int argc, char** argv);

  std::size_t Count() const { return words_.size(); }
  // Argument n, counted from 1; the empty string past the last word.
  Str255 Argument(std::size_t n) const;

 private:
  std::vector<Str255> words_;
};
