// Output names for a library's entries that every host can make as plain files in one
// directory, the same on every host, so that an extraction made on one host can be
// copied to any other and that a mounted library shows the same names.
//
// Thread rules: a pure function; any number of threads may call it at once.
#pragma once

#include <string>
#include <vector>

#include "zdr/entry.h"

namespace zdr {

// One output name for each of `filenames` (the entries' decoded NAME.EXT, in slot
// order), in the same order. Each name is made in four steps:
//
// 1. Escape. A byte is written as %XX (two upper-case hex digits of the byte) when it is
//    a control byte (0x00-0x1F, 0x7F), one of / \ : * ? " < > |, or % itself, or a byte
//    that is not part of well-formed UTF-8; the first byte when it is a dot; and the
//    last byte when it is a dot or a space. Every other byte is kept, so the text of a
//    name, its letters' case and its non-ASCII characters included, is kept.
// 2. Empty. An empty name is "_".
// 3. Devices. A name whose part before its first dot is, in any case, CON, PRN, AUX,
//    NUL, COM1-COM9 or LPT1-LPT9 (or COM or LPT followed by a superscript 1, 2 or 3,
//    which Windows takes as the same ports) gets a leading "_": "con.txt" is
//    "_con.txt", "COM10.TXT" is kept.
// 4. Duplicates. Names are compared case-insensitively by Unicode simple case folding
//    (as case-insensitive file systems compare them: "É.TXT" and "é.txt" are one name,
//    and so are "Σ" and "σ"), for the cased letters in common use of Latin, Greek,
//    Cyrillic, Armenian and Georgian, every cased letter of the DOS and Windows code
//    pages among them; other characters compare as they are.
//    The first entry, in slot order, of each group of equal names keeps its name. Every
//    later one becomes the name with "~N" before its last dot (at its end when it has
//    none), N the smallest number from 2 up that gives a name equal to no entry's own
//    name and to no name given before it: so an entry really named A~2.TXT keeps that
//    name, and the second A.TXT beside it becomes A~3.TXT.
//
// Every name returned is non-empty, is not "." or "..", holds no /, \, NUL or control
// byte, is well-formed UTF-8, and equals no other name returned case-insensitively.
std::vector<std::string> safe_names(const std::vector<std::string>& filenames);

// The output names of a library's entries (all of them, in slot order, so that an
// entry's name does not depend on which others are written): each entry's Name and Ext
// read in `codepage` (decode()) and joined as NAME.EXT, or NAME when its Ext is empty,
// then made safe as above. `zdr extract` and the Python module's extraction name their
// files so. A code page codepage_known() refuses reads every name as empty.
std::vector<std::string> safe_names(const std::vector<Entry>& entries, int codepage = 437);

}  // namespace zdr
