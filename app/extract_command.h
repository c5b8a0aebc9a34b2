// The `x` command: writes every entry that matches a name back out to a file.
#pragma once

#include <cstdint>

#include "platform/session.h"
#include "platform/short_string.h"

void ExtractFile(Session& run, Str255 archive, std::int32_t indexPos, Str255 fileName);
