// The POSIX host behind the seam: every system call the tool makes is here, and every
// errno becomes a DOS error number (or one of the seam's own outcomes) before it leaves.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/joined_arguments.h"
#include "platform/path_parts.h"
#include "platform/posix/copy_range.h"
#include "platform/posix/errno_map.h"
#include "platform/posix/posix_descriptors.h"
#include "platform/posix/posix_signals.h"

namespace {
constexpr mode_t NEW_FILE_MODE = 0666;  // normal attributes: what the umask allows

volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

int Fd(HostHandle handle) { return static_cast<int>(handle); }

int ErrorOf(int err, HostCallKind call) { return HostErrorFromErrno(err, call); }

// DOS tells a missing file (2) from a missing directory on its path (3).
int OpenError(int err, const std::string& path) {
  if (err != ENOENT) return ErrorOf(err, HostCallKind::Other);
  struct stat st;
  const std::string dir = DirectoryOf(path);
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? FILE_NOT_FOUND : PATH_NOT_FOUND;
}

// Every open is for a regular file only, so it must never wait on what it opens (a
// FIFO without a writer, a device without its carrier). Creating never follows a link at
// the name itself: a planted link would redirect the write to the file it names.
int OpenFlags(OpenMode mode, bool made) {
  const int base = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case OpenMode::Existing:
    case OpenMode::ExistingFile:
      return base;
    case OpenMode::ReadOnly:
      return (base & ~O_RDWR) | O_RDONLY;
    case OpenMode::CreateOrCut:
      return base | O_NOFOLLOW | (made ? O_CREAT | O_EXCL : O_TRUNC);
    case OpenMode::CreateOrKeep:
      return base | (made ? O_CREAT : 0);
  }
  return base;
}

// What an open makes of what it opened: 0 with the descriptor blocking again, or else
// the error with it closed (5 when it is no regular file).
int KeepRegularFile(int fd) {
  struct stat st;
  const int flags = ::fcntl(fd, F_GETFL);
  const bool known = flags >= 0 && ::fstat(fd, &st) == 0;
  int error = 0;
  if (known && !S_ISREG(st.st_mode))
    error = ACCESS_DENIED;
  else if (!known || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    error = ErrorOf(errno, HostCallKind::Other);
  if (error) ::close(fd);
  return error;
}

bool IsLink(const char* path) {
  struct stat st;
  return ::lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

// A socket, or a device without its driver, is no file to open; nor is a link at a name
// to be created (O_NOFOLLOW's ELOOP, which a loop on the way to it gives too).
int RefusedOpen(int err, const char* path, OpenMode mode) {
  if (err == ENXIO || err == ENODEV) return ACCESS_DENIED;
  if (err == ELOOP && mode == OpenMode::CreateOrCut && IsLink(path)) return ACCESS_DENIED;
  return OpenError(err, path);
}

// What the name leads to, learnt without opening it: opening a FIFO acts on the program
// at its other end (O_RDWR counts as a reader and a writer: a waiting writer is let
// through to a FIFO about to close, a waiting reader gets a false end), and opening a
// device wakes its driver. A name to be cut is looked at as itself, a link at it too.
// 0 with `seen`, ENOENT when nothing is there, or the errno.
int LookAt(const char* path, OpenMode mode, struct stat* seen) {
  const int result = mode == OpenMode::CreateOrCut ? ::lstat(path, seen) : ::stat(path, seen);
  return result == 0 ? 0 : errno;
}

bool SameFile(int fd, const struct stat& seen) {
  struct stat opened;
  return ::fstat(fd, &opened) == 0 && opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino;
}

// A name that changes between the look and the open (made, removed or replaced by
// another program) is looked at again, this many times; one that never holds still is
// refused with 5.
constexpr int OPEN_ROUNDS = 4;

// One round: the look, then the open of what was seen; `changed` when the name came to
// lead elsewhere in between.
int OpenSeen(const char* path, OpenMode mode, HostHandle* file, bool* changed) {
  struct stat seen;
  const int look = LookAt(path, mode, &seen);
  const bool creates = mode == OpenMode::CreateOrCut || mode == OpenMode::CreateOrKeep;
  if (look != 0 && !(look == ENOENT && creates)) return RefusedOpen(look, path, mode);
  const bool made = look == ENOENT;
  if (!made && !S_ISREG(seen.st_mode)) return ACCESS_DENIED;
  const int fd = ::open(path, OpenFlags(mode, made), NEW_FILE_MODE);
  const int safe = fd < 0 ? fd : AboveStandardHandles(fd);
  if (safe < 0) {
    // A lease another program holds (Samba's oplocks, the NFS server's delegations): the
    // kernel has now asked for it back; the caller waits and opens again.
    if (errno == EWOULDBLOCK) return HOST_LOCK_BUSY;
    *changed = made ? errno == EEXIST : errno == ENOENT;
    return RefusedOpen(errno, path, mode);
  }
  if (!made && !SameFile(safe, seen)) {
    *changed = true;
    ::close(safe);
    return ACCESS_DENIED;
  }
  if (const int error = KeepRegularFile(safe)) return error;
  *file = safe;
  return 0;
}

int PosixOpen(const char* path, OpenMode mode, HostHandle* file) {
  for (int round = 1;; ++round) {
    bool changed = false;
    const int result = OpenSeen(path, mode, file, &changed);
    if (!changed || round == OPEN_ROUNDS) return result;
  }
}

HostIo PosixRead(HostHandle file, void* buffer, std::size_t count) {
  const ssize_t n = ::read(Fd(file), buffer, count);
  if (n >= 0) return {static_cast<std::size_t>(n), 0};
  if (errno == EAGAIN) return {0, HOST_INTERRUPTED};  // a non-blocking input: wait again
  return {0, ErrorOf(errno, HostCallKind::Read)};
}

HostIo PosixReadAt(HostHandle file, void* buffer, std::size_t count, std::int64_t position) {
  const ssize_t n = ::pread(Fd(file), buffer, count, static_cast<off_t>(position));
  if (n >= 0) return {static_cast<std::size_t>(n), 0};
  if (errno == EINTR) return {0, HOST_INTERRUPTED};
  return {0, ErrorOf(errno, HostCallKind::Read)};
}

HostIo PosixWrite(HostHandle file, const void* buffer, std::size_t count) {
  const ssize_t n = ::write(Fd(file), buffer, count);
  if (n > 0 || count == 0) return {static_cast<std::size_t>(n), 0};
  if (n == 0 || IsShortWriteErrno(errno)) return {0, HOST_DISK_FULL};
  return {0, ErrorOf(errno, HostCallKind::Write)};
}

int PosixSeek(HostHandle file, std::int64_t offset, SeekFrom from, std::int64_t* position) {
  const int whence = from == SeekFrom::Start     ? SEEK_SET
                     : from == SeekFrom::Current ? SEEK_CUR
                                                 : SEEK_END;
  const off_t at = ::lseek(Fd(file), static_cast<off_t>(offset), whence);
  if (at < 0) return ErrorOf(errno, HostCallKind::Other);
  if (position) *position = at;
  return 0;
}

// A regular file's size is fstat's, which moves no position (another thread may be
// reading through the same descriptor); anything else is sized as a seek to the end
// tells it, the position put back: what DOS reports for any handle, and a failure for
// one that cannot seek (a pipe).
int PosixSize(HostHandle file, std::int64_t* size) {
  struct stat st;
  if (::fstat(Fd(file), &st) == 0 && S_ISREG(st.st_mode)) {
    *size = st.st_size;
    return 0;
  }
  const off_t here = ::lseek(Fd(file), 0, SEEK_CUR);
  const off_t end = here < 0 ? -1 : ::lseek(Fd(file), 0, SEEK_END);
  if (end < 0 || ::lseek(Fd(file), here, SEEK_SET) < 0) return ErrorOf(errno, HostCallKind::Other);
  *size = end;
  return 0;
}

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

int PosixIdentify(HostHandle file, FileIdentity* identity) {
  struct stat st;
  if (::fstat(Fd(file), &st) != 0) return ErrorOf(errno, HostCallKind::Other);
  *identity = IdentityOf(st);
  return 0;
}

// A close that a signal broke off has still released the descriptor on Linux.
int PosixClose(HostHandle file) {
  if (::close(Fd(file)) == 0 || errno == EINTR) return 0;
  return ErrorOf(errno, HostCallKind::Other);
}

NameKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return NameKind::Regular;
  if (S_ISDIR(mode)) return NameKind::Directory;
  return NameKind::Other;
}

int PosixStat(const char* path, bool followLinks, NameInfo* info) {
  struct stat st;
  const int result = followLinks ? ::stat(path, &st) : ::lstat(path, &st);
  if (result != 0) {
    // A link that leads nowhere a file can be read (dangling, or a loop) is nothing.
    if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP)
      return ErrorOf(errno, HostCallKind::Other);
    *info = {};
    return 0;
  }
  *info = {KindOf(st.st_mode), IdentityOf(st)};
  return 0;
}

int PosixReadLink(const char* path, std::string* target) {
  target->clear();
  struct stat st;
  if (::lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
  std::string text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
  const ssize_t n = ::readlink(path, text.data(), text.size());
  if (n < 0) return errno == ENOENT || errno == EINVAL ? 0 : ErrorOf(errno, HostCallKind::Other);
  // A target longer than lstat said (the link replaced meanwhile): the name is then used
  // as it stands, as where it is no link.
  if (static_cast<std::size_t>(n) >= text.size()) return 0;
  text.resize(static_cast<std::size_t>(n));
  *target = std::move(text);
  return 0;
}

int PosixOpenScan(const char* directory, HostHandle* scan) {
  DIR* dir = ::opendir(directory);
  if (!dir) return errno == ENOENT ? PATH_NOT_FOUND : ErrorOf(errno, HostCallKind::Other);
  *scan = reinterpret_cast<HostHandle>(dir);
  return 0;
}

int PosixNextEntry(HostHandle scan, std::string* name) {
  errno = 0;
  const dirent* entry = ::readdir(reinterpret_cast<DIR*>(scan));
  if (entry) {
    *name = entry->d_name;
    return 0;
  }
  return errno == 0 ? HOST_NO_MORE_ENTRIES : ErrorOf(errno, HostCallKind::Read);
}

void PosixCloseScan(HostHandle scan) { ::closedir(reinterpret_cast<DIR*>(scan)); }

// A writer that waits is not starved by readers that keep coming: while it waits it
// holds the turn, an OFD lock on one byte far beyond any position the tool reads or
// writes (its positions are 32-bit), and a reader that finds the turn taken waits too.
// The writer lets the turn go as soon as it has the library lock, so it gets that lock
// once the readers that held it at its arrival are done. Where the file system keeps no
// byte locks, there is no turn: as before.
//
// Another program's byte lock over the whole file (lockf, an SMB or NFS server acting
// for a client, an office suite) covers the turn's byte too. It is no waiting writer
// of this tool's, and the tool does not take part in such locks (the library lock is a
// flock lock, which they do not touch): a reader goes on as if it were not there, and a
// writer it keeps from the turn goes on without one.
constexpr off_t TURN_BYTE = off_t{1} << 62;

struct flock TurnRange(short type) {
  struct flock turn = {};
  turn.l_type = type;
  turn.l_whence = SEEK_SET;
  turn.l_start = TURN_BYTE;
  turn.l_len = 1;
  return turn;
}

// The lock that keeps `type` from the turn is another run's turn: an OFD lock (l_pid -1)
// on exactly the turn's byte. False when nothing keeps it, or where the file system
// cannot tell (no byte locks: no turn).
bool TurnHeldByAnotherRun(int fd, short type) {
  struct flock turn = TurnRange(type);
  if (::fcntl(fd, F_OFD_GETLK, &turn) != 0 || turn.l_type == F_UNLCK) return false;
  return turn.l_pid == -1 && turn.l_start == TURN_BYTE && turn.l_len == 1;
}

// True when another run holds the turn: a writer waits.
bool WriterWaits(int fd) { return TurnHeldByAnotherRun(fd, F_RDLCK); }

// Takes the turn for this writer (again, if it holds it already); false when another
// writer holds it. Any other failure (no byte locks on this file system, another
// program's lock over the byte) leaves this writer without a turn, as before there was
// one.
bool TakeTurn(int fd) {
  struct flock turn = TurnRange(F_WRLCK);
  if (::fcntl(fd, F_OFD_SETLK, &turn) == 0) return true;
  return !TurnHeldByAnotherRun(fd, F_WRLCK);
}

void LeaveTurn(int fd) {
  struct flock turn = TurnRange(F_UNLCK);
  (void)::fcntl(fd, F_OFD_SETLK, &turn);
}

// One try: 0 when granted, else -1 with errno (EWOULDBLOCK while another run holds the
// lock or, for a reader, while a writer waits).
int TryLock(int fd, LockKind kind) {
  if (kind == LockKind::Shared) {
    if (WriterWaits(fd)) {
      errno = EWOULDBLOCK;
      return -1;
    }
    return ::flock(fd, LOCK_SH | LOCK_NB);
  }
  if (!TakeTurn(fd)) {
    errno = EWOULDBLOCK;
    return -1;
  }
  const int result = ::flock(fd, LOCK_EX | LOCK_NB);
  const int err = errno;
  if (result == 0) LeaveTurn(fd);
  errno = err;
  return result;
}

// The lock belongs to the open file, not the process (flock), so closing another handle
// of the same file never drops it. One try: the wait is above the seam.
int PosixLock(HostHandle file, LockKind kind) {
  if (TryLock(Fd(file), kind) == 0) return 0;
  return ErrorOf(errno, HostCallKind::Lock);
}

// A writer that gives its wait up leaves its turn too, so readers go on.
int PosixUnlock(HostHandle file) {
  LeaveTurn(Fd(file));
  if (::flock(Fd(file), LOCK_UN) == 0) return 0;
  return ErrorOf(errno, HostCallKind::Lock);
}

// Sleeps with Ctrl-C let through only inside the sleep, so that a Ctrl-C that came just
// before is seen, never slept over.
int PosixPause(unsigned milliseconds) {
  const InterruptHeldOff held;
  const timespec interval = {static_cast<time_t>(milliseconds / 1000),
                             static_cast<long>(milliseconds % 1000) * 1'000'000};
  if (!interrupted) ::ppoll(nullptr, 0, &interval, &held.Previous());
  return interrupted ? HOST_INTERRUPTED : 0;
}

// flock on a directory's descriptor locks the directory as it locks a file.
int PosixOpenDirectory(const char* directory, HostHandle* handle) {
  const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  const int safe = fd < 0 ? fd : AboveStandardHandles(fd);
  if (safe < 0) return ErrorOf(errno, HostCallKind::Other);
  *handle = safe;
  return 0;
}

// fdatasync: the data and the size, not the times, which nothing here reads back.
// EINVAL is a file that cannot be flushed (a pipe, a special file); a flush the device
// could not complete is a write that failed, and a full disk (space reserved late, as
// over NFS) a short write.
int SyncError(int err) {
  if (err == EINVAL) return HOST_NOT_SUPPORTED;
  if (IsShortWriteErrno(err)) return HOST_DISK_FULL;
  return ErrorOf(err, HostCallKind::Write);
}

int PosixSync(HostHandle file) { return ::fdatasync(Fd(file)) == 0 ? 0 : SyncError(errno); }

// A name made in a directory lasts a power cut only once the directory itself is flushed.
// A directory the run may write to but not read cannot be opened to be flushed: the run
// goes on without it, as where the file system cannot flush a directory.
int PosixSyncDirectory(const char* directory) {
  const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return errno == EACCES || errno == EPERM ? HOST_NOT_SUPPORTED
                                             : ErrorOf(errno, HostCallKind::Other);
  const int result = ::fsync(fd) == 0 ? 0 : SyncError(errno);
  ::close(fd);
  return result;
}

bool Unsupported(int err) {
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS || err == EPERM ||
         err == EXDEV;
}

// O_TMPFILE: an inode in the directory that no name leads to until it is linked.
int PosixCreateUnpublished(const char* directory, HostHandle* file) {
  const int fd = ::open(directory, O_TMPFILE | O_RDWR | O_CLOEXEC, NEW_FILE_MODE);
  const int safe = fd < 0 ? fd : AboveStandardHandles(fd);
  if (safe < 0) {
    if (Unsupported(errno)) return HOST_NOT_SUPPORTED;
    return errno == ENOENT ? PATH_NOT_FOUND : ErrorOf(errno, HostCallKind::Other);
  }
  *file = safe;
  return 0;
}

// Linked through /proc, which needs no privilege (linkat's AT_EMPTY_PATH would). Without
// /proc the file cannot be named: the caller makes the library the plain way.
int PosixPublish(HostHandle file, const char* path) {
  const std::string self = "/proc/self/fd/" + std::to_string(Fd(file));
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno == EEXIST) return HOST_NAME_TAKEN;
  if (Unsupported(errno) || errno == ENOENT) return HOST_NOT_SUPPORTED;
  return ErrorOf(errno, HostCallKind::Other);
}

// How many names beside the old file a replacement may try before it gives up; a name is
// taken only by chance (a run killed between its two steps leaves one).
constexpr int REPLACEMENT_NAME_TRIES = 8;

// The old file's bits (and owner, where this run may give it) on the new file, and on the
// device with it, before any name leads to it. Only a regular file at the name itself
// passes them on: a link there is replaced, and its target's bits (a set-user-ID
// program's) must not come with the new file.
int TakeOldFilesBits(int fd, const char* path) {
  struct stat old;
  if (::lstat(path, &old) != 0) return errno == ENOENT ? 0 : ErrorOf(errno, HostCallKind::Other);
  if (!S_ISREG(old.st_mode)) return 0;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM)
    return ErrorOf(errno, HostCallKind::Other);
  if (::fchmod(fd, old.st_mode & 07777) != 0) return ErrorOf(errno, HostCallKind::Other);
  return ::fsync(fd) == 0 ? 0 : SyncError(errno);
}

// linkat cannot replace a name, rename cannot name an unnamed file: the file is linked at
// a name of its own beside the old one, then renamed over it, which is one step to every
// other run. A run killed between the two leaves the whole new file under that name.
int PosixPublishOver(HostHandle file, const char* path) {
  if (const int error = TakeOldFilesBits(Fd(file), path)) return error;
  const std::string self = "/proc/self/fd/" + std::to_string(Fd(file));
  for (int tried = 0; tried < REPLACEMENT_NAME_TRIES; ++tried) {
    const std::string beside =
        std::string(path) + ".zdr-new-" + std::to_string(::getpid()) + "-" + std::to_string(tried);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, beside.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      if (Unsupported(errno) || errno == ENOENT) return HOST_NOT_SUPPORTED;
      return ErrorOf(errno, HostCallKind::Other);
    }
    if (::renameat(AT_FDCWD, beside.c_str(), AT_FDCWD, path) == 0) return 0;
    const int error = errno;
    ::unlink(beside.c_str());
    return ErrorOf(error, HostCallKind::Other);
  }
  return HOST_NOT_SUPPORTED;
}

HostHandle PosixStandard(StandardStream stream) {
  switch (stream) {
    case StandardStream::Input:
      return STDIN_FILENO;
    case StandardStream::Output:
      return STDOUT_FILENO;
    case StandardStream::Error:
      break;
  }
  return STDERR_FILENO;
}

bool PosixIsTerminal(HostHandle handle) { return ::isatty(Fd(handle)) == 1; }

// A terminal here may take bytes 0x80 to 0x9F as C1 controls (0x9B starts a control
// sequence as ESC [ does), and a UTF-8 one takes their UTF-8 form so. The tool reads no
// locale, so every terminal is taken to do both.
TerminalReading PosixTerminalReadingOf(HostHandle) { return C1AndUtf8Reading(); }

// Ctrl-C is let through only inside ppoll, so it cannot slip in between the check of
// the flag and the wait.
int PosixWaitReadable(HostHandle handle) {
  const InterruptHeldOff held;
  for (;;) {
    if (interrupted) return HOST_INTERRUPTED;
    struct pollfd p = {Fd(handle), POLLIN, 0};
    const int ready = ::ppoll(&p, 1, nullptr, &held.Previous());
    if (ready > 0 || (ready < 0 && !interrupted)) return 0;  // readable, or let read report it
  }
}

// A pipe or a terminal that takes nothing for a while would keep a write asleep
// through a Ctrl-C; the wait for room lets Ctrl-C through only inside ppoll, as the read
// wait does. Room for one write now wins over a Ctrl-C that came meanwhile, so the
// ending still writes out what can go. A write of at most PIPE_BUF bytes then never
// sleeps.
int PosixWaitWritable(HostHandle handle) {
  struct pollfd now = {Fd(handle), POLLOUT, 0};
  if (::poll(&now, 1, 0) != 0) return 0;  // room, an error or a hang-up: let write tell
  const InterruptHeldOff held;
  for (;;) {
    if (interrupted) return HOST_INTERRUPTED;
    struct pollfd p = {Fd(handle), POLLOUT, 0};
    const int ready = ::ppoll(&p, 1, nullptr, &held.Previous());
    if (ready > 0 || (ready < 0 && !interrupted)) return 0;
  }
}

// A standard handle the run was started without is filled before anything is opened, so
// that no data file can take its number. It is opened the wrong way round, so using it
// fails as DOS fails a handle that is not open: error 6.
void HoldStandardHandles() {
  constexpr int WRONG_WAY[] = {O_WRONLY, O_RDONLY, O_RDWR};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, the lower ones being open by now. Without a
    // /dev/null the slot stays free: a data file is still moved above it.
    (void)::open("/dev/null", WRONG_WAY[fd] | O_NOCTTY);
  }
}

void PosixPrepare() {
  HoldStandardHandles();
  struct sigaction sa = {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns so the flag is seen
  sigaction(SIGINT, &sa, nullptr);
  // A closed pipe and the file-size limit show as a short write, as DOS shows a full disk.
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool PosixInterruptPending() { return interrupted != 0; }

void PosixExit(int status) { ::_exit(status); }

constexpr HostCalls POSIX_HOST = {
    .Open = PosixOpen,
    .Read = PosixRead,
    .ReadAt = PosixReadAt,
    .Write = PosixWrite,
    .Seek = PosixSeek,
    .Size = PosixSize,
    .Identify = PosixIdentify,
    .Close = PosixClose,
    .Stat = PosixStat,
    .ReadLink = PosixReadLink,
    .OpenScan = PosixOpenScan,
    .NextEntry = PosixNextEntry,
    .CloseScan = PosixCloseScan,
    .Lock = PosixLock,
    .Unlock = PosixUnlock,
    .OpenDirectory = PosixOpenDirectory,
    .CreateUnpublished = PosixCreateUnpublished,
    .Publish = PosixPublish,
    .PublishOver = PosixPublishOver,
    .Sync = PosixSync,
    .SyncDirectory = PosixSyncDirectory,
    .CopyRange = PosixCopyRange,
    .Standard = PosixStandard,
    .IsTerminal = PosixIsTerminal,
    .TerminalReadingOf = PosixTerminalReadingOf,
    .WaitReadable = PosixWaitReadable,
    .WaitWritable = PosixWaitWritable,
    .Pause = PosixPause,
    .CommandTail = JoinArguments,
    .Prepare = PosixPrepare,
    .InterruptPending = PosixInterruptPending,
    .Exit = PosixExit,
};
}  // namespace

HostCalls Host = POSIX_HOST;

void RestoreHostDefaults() { Host = POSIX_HOST; }
