// A library mounted with the built zdr for one test: `zdr mount -f` in a child, ready
// once the kernel lists the mount, and always unmounted at the end, whatever the test
// did (fusermount3 -u, then a lazy unmount as a last resort), its daemon waited for.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

// Why FUSE cannot be used here (no /dev/fuse to open, no fusermount3), or empty.
std::string FuseUnusable();

// Whether the kernel has a mount at `dir` (from /proc/self/mountinfo).
bool IsMountPoint(const std::filesystem::path& dir);

// Runs fusermount3 with `args`; its exit status.
int RunFusermount(const std::vector<std::string>& args);

// Polls `ready` every few milliseconds until it holds or `seconds` have passed; whether
// it held. A safety deadline for what must happen, never a measure of speed.
template <class Ready>
bool PollUntil(Ready ready, double seconds);

class FuseMount {
 public:
  // `zdr mount -f ARGS... LIB DIR` (DIR made when missing). Ready() tells whether it
  // mounted; Output() is what the daemon wrote to standard error.
  FuseMount(const std::filesystem::path& library, const std::filesystem::path& dir,
            const std::vector<std::string>& args = {});
  ~FuseMount();
  FuseMount(const FuseMount&) = delete;
  FuseMount& operator=(const FuseMount&) = delete;

  bool Ready() const { return ready_; }
  pid_t Daemon() const { return child_; }
  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
  std::string Output() const;
  // Unmounts now; whether fusermount3 -u did it and the daemon ended with status 0.
  bool Unmount();
  // The daemon's end once it was signalled: waited for; its status (128 + the signal
  // where one ended it).
  int Reap();

 private:
  std::filesystem::path dir_;
  std::filesystem::path log_;
  pid_t child_ = -1;
  bool ready_ = false;
};

// The names in `dir`, in the order readdir gives them ("." and ".." left out).
std::vector<std::string> DirectoryOrder(const std::filesystem::path& dir);

#include "support/fuse_mount_poll.h"
