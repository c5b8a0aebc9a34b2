// DOS names on the host's file system: `\` separates directories like `/`, and every
// component is found whatever its letter case, as DOS would find it.
#pragma once

#include <string>
#include <string_view>

#include "platform/call_site.h"
#include "platform/file_handle.h"
#include "platform/operation_context.h"
#include "platform/path_parts.h"
#include "platform/short_string.h"

struct Session;

// Longest name DOS takes; the rest is cut off.
inline constexpr std::size_t DOS_NAME_MAX = 79;

struct HostPathResult {
  std::string Path;
  int Error = 0;  // a DOS error number: the name could not be looked up
};

// `name` inside the host directory `dir` ("" for the current one), one separator between;
// none after a separator, and none after a drive ("C:NAME" is NAME in drive C's current
// directory).
std::string InDirectory(const std::string& dir, std::string_view name);

// The host path for a DOS name (cut to 79 bytes). A component that does not exist with
// this spelling is replaced by the entry of its directory that matches it without regard
// to case (the first in byte order when several do); one that matches nothing stays as
// given, so a create makes it under the name as typed. A directory that cannot be read
// or searched is no failure (the name stays as given); a device error is.
HostPathResult HostPath(std::string_view dosName);

// A DOS name looked up once, for every step of one use of it (a check, then an open or a
// create): each lookup may scan a directory, and between two lookups the name could come
// to lead elsewhere. The empty name stands for a standard handle.
struct ResolvedName {
  bool Standard = false;  // the empty name
  std::string Path;       // the host path HostPath gave
};

// Looks the name up; a lookup that fails (a device error) is a failure.
[[nodiscard]] bool ResolveName(OperationContext& context, const Str255& name,
                               ResolvedName& resolved, CallSite site = {});
ResolvedName ResolveName(const Str255& name, CallSite site = {});

// Where a name finally leads for a file about to be made there: each symbolic link at
// its last component replaced by its target (a relative one read from the link's own
// directory), and the last component found whatever its case, as every name is. A name
// that is no link stays as it is. A device error while reading a link is a failure.
[[nodiscard]] bool WhereNameLeads(OperationContext& context, ResolvedName& name,
                                  CallSite site = {});
ResolvedName WhereNameLeads(const ResolvedName& name, CallSite site = {});

// True when the file at `hostPath` (as a search found it) is the very file that `name`
// leads to, whatever names or links lead to either; false when either is not there.
[[nodiscard]] bool IsSameFile(OperationContext& context, const std::string& hostPath,
                              const ResolvedName& name, bool& same, CallSite site = {});
bool IsSameFile(const std::string& hostPath, const ResolvedName& name, CallSite site = {});

// Failure 5 (access denied, FailureKind::Refused) when `name` leads to the very file that
// is open as `file`, whatever name or link leads there: creating it would cut that file.
[[nodiscard]] bool RefuseSameFile(Session& at, const ResolvedName& name, FileHandle file,
                                  CallSite site = {});
void RefuseSameFile(const ResolvedName& name, FileHandle file, CallSite site = {});

// The checked forms above are zdrtool's, on the run's session: a failure is the failure
// stop. The forms that take a context report it there and return false.
