// The host's command line, or the failure stop with the host's error.
#include "platform/command_tail.h"

#include "platform/host.h"
#include "platform/run_end.h"

std::string ReadCommandTail(int argc, char** argv, CallSite site) {
  std::string tail;
  if (const int error = Host.CommandTail(argc, argv, &tail)) FailureStop(error, site);
  return tail;
}
