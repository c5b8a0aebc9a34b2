// On Windows the C runtime opens the standard streams in text mode, which would write
// every LF as CR LF and an entry's bytes from `zdr cat` changed: binary mode keeps them.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "zdr/standard_streams.h"

namespace zdr_cli {

void WriteStandardStreamsAsBytes() {
  (void)_setmode(_fileno(stdout), _O_BINARY);  // a stream that is not there stays unused
  (void)_setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace zdr_cli
