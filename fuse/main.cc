// zdr-mount, run as `zdr mount`: a library as a read-only directory through FUSE. The
// library is opened (and its index read) before the mount is made, so a library that
// cannot be used is said at once, with status 2, and nothing is mounted.
#include <filesystem>
#include <optional>

#include "fuse/index_position.h"
#include "fuse/messages.h"
#include "fuse/mount_request.h"
#include "fuse/mounted_library.h"
#include "fuse/session.h"

namespace {
using zdr_mount::MountRequest;

// How long one read or refresh waits for a library lock that a writer holds, before it
// gives up with EIO rather than leave its reader waiting without end.
constexpr auto LOCK_WAIT = std::chrono::seconds(30);

std::optional<zdr::Library> OpenLibrary(const MountRequest& request,
                                        const std::filesystem::path& path) {
  const std::optional<std::int64_t> at = zdr_mount::IndexPosition(request.library, request.at);
  if (!at) return std::nullopt;
  zdr::OpenOptions options;
  options.index_pos = *at;
  options.mode = zdr::Mode::read;
  options.lock_timeout = LOCK_WAIT;
  zdr::Result<zdr::Library> opened = zdr::Library::open(path, options);
  if (!opened) {
    // Named as typed, as zdr's other subcommands name it.
    zdr::Error error = opened.error();
    error.path = request.library;
    zdr_mount::Say(error.message());
    return std::nullopt;
  }
  return std::move(opened).value();
}

int Run(const MountRequest& request) {
  // The daemon works from /, and the library is looked at again by its name.
  std::error_code failed;
  const std::filesystem::path path = std::filesystem::absolute(request.library, failed);
  if (failed) {
    zdr_mount::Say(request.library + ": " + failed.message());
    return 2;
  }
  std::optional<zdr::Library> library = OpenLibrary(request, path);
  if (!library) return 2;
  zdr_mount::MountedLibrary mounted(std::move(*library), request.codepage);
  return zdr_mount::RunSession(
      mounted, {request.mountpoint, path.string(), request.foreground, request.fuse_options});
}
}  // namespace

int main(int argc, char** argv) {
  const zdr_mount::ReadLine line = zdr_mount::ReadCommandLine(argc, argv);
  if (!line.request) return line.status;
  try {
    return Run(*line.request);
  } catch (const std::exception& error) {
    zdr_mount::Say(std::string("cannot go on: ") + error.what());
    return 2;
  }
}
