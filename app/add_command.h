// The `a` command: adds every file that matches a DOS wildcard to a library.
#pragma once

#include <cstdint>

#include "platform/session.h"
#include "platform/short_string.h"

void AddFiles(Session& run, Str255 archive, std::int32_t indexPos, Str255 mask);
