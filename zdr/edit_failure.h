// What an edit's failure means for the run: a name or a full library refuses one item
// (done in part); anything else is a library that cannot be used.
#pragma once

#include "zdr/error.h"
#include "zdr/exit_status.h"

namespace zdr_cli {

ExitStatus StatusOfEditFailure(const zdr::Error& error);

}  // namespace zdr_cli
