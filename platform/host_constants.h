// The sizes and pauses the layer above the seam takes from the host it is built for:
// each host folder holds its own values.
#pragma once

#if defined(ZDR_DOS_HOST)
#include "platform/dos/dos_constants.h"
#elif defined(_WIN32)
#include "platform/windows/windows_constants.h"
#else
#include "platform/posix/posix_constants.h"
#endif
