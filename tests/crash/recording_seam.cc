// Start-up seam of the test-only zdrtool_recording: wraps the host seam's table so that
// every change a run makes to the files and names of its directory, and every flush that
// succeeded, goes to a log in the order the host saw them, with the bytes written. The
// crash-state test rebuilds from it what a power cut may leave. Only this test binary
// reads ZDR_RECORD; the shipped zdrtool is linked without this file.
//
//   ZDR_RECORD=path           the log; the bytes written are appended to path.data
//   ZDR_RECORD_BLOCK_COPIES=1 the host has no fast copy: every copy goes block by block
//   ZDR_RECORD_NO_HIDDEN=1    the host cannot make a file without a name
//
// One line per event, FILE being the file's inode number and PATH absolute:
//   name FILE PATH         a name now leads to FILE (a file made, or one made without a
//                          name and then named, also in place of the file it led to)
//   cut FILE               FILE was cut to length 0
//   write FILE POS LEN AT  LEN bytes were written at POS; they are at AT in path.data
//   sync FILE              FILE's data and size are on the device
//   syncdir PATH           the names in directory PATH are on the device
//   console LEN AT         LEN bytes went to standard output
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host.h"

namespace {
HostCalls real;
int logFd = -1;
int dataFd = -1;
long long dataEnd = 0;

void Put(const std::string& text) {
  if (::write(logFd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(125);
}

// Appends the bytes to the data file; returns where they start.
long long Keep(const void* bytes, std::size_t count) {
  const long long at = dataEnd;
  if (::write(dataFd, bytes, count) != static_cast<ssize_t>(count)) _exit(125);
  dataEnd += static_cast<long long>(count);
  return at;
}

std::string FileOf(HostHandle file) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) _exit(125);
  return std::to_string(st.st_ino);
}

std::string Absolute(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash ? slash : 1);
  char resolved[PATH_MAX];
  if (!::realpath(dir.c_str(), resolved)) return path;
  return std::string(resolved) + "/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

bool IsConsole(HostHandle handle) {
  return handle == real.Standard(StandardStream::Input) ||
         handle == real.Standard(StandardStream::Output);
}

int RecordedOpen(const char* path, OpenMode mode, HostHandle* file) {
  struct stat before;
  const bool existed = ::stat(path, &before) == 0;
  const int result = real.Open(path, mode, file);
  if (result != 0 || mode == OpenMode::Existing || mode == OpenMode::ExistingFile ||
      mode == OpenMode::ReadOnly)
    return result;
  if (!existed)
    Put("name " + FileOf(*file) + " " + Absolute(path) + "\n");
  else if (mode == OpenMode::CreateOrCut && before.st_size > 0)
    Put("cut " + FileOf(*file) + "\n");
  return result;
}

void RecordWrite(HostHandle file, std::int64_t position, const void* bytes, std::size_t count) {
  const long long at = Keep(bytes, count);
  Put("write " + FileOf(file) + " " + std::to_string(position) + " " + std::to_string(count) + " " +
      std::to_string(at) + "\n");
}

HostIo RecordedWrite(HostHandle file, const void* buffer, std::size_t count) {
  if (file == real.Standard(StandardStream::Output)) {
    const HostIo io = real.Write(file, buffer, count);
    if (io.Error == 0 && io.Done > 0) {
      const long long at = Keep(buffer, io.Done);
      Put("console " + std::to_string(io.Done) + " " + std::to_string(at) + "\n");
    }
    return io;
  }
  if (IsConsole(file)) return real.Write(file, buffer, count);
  const off_t position = ::lseek(static_cast<int>(file), 0, SEEK_CUR);
  const HostIo io = real.Write(file, buffer, count);
  if (io.Error == 0 && io.Done > 0) RecordWrite(file, position, buffer, io.Done);
  return io;
}

// What the host moved is read back from the destination: those are the bytes written.
HostIo RecordedCopyRange(HostHandle from, HostHandle to, std::size_t count) {
  if (std::getenv("ZDR_RECORD_BLOCK_COPIES")) return {0, HOST_NOT_SUPPORTED};
  const off_t position = ::lseek(static_cast<int>(to), 0, SEEK_CUR);
  const HostIo io = real.CopyRange(from, to, count);
  if (io.Error != 0 || io.Done == 0) return io;
  std::string moved(io.Done, '\0');
  if (::pread(static_cast<int>(to), moved.data(), moved.size(), position) !=
      static_cast<ssize_t>(moved.size()))
    _exit(125);
  RecordWrite(to, position, moved.data(), moved.size());
  return io;
}

int RecordedSync(HostHandle file) {
  const int result = real.Sync(file);
  if (result == 0 && !IsConsole(file)) Put("sync " + FileOf(file) + "\n");
  return result;
}

int RecordedSyncDirectory(const char* directory) {
  const int result = real.SyncDirectory(directory);
  char resolved[PATH_MAX];
  if (result == 0 && ::realpath(directory, resolved))
    Put("syncdir " + std::string(resolved) + "\n");
  return result;
}

int RecordedCreateUnpublished(const char* directory, HostHandle* file) {
  if (std::getenv("ZDR_RECORD_NO_HIDDEN")) return HOST_NOT_SUPPORTED;
  return real.CreateUnpublished(directory, file);
}

int RecordedPublish(HostHandle file, const char* path) {
  const int result = real.Publish(file, path);
  if (result == 0) Put("name " + FileOf(file) + " " + Absolute(path) + "\n");
  return result;
}

int RecordedPublishOver(HostHandle file, const char* path) {
  const int result = real.PublishOver(file, path);
  if (result == 0) Put("name " + FileOf(file) + " " + Absolute(path) + "\n");
  return result;
}

// Runs before main: the table is constant-initialized, so it is in place by now.
const bool installed = [] {
  const char* log = std::getenv("ZDR_RECORD");
  if (!log) return false;
  logFd = ::open(log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  dataFd =
      ::open((std::string(log) + ".data").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (logFd < 0 || dataFd < 0) _exit(125);
  real = Host;
  Host.Open = RecordedOpen;
  Host.Write = RecordedWrite;
  Host.CopyRange = RecordedCopyRange;
  Host.Sync = RecordedSync;
  Host.SyncDirectory = RecordedSyncDirectory;
  Host.CreateUnpublished = RecordedCreateUnpublished;
  Host.Publish = RecordedPublish;
  Host.PublishOver = RecordedPublishOver;
  return true;
}();
}  // namespace
