// The failure line's text; `tools/error-site` reads a location back to its file and line.
#include "platform/failure_line.h"

#include <cstdio>
#include <cstring>

namespace {
const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (backslash && (!slash || backslash > slash)) slash = backslash;
  return slash ? slash + 1 : path;
}
}  // namespace

std::uint16_t SourceFileId(const char* path) {
  // FNV-1a of the base name, folded to 16 bits: independent of where the tree lies.
  std::uint32_t hash = 2166136261u;
  for (const char* p = BaseName(path); *p; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

std::string FailureLine(int code, CallSite site) {
  char line[64];
  (void)std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", code % 1000,
                      SourceFileId(site.File), site.Line & 0xFFFF);
  return line;
}
