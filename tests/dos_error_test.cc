// The DOS error numbers the POSIX host gives for the failures a user meets, each made
// for real on this machine and seen through the host's own calls.
#include "platform/dos_error.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// What Host.Open says for `path`, the file closed again if it opened.
int OpenError(const fs::path& path, OpenMode mode = OpenMode::Existing) {
  HostHandle file = NO_HOST_HANDLE;
  const int error = Host.Open(path.c_str(), mode, &file);
  if (error == 0) Host.Close(file);
  return error;
}

class HostErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    RestoreHostDefaults();
    WriteBytes(dir / "FILE.DAT", "x");
    fs::create_directory(dir / "SUB");
    fs::create_symlink("LOOP2", dir / "LOOP1");
    fs::create_symlink("LOOP1", dir / "LOOP2");
  }
  TempDir dir;
};

// A name that leads nowhere: 2 for the file itself, 3 for anything on its way there.
TEST_F(HostErrors, NamesThatLeadNowhere) {
  const struct {
    std::string Name;
    int Dos;
  } cases[] = {
      {"MISSING.DAT", FILE_NOT_FOUND},          // ENOENT, the file
      {"NODIR/FILE.DAT", PATH_NOT_FOUND},       // ENOENT, a directory on the way
      {"FILE.DAT/X.DAT", PATH_NOT_FOUND},       // ENOTDIR
      {std::string(300, 'N'), PATH_NOT_FOUND},  // ENAMETOOLONG
      {"LOOP1", PATH_NOT_FOUND},                // ELOOP
      {"SUB", ACCESS_DENIED},                   // EISDIR
  };
  for (const auto& c : cases) EXPECT_EQ(OpenError(dir / c.Name), c.Dos) << c.Name;
}

// A file the user may not write: 5, as DOS denies a read-only file. Tried as nobody,
// since root may write anything.
TEST_F(HostErrors, AFileTheUserMayNotWriteIsDenied) {
  dir.OpenToEveryone();
  fs::permissions(dir / "FILE.DAT",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    _exit(OpenError(dir / "FILE.DAT"));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ACCESS_DENIED);
}

// No descriptor left for the process: 4.
TEST_F(HostErrors, NoDescriptorLeftIsTooManyOpenFiles) {
  rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest = open("/dev/null", O_RDONLY);  // every number below it is taken
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowest);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  const int error = OpenError(dir / "FILE.DAT");
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
  EXPECT_EQ(error, TOO_MANY_OPEN_FILES);
}

// A handle that is no longer open: 6.
TEST_F(HostErrors, AClosedHandleIsAnInvalidHandle) {
  HostHandle file = NO_HOST_HANDLE;
  ASSERT_EQ(Host.Open((dir / "FILE.DAT").c_str(), OpenMode::Existing, &file), 0);
  ASSERT_EQ(Host.Close(file), 0);
  char byte = 0;
  EXPECT_EQ(Host.Read(file, &byte, 1).Error, INVALID_HANDLE);
  EXPECT_EQ(Host.Write(file, &byte, 1).Error, INVALID_HANDLE);
}

// A write the device takes nothing of, a full disk or a pipe nobody reads, is the short
// transfer the layers above turn into 101; a seek where there are no positions is DOS's
// general failure.
TEST_F(HostErrors, FullDevicesAndPipes) {
  const char bytes[] = "data";
  // Opened here: the host opens regular files only.
  const HostHandle full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(Host.Write(full, bytes, sizeof bytes).Error, HOST_DISK_FULL);  // ENOSPC
  Host.Close(full);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::int64_t position = 0;
  EXPECT_EQ(Host.Seek(ends[1], 0, SeekFrom::Start, &position), GENERAL_FAILURE);  // ESPIPE
  close(ends[0]);
  const auto previous = signal(SIGPIPE, SIG_IGN);
  EXPECT_EQ(Host.Write(ends[1], bytes, sizeof bytes).Error, HOST_DISK_FULL);  // EPIPE
  signal(SIGPIPE, previous);
  close(ends[1]);
}

// A flush: a file on the disk and its directory are flushed; a pipe or a device cannot be
// (EINVAL), and neither can a directory the user may not read, and the run then goes on
// without it; a handle that is no longer open is 6.
TEST_F(HostErrors, FlushesAndWhatCannotBeFlushed) {
  HostHandle file = NO_HOST_HANDLE;
  ASSERT_EQ(Host.Open((dir / "FILE.DAT").c_str(), OpenMode::Existing, &file), 0);
  EXPECT_EQ(Host.Write(file, "y", 1).Error, 0);
  EXPECT_EQ(Host.Sync(file), 0);
  EXPECT_EQ(Host.SyncDirectory(dir.Path().c_str()), 0);
  ASSERT_EQ(Host.Close(file), 0);
  EXPECT_EQ(Host.Sync(file), INVALID_HANDLE);  // EBADF
  EXPECT_EQ(Host.SyncDirectory((dir / "MISSING").c_str()), FILE_NOT_FOUND);

  const int device = open("/dev/null", O_RDWR);  // no file the tool would open itself
  ASSERT_GE(device, 0);
  EXPECT_EQ(Host.Sync(device), HOST_NOT_SUPPORTED);
  close(device);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  EXPECT_EQ(Host.Sync(ends[1]), HOST_NOT_SUPPORTED);
  close(ends[0]);
  close(ends[1]);

  dir.OpenToEveryone();
  fs::create_directory(dir / "WRITEONLY");
  fs::permissions(dir / "WRITEONLY", fs::perms::owner_write | fs::perms::owner_exec |
                                         fs::perms::others_write | fs::perms::others_exec);
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    _exit(Host.SyncDirectory((dir / "WRITEONLY").c_str()) == HOST_NOT_SUPPORTED ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
}  // namespace
