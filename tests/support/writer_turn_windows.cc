// No writer's turn on Windows: a case that asks for one is skipped there before it asks,
// and one that asks all the same fails rather than waits for ever.
#include <gtest/gtest.h>

#include "support/writer_turn.h"

bool WriterWaits(const std::filesystem::path&) {
  ADD_FAILURE() << "a waiting writer cannot be seen from outside on Windows";
  return false;
}

void AwaitWriter(const std::filesystem::path& library) { WriterWaits(library); }
