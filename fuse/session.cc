// The low-level session: options, mount, daemon, the multi-threaded loop, unmount.
#include "fuse/session.h"

#include <memory>

#include "fuse/messages.h"
#include "fuse/mounted_library.h"
#include "fuse/operations.h"

namespace zdr_mount {
namespace {
// FUSE reads its -o text as a comma-separated list, with a backslash to keep a comma
// (or a backslash) as it is.
std::string EscapedOptionValue(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == ',' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

struct Arguments {
  fuse_args args = FUSE_ARGS_INIT(0, nullptr);
  ~Arguments() { fuse_opt_free_args(&args); }
  void Add(const std::string& arg) { (void)fuse_opt_add_arg(&args, arg.c_str()); }
};

// Read-only to the kernel, which then refuses writes itself; the kernel checks the
// files' modes, so a mount others may use (allow_other) shows them as they are. The
// user's options come after ours, so they may add to them.
void AddOptions(Arguments& arguments, const SessionSetup& setup) {
  arguments.Add("zdr-mount");
  arguments.Add("-o");
  arguments.Add("ro,default_permissions,subtype=zdr,fsname=" +
                EscapedOptionValue(setup.library_path));
  for (const std::string& option : setup.fuse_options) {
    arguments.Add("-o");
    arguments.Add(option);
  }
}

struct SessionEnd {
  void operator()(fuse_session* session) const { fuse_session_destroy(session); }
};

int Serve(fuse_session* session, bool foreground) {
  if (fuse_set_signal_handlers(session) != 0) {
    Say("cannot set the signal handlers");
    return 2;
  }
  // The parent ends only once the mount is ready, with the child's status.
  if (fuse_daemonize(foreground ? 1 : 0) != 0) {
    fuse_remove_signal_handlers(session);
    return 2;
  }
  fuse_loop_config* config = fuse_loop_cfg_create();
  const int served = fuse_session_loop_mt(session, config);
  fuse_loop_cfg_destroy(config);
  fuse_session_unmount(session);
  fuse_remove_signal_handlers(session);
  // 0 when unmounted, the signal's number when told to end (SIGTERM, SIGINT, SIGHUP) and
  // then unmounted here: both an orderly end. A negative one is a failure of the loop.
  return served >= 0 ? 0 : 2;
}
}  // namespace

int RunSession(MountedLibrary& library, const SessionSetup& setup) {
  Arguments arguments;
  AddOptions(arguments, setup);
  const fuse_lowlevel_ops operations = MountOperations();
  // fuse_session_new says itself what it refuses among the options.
  const std::unique_ptr<fuse_session, SessionEnd> session(
      fuse_session_new(&arguments.args, &operations, sizeof operations, &library));
  if (!session) return 2;
  if (fuse_session_mount(session.get(), setup.mountpoint.c_str()) != 0) return 2;
  return Serve(session.get(), setup.foreground);
}

}  // namespace zdr_mount
