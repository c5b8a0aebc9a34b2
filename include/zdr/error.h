// What a failed libzdr call hands back: the DOS error number zdrtool would end with, a
// kind a program can branch on, and where and on which file it happened.
#pragma once

#include <filesystem>
#include <string>

namespace zdr {

// What went wrong, for a program to act on. dos_code says it in zdrtool's numbers.
enum class ErrorKind {
  not_found,         // no such file (DOS 2)
  path_not_found,    // a directory on the path is missing (3)
  too_many_open,     // no more files may be open (4)
  access_denied,     // refused: a read-only or special file, a link, a directory (5)
  short_read,        // a file ended before the bytes it must hold (100)
  short_write,       // the device took fewer bytes than written: a full disk (101)
  device,            // a device error: write-protected, not ready, a fault (150-181)
  cancelled,         // the caller's cancellation flag ended a wait
  timed_out,         // a lock wait passed its timeout (another program holds the lock)
  full,              // the library takes no more: no free row, or no room for the data
  damaged,           // the master index does not say where its free room or data lies
  bad_name,          // an entry name that is not 8.3 or holds a byte DOS names may not
  ambiguous,         // a name that several entries have, where one was asked for
  no_such_entry,     // no entry by that name or slot
  changed,           // the entry is no longer what the caller read: refresh and retry
  exists,            // an output file is there and overwriting was not asked for
  same_file,         // a file to add or write is the library itself
  invalid_argument,  // an IndexPos no 32-bit position names, an empty path, and the like
  read_only,         // an edit on a library opened for reading
  other,             // any other DOS error number
};

// One line of plain English for a kind ("no such file", "timed out", ...).
const char* to_string(ErrorKind kind);

struct Error {
  ErrorKind kind = ErrorKind::other;
  int dos_code = 0;            // the number zdrtool would report (0 where it has none)
  std::filesystem::path path;  // the file it concerns (the library, a source, an output)
  std::string operation;       // what the call was doing: "open", "read", "add", ...
  std::string where;           // the source line that met the failure ("file.cc:88"), for
                               // a bug report; empty where the facade refused by itself
  std::string detail;          // more, where there is more to say (e.g. the slots named)

  // "PATH: OPERATION: kind text (DOS n): detail", leaving out the parts that are empty.
  // The text is for people; programs look at kind and dos_code.
  std::string message() const;
};

// The kind for a DOS error number as zdrtool reports it.
ErrorKind kind_of_dos_code(int dos_code);

}  // namespace zdr
