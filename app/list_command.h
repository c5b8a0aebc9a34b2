// The `d` command: prints a library's master index page by page.
#pragma once

#include <cstdint>

#include "platform/session.h"
#include "platform/short_string.h"

void ListLibrary(Session& run, Str255 archive, std::int32_t indexPos);
