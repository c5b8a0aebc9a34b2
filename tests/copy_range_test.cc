// The POSIX fast copy on real files: exact bytes and positions for sizes and starts around
// the write boundaries, the ends it refuses, full devices, and Ctrl-C held off meanwhile.
#include "platform/posix/copy_range.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/posix/copy_chunk.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;
constexpr std::size_t BOUNDARY = 512 * KiB;
constexpr int INVALID_HANDLE = 6;

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  int Get() const { return fd_; }

 private:
  int fd_;
};

// Opens a file and puts its position at `position`.
Fd OpenAt(const fs::path& path, int flags, off_t position = 0) {
  Fd fd(open(path.c_str(), flags | O_CLOEXEC, 0644));
  if (fd.Get() < 0) throw std::runtime_error("cannot open " + path.string());
  if (lseek(fd.Get(), position, SEEK_SET) != position) throw std::runtime_error("lseek failed");
  return fd;
}

off_t Position(int fd) { return lseek(fd, 0, SEEK_CUR); }

HostIo Copy(int from, int to, std::size_t count) {
  return PosixCopyRange(static_cast<HostHandle>(from), static_cast<HostHandle>(to), count);
}

struct CopyOutcome {
  std::size_t Moved = 0;
  int Error = 0;
  std::size_t LargestCall = 0;
  bool MovedMoreThanAsked = false;
};

// Calls the fast copy as a caller would: until `count` bytes moved, the source ended
// ({0, 0}) or an error came.
CopyOutcome CopyAll(int from, int to, std::size_t count) {
  CopyOutcome outcome;
  while (outcome.Moved < count) {
    const HostIo io = Copy(from, to, count - outcome.Moved);
    if (io.Error != 0) {
      outcome.Error = io.Error;
      break;
    }
    if (io.Done == 0) break;
    if (io.Done > count - outcome.Moved) outcome.MovedMoreThanAsked = true;
    outcome.LargestCall = std::max(outcome.LargestCall, io.Done);
    outcome.Moved += io.Done;
  }
  return outcome;
}

// A source and a destination file with bytes before their start positions, and in the
// destination bytes behind its start that the copy overwrites.
struct CopyCase {
  std::size_t Size;          // source bytes behind its start
  off_t SourceStart;         // source bytes before the copy's start
  off_t DestStart;           // destination bytes before the copy's start
  std::size_t Count;         // asked for
  std::size_t DestTail = 0;  // destination bytes already behind its start
};

TEST(PosixCopyRange, MovesExactBytesForEverySizeAndStart) {
  constexpr std::size_t PLENTY = 1u << 30;
  const std::vector<CopyCase> cases = {
      {0, 0, 0, PLENTY},
      {1, 0, 0, PLENTY},
      {1023, 0, 0, PLENTY},
      {1024, 0, 0, PLENTY},
      {1025, 0, 0, PLENTY},
      {1025, 2437, 2437, PLENTY},
      {BOUNDARY - 1, 0, 0, PLENTY},
      {BOUNDARY, 0, 0, PLENTY},
      {BOUNDARY + 1, 0, 0, PLENTY},
      {BOUNDARY, 1, 1, PLENTY},
      {MiB + 1, 2437, 0, PLENTY},  // an entry written out of a library
      {MiB + 1, 0, 2437, PLENTY},  // a file added behind a master index at 0
      {3 * MiB + 100, 4095, static_cast<off_t>(BOUNDARY - 1), PLENTY},
      {9 * MiB + 17, 2437, 2437 + 3 * 4096, PLENTY},  // more than one call moves
      {2 * MiB, 4096, 0, PLENTY, 5 * MiB},            // overwrites inside a longer file
      {5000, 0, 0, 1000},                             // a count smaller than the file
      {2 * MiB, 2437, 700, 700001},
      {3000, 0, 0, 10000},  // the source ends before the count
      {600 * KiB, 100, 200, MiB},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.Size) + " from " + std::to_string(c.SourceStart) +
                 " to " + std::to_string(c.DestStart) + " count " + std::to_string(c.Count));
    TempDir dir;
    const std::string source = PatternBytes(static_cast<std::size_t>(c.SourceStart) + c.Size, 1);
    const std::string destBefore =
        PatternBytes(static_cast<std::size_t>(c.DestStart) + c.DestTail, 2);
    WriteBytes(dir / "SRC", source);
    WriteBytes(dir / "DST", destBefore);
    const Fd from = OpenAt(dir / "SRC", O_RDONLY, c.SourceStart);
    const Fd to = OpenAt(dir / "DST", O_RDWR, c.DestStart);

    const CopyOutcome outcome = CopyAll(from.Get(), to.Get(), c.Count);
    const std::size_t expected = std::min(c.Count, c.Size);
    EXPECT_EQ(outcome.Error, 0);
    EXPECT_EQ(outcome.Moved, expected);
    EXPECT_FALSE(outcome.MovedMoreThanAsked);
    EXPECT_LE(outcome.LargestCall, POSIX_COPY_RANGE_MOST);
    EXPECT_EQ(Position(from.Get()), c.SourceStart + static_cast<off_t>(expected));
    EXPECT_EQ(Position(to.Get()), c.DestStart + static_cast<off_t>(expected));
    if (expected < c.Count) {
      const HostIo atEnd = Copy(from.Get(), to.Get(), 1);
      EXPECT_EQ(atEnd.Done, 0u);
      EXPECT_EQ(atEnd.Error, 0);
    }

    std::string wanted = destBefore;
    wanted.replace(static_cast<std::size_t>(c.DestStart), expected,
                   source.substr(static_cast<std::size_t>(c.SourceStart), expected));
    const std::string got = ReadBytes(dir / "DST");
    EXPECT_EQ(got.size(), wanted.size());
    EXPECT_TRUE(got == wanted) << "destination bytes differ";
  }
}

// Every write but the last ends on a boundary of the destination whenever the pipe can
// reach one, the chunk always fits the pipe's slots whole, and no longer chunk would.
TEST(CopyChunkLength, EndsWritesOnBoundariesAndFitsThePipe) {
  constexpr std::size_t PAGE = 4096;
  constexpr std::size_t MUCH = 64 * MiB;
  for (const std::size_t capacity : {MiB, 64 * KiB, 2 * MiB}) {
    const std::uint64_t unit = std::min<std::uint64_t>(BOUNDARY, capacity);
    for (const std::uint64_t source :
         {0ul, 1ul, 2437ul, 4095ul, 4096ul, MiB - 2437, 7 * PAGE + 5}) {
      for (const std::uint64_t dest :
           {0ul, 1ul, 2437ul, BOUNDARY - 1, BOUNDARY, BOUNDARY + 1, MiB - 2437, 3 * MiB + 77}) {
        for (const std::size_t wanted : {MUCH, std::size_t{1}, std::size_t{700000}}) {
          SCOPED_TRACE("pipe " + std::to_string(capacity) + " source " + std::to_string(source) +
                       " dest " + std::to_string(dest) + " wanted " + std::to_string(wanted));
          const std::size_t length = CopyChunkLength(source, dest, capacity, PAGE, wanted);
          const std::uint64_t fits = capacity - source % PAGE;
          ASSERT_GT(length, 0u);
          EXPECT_LE(length, wanted);
          EXPECT_LE(length, fits);
          if (length == wanted) continue;
          const bool boundaryInReach = (dest + fits) / unit * unit > dest;
          if (boundaryInReach) {
            EXPECT_EQ((dest + length) % unit, 0u);
            EXPECT_GT(length + unit, fits);
          } else {
            EXPECT_EQ(length, fits);
          }
        }
      }
    }
  }
  // The first chunk is shorter by the odd start; a source inside a page takes one slot more.
  EXPECT_EQ(CopyChunkLength(0, 0, MiB, PAGE, MUCH), MiB);
  EXPECT_EQ(CopyChunkLength(0, 2437, MiB, PAGE, MUCH), MiB - 2437);
  EXPECT_EQ(CopyChunkLength(MiB - 2437, MiB, MiB, PAGE, MUCH), BOUNDARY);
}

// One end of a refusal case, and how to see afterwards that nothing of it moved.
enum class EndKind {
  Regular,
  ReadOnly,
  WriteOnly,
  AppendOnly,
  PipeHolding10,  // a pipe with 10 bytes waiting in it
  DevNull,
  DevZero,
  Directory,
  SourceFileAgain,  // the source file, opened a second time
};

struct End {
  Fd Handle;
  Fd OtherPipeEnd;
  fs::path File;  // a file whose bytes and position must stay as they were
  off_t StartPosition = 0;
  std::string Bytes;
  int BytesInPipe = -1;
  int PipeReadEnd = -1;
};

End OpenEnd(EndKind kind, bool isSource, const TempDir& dir) {
  End end;
  const std::string name = isSource ? "SRC" : "DST";
  auto regular = [&](const std::string& file, int flags) {
    end.File = dir / file;
    end.StartPosition = isSource ? 100 : 300;
    end.Bytes = ReadBytes(end.File);
    end.Handle = OpenAt(end.File, flags, end.StartPosition);
  };
  switch (kind) {
    case EndKind::Regular:
      regular(name, O_RDWR);
      break;
    case EndKind::ReadOnly:
      regular(name, O_RDONLY);
      break;
    case EndKind::WriteOnly:
      regular(name, O_WRONLY);
      break;
    case EndKind::AppendOnly:
      regular(name, O_WRONLY | O_APPEND);
      break;
    case EndKind::SourceFileAgain:
      regular("SRC", O_RDWR);
      break;
    case EndKind::PipeHolding10: {
      int ends[2];
      if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
      Fd readEnd(ends[0]), writeEnd(ends[1]);
      if (write(ends[1], "0123456789", 10) != 10) throw std::runtime_error("write failed");
      end.BytesInPipe = 10;
      end.PipeReadEnd = ends[0];
      end.Handle = isSource ? std::move(readEnd) : std::move(writeEnd);
      end.OtherPipeEnd = isSource ? std::move(writeEnd) : std::move(readEnd);
      break;
    }
    case EndKind::DevNull:
      end.Handle = OpenAt("/dev/null", O_RDWR);
      break;
    case EndKind::DevZero:
      end.Handle = OpenAt("/dev/zero", O_RDONLY);
      break;
    case EndKind::Directory:
      end.Handle = Fd(open((dir / ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      break;
  }
  return end;
}

void ExpectUntouched(const End& end) {
  if (!end.File.empty()) {
    EXPECT_EQ(Position(end.Handle.Get()), end.StartPosition) << end.File;
    EXPECT_TRUE(ReadBytes(end.File) == end.Bytes) << end.File << " changed";
  }
  if (end.PipeReadEnd >= 0) {
    int waiting = -1;
    ASSERT_EQ(ioctl(end.PipeReadEnd, FIONREAD, &waiting), 0);
    EXPECT_EQ(waiting, end.BytesInPipe);
  }
}

// Ends the fast copy cannot serve, and handles it may not use: nothing moves, both
// positions stay, and the answer sends the caller to the block path (or reports the bad
// handle). The append-only and read-only destinations are refused only after the source's
// bytes reached the pipe, so they also show those bytes going back.
TEST(PosixCopyRange, RefusesWithNothingMoved) {
  struct Case {
    const char* Title;
    EndKind From;
    EndKind To;
    int Error;
  };
  for (const Case& c : std::vector<Case>{
           {"pipe as source", EndKind::PipeHolding10, EndKind::Regular, HOST_NOT_SUPPORTED},
           {"pipe as destination", EndKind::Regular, EndKind::PipeHolding10, HOST_NOT_SUPPORTED},
           {"/dev/null as destination", EndKind::Regular, EndKind::DevNull, HOST_NOT_SUPPORTED},
           {"/dev/zero as source", EndKind::DevZero, EndKind::Regular, HOST_NOT_SUPPORTED},
           {"directory as source", EndKind::Directory, EndKind::Regular, HOST_NOT_SUPPORTED},
           {"one file at both ends", EndKind::Regular, EndKind::SourceFileAgain,
            HOST_NOT_SUPPORTED},
           {"append-only destination", EndKind::Regular, EndKind::AppendOnly, HOST_NOT_SUPPORTED},
           {"read-only destination", EndKind::Regular, EndKind::ReadOnly, INVALID_HANDLE},
           {"write-only source", EndKind::WriteOnly, EndKind::Regular, INVALID_HANDLE},
       }) {
    SCOPED_TRACE(c.Title);
    TempDir dir;
    WriteBytes(dir / "SRC", PatternBytes(3 * MiB, 3));
    WriteBytes(dir / "DST", PatternBytes(1000, 4));
    const End from = OpenEnd(c.From, true, dir);
    const End to = OpenEnd(c.To, false, dir);
    const HostIo io = Copy(from.Handle.Get(), to.Handle.Get(), 2 * MiB);
    EXPECT_EQ(io.Error, c.Error);
    EXPECT_EQ(io.Done, 0u);
    ExpectUntouched(from);
    ExpectUntouched(to);
  }
}

// What a forked child saw: the child may change its limits, mounts and signals freely.
struct ChildReport {
  std::uint64_t Moved = 0;
  int Error = 0;
  std::int64_t SourcePosition = -1;
  std::int64_t DestPosition = -1;
  std::int64_t DestSize = -1;
  bool DestBytesMatch = false;
  char Skipped[160] = {};  // why the child could not set the case up
};

ChildReport InChild(const std::function<ChildReport()>& body) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    close(ends[0]);
    const ChildReport report = body();
    const bool sent = write(ends[1], &report, sizeof report) == sizeof report;
    _exit(sent ? 0 : 1);
  }
  close(ends[1]);
  ChildReport report;
  const ssize_t got = read(ends[0], &report, sizeof report);
  close(ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != sizeof report || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "the child process ended without a report (status " << status << ")";
  }
  return report;
}

void Skip(ChildReport& report, const std::string& why) {
  std::snprintf(report.Skipped, sizeof report.Skipped, "%s", why.c_str());
}

// The copy, run in a child until the destination takes no more: what moved, where both
// positions ended, and whether the destination holds exactly its old bytes and what moved.
ChildReport CopyUntilFull(int from, int to, const std::string& source, off_t sourceStart,
                          const std::string& destBefore) {
  ChildReport report;
  const CopyOutcome outcome = CopyAll(from, to, source.size());
  report.Moved = outcome.Moved;
  report.Error = outcome.Error;
  report.SourcePosition = Position(from);
  report.DestPosition = Position(to);
  struct stat st;
  if (fstat(to, &st) == 0) report.DestSize = st.st_size;
  std::string dest(static_cast<std::size_t>(std::max<std::int64_t>(report.DestSize, 0)), '\0');
  const bool readWhole =
      pread(to, dest.data(), dest.size(), 0) == static_cast<ssize_t>(dest.size());
  report.DestBytesMatch =
      readWhole &&
      dest == destBefore + source.substr(static_cast<std::size_t>(sourceStart), outcome.Moved);
  return report;
}

void ExpectStoppedFull(const ChildReport& report, std::uint64_t expectedMoved, off_t sourceStart,
                       off_t destStart) {
  EXPECT_EQ(report.Error, HOST_DISK_FULL);
  EXPECT_EQ(report.Moved, expectedMoved);
  EXPECT_EQ(report.DestSize, destStart + static_cast<std::int64_t>(report.Moved));
  EXPECT_EQ(report.DestPosition, report.DestSize);
  EXPECT_EQ(report.SourcePosition, sourceStart + static_cast<std::int64_t>(report.Moved));
  EXPECT_TRUE(report.DestBytesMatch) << "the destination holds other bytes than reported";
}

// A file-size limit inside or before the copy (ulimit -f with SIGXFSZ ignored, as the tool
// runs): every byte reported moved is in the destination, nothing else is, and the
// source's position stands right behind the last byte that arrived.
TEST(PosixCopyRangeFullDevice, FileSizeLimitStopsAtExactlyTheBytesStored) {
  constexpr off_t SOURCE_START = 777;
  struct Case {
    rlim_t Limit;
    off_t DestStart;
  };
  for (const Case& c : std::vector<Case>{{1000, 2437},
                                         {2437, 2437},
                                         {4096, 2437},
                                         {BOUNDARY, 2437},
                                         {BOUNDARY + 1, 0},
                                         {700001, 2437},
                                         {MiB + 5, 4095},
                                         {3 * MiB - 1, 0}}) {
    SCOPED_TRACE("limit " + std::to_string(c.Limit) + ", destination from " +
                 std::to_string(c.DestStart));
    TempDir dir;
    const std::string source = PatternBytes(SOURCE_START + 3 * MiB + 123, 5);
    const std::string destBefore = PatternBytes(static_cast<std::size_t>(c.DestStart), 6);
    WriteBytes(dir / "SRC", source);
    WriteBytes(dir / "DST", destBefore);
    const Fd from = OpenAt(dir / "SRC", O_RDONLY, SOURCE_START);
    const Fd to = OpenAt(dir / "DST", O_RDWR, c.DestStart);
    const ChildReport report = InChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit = {c.Limit, c.Limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      return CopyUntilFull(from.Get(), to.Get(), source, SOURCE_START, destBefore);
    });
    const std::uint64_t room =
        c.Limit > static_cast<rlim_t>(c.DestStart) ? c.Limit - static_cast<rlim_t>(c.DestStart) : 0;
    ExpectStoppedFull(report, room, SOURCE_START, c.DestStart);
  }
}

// A small tmpfs that fills up in the middle of a chunk, in a mount namespace of the child's
// own so the mount goes with it. Mounting needs root.
TEST(PosixCopyRangeFullDevice, FullFileSystemStopsAtExactlyTheBytesStored) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
  constexpr off_t SOURCE_START = 2437;
  constexpr std::size_t ROOM = 256 * KiB;
  TempDir dir;
  const std::string source = PatternBytes(SOURCE_START + 2 * MiB + 5, 7);
  const std::string destBefore = PatternBytes(2437, 8);
  WriteBytes(dir / "SRC", source);
  fs::create_directory(dir / "small");
  const Fd from = OpenAt(dir / "SRC", O_RDONLY, SOURCE_START);
  const fs::path mountPoint = dir / "small";
  const ChildReport report = InChild([&] {
    ChildReport failed;
    if (unshare(CLONE_NEWNS) != 0) {
      Skip(failed, std::string("no mount namespace: ") + std::strerror(errno));
      return failed;
    }
    const std::string size = "size=" + std::to_string(ROOM);
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
      Skip(failed, std::string("cannot mount a tmpfs: ") + std::strerror(errno));
      return failed;
    }
    const int to = open((mountPoint / "DST").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (to < 0 || write(to, destBefore.data(), destBefore.size()) !=
                      static_cast<ssize_t>(destBefore.size())) {
      Skip(failed, std::string("cannot write on the tmpfs: ") + std::strerror(errno));
      return failed;
    }
    return CopyUntilFull(from.Get(), to, source, SOURCE_START, destBefore);
  });
  if (report.Skipped[0] != '\0') GTEST_SKIP() << report.Skipped;
  EXPECT_GT(report.Moved, 0u);
  EXPECT_LE(report.Moved, ROOM);
  ExpectStoppedFull(report, report.Moved, SOURCE_START, static_cast<off_t>(destBefore.size()));
}

// A process that cannot make the pipe (no descriptor left) copies nothing and sends the
// caller to the block path.
TEST(PosixCopyRange, NoPipeMeansNotSupported) {
  TempDir dir;
  WriteBytes(dir / "SRC", PatternBytes(100 * KiB, 9));
  WriteBytes(dir / "DST", "");
  const Fd from = OpenAt(dir / "SRC", O_RDONLY, 10);
  const Fd to = OpenAt(dir / "DST", O_RDWR);
  const ChildReport report = InChild([&] {
    const rlimit noDescriptors = {0, 0};
    setrlimit(RLIMIT_NOFILE, &noDescriptors);
    const HostIo io = Copy(from.Get(), to.Get(), 100 * KiB);
    ChildReport seen;
    seen.Moved = io.Done;
    seen.Error = io.Error;
    seen.SourcePosition = Position(from.Get());
    seen.DestPosition = Position(to.Get());
    return seen;
  });
  EXPECT_EQ(report.Error, HOST_NOT_SUPPORTED);
  EXPECT_EQ(report.Moved, 0u);
  EXPECT_EQ(report.SourcePosition, 10);
  EXPECT_EQ(report.DestPosition, 0);
  EXPECT_EQ(fs::file_size(dir / "DST"), 0u);
}

// With the standard handles closed, the pipe still takes descriptors above them: console
// text written to standard output must never pour into a copy.
TEST(PosixCopyRange, PipeStaysOffTheStandardHandles) {
  TempDir dir;
  const std::string source = PatternBytes(3 * MiB, 12);
  WriteBytes(dir / "SRC", source);
  WriteBytes(dir / "DST", "");
  const Fd from = OpenAt(dir / "SRC", O_RDONLY);
  const Fd to = OpenAt(dir / "DST", O_RDWR);
  const ChildReport report = InChild([&] {
    for (int standard = 0; standard <= 2; ++standard) close(standard);
    ChildReport seen;
    const CopyOutcome outcome = CopyAll(from.Get(), to.Get(), source.size());
    seen.Moved = outcome.Moved;
    seen.Error = outcome.Error;
    // Still closed afterwards: nothing of the copy is left on their numbers.
    seen.DestBytesMatch = fcntl(0, F_GETFD) < 0 && fcntl(1, F_GETFD) < 0 && fcntl(2, F_GETFD) < 0;
    return seen;
  });
  EXPECT_EQ(report.Error, 0);
  EXPECT_EQ(report.Moved, source.size());
  EXPECT_TRUE(report.DestBytesMatch) << "the copy left a descriptor on a standard handle";
  EXPECT_TRUE(ReadBytes(dir / "DST") == source) << "destination bytes differ";
}

// SIGINT counted, with the destination's position at the moment it arrived.
constexpr int MOST_SEEN = 1 << 16;
volatile sig_atomic_t interruptsSeen = 0;
int watchedFile = -1;
off_t positionsSeen[MOST_SEEN];

void NoteInterrupt(int) {
  const int savedErrno = errno;
  if (interruptsSeen < MOST_SEEN) positionsSeen[interruptsSeen] = lseek(watchedFile, 0, SEEK_CUR);
  interruptsSeen = interruptsSeen + 1;
  errno = savedErrno;
}

// SIGINT handled by NoteInterrupt for one test, then back as it was.
class NotingInterrupts {
 public:
  explicit NotingInterrupts(int watched) {
    interruptsSeen = 0;
    watchedFile = watched;
    struct sigaction noting = {};
    noting.sa_handler = NoteInterrupt;
    sigemptyset(&noting.sa_mask);
    sigaction(SIGINT, &noting, &previous_);  // no SA_RESTART, as the tool installs it
  }
  ~NotingInterrupts() { sigaction(SIGINT, &previous_, nullptr); }
  NotingInterrupts(const NotingInterrupts&) = delete;
  NotingInterrupts& operator=(const NotingInterrupts&) = delete;

 private:
  struct sigaction previous_ = {};
};

// A timer that sends SIGINT every `period` until it is destroyed.
class InterruptStorm {
 public:
  explicit InterruptStorm(long periodNs) {
    sigevent event = {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGINT;
    if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
      throw std::runtime_error("timer_create failed");
    }
    const itimerspec every = {{0, periodNs}, {0, periodNs}};
    timer_settime(timer_, 0, &every, nullptr);
  }
  ~InterruptStorm() { timer_delete(timer_); }
  InterruptStorm(const InterruptStorm&) = delete;
  InterruptStorm& operator=(const InterruptStorm&) = delete;

 private:
  timer_t timer_ = {};
};

bool SigintBlocked() {
  sigset_t mask;
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, SIGINT) == 1;
}

// SIGINT arriving all through a long copy reaches the handler only between calls: every
// position the handler saw is one at which a call had returned, so an interrupted copy
// always ends at a count the caller saw whole, and the bytes are exact. A call that finds
// SIGINT waiting returns after its chunk, so the caller sees Ctrl-C soon.
TEST(PosixCopyRangeCtrlC, ArrivesOnlyWhereACallEnded) {
  constexpr std::size_t SIZE = 48 * MiB;
  TempDir dir;
  const std::string source = PatternBytes(SIZE + 2437, 10);
  WriteBytes(dir / "SRC", source);
  WriteBytes(dir / "DST", "");
  const Fd from = OpenAt(dir / "SRC", O_RDONLY, 2437);
  const Fd to = OpenAt(dir / "DST", O_RDWR);
  std::set<off_t> callEnds = {0};
  std::size_t moved = 0;
  int error = 0;
  int cutShort = 0;  // calls that returned early for a pending SIGINT
  {
    const NotingInterrupts noting(to.Get());
    const InterruptStorm storm(50 * 1000);
    while (moved < SIZE && error == 0) {
      const HostIo io = Copy(from.Get(), to.Get(), SIZE - moved);
      error = io.Error;
      if (io.Done > 0 && io.Done < std::min(SIZE - moved, POSIX_COPY_RANGE_MOST)) ++cutShort;
      moved += io.Done;
      callEnds.insert(Position(to.Get()));
      if (io.Done == 0) break;
    }
  }
  EXPECT_EQ(error, 0);
  EXPECT_EQ(moved, SIZE);
  EXPECT_FALSE(SigintBlocked());
  const int seen = interruptsSeen;
  ASSERT_GT(seen, 0) << "no SIGINT came during the copy: the test shows nothing";
  const int noted = std::min(seen, MOST_SEEN);
  int inTheMiddle = 0;
  for (int i = 0; i < noted; ++i) inTheMiddle += callEnds.count(positionsSeen[i]) == 0 ? 1 : 0;
  EXPECT_EQ(inTheMiddle, 0) << "of " << noted << " SIGINTs, some arrived inside a call";
  EXPECT_GT(cutShort, 0) << "no call returned early for the SIGINT waiting behind it";
  EXPECT_TRUE(ReadBytes(dir / "DST") == source.substr(2437)) << "destination bytes differ";
}

// A caller that holds SIGINT off itself keeps it so: the call neither stops early for the
// pending SIGINT nor lets it through, and a caller that does not gets its mask back clear.
TEST(PosixCopyRangeCtrlC, KeepsTheCallersMask) {
  TempDir dir;
  WriteBytes(dir / "SRC", PatternBytes(3 * MiB, 11));
  WriteBytes(dir / "DST", "");
  const Fd from = OpenAt(dir / "SRC", O_RDONLY);
  const Fd to = OpenAt(dir / "DST", O_RDWR);
  const NotingInterrupts noting(to.Get());
  sigset_t interrupt, before;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  sigprocmask(SIG_BLOCK, &interrupt, &before);
  raise(SIGINT);
  const HostIo held = Copy(from.Get(), to.Get(), 3 * MiB);
  EXPECT_EQ(held.Error, 0);
  EXPECT_EQ(held.Done, 3 * MiB);
  EXPECT_TRUE(SigintBlocked());
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGINT), 1);
  EXPECT_EQ(int{interruptsSeen}, 0);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  EXPECT_EQ(int{interruptsSeen}, 1);
  EXPECT_EQ(positionsSeen[0], static_cast<off_t>(3 * MiB));

  const HostIo atEnd = Copy(from.Get(), to.Get(), MiB);
  EXPECT_EQ(atEnd.Done, 0u);
  EXPECT_FALSE(SigintBlocked());
}
}  // namespace
