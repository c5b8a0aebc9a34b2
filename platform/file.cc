// The checked file operations over the host calls. Transfers are retried until the
// count is met, the file ends, or (writing) the disk is full.
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/failure.h"
#include "platform/host_calls.h"
#include "platform/host_names.h"
#include "platform/interrupt.h"

namespace {
constexpr int FILE_NOT_FOUND = 2;
constexpr int PATH_NOT_FOUND = 3;
constexpr int ACCESS_DENIED = 5;
constexpr mode_t NEW_FILE_MODE = 0666;  // normal attributes: what the umask allows

bool IsStandardHandle(FileHandle file) {
  return file == STANDARD_INPUT || file == STANDARD_OUTPUT;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// DOS tells a missing file (2) from a missing directory on its path (3).
int OpenErrorCode(int err, const std::string& path) {
  if (err != ENOENT) return DosErrorFromErrno(err, HostOp::Other);
  struct stat st;
  const std::string dir = DirectoryOf(path);
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? FILE_NOT_FOUND : PATH_NOT_FOUND;
}

// Opens the host file; returns the handle, or -1 with `code` set.
FileHandle HostOpen(const Str255& name, int flags, int& code) {
  const std::string path = HostPath(name.View());
  for (;;) {
    const int fd = Host.Open(path.c_str(), flags | O_NOCTTY, NEW_FILE_MODE);
    if (fd >= 0) return fd;
    if (errno == EINTR) {
      CheckInterrupt();
      continue;
    }
    code = OpenErrorCode(errno, path);
    return -1;
  }
}

// Data written through the standard output handle must follow the console text
// written before it.
void BeforeTransfer(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (file == STANDARD_OUTPUT) FlushConsole(site);
}

// Reads until `count` or the end of the file; on an error returns what came before it,
// with `code` set.
std::uint32_t ReadUpTo(FileHandle file, void* buffer, std::uint32_t count, int& code) {
  std::uint32_t done = 0;
  code = 0;
  while (done < count) {
    const ssize_t n = Host.Read(file, static_cast<char*>(buffer) + done, count - done);
    if (n > 0) {
      done += static_cast<std::uint32_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno == EINTR) {
      CheckInterrupt();
    } else {
      code = DosErrorFromErrno(errno, HostOp::Read);
      break;
    }
  }
  return done;
}
}  // namespace

FileHandle OpenFile(const Str255& name, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return STANDARD_INPUT;
  int code = 0;
  const FileHandle fd = HostOpen(name, O_RDWR, code);
  if (fd < 0) FailureStop(code, site);
  return fd;
}

std::optional<FileHandle> ProbeOpenFile(const Str255& name) {
  CheckInterrupt();
  if (name.Length() == 0) return STANDARD_INPUT;
  int code = 0;
  const FileHandle fd = HostOpen(name, O_RDWR, code);
  if (fd < 0) return std::nullopt;
  return fd;
}

FileHandle CreateFile(const Str255& name, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return STANDARD_OUTPUT;
  int code = 0;
  const FileHandle fd = HostOpen(name, O_RDWR | O_CREAT | O_TRUNC, code);
  if (fd < 0) FailureStop(code, site);
  return fd;
}

void CloseFile(FileHandle file, CallSite site) {
  CheckInterrupt();
  if (IsStandardHandle(file)) return;
  if (Host.Close(file) != 0 && errno != EINTR)
    FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
}

void SeekFile(FileHandle file, std::uint32_t position, CallSite site) {
  BeforeTransfer(file, site);
  if (Host.Seek(file, static_cast<off_t>(position), SEEK_SET) < 0)
    FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
}

std::int64_t FileSize(FileHandle file, CallSite site) {
  BeforeTransfer(file, site);
  const off_t here = Host.Seek(file, 0, SEEK_CUR);
  const off_t end = here < 0 ? -1 : Host.Seek(file, 0, SEEK_END);
  if (end < 0 || Host.Seek(file, here, SEEK_SET) < 0)
    FailureStop(DosErrorFromErrno(errno, HostOp::Other), site);
  return end;
}

std::uint32_t ReadBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  CheckInterrupt();
  int code = 0;
  const std::uint32_t done = ReadUpTo(file, buffer, count, code);
  if (code != 0) FailureStop(code, site);
  return done;
}

void ReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count, CallSite site) {
  if (ReadBlock(file, buffer, count, site) < count) FailureStop(SHORT_READ_ERROR, site);
}

std::uint32_t ProbeReadWholeBlock(FileHandle file, void* buffer, std::uint32_t count) {
  CheckInterrupt();
  int code = 0;
  return ReadUpTo(file, buffer, count, code);
}

std::uint32_t WriteBlock(FileHandle file, const void* buffer, std::uint32_t count,
                         CallSite site) {
  BeforeTransfer(file, site);
  std::uint32_t done = 0;
  while (done < count) {
    const ssize_t n = Host.Write(file, static_cast<const char*>(buffer) + done, count - done);
    if (n > 0) {
      done += static_cast<std::uint32_t>(n);
    } else if (n < 0 && errno == EINTR) {
      CheckInterrupt();
    } else if (n == 0 || IsShortWriteErrno(errno)) {
      break;  // a full disk: DOS reports the bytes it took
    } else {
      FailureStop(DosErrorFromErrno(errno, HostOp::Write), site);
    }
  }
  return done;
}

void WriteWholeBlock(FileHandle file, const void* buffer, std::uint32_t count, CallSite site) {
  if (WriteBlock(file, buffer, count, site) < count) FailureStop(SHORT_WRITE_ERROR, site);
}

void RefuseSameFile(const Str255& name, FileHandle file, CallSite site) {
  CheckInterrupt();
  if (name.Length() == 0) return;
  struct stat open, named;
  const std::string path = HostPath(name.View());
  if (Host.Fstat(file, &open) != 0 || stat(path.c_str(), &named) != 0) return;
  if (open.st_dev == named.st_dev && open.st_ino == named.st_ino)
    FailureStop(ACCESS_DENIED, site);
}

void FlushFilesQuietly() {}
