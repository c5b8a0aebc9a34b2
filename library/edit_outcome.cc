// The words for each edit outcome.
#include "library/edit_outcome.h"

const char* EditOutcomeText(EditOutcome outcome) {
  switch (outcome) {
    case EditOutcome::Done:
      return "done";
    case EditOutcome::NoSuchSlot:
      return "no entry has that slot";
    case EditOutcome::TooManyEntries:
      return "FileCount is above 100, so the rows in use are not known";
    case EditOutcome::EmptyName:
      return "the name is empty before its last dot";
    case EditOutcome::NameTooLong:
      return "the name has more than 8 bytes before its last dot";
    case EditOutcome::ExtTooLong:
      return "the extension has more than 3 bytes";
    case EditOutcome::NameByte:
      return "the name holds a byte a DOS name may not hold";
    case EditOutcome::NegativeSize:
      return "the size is negative";
    case EditOutcome::Full:
      return "the library is full";
    case EditOutcome::Damaged:
      return "the library is damaged";
    case EditOutcome::NoRoom:
      return "packing needs more room than the library has";
    case EditOutcome::NotInPlace:
      return "the data cannot be packed in place in slot order";
  }
  return "unknown outcome";
}
