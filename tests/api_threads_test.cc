// Eight threads read one Library at once while a `zdrtool a` process adds to the same
// file: each read returns exactly the bytes of an entry that was listed, and afterwards
// every file the process added is there, whole.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/api_library.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

constexpr int READERS = 8;
constexpr int FIRST_FILES = 10;
constexpr int ADDED_FILES = 60;

std::string FileName(int i) { return "F" + std::to_string(i) + ".DAT"; }
// Sizes that differ, several copy blocks and the empty file among them.
std::string FileBytes(int i) { return PatternBytes(static_cast<std::size_t>(i * 397 % 5000), i); }

TEST(ApiThreads, EightReadersWhileZdrtoolAdds) {
  TempDir dir;
  fs::create_directory(dir / "first");
  fs::create_directory(dir / "added");
  std::map<std::string, std::string> expected;
  for (int i = 0; i < FIRST_FILES + ADDED_FILES; ++i) {
    const fs::path where = dir / (i < FIRST_FILES ? "first" : "added") / FileName(i);
    WriteBytes(where, FileBytes(i));
    expected[FileName(i)] = FileBytes(i);
  }
  ASSERT_EQ(RunTool(dir / "first", {"a", "../LIB.DAT", "0", "*.DAT"}).Status, 0);
  auto library = OpenLibrary(dir / "LIB.DAT");
  ASSERT_TRUE(library.ok());
  ASSERT_EQ(library->entries().size(), static_cast<std::size_t>(FIRST_FILES));

  std::atomic<bool> adding{true};
  ToolRun run;
  std::thread tool([&] {
    run = RunTool(dir / "added", {"a", "../LIB.DAT", "0", "*.DAT"});
    adding = false;
  });
  std::mutex failures;
  std::vector<std::string> wrong;
  std::atomic<long> reads{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < READERS; ++t) {
    readers.emplace_back([&, t] {
      // Each reader refreshes now and then (one thread's refresh waits for the others'
      // reads), and reads every entry it sees, exactly once a round, until the adding ends.
      for (int round = 0; adding || round < 2; ++round) {
        if ((round + t) % 4 == 0 && !library->refresh().ok()) {
          const std::lock_guard hold(failures);
          wrong.push_back("refresh failed");
        }
        for (const zdr::Entry& entry : library->entries()) {
          auto bytes = library->read(entry);
          ++reads;
          const auto known = expected.find(entry.filename);
          if (bytes.ok() && known != expected.end() && AsText(*bytes) == known->second) continue;
          const std::lock_guard hold(failures);
          wrong.push_back(entry.filename +
                          (bytes.ok() ? ": wrong bytes" : ": " + bytes.error().message()));
        }
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  tool.join();
  EXPECT_EQ(run.Status, 0) << run.Out;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " bad reads, the first: " << wrong.front();
  EXPECT_GT(reads.load(), READERS * FIRST_FILES);

  ASSERT_TRUE(library->refresh().ok());
  std::map<std::string, std::string> stored;
  for (const zdr::Entry& entry : library->entries()) {
    auto bytes = library->read(entry);
    ASSERT_TRUE(bytes.ok()) << bytes.error().message();
    stored[entry.filename] = AsText(*bytes);
  }
  EXPECT_EQ(library->entries().size(), static_cast<std::size_t>(FIRST_FILES + ADDED_FILES));
  EXPECT_EQ(stored, expected);
}

}  // namespace
