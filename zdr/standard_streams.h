// The standard streams set up for zdr's output: bytes as written, LF line ends, on every
// host; each host's way in a file of its own.
#pragma once

namespace zdr_cli {

// Before anything is written.
void WriteStandardStreamsAsBytes();

}  // namespace zdr_cli
