// Listing: the master index is read and the library closed before anything is printed,
// so no file is open while the listing waits at a page prompt.
#include "library/list.h"

#include "library/format.h"
#include "library/run_state.h"
#include "platform/console.h"
#include "platform/file.h"

namespace {
// Lines printed before the first entry; a page prompt comes when the count reaches
// SCREEN_LINES, so the first page holds 18 entries and every later page 24.
constexpr int HEAD_LINES = 6;
constexpr int SCREEN_LINES = 24;
constexpr int NUMBER_COLUMNS = 10;
constexpr std::size_t NAME_COLUMNS = 10;

void LoadIndex(const Str255& archive) {
  const FileHandle library = OpenFile(archive);
  SeekFile(library, static_cast<std::uint32_t>(IndexPos));
  ReadWholeBlock(library, &WorkingIndex, MASTER_INDEX_SIZE);
  CloseFile(library);
}

void PrintHead() {
  WriteLine();
  WriteText("   Title: ");
  WriteLine(WorkingIndex.Title.View());
  WriteText("NextFree: ");
  WriteNumber(WorkingIndex.NextFree.Get());
  WriteLine();
  WriteText("Assuming an ");
  WriteNumber(MAX_ENTRIES);
  WriteLine(" record index table.");
  WriteLine();
  WriteText("Index table        ");
  WriteNumber(IndexPos, NUMBER_COLUMNS);
  WriteText("   ");
  WriteNumber(MASTER_INDEX_SIZE, NUMBER_COLUMNS);
  WriteLine();
}

void PrintEntry(const IndexEntry& entry) {
  const std::string_view name = entry.Name.View();
  WriteText(name);
  WriteText(std::string(NAME_COLUMNS - name.size(), ' '));
  WriteText(entry.Ext.View());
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

void ListLibrary(Str255 archive) {
  int linesOnScreen = HEAD_LINES;
  LoadIndex(archive);
  PrintHead();
  const std::uint16_t entries = EntriesInUse(WorkingIndex);
  for (std::uint16_t n = 1; n <= entries; ++n) {
    ++linesOnScreen;
    PrintEntry(WorkingIndex.Entry(n));
    if (linesOnScreen == SCREEN_LINES) {
      WaitForEnter();
      linesOnScreen = 0;
    }
  }
  WriteLine();
  WriteNumber(WorkingIndex.FileCount.Get());
  WriteLine(" file(s) in ZDRfile.");
}
