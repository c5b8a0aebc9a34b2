// The command line of zdr-mount (run as `zdr mount`): the library, where its index lies
// and the code page of its names, the mount point, and what goes to FUSE.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zdr_mount {

struct MountRequest {
  std::string library;
  std::string at = "0";  // IndexPos as typed, or "auto"
  int codepage = 437;
  std::string mountpoint;
  bool foreground = false;
  std::vector<std::string> fuse_options;  // each -o's text, as typed
};

// The request the line makes; or, when the line asked for help or the version or was
// wrong, nothing and the status to end with (what to say has been said).
struct ReadLine {
  std::optional<MountRequest> request;
  int status = 0;
};
ReadLine ReadCommandLine(int argc, char** argv);

}  // namespace zdr_mount
