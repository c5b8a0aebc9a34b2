// Several runs on one library at once, as a build script or two users make them: runs
// that add take turns file by file, a library made by two runs at once is made once
// (whatever the letter case each run names it in), a listing or extraction taken
// meanwhile sees a whole master index, a writer is not starved by readers, and a lock
// held by another process makes a run wait (Ctrl-C still ends it:
// concurrency_posix_test.cc).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <latch>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "support/case_name.h"
#include "support/host_kind.h"
#include "support/library_file.h"
#include "support/lock_holder_process.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int WRITERS = 8;
constexpr int FILES_EACH = 5;
constexpr std::size_t LARGEST_FILE = 600 * 1000;
const std::string NEW_FILE = " [new file]";

// A listing as `d` prints it: the rows, NextFree and the count under the table.
struct Listing {
  std::vector<Row> Rows;
  std::int64_t NextFree = -1;
  long Count = -1;
};

Listing ParseListing(const std::string& out) {
  Listing listing;
  std::istringstream lines(out);
  std::string line;
  bool inTable = false;
  const std::string prompt = "[ENTER to continue]";
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with(prompt)) line.erase(0, prompt.size());
    std::istringstream words(line);
    if (line.starts_with("NextFree: ")) {
      listing.NextFree = std::stoll(line.substr(10));
    } else if (line.starts_with("Index table")) {
      inTable = true;
    } else if (line.ends_with(" file(s) in ZDRfile.")) {
      listing.Count = std::stol(line);
      inTable = false;
    } else if (inTable && !line.empty()) {
      Row row;
      words >> row.Name >> row.Ext >> row.Offset >> row.Size;
      listing.Rows.push_back(row);
    }
  }
  return listing;
}

// Empty when the listing is one whole master index: its rows lie one behind the other
// from 2437 on, their number is the count, and NextFree is the end of the last.
std::string TornListing(const Listing& listing) {
  std::int64_t end = layout::INDEX_SIZE;
  for (const Row& row : listing.Rows) {
    if (row.Offset != end) return "row " + row.Name + " does not follow the one before";
    end += row.Size;
  }
  if (static_cast<long>(listing.Rows.size()) != listing.Count) return "count and rows disagree";
  if (listing.NextFree != end) return "NextFree is not the end of the last row";
  return "";
}

// Writer w's directory and files: R<w>F<j>.DAT of random sizes, the first one empty in
// one writer so that 0 bytes race too.
struct Writer {
  fs::path Dir;
  std::map<std::string, std::string> Files;
};

std::vector<Writer> MakeWriters(const TempDir& top, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Writer> writers(WRITERS);
  for (int w = 0; w < WRITERS; ++w) {
    writers[w].Dir = top / ("w" + std::to_string(w));
    fs::create_directory(writers[w].Dir);
    for (int j = 0; j < FILES_EACH; ++j) {
      const std::string name = "R" + std::to_string(w) + "F" + std::to_string(j) + ".DAT";
      const std::size_t size = (w == 0 && j == 0) ? 0 : random() % (LARGEST_FILE + 1);
      writers[w].Files[name] = PatternBytes(size, random());
      WriteBytes(writers[w].Dir / name, writers[w].Files[name]);
    }
  }
  return writers;
}

// Starts every writer at once (a latch, so the runs really collide) and waits for all;
// writer w names the library libraries[w], or ../LIB.DAT.
std::vector<ToolRun> AddAllAtOnce(const std::vector<Writer>& writers, const std::string& mask,
                                  const std::vector<std::string>& libraries = {}) {
  std::vector<ToolRun> runs(writers.size());
  std::latch start(static_cast<std::ptrdiff_t>(writers.size()));
  std::vector<std::thread> threads;
  for (std::size_t w = 0; w < writers.size(); ++w) {
    threads.emplace_back([&, w] {
      start.arrive_and_wait();
      const std::string library = w < libraries.size() ? libraries[w] : "../LIB.DAT";
      runs[w] = RunTool(writers[w].Dir, {"a", library, "0", mask});
    });
  }
  for (std::thread& t : threads) t.join();
  return runs;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Every run ended 0 and reported every one of its files; the library lists each exactly
// once, whole, and each extracts byte-identical.
void ExpectEveryFileStoredOnce(const TempDir& top, const std::vector<Writer>& writers,
                               const std::vector<ToolRun>& runs) {
  std::size_t newFiles = 0;
  for (std::size_t w = 0; w < writers.size(); ++w) {
    EXPECT_EQ(runs[w].Status, 0) << runs[w].Out;
    EXPECT_EQ(Occurrences(runs[w].Out, " -OK\r\n"), writers[w].Files.size()) << runs[w].Out;
    newFiles += Occurrences(runs[w].Out, NEW_FILE);
  }
  EXPECT_EQ(newFiles, 1u) << "exactly one run makes the library";

  const ToolRun listed = RunTool(top.Path(), {"d", "LIB.DAT", "0"});
  ASSERT_EQ(listed.Status, 0);
  const Listing listing = ParseListing(listed.Out);
  EXPECT_EQ(TornListing(listing), "");
  EXPECT_EQ(listing.Count, WRITERS * FILES_EACH);
  std::map<std::string, int> seen;
  for (const Row& row : listing.Rows) ++seen[row.Name + "." + row.Ext];
  const std::string library = ReadBytes(top / "LIB.DAT");
  EXPECT_EQ(static_cast<std::int64_t>(library.size()), listing.NextFree);
  for (const Writer& writer : writers) {
    for (const auto& [name, bytes] : writer.Files) {
      EXPECT_EQ(seen[name], 1) << name;
      const ToolRun out = RunTool(writer.Dir, {"x", "../LIB.DAT", "0", name});
      EXPECT_EQ(out.Status, 0) << name;
      EXPECT_TRUE(ReadBytes(writer.Dir / name) == bytes) << name << " extracts other bytes";
    }
  }
}

TEST(ConcurrentAdds, EightWritersLoseNothingRoundAfterRound) {
  for (unsigned round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir top;
    const std::vector<Writer> writers = MakeWriters(top, round);
    const std::vector<ToolRun> runs = AddAllAtOnce(writers, "*.DAT");
    ExpectEveryFileStoredOnce(top, writers, runs);
    if (HasFailure()) return;
  }
}

// Listings and extractions taken while the writers add: each sees a whole index, and an
// entry it lists extracts whole.
TEST(ConcurrentAdds, ReadersDuringWritesSeeWholeIndexes) {
  TempDir top;
  const std::vector<Writer> writers = MakeWriters(top, 7);
  std::map<std::string, std::string> sources;
  for (const Writer& writer : writers) sources.insert(writer.Files.begin(), writer.Files.end());
  const fs::path readerDir = top / "reader";
  fs::create_directory(readerDir);

  std::atomic<bool> writing = true;
  std::vector<std::string> problems;
  int listings = 0, extractions = 0;
  std::thread reader([&] {
    // Before the first run has written the library's index there is nothing to list.
    while (writing &&
           (!fs::exists(top / "LIB.DAT") || fs::file_size(top / "LIB.DAT") < layout::INDEX_SIZE))
      std::this_thread::sleep_for(1ms);
    while (writing) {
      const ToolRun run = RunTool(readerDir, {"d", "../LIB.DAT", "0"});
      ++listings;
      const Listing listing = ParseListing(run.Out);
      if (run.Status != 0) problems.push_back("listing ended " + std::to_string(run.Status));
      if (const std::string torn = TornListing(listing); !torn.empty()) problems.push_back(torn);
      if (listing.Rows.empty()) continue;
      const Row& row = listing.Rows[listing.Rows.size() / 2];
      const std::string name = row.Name + "." + row.Ext;
      const ToolRun out = RunTool(readerDir, {"x", "../LIB.DAT", "0", name});
      ++extractions;
      if (out.Status != 0 || ReadBytes(readerDir / name) != sources[name])
        problems.push_back("extracting " + name + " gave other bytes");
    }
  });
  const std::vector<ToolRun> runs = AddAllAtOnce(writers, "*.DAT");
  writing = false;
  reader.join();
  ExpectEveryFileStoredOnce(top, writers, runs);
  EXPECT_GT(listings, 0);
  for (const std::string& problem : problems) ADD_FAILURE() << problem;
  std::printf("[ readers  ] %d listings and %d extractions while adding\n", listings, extractions);
}

// Many runs that all find no library, started at once, each adding one small file.
TEST(ConcurrentAdds, NewLibraryIsMadeOnceWhenRunsCollide) {
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir top;
    std::vector<Writer> writers(12);
    for (std::size_t w = 0; w < writers.size(); ++w) {
      writers[w].Dir = top / ("w" + std::to_string(w));
      fs::create_directory(writers[w].Dir);
      const std::string name = "ONLY" + std::to_string(w) + ".TXT";
      writers[w].Files[name] = PatternBytes(100 + w, static_cast<unsigned>(w));
      WriteBytes(writers[w].Dir / name, writers[w].Files[name]);
    }
    const std::vector<ToolRun> runs = AddAllAtOnce(writers, "*.TXT");
    std::size_t newFiles = 0;
    for (const ToolRun& run : runs) {
      EXPECT_EQ(run.Status, 0) << run.Out;
      newFiles += Occurrences(run.Out, NEW_FILE);
    }
    EXPECT_EQ(newFiles, 1u);
    const Listing listing = ParseListing(RunTool(top.Path(), {"d", "LIB.DAT", "0"}).Out);
    EXPECT_EQ(listing.Count, static_cast<long>(writers.size()));
    EXPECT_EQ(TornListing(listing), "");
    if (HasFailure()) return;
  }
}

// Runs that name one missing library in three letter cases, started at once: names are
// one name whatever their case, so one library is made and holds every run's file.
// Under Wine the directory tells case as the Linux one beneath it does.
TEST(ConcurrentAdds, NewLibraryIsMadeOnceWhateverTheSpelling) {
  const std::vector<std::string> spellings = {"../lib", "../LIB", "../Lib"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempDir top;
    std::vector<Writer> writers(spellings.size());
    for (std::size_t w = 0; w < writers.size(); ++w) {
      writers[w].Dir = top / ("w" + std::to_string(w));
      fs::create_directory(writers[w].Dir);
      WriteBytes(writers[w].Dir / ("ONLY" + std::to_string(w) + ".TXT"), "x");
    }
    const std::vector<ToolRun> runs = AddAllAtOnce(writers, "*.TXT", spellings);
    std::size_t newFiles = 0;
    for (const ToolRun& run : runs) {
      EXPECT_EQ(run.Status, 0) << run.Out;
      newFiles += Occurrences(run.Out, NEW_FILE);
    }
    EXPECT_EQ(newFiles, 1u);
    std::vector<std::string> libraries;
    for (const fs::directory_entry& e : fs::directory_iterator(top.Path()))
      if (!e.is_directory()) libraries.push_back(e.path().filename().string());
    ASSERT_EQ(libraries.size(), 1u) << "libraries made: " << libraries.size();
    const Listing listing = ParseListing(RunTool(top.Path(), {"d", libraries[0], "0"}).Out);
    EXPECT_EQ(listing.Count, static_cast<long>(writers.size()));
    if (HasFailure()) return;
  }
}

// Eight readers extract a large entry over and over, each holding the shared lock while
// it copies. An add that comes meanwhile gets the lock once the readers holding it at
// its arrival are done, as new readers queue behind it, so it ends while the readers
// still loop; they stop when it has ended, or at READER_LIMIT runs each, which only a
// starved add would make them reach. (concurrency_posix_test.cc shows the queue with
// readers that stay in the lock as long as the test wants.)
TEST(ConcurrentAdds, WriterIsNotStarvedByLoopingReaders) {
  SKIP_ON_WINDOWS("the writer's turn is the POSIX host's");
  constexpr int READERS = 8;
  constexpr int READER_LIMIT = 200;
  TempDir top;
  WriteBytes(top / "LIB.DAT", BuildLibrary({{"BIG.BIN", PatternBytes(10u << 20, 9)}}));
  WriteBytes(top / "NEW.TXT", "new");
  std::atomic<bool> adding = false, added = false;
  std::atomic<int> going = 0;  // readers past their first extraction
  std::vector<int> sinceArrival(READERS, 0);
  std::vector<std::thread> readers;
  for (int r = 0; r < READERS; ++r) {
    const fs::path dir = top / ("r" + std::to_string(r));
    fs::create_directory(dir);
    readers.emplace_back([&, r, dir] {
      for (int run = 0; !added && sinceArrival[r] < READER_LIMIT; ++run) {
        if (adding) ++sinceArrival[r];
        RunTool(dir, {"x", "../LIB.DAT", "0", "BIG.BIN"});
        if (run == 0) ++going;
      }
    });
  }
  while (going < READERS) std::this_thread::sleep_for(1ms);
  adding = true;
  const ToolRun add = RunTool(top.Path(), {"a", "LIB.DAT", "0", "NEW.TXT"});
  added = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(add.Status, 0) << add.Out;
  const int most = *std::max_element(sinceArrival.begin(), sinceArrival.end());
  EXPECT_LT(most, READER_LIMIT) << "the add waited until the readers stopped";
  std::printf("[ readers  ] at most %d extractions by one reader while the add ran\n", most);
}

struct WaitCase {
  std::string Title;
  std::string Name;
  std::vector<std::string> Args;
  bool HolderShared;
  friend std::ostream& operator<<(std::ostream& os, const WaitCase& c) { return os << c.Title; }
};

class LockWait : public ::testing::TestWithParam<WaitCase> {};

// The run waits while the lock is held, and finishes as it would have once it is
// released; the library does not change while it waits.
TEST_P(LockWait, WaitsUntilTheLockIsReleased) {
  const WaitCase& c = GetParam();
  TempDir held, free;
  for (const TempDir* dir : {&held, &free}) {
    WriteBytes(*dir / "lib", BuildLibrary({{"OLD.TXT", "old"}}));
    WriteBytes(*dir / "NEW.TXT", "new bytes");
  }
  const ToolRun expected = RunTool(free.Path(), c.Args);
  const std::string before = ReadBytes(held / "lib");

  LockHolder holder(held / "lib", c.HolderShared);
  std::atomic<bool> done = false;
  ToolRun run;
  std::thread waiting([&] {
    run = RunTool(held.Path(), c.Args);
    done = true;
  });
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(done) << "the run did not wait for the lock";
  EXPECT_TRUE(ReadBytes(held / "lib") == before) << "the library changed while locked";
  holder.Release();
  waiting.join();
  EXPECT_EQ(run.Status, expected.Status);
  EXPECT_EQ(run.Out, expected.Out);
  EXPECT_EQ(ReadBytes(held / "lib"), ReadBytes(free / "lib"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LockWait,
    ::testing::Values(
        WaitCase{"adding waits for a reader", "AddForReader", {"a", "lib", "0", "NEW.TXT"}, true},
        WaitCase{"adding waits for a writer", "AddForWriter", {"a", "lib", "0", "NEW.TXT"}, false},
        WaitCase{"listing waits for a writer", "ListForWriter", {"d", "lib", "0"}, false},
        WaitCase{"extracting waits for a writer",
                 "ExtractForWriter",
                 {"x", "lib", "0", "OLD.TXT"},
                 false}),
    NamedCases());

// Readers share the lock: a listing does not wait for another reader.
TEST(LockWait, ListingDoesNotWaitForAnotherReader) {
  TempDir dir;
  WriteBytes(dir / "lib", BuildLibrary({{"OLD.TXT", "old"}}));
  LockHolder holder(dir / "lib", true);
  const ToolRun run = RunTool(dir.Path(), {"d", "lib", "0"});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("1 file(s) in ZDRfile."), std::string::npos);
}
}  // namespace
