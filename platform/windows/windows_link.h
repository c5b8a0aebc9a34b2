// What a reparse point at a name is, seen through a handle opened on the name itself
// (FILE_FLAG_OPEN_REPARSE_POINT): the one rule by which the Windows host tells a link
// from a file, for a name's kind and for a file about to be cut.
#pragma once

#include <windows.h>

enum class ReparseKind {
  None,     // no reparse point: the file at the name
  Link,     // a name that stands for another (a symbolic link, a junction, a WSL link):
            // following it would reach a file the user never named
  Filtered  // a file a filter keeps (deduplicated, a cloud placeholder): its bytes are
            // reached through the filter, so it is opened without the flag
};

ReparseKind ReparseKindOf(DWORD attributes, DWORD reparseTag);

// None where the file system keeps no reparse points and cannot say (FAT).
ReparseKind ReparseKindOf(HANDLE handle);
