// DOS spellings of host paths, and file identities from DOS's canonical names: DOS has no
// file numbers, but every spelling of a file's path (a relative one, `.` and `..`, either
// letter case, `/` or `\`) canonicalises to one full name.
#include "platform/dos/dos_path.h"

#include <cstring>

#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_interrupt.h"

namespace {
std::uint64_t Fnv1a64(const char* text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char* p = text; *p; ++p) {
    hash ^= static_cast<unsigned char>(*p);
    hash *= 1099511628211ull;
  }
  return hash;
}
}  // namespace

DosPath::DosPath(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= DOS_PATH_BYTES) return;
  for (std::size_t i = 0; i < length; ++i) {
    Text[i] = path[i] == '/' ? '\\' : path[i];
    if (path[i] == '*' || path[i] == '?') HasWildcard = true;
  }
  Text[length] = '\0';
  Fits = true;
}

DosPath DosPath::EveryEntryOf(const char* directory) {
  DosPath path(directory);
  std::size_t length = std::strlen(path.Text);
  const bool needsSeparator =
      length > 0 && path.Text[length - 1] != '\\' && path.Text[length - 1] != ':';
  if (!path.Fits || length + (needsSeparator ? 1 : 0) + 4 >= DOS_PATH_BYTES) {
    path.Fits = false;
    return path;
  }
  if (needsSeparator) path.Text[length++] = '\\';
  std::memcpy(path.Text + length, "*.*", 4);
  return path;
}

int IdentityOfPath(const DosPath& path, FileIdentity* identity) {
  char canonical[DOS_PATH_BYTES] = {};
  DosRegisters r;
  r.Ax = Service(TRUE_NAME);
  r.Si = Near(path.Text);
  r.Di = Near(canonical);
  if (DosCall(r)) return DosErrorOf(r.Ax);
  canonical[DOS_PATH_BYTES - 1] = '\0';
  *identity = {static_cast<unsigned char>(canonical[0]), Fnv1a64(canonical)};
  return 0;
}
