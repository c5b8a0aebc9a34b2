// On Windows the command line is UTF-16; main's words would be its text in the ANSI code
// page, where a character outside it becomes another one (a name that leads to another
// file, or to none). wmain takes the words as they were typed, and zdr goes on in UTF-8,
// as on Linux. A word that is no UTF-16 text (a lone surrogate, which a Windows file name
// may hold) is refused rather than read as another name.
#include <windows.h>

#include <string>
#include <vector>

#include "zdr/diagnostics.h"
#include "zdr/entry_point.h"
#include "zdr/exit_status.h"
#include "zdr/standard_streams.h"

namespace {
// The UTF-8 of `word`, or false where it is no UTF-16 text.
bool Utf8Of(const wchar_t* word, std::string* text) {
  text->clear();
  if (word[0] == L'\0') return true;
  const int length =
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, word, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  text->resize(static_cast<std::size_t>(length));
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, word, -1, text->data(), length, nullptr,
                          nullptr) != length)
    return false;
  text->pop_back();  // the terminating NUL the call wrote
  return true;
}
}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> words(static_cast<std::size_t>(argc));
  for (int i = 0; i < argc; ++i) {
    if (Utf8Of(argv[i], &words[static_cast<std::size_t>(i)])) continue;
    if (i == 0) {  // the program's own path names nothing zdr reads
      words[0] = "zdr";
      continue;
    }
    zdr_cli::WriteStandardStreamsAsBytes();
    zdr_cli::Report("", "word " + std::to_string(i) +
                            " of the command line is no Unicode text (a lone surrogate)");
    return zdr_cli::UNUSABLE;
  }
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return zdr_cli::Main(argc, pointers.data());
}
