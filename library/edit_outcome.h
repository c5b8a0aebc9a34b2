// What an edit of a master index came to: done, or the one reason it was refused. A
// refused edit leaves the index as it was.
#pragma once

enum class EditOutcome {
  Done,
  NoSuchSlot,      // slot 0, or a slot past the entries in use
  TooManyEntries,  // FileCount above 100: which rows are in use is not known
  EmptyName,       // a new name with nothing before its last dot
  NameTooLong,     // more than 8 bytes before the last dot
  ExtTooLong,      // more than 3 bytes after it
  NameByte,        // a byte a DOS name may not hold (library/dos_name_bytes.h)
  NegativeSize,    // new data of fewer than 0 bytes
  Full,            // the data does not fit: adding's room rule says full, or the new
                   // NextFree or Offset would pass what 32 bits hold
  Damaged,         // adding's room rule says damaged; for compacting, rows whose data
                   // has negative size, covers the index or overlaps another row's
  NoRoom,          // compacting would need room past the library's region, or past the
                   // last 32-bit position
  NotInPlace,      // no order of the moves compacts the library in place without
                   // covering bytes still to be moved
};

// One line of plain English for the outcome ("done" for Done).
const char* EditOutcomeText(EditOutcome outcome);
