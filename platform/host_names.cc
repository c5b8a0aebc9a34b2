// Case-insensitive resolution of DOS names, one path component at a time, and the
// checks of whether two names lead to one file.
#include "platform/host_names.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/dos_error.h"
#include "platform/file_table.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"

namespace {
struct Lookup {
  std::optional<std::string> Found;
  int Error = 0;
};

// Whether the name exists as spelled; a dangling link exists too. A directory on the way
// that may not be searched hides it, as one that may not be read does: the open or
// create of the name then says so, in its place.
Lookup Exists(const std::string& path) {
  NameInfo info;
  if (const int error = Host.Stat(path.c_str(), false, &info))
    return {std::nullopt, LeadsNowhereReachable(error) ? 0 : error};
  return {info.Kind == NameKind::Missing ? std::nullopt : std::optional(path), 0};
}

// The entry of `dir` that equals `name` without regard to case, first in byte order.
Lookup FindIgnoringCase(const std::string& dir, std::string_view name) {
  HostHandle scan = NO_HOST_HANDLE;
  if (const int error = Host.OpenScan(dir.empty() ? "." : dir.c_str(), &scan))
    return {std::nullopt, LeadsNowhereReachable(error) ? 0 : error};
  Lookup best;
  std::string entry;
  int status = 0;
  while ((status = Host.NextEntry(scan, &entry)) == 0)
    if (EqualIgnoringCase(entry, name) && (!best.Found || entry < *best.Found)) best.Found = entry;
  Host.CloseScan(scan);
  if (status != HOST_NO_MORE_ENTRIES) return {std::nullopt, status};
  return best;
}

// The component as it is found in `path`; empty with `found` cleared when it is not there.
Lookup Resolve(const std::string& path, std::string_view component) {
  const std::string exact = InDirectory(path, component);
  if (component == "." || component == "..") return {exact, 0};
  const Lookup spelled = Exists(exact);
  if (spelled.Error || spelled.Found) return spelled;
  const Lookup other = FindIgnoringCase(path, component);
  if (other.Error) return other;
  return {other.Found ? std::optional(InDirectory(path, *other.Found)) : std::nullopt, 0};
}
}  // namespace

std::string InDirectory(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  const bool drive = dir.back() == ':' && RootLength(dir) == dir.size();
  if (dir.back() == '/' || drive) return dir + std::string(name);
  return dir + "/" + std::string(name);
}

HostPathResult HostPath(std::string_view dosName) {
  std::string name(dosName.substr(0, DOS_NAME_MAX));
  std::replace(name.begin(), name.end(), '\\', '/');

  // A root is no directory entry of anything: it is kept as it stands.
  const std::size_t root = RootLength(name);
  std::string path = name.substr(0, root);
  bool found = true;  // once a component is missing, nothing below it can be found
  std::size_t start = root;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string_view component = std::string_view(name).substr(start, end - start);
    if (!component.empty()) {
      if (found) {
        const Lookup lookup = Resolve(path, component);
        if (lookup.Error) return {std::string(), lookup.Error};
        found = lookup.Found.has_value();
        path = found ? *lookup.Found : InDirectory(path, component);
      } else {
        path = InDirectory(path, component);
      }
    }
    start = end + 1;
  }
  if (name.size() > root && name.back() == '/') path += '/';
  return {path, 0};
}

namespace {
// What the file that `name` leads to is (links followed); Missing when nothing is there.
NameInfo WhatNameLeadsTo(const ResolvedName& name, CallSite site) {
  NameInfo named;
  if (const int error = Host.Stat(name.Path.c_str(), true, &named)) FailureStop(error, site);
  return named;
}
}  // namespace

ResolvedName ResolveName(const Str255& name, CallSite site) {
  if (name.Length() == 0) return {true, std::string()};
  CheckInterrupt();
  HostPathResult path = HostPath(name.View());
  if (path.Error) FailureStop(path.Error, site);
  return {false, std::move(path.Path)};
}

namespace {
// As many links as the host itself follows on one path; a longer chain is left where it
// stops, and the make through it meets the loop.
constexpr int LINKS_FOLLOWED = 40;

std::string LinkTargetFrom(const std::string& link, const std::string& target) {
  if (RootLength(target) > 0 || link.find('/') == std::string::npos) return target;
  return InDirectory(DirectoryOf(link), target);
}

// `path` with its last component found whatever its case.
std::string FoundLastComponent(const std::string& path, CallSite site) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    const Lookup found = Resolve(std::string(), path);
    if (found.Error) FailureStop(found.Error, site);
    return found.Found.value_or(path);
  }
  if (slash + 1 == path.size() || slash < RootLength(path)) return path;
  const Lookup found = Resolve(path.substr(0, slash ? slash : 1), path.substr(slash + 1));
  if (found.Error) FailureStop(found.Error, site);
  return found.Found.value_or(path);
}
}  // namespace

ResolvedName WhereNameLeads(const ResolvedName& name, CallSite site) {
  if (name.Standard) return name;
  std::string path = name.Path;
  for (int hop = 0; hop < LINKS_FOLLOWED; ++hop) {
    CheckInterrupt();
    std::string target;
    if (const int error = Host.ReadLink(path.c_str(), &target)) FailureStop(error, site);
    if (target.empty()) break;
    path = FoundLastComponent(LinkTargetFrom(path, target), site);
  }
  return {false, path};
}

bool IsSameFile(const std::string& hostPath, const ResolvedName& name, CallSite site) {
  CheckInterrupt();
  if (name.Standard) return false;
  NameInfo found;
  if (const int error = Host.Stat(hostPath.c_str(), true, &found)) FailureStop(error, site);
  if (found.Kind == NameKind::Missing) return false;
  // A name on a path that may not be searched leads to no file this run can open either:
  // the open of it says so, in its place. A device error says nothing of the file.
  NameInfo named;
  if (const int error = Host.Stat(name.Path.c_str(), true, &named)) {
    if (LeadsNowhereReachable(error)) return false;
    FailureStop(error, site);
  }
  return named.Kind != NameKind::Missing && named.Identity == found.Identity;
}

void RefuseSameFile(const ResolvedName& name, FileHandle file, CallSite site) {
  CheckInterrupt();
  if (name.Standard) return;
  // Without the open file's identity the name cannot be cleared, and creating it might
  // cut that very file.
  FileIdentity open;
  if (const int error = Host.Identify(HostFileOf(file), &open)) FailureStop(error, site);
  const NameInfo named = WhatNameLeadsTo(name, site);
  if (named.Kind != NameKind::Missing && named.Identity == open) FailureStop(ACCESS_DENIED, site);
}
