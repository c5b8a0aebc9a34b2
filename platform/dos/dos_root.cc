// Where a DOS name's root ends, for the name layer: a drive ("C:" is drive C's current
// directory, "C:/" its root, `\` written as `/`) and then a leading "/".
#include <string_view>

#include "platform/path_parts.h"

namespace {
bool StartsWithDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char letter = name[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}
}  // namespace

std::size_t RootLength(std::string_view name) {
  const std::size_t drive = StartsWithDrive(name) ? 2 : 0;
  return name.substr(drive).starts_with('/') ? drive + 1 : drive;
}
