// How a caller names a library: zdrtool names it as DOS does (found whatever its letter
// case, cut to 79 bytes, and the empty name standing for a standard handle); a program
// using the core as a library names it by a host path as it stands.
#pragma once

#include <string>

#include "platform/host_names.h"
#include "platform/operation_context.h"
#include "platform/short_string.h"

class LibraryName {
 public:
  static LibraryName Dos(const Str255& name) { return LibraryName(name); }
  static LibraryName HostPath(std::string path) { return LibraryName(std::move(path)); }

  // Where the name leads now: each use of the name looks it up afresh (a lookup may scan
  // a directory, and the name may come to lead elsewhere meanwhile).
  [[nodiscard]] bool LookUp(OperationContext& context, ResolvedName& where,
                            CallSite site = {}) const {
    if (!isDos_) {
      where = {false, path_};
      return true;
    }
    return ResolveName(context, dos_, where, site);
  }

 private:
  explicit LibraryName(const Str255& name) : isDos_(true), dos_(name) {}
  explicit LibraryName(std::string path) : isDos_(false), path_(std::move(path)) {}

  bool isDos_;
  Str255 dos_;
  std::string path_;
};
