// FAT floppy images through mtools: mformat, mmd and mcopy in the order the directory
// entries are to have, and mcopy to read everything back.
#include "dos/floppy.h"

#include <sys/wait.h>

#include <cstdlib>
#include <string_view>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
constexpr long CLUSTER = 512;
constexpr long FLOPPY_ROOM = 2847 * CLUSTER;  // a fresh 1.44 MB FAT12 floppy's data area

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// A command through the shell with mtools' checks of foreign images off, its output into
// `out`; true when it ended with 0.
bool Mtools(const std::string& command, const std::string& out = "/dev/null") {
  const std::string line =
      "MTOOLS_SKIP_CHECK=1 MTOOLS_NO_VFAT=1 " + command + " >" + Quoted(out) + " 2>&1";
  const int status = std::system(line.c_str());
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

long Clusters(long bytes) { return (bytes + CLUSTER - 1) / CLUSTER; }

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The free bytes mdir reports ("1 457 152 bytes free"), or -1.
long FreeBytes(const fs::path& image) {
  TempDir scratch;
  const std::string listing = (scratch / "mdir").string();
  if (!Mtools("mdir -i " + Quoted(image.string()) + " ::", listing)) return -1;
  const std::string text = ReadBytes(listing);
  const std::size_t end = text.rfind(" bytes free");
  if (end == std::string::npos) return -1;
  std::size_t start = text.rfind('\n', end);
  start = start == std::string::npos ? 0 : start + 1;
  long free = 0;
  for (std::size_t i = start; i < end; ++i)
    if (text[i] >= '0' && text[i] <= '9') free = free * 10 + (text[i] - '0');
  return free;
}
}  // namespace

long FillSize(const std::vector<DosFile>& files, long room) {
  long used = 0;
  for (const DosFile& f : files)
    used += f.Name.ends_with('/') ? 1 : Clusters(static_cast<long>(f.Bytes.size()));
  return FLOPPY_ROOM - used * CLUSTER - room;
}

std::string MakeFloppy(const fs::path& image, const std::vector<DosFile>& files, long room,
                       const std::vector<std::string>& readOnly) {
  const std::string img = Quoted(image.string());
  if (!Mtools("mformat -f 1440 -C -i " + img + " ::")) return "mformat failed";
  TempDir scratch;
  std::vector<DosFile> all = files;
  if (room >= 0)
    all.push_back({"FILL.BIN", std::string(static_cast<std::size_t>(FillSize(files, room)), 'F')});
  // Consecutive files of one directory go in with one mcopy, in their order (a few
  // processes for a directory of a thousand files).
  std::vector<std::string> sources;
  std::string target;
  int batch = 0;
  auto copyBatch = [&] {
    if (sources.empty()) return true;
    std::string command = "mcopy -i " + img;
    for (const std::string& source : sources) command += " " + Quoted(source);
    sources.clear();
    return Mtools(command + " " + Quoted("::" + target));
  };
  for (const DosFile& f : all) {
    const std::size_t slash = f.Name.rfind('/', f.Name.size() - 2);
    const std::string dir = slash == std::string::npos ? "" : f.Name.substr(0, slash + 1);
    if (f.Name.ends_with('/') || dir != target) {
      if (!copyBatch()) return "mcopy into ::" + target + " failed";
      target = dir;
      ++batch;
    }
    if (f.Name.ends_with('/')) {
      const std::string name = f.Name.substr(0, f.Name.size() - 1);
      if (!Mtools("mmd -i " + img + " " + Quoted("::" + name))) return "mmd " + name + " failed";
      continue;
    }
    const fs::path source = scratch / std::to_string(batch) / f.Name.substr(dir.size());
    fs::create_directories(source.parent_path());
    WriteBytes(source, f.Bytes);
    sources.push_back(source.string());
  }
  if (!copyBatch()) return "mcopy into ::" + target + " failed";
  for (const std::string& name : readOnly)
    if (!Mtools("mattrib -i " + img + " +r " + Quoted("::" + name)))
      return "mattrib " + name + " failed";
  if (room >= 0 && FreeBytes(image) != room)
    return "the floppy has " + std::to_string(FreeBytes(image)) + " bytes free, not " +
           std::to_string(room);
  return "";
}

std::map<std::string, std::string> TreeFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = Upper(fs::relative(e.path(), dir).generic_string());
    if (e.is_directory())
      files[name + "/"] = "";
    else
      files[name] = ReadBytes(e.path());
  }
  return files;
}

std::optional<std::string> FsckFindings(const fs::path& image) {
  TempDir scratch;
  const std::string report = (scratch / "fsck").string();
  const std::string line =
      "fsck.fat -n " + Quoted(image.string()) + " >" + Quoted(report) + " 2>&1";
  const int status = std::system(line.c_str());
  // 0: sound, 1: errors found (and left as they are); anything else: no check was made.
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  std::string findings;
  const std::string text = ReadBytes(report);
  std::size_t start = text.find('\n');  // past "fsck.fat VERSION (DATE)"
  while (start != std::string::npos && start + 1 < text.size()) {
    const std::size_t end = text.find('\n', start + 1);
    const std::string row =
        text.substr(start + 1, end == std::string::npos ? end : end - start - 1);
    start = end;
    // The summary ("IMAGE: 3 files, 27/2847 clusters") and the note that nothing was
    // changed say nothing amiss.
    if (row.empty() || row.starts_with(image.string() + ":") ||
        row == "Leaving filesystem unchanged.")
      continue;
    findings += row + "\n";
  }
  return findings;
}

std::map<std::string, std::string> FloppyFiles(const fs::path& image) {
  TempDir copy;
  // An empty floppy has nothing to match "::*": mcopy then fails, and the tree is empty.
  Mtools("mcopy -s -n -i " + Quoted(image.string()) + " '::*' " + Quoted(copy.Path().string()));
  return TreeFiles(copy.Path());
}
