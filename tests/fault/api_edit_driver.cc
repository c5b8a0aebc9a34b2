// api_edit: one edit of a library through the public API, as a program makes it, for the
// fault sweeps and the power-cut recorder (linked with their seams, and once plain).
//
//   api_edit LIB POS add-bytes NAME DATAFILE   the bytes of DATAFILE under NAME
//   api_edit LIB POS add-file FILE [NAME]      the file, under NAME or its own name
//   api_edit LIB POS replace NAME DATAFILE     the entry's data made DATAFILE's bytes
//   api_edit LIB POS remove NAME
//   api_edit LIB POS rename NAME NEWNAME
//   api_edit LIB POS compact                   the library rewritten without holes
//
// DATAFILE is read by the driver itself before the library is opened, outside the host
// table, so a sweep breaks only what the library and its edit ask of the host.
//
// Standard output: "done SLOT" ("done" alone for compact) or "error KIND DOS OPERATION"
// for the open and the edit, then what the edit left behind while the library is still
// open: "files-left N" (files the process holds beyond those it held once the library was
// open, pipes not counted) and "lock free" or "lock held" (a lock of another open file of
// the library, whole-file or byte range, would keep a second program out). Status: 0
// done, 1 the API reported an error, 2 a usage error.
//
// Under the fault seam, the phases of the run go to ZDR_FAULT_LOG as lines of their own
// ("phase edit" before the edit's first host call, "phase after" behind its last), so a
// sweep can tell the library's open and its closing from the edit.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/lock_probe_posix.h"
#include "zdr/zdr.h"

namespace {

// Marks where the run stands in the fault seam's log, when there is one.
void Phase(const char* name) {
  const char* log = std::getenv("ZDR_FAULT_LOG");
  if (!log) return;
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) std::exit(125);
  const std::string line = std::string("phase ") + name + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  if (!written) std::exit(125);
}

// The files the process holds open now: its descriptors but pipes (the host's fast
// copy keeps a private pipe for the process once it has copied) and the scan's own.
long OpenFiles() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) std::exit(125);
  long count = 0;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st;
    if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == ::dirfd(dir)) continue;
    if (::fstat(std::atoi(entry->d_name), &st) == 0 && !S_ISFIFO(st.st_mode)) ++count;
  }
  ::closedir(dir);
  return count;
}

std::optional<std::vector<std::byte>> ReadData(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::byte> bytes(text.size());
  if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
  return bytes;
}

int Report(const zdr::Error& error) {
  std::printf("error %s %d %s\n", zdr::to_string(error.kind), error.dos_code,
              error.operation.c_str());
  std::printf("message %s\n", error.message().c_str());
  return 1;
}

int Done(std::uint16_t slot) {
  std::printf("done %u\n", static_cast<unsigned>(slot));
  return 0;
}

// The edit named by args[0], on the open library.
int Edit(zdr::Library& library, const std::vector<std::string>& args,
         const std::optional<std::vector<std::byte>>& data) {
  const std::string& op = args[0];
  if (op == "compact") {
    const zdr::Status compacted = library.compact();
    if (!compacted) return Report(compacted.error());
    std::printf("done\n");
    return 0;
  }
  if (op == "add-bytes") {
    const auto added = library.add_bytes(args[1], *data);
    return added ? Done(added->slot) : Report(added.error());
  }
  if (op == "add-file") {
    const auto added = args.size() > 2 ? library.add_file(args[1], std::string_view(args[2]))
                                       : library.add_file(args[1]);
    return added ? Done(added->slot) : Report(added.error());
  }
  const auto entry = library.find(args[1]);
  if (!entry) return Report(entry.error());
  if (op == "replace") {
    const auto replaced = library.replace(*entry, *data);
    return replaced ? Done(replaced->slot) : Report(replaced.error());
  }
  if (op == "remove") {
    const zdr::Status removed = library.remove(*entry);
    return removed ? Done(entry->slot) : Report(removed.error());
  }
  const auto renamed = library.rename(*entry, args[2]);
  return renamed ? Done(renamed->slot) : Report(renamed.error());
}

bool ValidArgs(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  const std::string& op = args[0];
  if (op == "add-file") return args.size() == 2 || args.size() == 3;
  if (op == "remove") return args.size() == 2;
  if (op == "compact") return args.size() == 1;
  return (op == "add-bytes" || op == "replace" || op == "rename") && args.size() == 3;
}

int Usage() {
  std::fprintf(stderr,
               "usage: api_edit LIB POS add-bytes NAME DATAFILE | add-file FILE [NAME] |"
               " replace NAME DATAFILE | remove NAME | rename NAME NEWNAME | compact\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string path = argv[1];
  char* end = nullptr;
  const long long pos = std::strtoll(argv[2], &end, 10);
  const std::vector<std::string> args(argv + 3, argv + argc);
  if (*argv[2] == '\0' || *end != '\0' || !ValidArgs(args)) return Usage();
  std::optional<std::vector<std::byte>> data;
  if (args[0] == "add-bytes" || args[0] == "replace") {
    data = ReadData(args[2].c_str());
    if (!data) return Usage();
  }

  const long before = OpenFiles();
  zdr::OpenOptions options;
  options.index_pos = pos;
  options.mode = zdr::Mode::edit;
  int status = 0;
  {
    auto library = zdr::Library::open(path, options);
    if (!library) {
      status = Report(library.error());
      std::printf("files-left %ld\n", OpenFiles() - before);
    } else {
      const long opened = OpenFiles();
      Phase("edit");
      status = Edit(*library, args, data);
      Phase("after");
      std::printf("files-left %ld\n", OpenFiles() - opened);
    }
    std::printf("lock %s\n", LockHeld(path) ? "held" : "free");
    std::fflush(stdout);
  }
  return status;
}
