// Splitting the command line into words.
#include "app/command_line.h"

#include "platform/joined_arguments.h"

namespace {
// Cuts a text into words in one pass and answers a request for a missing word with an empty one,
// so callers need not check the count first.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

CommandLine::CommandLine(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    // Trailing blanks leave start equal to i, so no empty word is stored.
    if (i > start) words_.push_back(Str255::From(text.substr(start, i - start)));
  }
}

CommandLine CommandLine::FromArgv(int argc, char** argv) {
  std::string tail;
  JoinArguments(argc, argv, &tail);
  return CommandLine(tail);
}

Str255 CommandLine::Argument(std::size_t n) const {
  return n >= 1 && n <= words_.size() ? words_[n - 1] : Str255{};
}
