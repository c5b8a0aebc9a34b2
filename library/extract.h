// The `x` command: writes every entry that matches a name back out to a file.
#pragma once

#include "platform/short_string.h"

void ExtractFile(Str255 archive, Str255 fileName);
