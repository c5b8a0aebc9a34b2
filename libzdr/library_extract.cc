// Writing an entry out to a file, path-safe: the output is made new where the host can
// make a file appear whole (its name given only once every byte is on the device, and
// never over a name that is taken, a link included); to replace, it is made whole the
// same way and then put in place of what is at the name in one step; otherwise, or to
// overwrite, it is created with the core's no-follow create, which refuses a link at the
// name.
#include <vector>

#include "libzdr/library_state.h"
#include "platform/file.h"
#include "platform/file_sync.h"
#include "platform/host_names.h"
#include "platform/path_parts.h"
#include "platform/whole_file.h"
#include "zdr/library.h"

namespace zdr {
namespace {
namespace fs = std::filesystem;

// Something (a file, a directory, a link, even a dangling one) is at the name.
Status RefuseTakenName(const fs::path& to, detail::CallContext& call) {
  NameInfo info;
  if (const int error = Host.Stat(to.string().c_str(), false, &info); error != 0) {
    Failed(call.Core(), error, {});
    return call.Failed();
  }
  if (info.Kind != NameKind::Missing) return call.Refused(ErrorKind::exists);
  return {};
}

// The name leads to the library itself, through whatever names or links.
Status RefuseLibrary(const fs::path& to, const fs::path& library, detail::CallContext& call) {
  bool same = false;
  if (!IsSameFile(call.Core(), to.string(), {false, library.string()}, same)) return call.Failed();
  if (same) return call.Refused(ErrorKind::same_file);
  return {};
}

// The whole file made new and named at once. Made: done. Anything else but NotSupported
// is the refusal or failure it says.
Status MakeWhole(Session& at, const fs::path& to, const std::vector<std::byte>& bytes,
                 detail::CallContext& call, bool& notSupported) {
  const FilePiece piece{0, bytes.data(), static_cast<std::uint32_t>(bytes.size())};
  const WholeFileAttempt made =
      TryCreateWholeLocked(at, to.string(), &piece, bytes.empty() ? 0 : 1);
  notSupported = made.Outcome == WholeFileOutcome::NotSupported;
  switch (made.Outcome) {
    case WholeFileOutcome::Made:
      if (!CloseFile(at, made.Handle)) return call.Failed();
      return {};
    case WholeFileOutcome::NameTaken:
      return call.Refused(ErrorKind::exists);
    case WholeFileOutcome::Failed:
      Failed(call.Core(), made.Error, {});
      return call.Failed();
    case WholeFileOutcome::Stopped:
      return call.Failed();
    case WholeFileOutcome::NotSupported:
      break;
  }
  return {};
}

// Made whole without a name beside `to`, then given the name in place of whatever is
// there (a file or a link, replaced and never followed). Made: done. A host or file
// system that cannot make an unnamed file or replace a name in one step sets
// notSupported, having changed nothing; any other failure is the failure it says, the
// old file at the name as it was.
Status ReplaceWhole(Session& at, const fs::path& to, const std::vector<std::byte>& bytes,
                    detail::CallContext& call, bool& notSupported) {
  notSupported = false;
  const WholeFileAttempt made = TryCreateUnpublishedLocked(at, DirectoryOf(to.string()));
  switch (made.Outcome) {
    case WholeFileOutcome::Made:
      break;
    case WholeFileOutcome::NotSupported:
      notSupported = true;
      return {};
    case WholeFileOutcome::Failed:
      Failed(call.Core(), made.Error, {});
      return call.Failed();
    default:
      return call.Failed();
  }
  const bool written =
      WriteWholeBlock(at, made.Handle, bytes.data(), static_cast<std::uint32_t>(bytes.size())) &&
      SyncFile(at, made.Handle);
  const int published =
      written ? Host.PublishOver(at.Files.HostFileOf(made.Handle), to.string().c_str()) : 0;
  // Named or not, the handle goes; a file that got no name goes with it.
  const bool closed = CloseFile(at, made.Handle);
  if (!written) return call.Failed();
  if (published == HOST_NOT_SUPPORTED) {
    notSupported = true;
    return {};
  }
  if (published != 0) {
    Failed(call.Core(), published, {});
    return call.Failed();
  }
  if (!closed) return call.Failed();
  return {};
}

// Created (or cut) by the core's no-follow create, written, flushed and closed.
Status WritePlainly(Session& at, const fs::path& to, const std::vector<std::byte>& bytes,
                    detail::CallContext& call) {
  FileHandle file = NO_FILE;
  if (!OpenHostFile(at, to.string(), OpenMode::CreateOrCut, file)) return call.Failed();
  const bool written =
      WriteWholeBlock(at, file, bytes.data(), static_cast<std::uint32_t>(bytes.size())) &&
      SyncFile(at, file);
  const bool closed = CloseFile(at, file);
  if (!written || !closed) return call.Failed();
  return {};
}
}  // namespace

Status Library::extract(const Entry& entry, const fs::path& to,
                        const ExtractOptions& options) const {
  auto bytes = read(entry);
  if (!bytes) return bytes.error();
  detail::CallContext call(to, state_->options, "extract");
  if (Status other = RefuseLibrary(to, state_->path, call); !other) return other;
  FileTable files;
  Session at{call.Core(), files};
  if (options.replace) {
    bool notSupported = false;
    if (Status made = ReplaceWhole(at, to, *bytes, call, notSupported); !made || !notSupported) {
      if (made && !SyncDirectoryOf(call.Core(), to.string())) return call.Failed();
      return made;
    }
  } else if (!options.overwrite) {
    if (Status free = RefuseTakenName(to, call); !free) return free;
    bool notSupported = false;
    if (Status made = MakeWhole(at, to, *bytes, call, notSupported); !made || !notSupported) {
      if (made && !SyncDirectoryOf(call.Core(), to.string())) return call.Failed();
      return made;
    }
  }
  if (Status written = WritePlainly(at, to, *bytes, call); !written) return written;
  if (!SyncDirectoryOf(call.Core(), to.string())) return call.Failed();
  return {};
}

}  // namespace zdr
