// Scratch directories on POSIX: mkdtemp below TMPDIR, permission bits, blocks and FIFOs.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zdrtest-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

void TempDir::OpenToEveryone() const {
  std::filesystem::permissions(path_, std::filesystem::perms::all);
}

void MakeRemovable(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::permissions(dir, std::filesystem::perms::all, ignored);
}

std::uint64_t AllocatedBytes(const std::filesystem::path& file) {
  struct stat st;
  if (stat(file.c_str(), &st) != 0) return UINT64_MAX;
  return static_cast<std::uint64_t>(st.st_blocks) * 512;
}

bool MakeNamedPipe(const std::filesystem::path& path) { return mkfifo(path.c_str(), 0666) == 0; }
