// The `a` command: adds every file that matches a DOS wildcard to a library.
#pragma once

#include "platform/short_string.h"

void AddFiles(Str255 archive, Str255 mask);
void AddFile(Str255 archive, Str255 fileName);
