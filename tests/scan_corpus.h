// The files the scan tests search, made from a seed: random bytes, program headers a
// library may stand behind, and libraries that the built zdrtool itself made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

// Every byte of the corpus comes from this engine, seeded, and from nothing that varies
// between standard libraries (no distribution classes).
class CorpusRandom {
 public:
  explicit CorpusRandom(std::uint64_t seed) : engine_(seed) {}
  // A value in [from, to].
  std::uint64_t Between(std::uint64_t from, std::uint64_t to);
  std::string Bytes(std::size_t count);

 private:
  std::mt19937_64 engine_;
};

// A library that zdrtool made at IndexPos 0 in `scratch` from `files` files of random
// bytes, 1 to `maxSize` bytes each: the whole library file.
std::string ToolMadeLibrary(const std::filesystem::path& scratch, CorpusRandom& random, int files,
                            std::size_t maxSize);
// A library file whose entry is `inner`, added by zdrtool.
std::string ToolMadeLibraryHolding(const std::filesystem::path& scratch, const std::string& inner);

// The same library laid out with its data first and its index behind it, every Offset
// negative, NextFree 0 (the data has reached the index): still a sound library.
std::string WithDataBeforeIndex(const std::string& library);

// A program's head as a linker leaves it, with a library to be appended behind it: a
// 64-bit ELF executable, and a DOS MZ executable whose header counts only the program.
std::string ElfProgram(CorpusRandom& random);
std::string MzProgram(CorpusRandom& random);
