// The scan tests' corpus: carriers and libraries, all from one seeded engine.
#include "scan_corpus.h"

#include <gtest/gtest.h>

#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

std::uint64_t CorpusRandom::Between(std::uint64_t from, std::uint64_t to) {
  return from + engine_() % (to - from + 1);
}

std::string CorpusRandom::Bytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(engine_());
  return bytes;
}

namespace {
// zdrtool adds every *.DAT of `dir` to LIB.LIB at IndexPos 0; the library file's bytes.
std::string AddAll(const std::filesystem::path& dir) {
  const ToolRun run = RunTool(dir, {"a", "LIB.LIB", "0", "*.DAT"});
  EXPECT_EQ(run.Status, 0) << run.Out;
  return ReadBytes(dir / "LIB.LIB");
}

std::filesystem::path FreshDirectory(const std::filesystem::path& scratch) {
  for (int n = 0;; ++n) {
    const std::filesystem::path dir = scratch / ("lib" + std::to_string(n));
    if (std::filesystem::create_directory(dir)) return dir;
  }
}

void PutLe(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}
}  // namespace

std::string ToolMadeLibrary(const std::filesystem::path& scratch, CorpusRandom& random, int files,
                            std::size_t maxSize) {
  const std::filesystem::path dir = FreshDirectory(scratch);
  for (int n = 1; n <= files; ++n)
    WriteBytes(dir / ("F" + std::to_string(n) + ".DAT"), random.Bytes(random.Between(1, maxSize)));
  return AddAll(dir);
}

std::string ToolMadeLibraryHolding(const std::filesystem::path& scratch, const std::string& inner) {
  const std::filesystem::path dir = FreshDirectory(scratch);
  WriteBytes(dir / "INNER.DAT", inner);
  return AddAll(dir);
}

std::string WithDataBeforeIndex(const std::string& library) {
  std::string index = library.substr(0, layout::INDEX_SIZE);
  const std::string data = library.substr(layout::INDEX_SIZE);
  const auto shift = static_cast<std::int32_t>(layout::INDEX_SIZE + data.size());
  const int rows = U16At(index, layout::FILE_COUNT);
  for (int n = 1; n <= rows; ++n) {
    const std::size_t at = layout::Entry(n) + layout::OFFSET;
    PutI32(index, at, I32At(index, at) - shift);
  }
  PutI32(index, layout::NEXT_FREE, 0);
  return data + index;
}

std::string ElfProgram(CorpusRandom& random) {
  // Header, four program headers, zeros up to the text, the text, zeros to a page.
  std::string program(4096, '\0');
  program.replace(0, 4,
                  "\x7F"
                  "ELF");
  program[4] = 2;  // 64-bit
  program[5] = 1;  // little-endian
  program[6] = 1;
  PutLe(program, 16, 2, 2);     // an executable
  PutLe(program, 18, 0x3E, 2);  // x86-64
  PutLe(program, 20, 1, 4);
  PutLe(program, 24, 0x401000, 8);
  PutLe(program, 32, 64, 8);  // program headers behind the header
  PutLe(program, 52, 64, 2);
  PutLe(program, 54, 56, 2);
  PutLe(program, 56, 4, 2);
  for (int n = 0; n < 4; ++n) {
    const std::size_t at = 64 + 56 * static_cast<std::size_t>(n);
    PutLe(program, at, 1, 4);      // a loadable segment
    PutLe(program, at + 4, 5, 4);  // read and execute
    PutLe(program, at + 8, 0x1000 * n, 8);
    PutLe(program, at + 16, 0x400000 + 0x1000 * n, 8);
    PutLe(program, at + 32, 0x1000, 8);
    PutLe(program, at + 48, 0x1000, 8);
  }
  program += random.Bytes(96 * 1024);
  program.resize((program.size() + 4095) / 4096 * 4096, '\0');
  return program;
}

std::string MzProgram(CorpusRandom& random) {
  // A 512-byte header of which 32 are used, then code; the header counts the program's
  // pages and nothing that follows it, as an overlay is appended.
  std::string program(512, '\0');
  program += random.Bytes(40000);
  program.replace(0, 2, "MZ");
  PutLe(program, 2, program.size() % 512, 2);
  PutLe(program, 4, (program.size() + 511) / 512, 2);
  PutLe(program, 8, 32, 2);  // header paragraphs
  PutLe(program, 10, 0x100, 2);
  PutLe(program, 12, 0xFFFF, 2);
  PutLe(program, 16, 0xFFFE, 2);  // initial SP
  PutLe(program, 24, 0x1C, 2);    // relocations right behind the fields
  return program;
}
