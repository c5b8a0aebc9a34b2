// The `a` command: adds every file that matches a DOS wildcard to a library.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

void AddFiles(Str255 archive, std::int32_t indexPos, Str255 mask);
