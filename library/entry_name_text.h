// An entry name from the text a user types, NAME.EXT: the rule of the editing calls,
// which refuse what does not fit where adding would cut it.
#pragma once

#include <string_view>

#include "library/edit_outcome.h"
#include "library/format.h"

// Splits `text` at its LAST dot (no dot: all of it is the Name, the Ext is empty) and
// upper-cases both parts by the ASCII rule (UpperStr). Done with `out` set; otherwise
// `out` is untouched and the outcome says why: EmptyName (nothing before the last dot,
// or no text), NameTooLong (over 8 bytes), ExtTooLong (over 3), NameByte (a byte that
// IsDosNameByte refuses, in either part; a second dot in the name is one).
// Unlike SplitName, the rule zdrtool's adding keeps for its rows, nothing is ever cut.
EditOutcome EntryNameFromText(std::string_view text, EntryName& out);
