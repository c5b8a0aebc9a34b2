// What an open zdr::Library holds: the caller's path and options, and the core's
// library object (its handle, file table, locks and snapshot).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "library/shared_library.h"
#include "libzdr/call_context.h"
#include "zdr/library.h"

namespace zdr {

struct Library::State {
  std::filesystem::path path;
  OpenOptions options;
  std::int32_t indexPos = 0;
  std::unique_ptr<SharedLibrary> core;

  detail::CallContext Context(const char* operation) const {
    return detail::CallContext(path, options, operation);
  }
};

}  // namespace zdr
