// Case-insensitive resolution of DOS names, one path component at a time.
#include "platform/host_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace {
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The entry of `dir` that equals `name` without regard to case, first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (EqualIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  closedir(d);
  return best;
}
}  // namespace

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  return out;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && AsciiUpper(a) == AsciiUpper(b);
}

std::string HostPath(std::string_view dosName) {
  std::string name(dosName.substr(0, DOS_NAME_MAX));
  std::replace(name.begin(), name.end(), '\\', '/');

  std::string path = name.starts_with('/') ? "/" : "";
  bool found = true;  // once a component is missing, nothing below it can be found
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view component = std::string_view(name).substr(start, end - start);
    if (!component.empty()) {
      std::string exact = Join(path, component);
      if (found && !Exists(exact) && component != "." && component != "..") {
        if (auto match = FindIgnoringCase(path, component)) {
          exact = Join(path, *match);
        } else {
          found = false;
        }
      }
      path = std::move(exact);
    }
    start = end + 1;
  }
  if (name.size() > 1 && name.back() == '/') path += '/';
  return path;
}
