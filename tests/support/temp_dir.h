// A fresh directory for one test; kept (and its path printed) when the test failed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Where a scratch directory lives: on the disk that TMPDIR names, or in memory (a tmpfs
// such as /dev/shm, where the host has one), where a flush to the device costs nothing,
// for tests that run the tool thousands of times.
enum class Scratch { Disk, Memory };

class TempDir {
 public:
  explicit TempDir(Scratch where = Scratch::Disk);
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

// The host's view of a file's blocks: the bytes the file takes on its disk (UINT64_MAX
// when that cannot be told), and a named pipe or a socket made in a directory (false
// where the host has none).
std::uint64_t AllocatedBytes(const std::filesystem::path& file);
bool MakeNamedPipe(const std::filesystem::path& path);
bool MakeSocketFile(const std::filesystem::path& path);

// Lets a scratch directory be removed whatever a test took away of its permissions.
void MakeRemovable(const std::filesystem::path& dir);

// A name given in UTF-8, as a path on every host (a std::string made into a path is read
// in the C runtime's code page on Windows, which is no name's).
std::filesystem::path Utf8Path(std::string_view name);

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// `size` bytes of a pattern that differs from file to file (by `seed`).
std::string PatternBytes(std::size_t size, unsigned seed);
