// The library file format: the master index and its rows, byte for byte as they lie in
// the file, and the two operations that make an entry name from a file name.
//
// A library file holds stored files and one master index of MASTER_INDEX_SIZE bytes at
// a byte position, IndexPos, that the caller names on every command line and that the
// file records nowhere. Every position inside the master index counts from IndexPos,
// so a library may stand behind other data and may be moved whole. Layout (numbers
// little-endian; string[N] is a length byte and N character bytes):
//
//   offset  size  field      type
//        0   256  Banner     string[255]  shown when the file is typed to a console
//      256    71  Title      string[70]   printed by the listing
//      327     2  FileCount  uint16       entries 1..FileCount are in use
//      329     4  Spare      32 bits      meaningless; written back as read
//      333     4  NextFree   int32        where the next file's data goes
//      337  2100  Entries    100 x IndexEntry
//
//   IndexEntry: Name string[8] @0, Ext string[3] @9, Offset int32 @13, Size int32 @17.
//
// Nothing identifies a master index (no signature, version or checksum): whatever bytes
// stand at IndexPos are taken as one, so readers must stay inside the record whatever
// its counts and lengths say.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/le_int.h"
#include "platform/short_string.h"

inline constexpr std::uint32_t MASTER_INDEX_SIZE = 2437;
// Rows in a master index; the record has room for no more.
inline constexpr std::uint16_t MAX_ENTRIES = 100;
// The one copy buffer: stored data moves through it in blocks of at most this size.
inline constexpr std::uint32_t COPY_BLOCK = 1024;

// The length of the next block when `remaining` bytes are still to be moved.
inline std::uint32_t NextBlockLength(std::int32_t remaining) {
  return remaining > static_cast<std::int32_t>(COPY_BLOCK) ? COPY_BLOCK
                                                           : static_cast<std::uint32_t>(remaining);
}

struct IndexEntry {
  ShortString<8> Name;
  ShortString<3> Ext;
  LeI32 Offset;  // from IndexPos
  LeI32 Size;
};

struct MasterIndex {
  ShortString<255> Banner;
  ShortString<70> Title;
  LeU16 FileCount;
  LeI32 Spare;
  LeI32 NextFree;                   // from IndexPos
  IndexEntry Entries[MAX_ENTRIES];  // entry n is Entries[n - 1]

  // Entry n, counted from 1 as the listing and the messages count.
  IndexEntry& Entry(std::uint16_t n) { return Entries[n - 1]; }
  const IndexEntry& Entry(std::uint16_t n) const { return Entries[n - 1]; }
};

static_assert(sizeof(IndexEntry) == 21);
static_assert(offsetof(IndexEntry, Ext) == 9 && offsetof(IndexEntry, Offset) == 13 &&
              offsetof(IndexEntry, Size) == 17);
static_assert(sizeof(MasterIndex) == MASTER_INDEX_SIZE);
static_assert(offsetof(MasterIndex, Title) == 256 && offsetof(MasterIndex, FileCount) == 327 &&
              offsetof(MasterIndex, Spare) == 329 && offsetof(MasterIndex, NextFree) == 333 &&
              offsetof(MasterIndex, Entries) == 337);

// The master index of a new library, built once on first use; its rows are all empty.
const MasterIndex& DefaultIndex();

// The text at the head of a new library, which start-up also shows for "/(C)".
const ShortString<255>& DefaultBanner();

// The entries a reader may look at: FileCount, but never past the table.
std::uint16_t EntriesInUse(const MasterIndex& index);

// a..z to A..Z; every other byte as it is: the ASCII rule of platform/ascii_case.h,
// the only one in the tool, on a short string.
Str255 UpperStr(Str255 s);

struct EntryName {
  ShortString<8> Name;
  ShortString<3> Ext;
};

// The entry name's rule: Name before the first dot (cut to 8), Ext after it (cut to 3);
// without a dot the Name is empty and the Ext is the name's first three characters.
// (The wildcard search matches by the opposite rule, SplitAtLastDot.)
EntryName SplitName(Str255 fileName);
