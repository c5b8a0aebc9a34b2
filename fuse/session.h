// A FUSE session for one mounted library: mounted, sent to the background once the
// mount is ready (unless it stays in the foreground), served by several threads until
// it is unmounted or the daemon is told to end.
#pragma once

#include <string>
#include <vector>

namespace zdr_mount {

class MountedLibrary;

struct SessionSetup {
  std::string mountpoint;
  std::string library_path;  // for the mount table's source column
  bool foreground = false;
  std::vector<std::string> fuse_options;
};

// The status to end with: 0 once unmounted, 2 when the mount could not be made.
int RunSession(MountedLibrary& library, const SessionSetup& setup);

}  // namespace zdr_mount
