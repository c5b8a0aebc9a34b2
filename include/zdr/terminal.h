// Whether a program's standard error is a terminal (on Windows a console): the one
// question a program on the API asks of its host before it shows a progress line there.
#pragma once

namespace zdr {

// Asked of the host through the same seam as every file call, so that a test's host
// table answers it as well.
bool standard_error_is_terminal();

}  // namespace zdr
