// A fresh directory for one test; kept (and its path printed) when the test failed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Lets an unprivileged user create files here too.
  void OpenToEveryone() const;

 private:
  std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// `size` bytes of a pattern that differs from file to file (by `seed`).
std::string PatternBytes(std::size_t size, unsigned seed);
