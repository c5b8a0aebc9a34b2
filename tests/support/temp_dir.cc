// Scratch directories and whole-file helpers for the tests; making a directory and its
// permissions are the host's (temp_dir_posix.cc, temp_dir_windows.cc).
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

TempDir::~TempDir() {
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "kept test directory %s\n", path_.string().c_str());
    return;
  }
  std::error_code ignored;
  // Must come before remove_all, which cannot empty a directory whose permissions a test took
  // away. The error code keeps a failed removal from throwing out of the destructor.
  MakeRemovable(path_);
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path Utf8Path(std::string_view name) {
  // The char8_t type is what makes the path constructor read the bytes as UTF-8.
  return std::filesystem::path(
      std::u8string(reinterpret_cast<const char8_t*>(name.data()), name.size()));
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  // The seed sets only the start of a xorshift sequence, whose low 8 bits become each byte. Equal
  // seeds therefore repeat the same bytes, and a shorter pattern is the beginning of a longer one.
  std::uint32_t x = 2463534242u + seed * 7919u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}
