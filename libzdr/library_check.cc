// The library file's size, and the structural check of the snapshot against it.
#include "libzdr/findings.h"
#include "libzdr/library_state.h"
#include "platform/file.h"
#include "zdr/library.h"

namespace zdr {
namespace {
// The core keeps the library's own handle to itself, so the size comes from a handle of
// this call's own on the same path.
bool MeasureFile(Session& at, const std::filesystem::path& path, std::int64_t& size) {
  FileHandle file = NO_FILE;
  if (!OpenHostFile(at, path.string(), OpenMode::ReadOnly, file)) return false;
  const bool measured = FileSize(at, file, size);
  const bool closed = CloseFile(at, file);
  return measured && closed;
}
}  // namespace

Result<std::int64_t> Library::file_size() const {
  detail::CallContext call = state_->Context("size");
  FileTable files;
  Session at{call.Core(), files};
  std::int64_t size = 0;
  if (!MeasureFile(at, state_->path, size)) return call.Failed();
  return size;
}

Result<std::vector<Finding>> Library::check() const {
  auto size = file_size();
  if (!size) return size.error();
  return detail::FindingsOf(state_->core->Snapshot(), state_->indexPos, *size);
}

}  // namespace zdr
