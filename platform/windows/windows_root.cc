// Where a Windows name's root ends: a drive, a network share, or the root of a "//?/" or
// "//./" name, each of which Windows takes as a whole and no directory lists.
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/path_parts.h"

namespace {
bool IsDrive(std::string_view name, std::size_t at) {
  if (name.size() < at + 2 || name[at + 1] != ':') return false;
  const char letter = name[at];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

// The position behind `count` components from `at` and the separator after each.
std::size_t BehindComponents(std::string_view name, std::size_t at, int count) {
  for (int i = 0; i < count && at < name.size(); ++i) {
    const std::size_t slash = name.find('/', at);
    at = slash == std::string_view::npos ? name.size() : slash + 1;
  }
  return at;
}

// "C:" names the drive's current directory, "C:/" its root.
std::size_t DriveRootLength(std::string_view name, std::size_t at) {
  return at + 2 < name.size() && name[at + 2] == '/' ? at + 3 : at + 2;
}

// Behind "//?/": a drive, a network share after "UNC/", or a volume's name. A name that
// ends at or inside the prefix ("//?") is a root with nothing in it.
std::size_t LiteralRootLength(std::string_view name) {
  constexpr std::size_t AFTER_PREFIX = 4;
  if (name.size() <= AFTER_PREFIX) return name.size();
  if (IsDrive(name, AFTER_PREFIX)) return DriveRootLength(name, AFTER_PREFIX);
  const std::string_view rest = name.substr(AFTER_PREFIX);
  if (rest.size() >= 4 && EqualIgnoringCase(rest.substr(0, 4), "UNC/"))
    return BehindComponents(name, AFTER_PREFIX + 4, 2);
  return BehindComponents(name, AFTER_PREFIX, 1);
}
}  // namespace

std::size_t RootLength(std::string_view name) {
  if (name.starts_with("//")) {
    const bool prefixed = name.size() >= 3 && (name[2] == '?' || name[2] == '.') &&
                          (name.size() == 3 || name[3] == '/');
    if (!prefixed) return BehindComponents(name, 2, 2);  // //server/share/
    return name[2] == '.' ? name.size() : LiteralRootLength(name);
  }
  if (IsDrive(name, 0)) return DriveRootLength(name, 0);
  return name.starts_with('/') ? 1 : 0;
}
