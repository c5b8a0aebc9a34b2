// Listing: the master index is read and the library closed before anything is printed,
// so no file is open (and no lock held) while the listing waits at a page prompt. The
// library is shared-locked from its open to its close, so a run adding to it meanwhile
// is seen before or after its current file.
#include "app/list_command.h"

#include "library/format.h"
#include "library/library_file.h"
#include "platform/console.h"
#include "platform/file.h"

namespace {
// Lines printed before the first entry; a page prompt comes when the count reaches
// SCREEN_LINES, so the first page holds 18 entries and every later page 24.
constexpr int HEAD_LINES = 6;
constexpr int SCREEN_LINES = 24;
constexpr int NUMBER_COLUMNS = 10;
constexpr std::size_t NAME_COLUMNS = 10;

void LoadIndex(Session& run, const Str255& archive, std::int32_t indexPos, MasterIndex& index) {
  ResolvedName where;
  FileHandle library = NO_FILE;
  if (LibraryName::Dos(archive).LookUp(run.Context, where) &&
      OpenAndReadIndex(run, where, indexPos, index, library))
    (void)CloseFile(run, library);
}

void PrintHead(const MasterIndex& index, std::int32_t indexPos) {
  WriteLine();
  WriteText("   Title: ");
  WriteForeignText(index.Title.View());
  WriteLine();
  WriteText("NextFree: ");
  WriteNumber(index.NextFree.Get());
  WriteLine();
  WriteText("Assuming an ");
  WriteNumber(MAX_ENTRIES);
  WriteLine(" record index table.");
  WriteLine();
  WriteText("Index table        ");
  WriteNumber(indexPos, NUMBER_COLUMNS);
  WriteText("   ");
  WriteNumber(MASTER_INDEX_SIZE, NUMBER_COLUMNS);
  WriteLine();
}

void PrintEntry(const IndexEntry& entry) {
  const std::string_view name = entry.Name.View();
  WriteForeignText(name);
  WriteText(std::string(NAME_COLUMNS - name.size(), ' '));
  WriteForeignText(entry.Ext.View());
  WriteText("      ");
  WriteNumber(entry.Offset.Get(), NUMBER_COLUMNS);
  WriteText("   ");
  WriteNumber(entry.Size.Get(), NUMBER_COLUMNS);
  WriteLine();
}

void WaitForEnter() {
  WriteText("[ENTER to continue]");
  ReadLine();
}
}  // namespace

void ListLibrary(Session& run, Str255 archive, std::int32_t indexPos) {
  int linesOnScreen = HEAD_LINES;
  MasterIndex index;
  LoadIndex(run, archive, indexPos, index);
  PrintHead(index, indexPos);
  const std::uint16_t entries = EntriesInUse(index);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    ++linesOnScreen;
    PrintEntry(index.Entry(n));
    if (linesOnScreen == SCREEN_LINES) {
      WaitForEnter();
      linesOnScreen = 0;
    }
  }
  WriteLine();
  WriteNumber(index.FileCount.Get());
  WriteLine(" file(s) in ZDRfile.");
}
