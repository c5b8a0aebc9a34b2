// Host paths as DOS takes them: ASCIZ in the data segment, `\` between directories, and
// the one name DOS gives a file whatever spelling leads to it.
#pragma once

#include <cstdint>

#include "platform/host.h"

// DOS takes a path of at most 127 bytes and its NUL.
inline constexpr unsigned DOS_PATH_BYTES = 128;

struct DosPath {
  char Text[DOS_PATH_BYTES] = {};
  bool Fits = false;  // false: too long for DOS, and Text is empty
  bool HasWildcard = false;

  explicit DosPath(const char* path);
  // "dir\*.*": every entry of the directory.
  static DosPath EveryEntryOf(const char* directory);
};

// Which file the path names, from DOS's canonical name of it (int 21h 60h): the drive,
// and a hash of the whole name. 0, or the DOS error.
int IdentityOfPath(const DosPath& path, FileIdentity* identity);
