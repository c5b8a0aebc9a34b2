// Fuzzes the command-line splitter: words hold no byte of 0x20 or less, keep at most
// 255 bytes, come back the same when joined with blanks and split again, and the words
// of an argv are the words of its arguments one after the other.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace {
constexpr std::size_t WORD_MAX = 255;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

std::vector<std::string> Words(const CommandLine& line) {
  std::vector<std::string> words;
  for (std::size_t n = 1; n <= line.Count(); ++n) words.emplace_back(line.Argument(n).View());
  return words;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The longest run of word bytes, a stand-in for "no word was cut".
std::size_t LongestRun(std::string_view text) {
  std::size_t longest = 0, run = 0;
  for (const char c : text) {
    run = IsSeparator(c) ? 0 : run + 1;
    if (run > longest) longest = run;
  }
  return longest;
}

void CheckLine(std::string_view text) {
  const CommandLine line(text);
  const std::vector<std::string> words = Words(line);
  Check(line.Count() <= (text.size() + 1) / 2);
  std::string wordBytes;
  for (const std::string& w : words) {
    Check(!w.empty() && w.size() <= WORD_MAX);
    for (const char c : w) Check(!IsSeparator(c));
    wordBytes += w;
  }
  Check(line.Argument(0).Length() == 0 && line.Argument(line.Count() + 1).Length() == 0);
  Check(Words(CommandLine(Joined(words))) == words);
  if (LongestRun(text) <= WORD_MAX) {
    std::string kept;
    for (const char c : text)
      if (!IsSeparator(c)) kept += c;
    Check(kept == wordBytes);
  }
}

// The input split at its NUL bytes, as the host's argv (which cannot hold a NUL).
void CheckArgv(std::string_view text) {
  std::vector<std::string> pieces = {"zdrtool"};
  std::size_t start = 0;
  for (std::size_t nul; (nul = text.find('\0', start)) != std::string_view::npos; start = nul + 1)
    pieces.emplace_back(text.substr(start, nul - start));
  pieces.emplace_back(text.substr(start));

  std::vector<char*> argv;
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    argv.push_back(pieces[i].data());
    if (i == 0) continue;
    for (std::string& w : Words(CommandLine(pieces[i]))) expected.push_back(std::move(w));
  }
  argv.push_back(nullptr);
  Check(Words(CommandLine::FromArgv(static_cast<int>(pieces.size()), argv.data())) == expected);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckLine(text);
  CheckArgv(text);
  return 0;
}
