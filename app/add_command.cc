// The `a` command: the wildcard search, a step of the library layer for each file found,
// and the texts the run prints at each step's points.
#include "app/add_command.h"

#include <optional>

#include "library/add.h"
#include "platform/console.h"
#include "platform/host_names.h"
#include "platform/run_end.h"
#include "platform/wildcard_search.h"

namespace {
// Report every kind of entry; only an attribute byte of exactly DIRECTORY_ATTR is skipped.
constexpr std::uint8_t SEARCH_ATTR_MASK = 0x3F;
// A library that cannot take a file (full, or damaged) ends the run with this status,
// after its message.
constexpr int LIBRARY_FULL_STATUS = 1;

// The progress lines: "adding NAME to LIB", then " [new file]" where the step makes the
// library, then " -OK" or the refusal, which ends the run.
class AddTexts final : public AddObserver {
 public:
  explicit AddTexts(const Str255& archive) : archive_(archive) {}

  void Adding(const Str255& fileName) override {
    WriteText("adding ");
    WriteForeignText(fileName);
    WriteText(" to ");
    WriteText(archive_);
  }
  void MakingNewLibrary() override { WriteText(" [new file]"); }
  void WaitingForDirectoryLock() override {
    WriteTerminalNote(" [waiting for the directory's lock]");
  }
  void Added() override { WriteLine(" -OK"); }
  // A NextFree that points at bytes in use is a damaged library: adding would overwrite
  // them.
  [[noreturn]] void Refused(DataRoom why) override {
    WriteLine(why == DataRoom::Damaged ? " -library damaged" : " -library full");
    EndRun(LIBRARY_FULL_STATUS);
  }

 private:
  const Str255& archive_;
};
}  // namespace

void AddFiles(Session& run, Str255 archive, std::int32_t indexPos, Str255 mask) {
  std::int32_t added = 0;
  AddTexts texts(archive);
  AddRun step{LibraryName::Dos(archive), indexPos, ZDRTOOL_OPTIONS};
  WildcardSearch search;
  // Each file is added once the next one to add is known, so that the last one's step
  // knows it is the last.
  std::optional<FileToAdd> waiting;
  for (bool more = search.FindFirst(run.Context, mask, SEARCH_ATTR_MASK) == SearchOutcome::Found;
       more; more = search.FindNext()) {
    const SearchEntry& entry = search.Entry();
    if (entry.Attr == DIRECTORY_ATTR) continue;
    // The library's name is looked up once for each file: for this check, and to open or
    // make the library for the file waiting before it (which the file before that may
    // have made).
    const ResolvedName library = ResolveName(archive);
    // The library is never added to itself, whatever names or links lead to it.
    if (IsSameFile(entry.HostPath, library)) continue;
    if (waiting) (void)AddFile(run, step, texts, *waiting, library, false);
    waiting = FileToAdd{entry.HostPath, entry.Name};
    ++added;
  }
  if (waiting) (void)AddFile(run, step, texts, *waiting, ResolveName(archive), true);
  WriteLine();
  WriteNumber(added);
  WriteLine(" file(s) added.");
}
