// A directory's names on Windows: the file system journals them itself and a program has
// no directory to flush (the Windows host's SyncDirectory says the same to the library),
// so there is nothing left to do once the outputs are written and flushed.
#include "zdr/directory_flush.h"

namespace zdr_cli {

std::string FlushDirectory(const std::filesystem::path&) { return {}; }

}  // namespace zdr_cli
