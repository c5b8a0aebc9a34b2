// zdrtool's names are bytes of the ANSI code page, as Windows hands it its command line.
#include <windows.h>

#include "platform/windows/windows_path.h"

unsigned NameCodePage() { return CP_ACP; }
