// Fuzzes the three commands on arbitrary library bytes in a scratch directory: listing
// and extracting must leave the library byte for byte as it was, adding one small file
// to a copy must store and record it where the index says without touching the index or
// any other byte (or refuse it and change nothing), and no run may end in any way but a
// status the tool documents. The sanitizers watch every read and write.
//
// The commands end a run through the host's Exit. Here it throws, so the end of a run
// comes back as an exception and the next input runs in the same process, where
// libFuzzer sees its coverage; the run's ending has released its files by then. The
// shipped tool has no such path.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/add_command.h"
#include "app/extract_command.h"
#include "app/list_command.h"
#include "library/format.h"
#include "platform/host.h"
#include "platform/le_int.h"
#include "platform/run_end.h"
#include "platform/run_session.h"
#include "platform/session.h"
#include "platform/start.h"

namespace {
struct RunEnded {
  int Status;
};

constexpr const char* LIBRARY = "LIB.DAT";
constexpr const char* COPY = "COPY.DAT";
constexpr const char* SOURCE = "SMALL.TXT";
constexpr std::size_t SOURCE_SIZE = 1500;  // two blocks of the copy loop
constexpr std::size_t HEADER = 5;          // IndexPos (4 bytes) and the name's length
constexpr int LIBRARY_FULL = 1;

HostCalls real;
std::string scratch;
int startDirectory = -1;  // where the fuzzer was started: its paths are relative to it

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// A path that stays inside the scratch directory: relative, with no ".." in it.
bool InsideScratch(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

// Standard input is always at its end and standard output goes nowhere; an extraction
// may not leave the scratch directory, whatever name it was given.
int GuardedOpen(const char* path, OpenMode mode, HostHandle* file) {
  return InsideScratch(path) ? real.Open(path, mode, file) : 5;  // access denied
}
HostIo QuietRead(HostHandle file, void* buf, std::size_t count) {
  if (file == real.Standard(StandardStream::Input)) return {0, 0};
  return real.Read(file, buf, count);
}
HostIo QuietWrite(HostHandle file, const void* buf, std::size_t count) {
  if (file == real.Standard(StandardStream::Output)) return {count, 0};
  return real.Write(file, buf, count);
}
void ExitByThrowing(int status) { throw RunEnded{status}; }
// The scratch files are thrown away: a flush to the device would only slow every input.
int NoFlush(HostHandle) { return 0; }
int NoDirectoryFlush(const char*) { return 0; }

// Runs a command as the tool's start-up would, to the status its run ends with.
template <typename Command>
int Run(Command command) {
  try {
    command();
    EndRun(0);
  } catch (const RunEnded& end) {
    return end.Status;
  }
}

bool IsDocumentedStatus(int status) {
  switch (status) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 100:
    case 101:
    case 150:
    case 152:
    case 160:
    case 161:
    case 162:
      return true;
    default:
      return false;
  }
}

std::string SourceBytes() {
  std::string bytes(SOURCE_SIZE, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

void PutFile(const char* name, std::string_view bytes) {
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::string ReadAt(const char* name, std::uint64_t position, std::size_t count) {
  std::string bytes(count, '\0');
  const int fd = ::open(name, O_RDONLY);
  const ssize_t got = fd < 0 ? -1 : ::pread(fd, bytes.data(), count, static_cast<off_t>(position));
  if (fd >= 0) ::close(fd);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

std::string WholeFile(const char* name) {
  std::string bytes;
  char block[4096];
  const int fd = ::open(name, O_RDONLY);
  for (ssize_t n; fd >= 0 && (n = ::read(fd, block, sizeof block)) > 0;) bytes.append(block, n);
  if (fd >= 0) ::close(fd);
  return bytes;
}

void EmptyScratch() {
  DIR* dir = opendir(".");
  Check(dir != nullptr);
  while (const dirent* e = readdir(dir)) {
    const std::string_view name = e->d_name;
    if (name != "." && name != "..") ::unlink(e->d_name);
  }
  closedir(dir);
}

std::int32_t I32(const std::string& bytes, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = u << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return static_cast<std::int32_t>(u);
}

// After adding ended normally, the last row of the index at IndexPos is the small file
// and its bytes stand where the row says, never over the index; where the library held
// a whole index at IndexPos, no other byte of it changed: neither another entry's data
// nor whatever stands around the library.
void CheckRecorded(std::int32_t indexPos, const std::string_view image) {
  const std::uint64_t pos = static_cast<std::uint32_t>(indexPos);
  const std::string index = ReadAt(COPY, pos, MASTER_INDEX_SIZE);
  Check(index.size() == MASTER_INDEX_SIZE);
  const unsigned count =
      static_cast<std::uint8_t>(index[327]) | static_cast<std::uint8_t>(index[328]) << 8;
  Check(count >= 1 && count <= MAX_ENTRIES);
  const std::size_t row = 337 + 21 * (count - 1);
  Check(index.substr(row, 6) == "\5SMALL" && index.substr(row + 9, 4) == "\3TXT");
  const std::int32_t offset = I32(index, row + 13);
  Check(I32(index, row + 17) == static_cast<std::int32_t>(SOURCE_SIZE));
  Check(I32(index, 333) == Add32(offset, static_cast<std::int32_t>(SOURCE_SIZE)));
  const std::uint64_t data = static_cast<std::uint32_t>(Add32(indexPos, offset));
  Check(!(data < pos + MASTER_INDEX_SIZE && pos < data + SOURCE_SIZE));
  Check(data + SOURCE_SIZE <= std::uint64_t{1} << 32);
  Check(ReadAt(COPY, data, SOURCE_SIZE) == SourceBytes());
  // The rows before it were in use already: none of their data lies under the new bytes.
  for (unsigned n = 1; n < count; ++n) {
    const std::size_t earlier = 337 + 21 * (n - 1);
    const std::int32_t size = I32(index, earlier + 17);
    const std::uint64_t from =
        static_cast<std::uint32_t>(Add32(indexPos, I32(index, earlier + 13)));
    if (size > 0)
      Check(!(from < data + SOURCE_SIZE && data < from + static_cast<std::uint32_t>(size)));
  }
  if (image.size() < pos + MASTER_INDEX_SIZE) return;  // a new index was written there
  const std::string after = ReadAt(COPY, 0, image.size());
  for (std::uint64_t i = 0; i < image.size(); ++i) {
    const bool inIndex = i >= pos && i < pos + MASTER_INDEX_SIZE;
    const bool inData = i >= data && i < data + SOURCE_SIZE;
    if (!inIndex && !inData) Check(i < after.size() && after[i] == image[i]);
  }
}

// Adding that refused the file (a full or damaged library) changed nothing of a library
// that held a whole index at IndexPos.
void CheckUntouched(std::int32_t indexPos, const std::string_view image) {
  const std::uint64_t pos = static_cast<std::uint32_t>(indexPos);
  if (image.size() >= pos + MASTER_INDEX_SIZE) Check(WholeFile(COPY) == image);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zdrfuzz-XXXXXX";
  startDirectory = ::open(".", O_RDONLY | O_DIRECTORY);
  Check(startDirectory >= 0 && mkdtemp(pattern.data()) != nullptr);
  scratch = pattern;
  // The commands run in the scratch directory, so a crash file written there is where a
  // relative -artifact_prefix puts it.
  std::fprintf(stderr, "library_reader_fuzz: the commands run in %s\n", scratch.c_str());
  std::atexit([] {
    if (chdir(scratch.c_str()) == 0) EmptyScratch();
    ::rmdir(scratch.c_str());
  });
  // A page prompt must find the end of input at once, not wait on the fuzzer's own.
  const int devNull = ::open("/dev/null", O_RDWR);
  Check(devNull >= 0 && dup2(devNull, STDIN_FILENO) == STDIN_FILENO);
  real = Host;
  Host.Open = GuardedOpen;
  Host.Read = QuietRead;
  Host.Write = QuietWrite;
  Host.Exit = ExitByThrowing;
  Host.Sync = NoFlush;
  Host.SyncDirectory = NoDirectoryFlush;
  StartPlatform();
  return 0;
}

// Input: IndexPos (4 bytes, little-endian), the length of the requested name (1 byte),
// the name, then the library file's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HEADER) return 0;
  const std::int32_t indexPos = static_cast<std::int32_t>(
      data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24);
  const std::string_view rest(reinterpret_cast<const char*>(data + HEADER), size - HEADER);
  const std::string_view name = rest.substr(0, data[4]);
  const std::string_view image = rest.substr(name.size());

  Check(chdir(scratch.c_str()) == 0);
  EmptyScratch();
  PutFile(LIBRARY, image);
  int status = Run([&] { ListLibrary(RunSession(), Str255::From(LIBRARY), indexPos); });
  Check(IsDocumentedStatus(status) && WholeFile(LIBRARY) == image);

  status =
      Run([&] { ExtractFile(RunSession(), Str255::From(LIBRARY), indexPos, Str255::From(name)); });
  Check(IsDocumentedStatus(status) && WholeFile(LIBRARY) == image);

  EmptyScratch();
  PutFile(COPY, image);
  PutFile(SOURCE, SourceBytes());
  status = Run([&] { AddFiles(RunSession(), Str255::From(COPY), indexPos, Str255::From(SOURCE)); });
  Check(IsDocumentedStatus(status) || status == LIBRARY_FULL);
  if (status == 0) CheckRecorded(indexPos, image);
  if (status == LIBRARY_FULL) CheckUntouched(indexPos, image);
  Check(fchdir(startDirectory) == 0);
  return 0;
}
