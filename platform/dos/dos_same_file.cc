// Two names of one file that DOS canonicalises apart are told by what DOS keeps of the
// file itself: its size, and the date and time of its last write (int 21h 5700h). Two
// files that agree in all three are taken for one; that refuses, at worst, a copy that
// kept the library's date and time, and never lets a library be cut or added to itself
// while its size and stamp are what DOS shows through both names.
#include "platform/dos/dos_same_file.h"

#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_files.h"

namespace {
struct FileStamp {
  std::int64_t Size = 0;
  std::uint16_t Date = 0;
  std::uint16_t Time = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

constexpr std::uint8_t GET_DATE_TIME = 0x00;

// The handle's size (its position kept) and its date and time, or false.
bool StampOf(std::uint16_t handle, FileStamp* stamp) {
  if (DosSize(handle, &stamp->Size) != 0) return false;
  DosRegisters r;
  r.Ax = Service(FILE_DATE_TIME, GET_DATE_TIME);
  r.Bx = handle;
  if (DosCall(r)) return false;
  stamp->Time = r.Cx;
  stamp->Date = r.Dx;
  return true;
}
}  // namespace

FileIdentity IdentityAmongOpenFiles(std::uint16_t looking, FileIdentity canonical) {
  FileStamp seen;
  bool stamped = false;
  for (std::uint16_t handle = 0; handle < REMEMBERED_HANDLES; ++handle) {
    FileIdentity open;
    if (handle == looking || !OpenedFileIdentity(handle, &open) || open == canonical) continue;
    if (!stamped && !(stamped = StampOf(looking, &seen))) return canonical;
    FileStamp other;
    if (StampOf(handle, &other) && other == seen) return open;
  }
  return canonical;
}
