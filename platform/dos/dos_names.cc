// Names under DOS: its attributes tell a directory, an open and IOCTL tell a device (a
// device name stands for the device in every directory and with any extension), and
// DOS's canonical name tells which file. A scan is a find-first/find-next over "*.*" on a
// disk transfer area of its own, set before each call, so scans may nest and other calls
// may come between their steps; entries come in DOS's own order, "." and ".." among them.
#include "platform/dos/dos_names.h"

#include <cstring>
#include <new>

#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_interrupt.h"
#include "platform/dos/dos_path.h"
#include "platform/dos/dos_same_file.h"
#include "platform/dos_error.h"

namespace {
constexpr std::uint16_t DIRECTORY_ATTRIBUTE = 0x10;
// Hidden, system and directory entries are reported too; the volume label is not.
constexpr std::uint16_t SCAN_ATTRIBUTES = 0x16;
constexpr std::uint16_t INVALID_DRIVE = 15;

// The disk transfer area of find-first/find-next: DOS's own state of the search, then
// the entry found.
struct FindArea {
  std::uint8_t Reserved[21];
  std::uint8_t Attributes;
  std::uint16_t Time;
  std::uint16_t Date;
  std::uint32_t Size;
  char Name[13];
} __attribute__((packed));
static_assert(sizeof(FindArea) == 43);

struct DosScan {
  FindArea Area;
  bool EntryWaiting = false;  // find-first's entry, not yet handed over
  bool Ended = false;         // find-first found nothing
};

bool IsMissing(int error) {
  return error == FILE_NOT_FOUND || error == PATH_NOT_FOUND || error == INVALID_DRIVE;
}

// "", "X:", "\" and "X:\" are a drive's directory, which has no attributes to ask for.
bool IsDriveDirectory(const char* text) {
  const std::size_t length = std::strlen(text);
  const bool drive = length >= 2 && text[1] == ':';
  const std::size_t rest = length - (drive ? 2 : 0);
  return rest == 0 || (rest == 1 && text[length - 1] == '\\');
}

void Describe(NameKind kind, const DosPath& path, NameInfo* info) {
  info->Kind = kind;
  info->Identity = {};
  if (kind != NameKind::Missing) (void)IdentityOfPath(path, &info->Identity);
}

void SetFindArea(FindArea* area) {
  DosRegisters r;
  r.Ax = Service(SET_DTA);
  r.Dx = Near(area);
  DosCall(r);
}
}  // namespace

int DosStat(const char* path, bool, NameInfo* info) {
  const DosPath dosPath(path);
  // No DOS name holds a wildcard, and none is longer than DOS takes.
  if (!dosPath.Fits || dosPath.HasWildcard) {
    *info = {};
    return 0;
  }
  if (IsDriveDirectory(dosPath.Text)) {
    Describe(NameKind::Directory, dosPath, info);
    return 0;
  }
  DosRegisters r;
  r.Ax = Service(ATTRIBUTES, 0);
  r.Dx = Near(dosPath.Text);
  const bool attributesFailed = DosCall(r);
  const int attributesError = attributesFailed ? DosErrorOf(r.Ax) : 0;
  if (!attributesFailed && (r.Cx & DIRECTORY_ATTRIBUTE) != 0) {
    Describe(NameKind::Directory, dosPath, info);
    return 0;
  }
  std::uint16_t handle = 0;
  if (OpenForLooking(dosPath.Text, &handle) == 0) {
    std::uint16_t device = 0;
    const bool isDevice = DeviceInformation(handle, &device) && (device & IS_DEVICE) != 0;
    Describe(isDevice ? NameKind::Other : NameKind::Regular, dosPath, info);
    if (!isDevice) info->Identity = IdentityAmongOpenFiles(handle, info->Identity);
    CloseHandle(handle);
    return 0;
  }
  // A file that may not be opened (another program holds it) is a file all the same.
  if (!attributesFailed) {
    Describe(NameKind::Regular, dosPath, info);
    return 0;
  }
  if (!IsMissing(attributesError)) return attributesError;
  *info = {};
  return 0;
}

int DosOpenScan(const char* directory, HostHandle* scan) {
  const DosPath every = DosPath::EveryEntryOf(directory);
  if (!every.Fits) return PATH_NOT_FOUND;
  auto* opened = new (std::nothrow) DosScan;
  if (opened == nullptr) return GENERAL_FAILURE;
  SetFindArea(&opened->Area);
  DosRegisters r;
  r.Ax = Service(FIND_FIRST);
  r.Cx = SCAN_ATTRIBUTES;
  r.Dx = Near(every.Text);
  if (DosCall(r)) {
    const int error = DosErrorOf(r.Ax);
    // A drive's root directory may hold no entries at all.
    if (error != DOS_NO_MORE_FILES && error != FILE_NOT_FOUND) {
      delete opened;
      return error;
    }
    opened->Ended = true;
  } else {
    opened->EntryWaiting = true;
  }
  *scan = reinterpret_cast<HostHandle>(opened);
  return 0;
}

int DosNextEntry(HostHandle scan, std::string* name) {
  auto* scanning = reinterpret_cast<DosScan*>(scan);
  if (scanning == nullptr || scan == NO_HOST_HANDLE) return INVALID_HANDLE;
  if (scanning->Ended) return HOST_NO_MORE_ENTRIES;
  if (!scanning->EntryWaiting) {
    SetFindArea(&scanning->Area);
    DosRegisters r;
    r.Ax = Service(FIND_NEXT);
    if (DosCall(r)) {
      const int error = DosErrorOf(r.Ax);
      if (error != DOS_NO_MORE_FILES) return error;
      scanning->Ended = true;
      return HOST_NO_MORE_ENTRIES;
    }
  }
  scanning->EntryWaiting = false;
  scanning->Area.Name[sizeof scanning->Area.Name - 1] = '\0';
  name->assign(scanning->Area.Name);
  // No DOS name ends with a dot, but DOSBox's FAT driver reports a name without an
  // extension as "NAME.": the file is NAME, as MS-DOS's own search says.
  if (!name->empty() && name->back() == '.') name->pop_back();
  return 0;
}

void DosCloseScan(HostHandle scan) {
  auto* scanning = reinterpret_cast<DosScan*>(scan);
  if (scanning == nullptr || scan == NO_HOST_HANDLE) return;
  delete scanning;
}
