// On Windows the read-only attribute that std::filesystem::permissions sets holds for an
// administrator too: the probe runs in this process as it is.
#include "support/unprivileged.h"

int AsUnprivileged(const std::function<int()>& probe) { return probe(); }
