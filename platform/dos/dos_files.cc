// Files through DOS's handle services. A file is opened for reading and writing in
// compatibility mode, as DOS programs open it; what DOS opens as a device (CON, NUL, PRN,
// AUX, COM1 ...) is refused with 5, as the library or a file to add or extract, since it
// would wait on the keyboard or a port. Each handle remembers which file it leads to, for
// the same-file checks, and whether this run locked it.
#include "platform/dos/dos_files.h"

#include <algorithm>

#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_interrupt.h"
#include "platform/dos/dos_path.h"
#include "platform/dos_error.h"

namespace {
// Reading and writing, others barred from writing: where SHARE is loaded, DOS refuses a
// second open of the file for writing, by any name, also this run's own through another
// drive. Without SHARE the sharing bits are ignored.
constexpr std::uint8_t READ_WRITE_DENY_WRITE = 0x22;
constexpr std::uint8_t READ_ONLY_DENY_NONE = 0x40;
constexpr std::uint8_t READ_ONLY_SHARED = 0x40;
constexpr std::uint16_t NORMAL_ATTRIBUTES = 0;
constexpr std::uint16_t READ_ONLY_ATTRIBUTE = 0x01;
constexpr std::uint16_t DIRECTORY_ATTRIBUTE = 0x10;
constexpr std::uint16_t INVALID_FUNCTION = 1;
constexpr std::uint16_t LOCK_VIOLATION = 33;
// One transfer moves at most this much; the callers go on with the rest.
constexpr std::size_t LARGEST_TRANSFER = 0x8000;

struct HandleFacts {
  bool IsFile = false;  // opened by this run, as a file: no device
  bool Identified = false;
  bool Locked = false;
  bool PastEnd = false;      // DOS did not reach Wanted
  std::uint32_t Wanted = 0;  // the position asked for, past the end of the file
  FileIdentity Identity;
};
HandleFacts facts[REMEMBERED_HANDLES];

std::uint16_t Handle(HostHandle file) { return static_cast<std::uint16_t>(file); }

int Failed(const DosRegisters& r) { return DosErrorOf(r.Ax); }

// DOS handles from 0 to 65534 are a 16-bit number; anything else is no handle of DOS's.
bool IsDosHandle(HostHandle file) { return file >= 0 && file < 0xFFFF; }

bool IsOpenedFile(std::uint16_t handle) {
  return handle < REMEMBERED_HANDLES && facts[handle].IsFile;
}

// The device information word's bits, for a handle the run did not open as a file; none
// for one it did.
std::uint16_t DeviceBits(std::uint16_t handle) {
  std::uint16_t information = 0;
  if (IsOpenedFile(handle) || !DeviceInformation(handle, &information)) return 0;
  return (information & IS_DEVICE) != 0 ? information : 0;
}

bool IsDeviceHandle(std::uint16_t handle) { return DeviceBits(handle) != 0; }

// A file with the read-only attribute is never opened for writing, and a directory never
// replaced by a create: DOS refuses both with 5, where DOSBox opens a read-only file on a
// FAT image and says 2 for the directory.
bool MayNotBeWritten(const DosPath& path) {
  DosRegisters r;
  r.Ax = Service(ATTRIBUTES, 0);
  r.Dx = Near(path.Text);
  return !DosCall(r) && (r.Cx & (DIRECTORY_ATTRIBUTE | READ_ONLY_ATTRIBUTE)) != 0;
}

int Call(DosRegisters& r) { return DosCall(r) ? Failed(r) : 0; }

int OpenForWriting(const DosPath& path, std::uint16_t* handle) {
  if (MayNotBeWritten(path)) return ACCESS_DENIED;
  DosRegisters r;
  r.Ax = Service(OPEN, READ_WRITE_DENY_WRITE);
  r.Dx = Near(path.Text);
  if (const int error = Call(r)) return error;
  *handle = r.Ax;
  return 0;
}

int OpenForReading(const DosPath& path, std::uint16_t* handle) {
  DosRegisters r;
  r.Ax = Service(OPEN, READ_ONLY_DENY_NONE);
  r.Dx = Near(path.Text);
  if (const int error = Call(r)) return error;
  *handle = r.Ax;
  return 0;
}

int CreateHandle(const DosPath& path, DosService service, std::uint16_t* handle) {
  if (MayNotBeWritten(path)) return ACCESS_DENIED;
  DosRegisters r;
  r.Ax = Service(service);
  r.Cx = NORMAL_ATTRIBUTES;
  r.Dx = Near(path.Text);
  if (const int error = Call(r)) return error;
  *handle = r.Ax;
  return 0;
}

// Makes the file, or opens the one that is there as it is.
int CreateOrKeep(const DosPath& path, std::uint16_t* handle) {
  const int made = CreateHandle(path, CREATE_NEW, handle);
  if (made != DOS_FILE_EXISTS) return made;
  return OpenForWriting(path, handle);
}

int OpenByMode(const DosPath& path, OpenMode mode, std::uint16_t* handle) {
  switch (mode) {
    case OpenMode::CreateOrCut:
      return CreateHandle(path, CREATE, handle);
    case OpenMode::CreateOrKeep:
      return CreateOrKeep(path, handle);
    case OpenMode::ReadOnly:
      return OpenForReading(path, handle);
    case OpenMode::Existing:
    case OpenMode::ExistingFile:
    default:
      return OpenForWriting(path, handle);
  }
}

void Remember(std::uint16_t handle, const DosPath& path) {
  if (handle >= REMEMBERED_HANDLES) return;
  facts[handle] = {};
  facts[handle].IsFile = true;
  facts[handle].Identified = IdentityOfPath(path, &facts[handle].Identity) == 0;
}

// The lock is one byte at the last position a DOS file could have, which the tool
// never reads or writes: SHARE's locks bar other programs' reads and writes of the
// region, and the lock is to keep runs of the tool apart, never to bar a read.
constexpr std::uint32_t LOCK_POSITION = 0xFFFFFFFE;
int LockCall(HostHandle file, std::uint8_t action) {
  DosRegisters r;
  r.Ax = Service(LOCK_REGION, action);
  r.Bx = Handle(file);
  r.Cx = static_cast<std::uint16_t>(LOCK_POSITION >> 16);
  r.Dx = static_cast<std::uint16_t>(LOCK_POSITION);
  r.Si = 0;
  r.Di = 1;
  return DosCall(r) ? r.Ax : 0;
}

// A file on DOS reaches 2 GiB less one byte at most: a gap up to a position beyond is
// never filled, and the write there is a full disk's.
constexpr std::uint32_t POSITION_LIMIT = 0x80000000;
constexpr std::size_t GAP_BLOCK = 512;
std::uint8_t zeros[GAP_BLOCK];  // never written: zeroed data

// Fills the file from its end, where the caller put the position, up to the position
// asked for, with zeros, as MS-DOS does at a write past the end.
HostIo FillGap(std::uint16_t handle, std::uint32_t from, std::uint32_t to) {
  if (to >= POSITION_LIMIT) return {0, HOST_DISK_FULL};
  while (from < to) {
    DosRegisters r;
    r.Ax = Service(WRITE);
    r.Bx = handle;
    r.Cx = static_cast<std::uint16_t>(std::min<std::uint32_t>(to - from, GAP_BLOCK));
    r.Dx = Near(zeros);
    if (DosCall(r)) return {0, Failed(r)};
    if (r.Ax < r.Cx) return {0, HOST_DISK_FULL};
    from += r.Ax;
  }
  return {0, 0};
}

// DOS's seek: the position it reached, or its error.
int SeekCall(std::uint16_t handle, std::uint8_t mode, std::uint32_t bits, std::uint32_t* reached) {
  DosRegisters r;
  r.Ax = Service(SEEK, mode);
  r.Bx = handle;
  r.Cx = static_cast<std::uint16_t>(bits >> 16);
  r.Dx = static_cast<std::uint16_t>(bits);
  if (DosCall(r)) return Failed(r);
  *reached = (static_cast<std::uint32_t>(r.Dx) << 16) | r.Ax;
  return 0;
}

// A position from the start that DOS did not reach lies past the end of the file, since
// DOS reaches every position inside it. MS-DOS keeps such a position; DOSBox's drivers
// put it at the end of the file or elsewhere, each as it has it. Whatever DOS answered,
// the handle keeps the position asked for, so that the next write fills the gap and
// lands where it was asked for. A handle this run did not open as a file has no facts
// to keep it in.
int KeepPastEnd(std::uint16_t handle, std::uint32_t wanted) {
  if (!IsOpenedFile(handle)) return GENERAL_FAILURE;
  facts[handle].PastEnd = true;
  facts[handle].Wanted = wanted;
  return 0;
}

bool IsPastEnd(std::uint16_t handle) { return IsOpenedFile(handle) && facts[handle].PastEnd; }

// NUL read is at its end, as DOS has it (DOSBox's gives zero bytes without end).
bool IsNulDevice(std::uint16_t handle) { return (DeviceBits(handle) & IS_NUL_DEVICE) != 0; }
}  // namespace

bool OpenedFileIdentity(std::uint16_t handle, FileIdentity* identity) {
  if (!IsOpenedFile(handle) || !facts[handle].Identified) return false;
  *identity = facts[handle].Identity;
  return true;
}

bool DeviceInformation(std::uint16_t handle, std::uint16_t* information) {
  DosRegisters r;
  r.Ax = Service(IOCTL, 0x00);
  r.Bx = handle;
  if (DosCall(r)) return false;
  *information = r.Dx;
  return true;
}

int OpenForLooking(const char* dosPath, std::uint16_t* handle) {
  DosRegisters r;
  r.Ax = Service(OPEN, READ_ONLY_SHARED);
  r.Dx = Near(dosPath);
  if (const int error = Call(r)) return error;
  *handle = r.Ax;
  return 0;
}

void CloseHandle(std::uint16_t handle) {
  DosRegisters r;
  r.Ax = Service(CLOSE);
  r.Bx = handle;
  DosCall(r);
}

int DosOpen(const char* path, OpenMode mode, HostHandle* file) {
  const DosPath dosPath(path);
  if (!dosPath.Fits) return PATH_NOT_FOUND;
  std::uint16_t handle = 0;
  if (const int error = OpenByMode(dosPath, mode, &handle)) return error;
  if (handle < REMEMBERED_HANDLES) facts[handle] = {};
  if (IsDeviceHandle(handle)) {
    CloseHandle(handle);
    return ACCESS_DENIED;
  }
  Remember(handle, dosPath);
  *file = handle;
  return 0;
}

HostIo DosRead(HostHandle file, void* buffer, std::size_t count) {
  if (!IsDosHandle(file)) return {0, INVALID_HANDLE};
  // Nothing lies past the end of a file.
  if (IsNulDevice(Handle(file)) || IsPastEnd(Handle(file))) return {0, 0};
  DosRegisters r;
  r.Ax = Service(READ);
  r.Bx = Handle(file);
  r.Cx = static_cast<std::uint16_t>(std::min(count, LARGEST_TRANSFER));
  r.Dx = Near(buffer);
  if (DosCall(r)) return {0, Failed(r)};
  return {r.Ax, 0};
}

// A count of 0 would cut the file at its position: nothing is asked of DOS then. DOS
// takes fewer bytes than given on a full disk without an error.
HostIo DosWrite(HostHandle file, const void* buffer, std::size_t count) {
  if (!IsDosHandle(file)) return {0, INVALID_HANDLE};
  if (count == 0) return {0, 0};
  if (IsPastEnd(Handle(file))) {
    HandleFacts& handle = facts[Handle(file)];
    std::uint32_t end = 0;
    if (const int error = SeekCall(Handle(file), 2, 0, &end)) return {0, error};
    if (const HostIo filled = FillGap(Handle(file), end, handle.Wanted); filled.Error)
      return filled;
    handle.PastEnd = false;
  }
  DosRegisters r;
  r.Ax = Service(WRITE);
  r.Bx = Handle(file);
  r.Cx = static_cast<std::uint16_t>(std::min(count, LARGEST_TRANSFER));
  r.Dx = Near(buffer);
  if (DosCall(r)) return {0, Failed(r)};
  if (r.Ax == 0) return {0, HOST_DISK_FULL};
  return {r.Ax, 0};
}

// DOS positions are 32 bits; a position from the start at 2 GiB or more is what DOS makes
// of the same 32 bits. A position past the end that DOS did not keep is the handle's own.
// DOS runs one program and it one caller: a seek, then the read.
HostIo DosReadAt(HostHandle file, void* buffer, std::size_t count, std::int64_t position) {
  if (const int error = DosSeek(file, position, SeekFrom::Start, nullptr)) return {0, error};
  return DosRead(file, buffer, count);
}

int DosSeek(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position) {
  if (!IsDosHandle(file)) return INVALID_HANDLE;
  const std::uint16_t handle = Handle(file);
  // A device has no position; DOS would not say so.
  if (IsDeviceHandle(handle)) return GENERAL_FAILURE;
  if (from == SeekFrom::Current && IsPastEnd(handle)) {
    offset += facts[handle].Wanted;
    from = SeekFrom::Start;
  }
  if (IsOpenedFile(handle)) facts[handle].PastEnd = false;
  const auto bits = static_cast<std::uint32_t>(offset);
  std::uint32_t reached = 0;
  const std::uint8_t mode = from == SeekFrom::Start ? 0 : from == SeekFrom::Current ? 1 : 2;
  if (const int error = SeekCall(handle, mode, bits, &reached)) return error;
  if (from == SeekFrom::Start && reached != bits) {
    if (const int error = KeepPastEnd(handle, bits)) return error;
    reached = bits;
  }
  if (position) *position = reached;
  return 0;
}

int DosSize(HostHandle file, std::int64_t* size) {
  std::int64_t here = 0;
  if (const int error = DosSeek(file, 0, SeekFrom::Current, &here)) return error;
  if (const int error = DosSeek(file, 0, SeekFrom::End, size)) return error;
  return DosSeek(file, here, SeekFrom::Start, nullptr);
}

int DosIdentify(HostHandle file, FileIdentity* identity) {
  if (!IsDosHandle(file)) return INVALID_HANDLE;
  const std::uint16_t handle = Handle(file);
  if (handle < REMEMBERED_HANDLES && facts[handle].Identified) {
    *identity = facts[handle].Identity;
    return 0;
  }
  // A standard handle or a device is no file that a name leads to: an identity of its
  // own that no file on a drive has.
  *identity = {0, handle};
  return 0;
}

// DOS leaves it open what becomes of a lock when its file is closed: this run's lock is
// taken off first.
int DosClose(HostHandle file) {
  if (!IsDosHandle(file)) return INVALID_HANDLE;
  const std::uint16_t handle = Handle(file);
  if (handle < REMEMBERED_HANDLES) {
    if (facts[handle].Locked) (void)DosUnlock(file);
    facts[handle] = {};
  }
  DosRegisters r;
  r.Ax = Service(CLOSE);
  r.Bx = handle;
  return Call(r);
}

// DOS locks regions only where SHARE is loaded (else the call is an invalid function),
// and only exclusively: a shared lock is taken as an exclusive one.
int DosLock(HostHandle file, LockKind) {
  if (!IsDosHandle(file)) return INVALID_HANDLE;
  const std::uint16_t error = LockCall(file, 0);
  if (error == INVALID_FUNCTION) return HOST_NOT_SUPPORTED;
  if (error == LOCK_VIOLATION) return HOST_LOCK_BUSY;
  if (error != 0) return DosErrorOf(error);
  if (Handle(file) < REMEMBERED_HANDLES) facts[Handle(file)].Locked = true;
  return 0;
}

// Commit (68h, DOS 3.3 on) writes the file's buffers out and its directory entry with
// them. A device has nothing to commit, and a DOS without the service answers that it
// has no such function: the run goes on without it.
int DosSync(HostHandle file) {
  if (!IsDosHandle(file)) return INVALID_HANDLE;
  if (IsDeviceHandle(Handle(file))) return HOST_NOT_SUPPORTED;
  DosRegisters r;
  r.Ax = Service(COMMIT);
  r.Bx = Handle(file);
  if (!DosCall(r)) return 0;
  return r.Ax == INVALID_FUNCTION ? HOST_NOT_SUPPORTED : Failed(r);
}

int DosUnlock(HostHandle file) {
  if (!IsDosHandle(file)) return INVALID_HANDLE;
  if (Handle(file) < REMEMBERED_HANDLES) facts[Handle(file)].Locked = false;
  const std::uint16_t error = LockCall(file, 1);
  return error == INVALID_FUNCTION ? HOST_NOT_SUPPORTED : DosErrorOf(error);
}
