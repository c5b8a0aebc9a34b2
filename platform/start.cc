// The order matters: the host holds the standard handles before the console asks what
// they are, and before any file could be opened into one of their numbers.
#include "platform/start.h"

#include "platform/console.h"
#include "platform/file_table.h"
#include "platform/host.h"

void StartPlatform() {
  Host.Prepare();
  InitConsole();
  InitFiles();
}
