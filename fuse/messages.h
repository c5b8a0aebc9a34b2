// The mount's messages: one line each on standard error, "zdr: mount: MESSAGE", as zdr
// says its own.
#pragma once

#include <string_view>

namespace zdr_mount {

void Say(std::string_view message);

}  // namespace zdr_mount
