// Making the README's example library with the built zdrtool.
#include "support/zdr_example.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zdr_run.h"

// Takes the expected numbers from README.md's own bytes, not from the library made; a failing
// zdrtool run fails the test but still returns them.
ExampleLibrary MakeExampleLibrary(const std::filesystem::path& dir) {
  ExampleLibrary example;
  example.Readme = ReadBytes(std::filesystem::path(ZDR_SOURCE_DIR) / "README.md");
  example.Size = example.Readme.size();
  // A README of 1000 bytes gives 3437.
  example.NextFree = 2437 + example.Size;
  WriteBytes(dir / "README.md", example.Readme);
  const ZdrRun made = RunZdrtool(dir, {"a", "demo.lib", "0", "README.md"});
  EXPECT_EQ(made.Status, 0) << made.Out;
  return example;
}
