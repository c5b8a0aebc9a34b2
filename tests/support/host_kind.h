// Which host the tests run on, for the few cases that only mean something on one of them.
#pragma once

#include <gtest/gtest.h>

#ifdef _WIN32
inline constexpr bool ON_WINDOWS = true;
#else
inline constexpr bool ON_WINDOWS = false;
#endif

// Skips a case on Windows, saying why it only means something on Linux.
#define SKIP_ON_WINDOWS(why)                                    \
  do {                                                          \
    if (ON_WINDOWS) GTEST_SKIP() << "only on Linux: " << (why); \
  } while (false)
