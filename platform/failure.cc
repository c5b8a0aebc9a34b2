// The failure line goes straight to standard output after the held text, like the DOS
// direct console output it stands for; the run then ends with the error number.
#include "platform/failure.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/file.h"
#include "platform/host_calls.h"

namespace {
constexpr int STDOUT = 1;

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

void WriteDirect(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = Host.Write(STDOUT, text.data() + done, text.size() - done);
    if (n <= 0) return;  // nowhere left to report to; the exit status still tells
    done += static_cast<std::size_t>(n);
  }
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

void FailureStop(int code, CallSite site) {
  FlushFilesQuietly();
  FlushConsoleQuietly();
  WriteDirect(FailureLine(code, site) + "\r\n");
  _exit(code);
}

void EndRun(int status, CallSite site) {
  FlushConsole(site);
  _exit(status);
}
