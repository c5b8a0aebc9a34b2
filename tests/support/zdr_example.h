// The README's example library, made as the README makes it (`zdrtool a demo.lib 0
// README.md`) in a test's directory, and the numbers a listing of it shows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

struct ExampleLibrary {
  std::string Readme;        // README.md's bytes, as added
  std::size_t Size = 0;      // its size
  std::size_t NextFree = 0;  // 2437 + Size: the data follows the index
};

// Copies README.md into `dir` and adds it to a new demo.lib there with the built zdrtool.
ExampleLibrary MakeExampleLibrary(const std::filesystem::path& dir);
