// Case-insensitive resolution of DOS names, one path component at a time, and the
// checks of whether two names lead to one file.
#include "platform/host_names.h"

#include <algorithm>
#include <optional>

#include "platform/ascii_case.h"
#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/run_session.h"
#include "platform/session.h"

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
// What the file that `path` leads to is (links followed); Missing when nothing is there.
// False when the host could not tell (the context told).
bool WhatPathLeadsTo(OperationContext& context, const std::string& path, NameInfo& named,
                     CallSite site) {
  if (const int error = Host.Stat(path.c_str(), true, &named)) return Failed(context, error, site);
  return true;
}
}  // namespace

bool ResolveName(OperationContext& context, const Str255& name, ResolvedName& resolved,
                 CallSite site) {
  if (name.Length() == 0) {
    resolved = {true, std::string()};
    return true;
  }
  if (!MayGoOn(context, site)) return false;
  HostPathResult path = HostPath(name.View());
  if (path.Error) return Failed(context, path.Error, site);
  resolved = {false, std::move(path.Path)};
  return true;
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
bool FindLastComponent(OperationContext& context, std::string& path, CallSite site) {
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && (slash + 1 == path.size() || slash < RootLength(path)))
    return true;
  const Lookup found = slash == std::string::npos
                           ? Resolve(std::string(), path)
                           : Resolve(path.substr(0, slash ? slash : 1), path.substr(slash + 1));
  if (found.Error) return Failed(context, found.Error, site);
  if (found.Found) path = *found.Found;
  return true;
}
}  // namespace

bool WhereNameLeads(OperationContext& context, ResolvedName& name, CallSite site) {
  if (name.Standard) return true;
  for (int hop = 0; hop < LINKS_FOLLOWED; ++hop) {
    if (!MayGoOn(context, site)) return false;
    std::string target;
    if (const int error = Host.ReadLink(name.Path.c_str(), &target))
      return Failed(context, error, site);
    if (target.empty()) break;
    name.Path = LinkTargetFrom(name.Path, target);
    if (!FindLastComponent(context, name.Path, site)) return false;
  }
  return true;
}

bool IsSameFile(OperationContext& context, const std::string& hostPath, const ResolvedName& name,
                bool& same, CallSite site) {
  same = false;
  if (!MayGoOn(context, site)) return false;
  if (name.Standard) return true;
  NameInfo found;
  if (!WhatPathLeadsTo(context, hostPath, found, site)) return false;
  if (found.Kind == NameKind::Missing) return true;
  // A name on a path that may not be searched leads to no file this run can open either:
  // the open of it says so, in its place. A device error says nothing of the file.
  NameInfo named;
  if (const int error = Host.Stat(name.Path.c_str(), true, &named)) {
    if (LeadsNowhereReachable(error)) return true;
    return Failed(context, error, site);
  }
  same = named.Kind != NameKind::Missing && named.Identity == found.Identity;
  return true;
}

bool RefuseSameFile(Session& at, const ResolvedName& name, FileHandle file, CallSite site) {
  if (!MayGoOn(at.Context, site)) return false;
  if (name.Standard) return true;
  // Without the open file's identity the name cannot be cleared, and creating it might
  // cut that very file.
  FileIdentity open;
  if (const int error = Host.Identify(at.Files.HostFileOf(file), &open))
    return Failed(at.Context, error, site);
  NameInfo named;
  if (!WhatPathLeadsTo(at.Context, name.Path, named, site)) return false;
  if (named.Kind != NameKind::Missing && named.Identity == open)
    return Failed(at.Context, {ACCESS_DENIED, FailureKind::Refused, site});
  return true;
}

// zdrtool's checked forms, on the run's session.
ResolvedName ResolveName(const Str255& name, CallSite site) {
  ResolvedName resolved;
  (void)ResolveName(RunContext(), name, resolved, site);
  return resolved;
}

ResolvedName WhereNameLeads(const ResolvedName& name, CallSite site) {
  ResolvedName leads = name;
  (void)WhereNameLeads(RunContext(), leads, site);
  return leads;
}

bool IsSameFile(const std::string& hostPath, const ResolvedName& name, CallSite site) {
  bool same = false;
  (void)IsSameFile(RunContext(), hostPath, name, same, site);
  return same;
}

void RefuseSameFile(const ResolvedName& name, FileHandle file, CallSite site) {
  (void)RefuseSameFile(RunSession(), name, file, site);
}
