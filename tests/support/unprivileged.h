// Running a check of file permissions as a user whom they bind: on POSIX a child process
// as the user nobody when the tests run as root; on Windows the read-only attribute binds
// every user, so the check runs as it is.
#pragma once

#include <functional>

// `probe`'s result, or 126 (128 when the child ended another way) where it could not run.
int AsUnprivileged(const std::function<int()>& probe);
