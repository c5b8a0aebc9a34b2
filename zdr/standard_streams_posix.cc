// On POSIX the standard streams pass bytes as they are already.
#include "zdr/standard_streams.h"

namespace zdr_cli {

void WriteStandardStreamsAsBytes() {}

}  // namespace zdr_cli
