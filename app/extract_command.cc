// The `x` command's texts around the library layer's extraction.
#include "app/extract_command.h"

#include "library/extract.h"
#include "library/format.h"
#include "platform/console.h"

namespace {
// Prints the messages around an extraction: an opening line before the work, a line for each entry
// number reported through the observer, and a closing line when nothing was found.
class ExtractTexts final : public ExtractObserver {
 public:
  void Found(std::uint16_t n) override {
    WriteText("found at #");
    WriteNumber(n);
    WriteLine(": writing into file...");
  }
};
}  // namespace

void ExtractFile(Session& run, Str255 archive, std::int32_t indexPos, Str255 fileName) {
  const Str255 name = UpperStr(fileName);
  WriteText("extracting ");
  WriteText(name);
  WriteText(" from ");
  WriteText(archive);
  WriteLine("...");

  ExtractTexts texts;
  // Starts false, so a call that returns without setting it leads to the not-found line.
  bool found = false;
  (void)ExtractEntries(run, LibraryName::Dos(archive), indexPos, name, texts, found);
  if (!found) {
    WriteText("nothing found matching ");
    WriteLine(name.View());
  }
}
