// The terminal question, through the host table.
#include "zdr/terminal.h"

#include "platform/host.h"

namespace zdr {

bool standard_error_is_terminal() { return Host.IsTerminal(Host.Standard(StandardStream::Error)); }

}  // namespace zdr
