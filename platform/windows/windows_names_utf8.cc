// The names the public API's library gives the host are UTF-8: std::filesystem::path
// gives its narrow form so on Windows, whatever the ANSI code page.
#include <windows.h>

#include "platform/windows/windows_path.h"

unsigned NameCodePage() { return CP_UTF8; }
