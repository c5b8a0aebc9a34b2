// The scan: a seeded corpus of files with libraries at known places (behind random bytes,
// program headers, each other, cut short) and decoys, each of which must give exactly its
// true positions and tiers; the tiers case by case; the first stage against the
// validator; and the reader's side (pieces, failures, a file that ends early).
#include "library/scan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "library/scan_filter.h"
#include "library/scan_judge.h"
#include "scan_corpus.h"
#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
struct Truth {
  std::int64_t Position;
  Confidence Tier;
  friend bool operator==(const Truth&, const Truth&) = default;
};

void PrintTo(const Truth& t, std::ostream* out) {
  *out << t.Position << " (" << ConfidenceName(t.Tier) << ")";
}

struct CorpusCase {
  std::string Name;
  std::string Bytes;
  std::vector<Truth> Libraries;       // exactly what the scan reports
  std::vector<std::int64_t> DecoyAt;  // judged low by the validator, never reported
  std::vector<std::int64_t> InnerAt;  // dropped: not reported even with --all
};

CorpusCase NewCase(std::string name, std::string bytes) {
  CorpusCase c;
  c.Name = std::move(name);
  c.Bytes = std::move(bytes);
  return c;
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

ScanOutcome ScanBytes(const std::string& bytes, bool all = false) {
  return Scan(MemoryReader(AsBytes(bytes)), static_cast<std::int64_t>(bytes.size()),
              ScanOptions{all});
}

std::vector<Truth> Reported(const ScanResult& result) {
  std::vector<Truth> truths;
  for (const ScanCandidate& c : result.Candidates) truths.push_back({c.Position, c.Tier});
  return truths;
}

const ScanCandidate* At(const ScanResult& result, std::int64_t position) {
  for (const ScanCandidate& c : result.Candidates)
    if (c.Position == position) return &c;
  return nullptr;
}

std::int64_t Embed(std::string& carrier, std::size_t at, const std::string& library) {
  carrier.replace(at, library.size(), library);
  return static_cast<std::int64_t>(at);
}

// Libraries at random places in random bytes; the second one's index stands across the
// border between two of the scan's reads.
CorpusCase RandomBytesCase(const std::filesystem::path& dir, CorpusRandom& random) {
  CorpusCase c = NewCase("libraries at random positions in random bytes", random.Bytes(3 << 20));
  const std::size_t places[] = {random.Between(0, 500000), 2 * SCAN_PIECE - 1200,
                                random.Between(2 << 20, (5 << 19))};
  for (std::size_t at : places)
    c.Libraries.push_back(
        {Embed(c.Bytes, at, ToolMadeLibrary(dir, random, 5, 20000)), Confidence::High});
  return c;
}

CorpusCase BehindProgram(const std::string& name, std::string program,
                         const std::filesystem::path& dir, CorpusRandom& random) {
  CorpusCase c = NewCase(name, std::move(program));
  c.Libraries.push_back({static_cast<std::int64_t>(c.Bytes.size()), Confidence::High});
  c.Bytes += ToolMadeLibrary(dir, random, 4, 30000);
  return c;
}

// Back to back: the second index starts right where the first library's data ends.
CorpusCase TwoLibrariesCase(const std::filesystem::path& dir, CorpusRandom& random) {
  CorpusCase c = NewCase("two libraries in one file", random.Bytes(1 << 20));
  const std::string first = ToolMadeLibrary(dir, random, 3, 40000);
  const std::size_t at = random.Between(0, 300000);
  c.Libraries.push_back({Embed(c.Bytes, at, first), Confidence::High});
  c.Libraries.push_back(
      {Embed(c.Bytes, at + first.size(), ToolMadeLibrary(dir, random, 6, 9000)), Confidence::High});
  return c;
}

CorpusCase OwnFileCase(const std::filesystem::path& dir, CorpusRandom& random) {
  CorpusCase c =
      NewCase("a library at 0 in a file of its own", ToolMadeLibrary(dir, random, 7, 50000));
  c.Libraries.push_back({0, Confidence::High});
  return c;
}

CorpusCase DataBeforeIndexCase(const std::filesystem::path& dir, CorpusRandom& random) {
  const std::string library = WithDataBeforeIndex(ToolMadeLibrary(dir, random, 4, 20000));
  CorpusCase c = NewCase("a library whose data lies before its index", random.Bytes(5000));
  c.Bytes += library + random.Bytes(3000);
  c.Libraries.push_back(
      {static_cast<std::int64_t>(5000 + library.size() - layout::INDEX_SIZE), Confidence::High});
  return c;
}

// The file ends halfway through the last row's data.
CorpusCase CutOffCase(const std::filesystem::path& dir, CorpusRandom& random) {
  std::string library = ToolMadeLibrary(dir, random, 4, 20000);
  const std::int32_t lastSize = I32At(library, layout::Entry(4) + layout::SIZE);
  library.resize(library.size() - static_cast<std::size_t>(lastSize / 2 + 1));
  CorpusCase c = NewCase("a cut-off library", random.Bytes(200000));
  c.Libraries.push_back({static_cast<std::int64_t>(c.Bytes.size()), Confidence::Medium});
  c.Bytes += library;
  return c;
}

// Rows that look like a real one, each with FileCount 1 and a Title length in range in
// front of it, so that they pass the first stage; the rest is the random bytes around.
CorpusCase SingleRowDecoy(CorpusRandom& random) {
  CorpusCase c = NewCase("decoy: single valid-looking rows", random.Bytes(1 << 20));
  for (int n = 0; n < 16; ++n) {
    const std::size_t at = 60000 * static_cast<std::size_t>(n) + random.Between(0, 50000);
    c.Bytes[at + layout::TITLE] = static_cast<char>(random.Between(0, 70));
    PutU16(c.Bytes, at + layout::FILE_COUNT, 1);
    const std::size_t row = at + layout::Entry(1);
    PutStr(c.Bytes, row + layout::NAME, "README");
    PutStr(c.Bytes, row + layout::EXT, "TXT");
    PutI32(c.Bytes, row + layout::OFFSET, static_cast<std::int32_t>(layout::INDEX_SIZE));
    PutI32(c.Bytes, row + layout::SIZE, 1000);
    c.DecoyAt.push_back(static_cast<std::int64_t>(at));
  }
  return c;
}

// The index of a real library near the end of a file, where none of its data is.
CorpusCase IndexWithoutDataDecoy(const std::filesystem::path& dir, CorpusRandom& random) {
  const std::string index = ToolMadeLibrary(dir, random, 5, 20000).substr(0, layout::INDEX_SIZE);
  CorpusCase c = NewCase("decoy: an index copied without its data", random.Bytes(500000));
  c.DecoyAt.push_back(static_cast<std::int64_t>(c.Bytes.size()));
  c.Bytes += index + random.Bytes(50);
  return c;
}

// A library stored as the entry of another: only the outer one is reported.
CorpusCase InsideAnotherDecoy(const std::filesystem::path& dir, CorpusRandom& random) {
  const std::string outer = ToolMadeLibraryHolding(dir, ToolMadeLibrary(dir, random, 3, 10000));
  CorpusCase c = NewCase("decoy: a library inside another's data", random.Bytes(1 << 20));
  const std::int64_t at = Embed(c.Bytes, random.Bytes(1).front() & 0xFFFF, outer);
  c.Libraries.push_back({at, Confidence::High});
  c.InnerAt.push_back(at + I32At(outer, layout::Entry(1) + layout::OFFSET));
  return c;
}

class ScanCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new TempDir;
    const std::filesystem::path dir = scratch_->Path();
    CorpusRandom random(20260102);
    cases_ = new std::vector<CorpusCase>{
        RandomBytesCase(dir, random),
        BehindProgram("a library behind an ELF header", ElfProgram(random), dir, random),
        BehindProgram("a library behind an MZ header", MzProgram(random), dir, random),
        TwoLibrariesCase(dir, random),
        OwnFileCase(dir, random),
        DataBeforeIndexCase(dir, random),
        CutOffCase(dir, random),
        SingleRowDecoy(random),
        IndexWithoutDataDecoy(dir, random),
        InsideAnotherDecoy(dir, random),
    };
  }
  static void TearDownTestSuite() {
    delete cases_;
    delete scratch_;
  }
  static TempDir* scratch_;
  static std::vector<CorpusCase>* cases_;
};
TempDir* ScanCorpus::scratch_ = nullptr;
std::vector<CorpusCase>* ScanCorpus::cases_ = nullptr;

std::string Listed(const std::vector<Truth>& truths) {
  std::string text;
  for (const Truth& t : truths)
    text += (text.empty() ? "" : ", ") + std::to_string(t.Position) + " (" +
            std::string(ConfidenceName(t.Tier)) + ")";
  return text.empty() ? "none" : text;
}

// High and medium candidates reported where no library is.
std::size_t FalsePositives(const std::vector<Truth>& reported, const std::vector<Truth>& truth) {
  std::size_t n = 0;
  for (const Truth& r : reported)
    if (std::find(truth.begin(), truth.end(), r) == truth.end()) ++n;
  return n;
}

// Each case's exact positions and tiers; with --all the same libraries, every decoy
// judged no better than low, and the inner library dropped. The table goes to the log.
TEST_F(ScanCorpus, GivesExactlyTheTruePositionsAndTiers) {
  std::printf("%-48s | %-34s | %-34s | %s\n", "case", "true positions", "reported (tier)",
              "false high/medium");
  for (const CorpusCase& c : *cases_) {
    SCOPED_TRACE(c.Name);
    const ScanOutcome plain = ScanBytes(c.Bytes);
    ASSERT_EQ(plain.Error, 0);
    const std::vector<Truth> reported = Reported(plain.Result);
    EXPECT_EQ(reported, c.Libraries);
    std::printf("%-48s | %-34s | %-34s | %zu\n", c.Name.c_str(), Listed(c.Libraries).c_str(),
                Listed(reported).c_str(), FalsePositives(reported, c.Libraries));

    const ScanOutcome all = ScanBytes(c.Bytes, true);
    ASSERT_EQ(all.Error, 0);
    for (const Truth& t : c.Libraries) {
      const ScanCandidate* found = At(all.Result, t.Position);
      ASSERT_NE(found, nullptr) << t.Position;
      EXPECT_EQ(found->Tier, t.Tier);
    }
    for (const ScanCandidate& found : all.Result.Candidates) {
      const bool isLibrary = std::find(c.Libraries.begin(), c.Libraries.end(),
                                       Truth{found.Position, found.Tier}) != c.Libraries.end();
      if (!isLibrary) {
        EXPECT_EQ(found.Tier, Confidence::Low) << found.Position;
      }
    }
    // The decoys pass the first stage and the validator sees through them.
    std::size_t decoysJudged = 0;
    for (std::int64_t at : c.DecoyAt) {
      const auto judged = JudgeCandidate(AsBytes(c.Bytes).data() + at, at, std::ssize(c.Bytes));
      if (!judged) continue;
      ++decoysJudged;
      EXPECT_TRUE(PassesFirstStage(AsBytes(c.Bytes).data() + at));
      EXPECT_EQ(judged->Candidate.Tier, Confidence::Low) << at;
    }
    if (!c.DecoyAt.empty()) {
      EXPECT_GT(decoysJudged, 0u) << "no decoy reached the validator";
    }
    for (std::int64_t at : c.InnerAt) {
      EXPECT_EQ(At(all.Result, at), nullptr) << at;
      EXPECT_GE(all.Result.Dropped, 1u);
    }
  }
}

// Reads in pieces of any size, and the same result; each read inside the file, in
// order, and never larger than the one buffer.
TEST_F(ScanCorpus, ReadsTheFileOnceInOrderThroughOneBuffer) {
  const std::string& bytes = cases_->front().Bytes;
  const ScanReader whole = MemoryReader(AsBytes(bytes));
  std::int64_t next = 0;
  std::size_t largest = 0;
  const ScanReader pieces = [&](std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    EXPECT_EQ(offset, next);
    EXPECT_LE(offset + static_cast<std::int64_t>(count), static_cast<std::int64_t>(bytes.size()));
    largest = std::max(largest, count);
    const ScanRead got = whole(offset, buffer, std::min<std::size_t>(count, 7777));
    next += static_cast<std::int64_t>(got.Count);
    return got;
  };
  const ScanOutcome outcome = Scan(pieces, static_cast<std::int64_t>(bytes.size()));
  ASSERT_EQ(outcome.Error, 0);
  EXPECT_EQ(next, static_cast<std::int64_t>(bytes.size()));
  EXPECT_LE(largest, SCAN_PIECE);
  EXPECT_EQ(Reported(outcome.Result), cases_->front().Libraries);
}

// A reader's failure and a file that ends before its size come back as errors, with
// no candidates.
TEST_F(ScanCorpus, ReaderFailuresComeBackAsErrors) {
  const std::string& bytes = cases_->front().Bytes;
  const ScanReader whole = MemoryReader(AsBytes(bytes));
  const std::int64_t failAt = 3 * static_cast<std::int64_t>(SCAN_PIECE);
  const ScanReader failing = [&](std::int64_t offset, std::uint8_t* buffer, std::size_t count) {
    return offset + static_cast<std::int64_t>(count) > failAt ? ScanRead{0, 5}
                                                              : whole(offset, buffer, count);
  };
  ScanOutcome outcome = Scan(failing, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(outcome.Error, 5);
  EXPECT_LE(outcome.ErrorAt, failAt);
  EXPECT_GT(outcome.ErrorAt, failAt - static_cast<std::int64_t>(SCAN_PIECE));
  EXPECT_TRUE(outcome.Result.Candidates.empty());

  outcome = Scan(whole, static_cast<std::int64_t>(bytes.size()) + 5000);
  EXPECT_EQ(outcome.Error, SCAN_SHORT_READ);
  EXPECT_EQ(outcome.ErrorAt, static_cast<std::int64_t>(bytes.size()));
  EXPECT_TRUE(outcome.Result.Candidates.empty());
}

// The first stage, block by block, passes exactly the positions it passes one by one,
// on bytes where many pass.
TEST(ScanFirstStage, BlocksAgreeWithPositions) {
  CorpusRandom random(7);
  std::string bytes = random.Bytes(70000);
  for (int n = 0; n < 3000; ++n) {
    const std::size_t at = random.Between(0, 60000);
    PutU16(bytes, at + layout::FILE_COUNT, static_cast<std::uint16_t>(random.Between(0, 101)));
    bytes[at + layout::TITLE] = static_cast<char>(random.Between(60, 80));
    bytes[at + layout::Entry(1) + layout::NAME] = static_cast<char>(random.Between(0, 10));
    bytes[at + layout::Entry(1) + layout::EXT] = static_cast<char>(random.Between(0, 5));
  }
  const std::size_t count = bytes.size() - layout::INDEX_SIZE + 1;
  std::vector<std::uint32_t> passed(count);
  passed.resize(FirstStage(AsBytes(bytes).data(), count, passed.data()));
  std::vector<std::uint32_t> expected;
  for (std::size_t i = 0; i < count; ++i)
    if (PassesFirstStage(AsBytes(bytes).data() + i))
      expected.push_back(static_cast<std::uint32_t>(i));
  EXPECT_GT(expected.size(), 500u);
  EXPECT_EQ(passed, expected);
}

// One library, mutated: the tier and the reasons each change gives.
struct TierCase {
  const char* Name;
  std::function<void(std::string& file, std::size_t at)> Change;
  std::optional<Confidence> Tier;  // none: not a candidate at all
  std::vector<std::string> Reasons;
};

const std::size_t AT = 3000;  // where the index lies, behind random bytes

// Three rows of 100, 200 and 3000 bytes behind the index, NextFree at their end, which is
// the file's end.
std::string SoundLibrary() {
  CorpusRandom random(11);
  const std::int32_t first = static_cast<std::int32_t>(layout::INDEX_SIZE);
  const std::string index = IndexBytes({{"README", "TXT", first, 100},
                                        {"DEMO", "C", first + 100, 200},
                                        {"", "MAK", first + 300, 3000}},
                                       first + 3300);
  return random.Bytes(AT) + index + random.Bytes(3300);
}

void SetRow(std::string& file, std::size_t at, int row, std::size_t field, std::int32_t value) {
  PutI32(file, at + layout::Entry(row) + field, value);
}

const TierCase TIER_CASES[] = {
    {"sound", [](std::string&, std::size_t) {}, Confidence::High, {}},
    {"empty, default title",
     [](std::string& f, std::size_t at) { f.replace(at, layout::INDEX_SIZE, DefaultIndexBytes()); },
     Confidence::Medium,
     {"empty"}},
    {"empty, another title",
     [](std::string& f, std::size_t at) {
       f.replace(at, layout::INDEX_SIZE, DefaultIndexBytes());
       PutStr(f, at + layout::TITLE, "GAME DATA");
     },
     Confidence::Low,
     {"empty", "title"}},
    {"a byte a DOS name may not hold",
     [](std::string& f, std::size_t at) { PutStr(f, at + layout::Entry(1), "READ+ME"); },
     Confidence::Low,
     {"name-bytes #1"}},
    // No file name splits into an empty Name and an empty Ext: rows of zero bytes, such as
    // a table's unused part read from a place inside a real index, are no library's rows.
    {"a row without a name",
     [](std::string& f, std::size_t at) {
       PutStr(f, at + layout::Entry(2) + layout::NAME, "");
       PutStr(f, at + layout::Entry(2) + layout::EXT, "");
     },
     Confidence::Low,
     {"nameless"}},
    {"cut short, and a row without a name",
     [](std::string& f, std::size_t at) {
       PutStr(f, at + layout::Entry(1) + layout::NAME, "");
       PutStr(f, at + layout::Entry(1) + layout::EXT, "");
       f.resize(f.size() - 150);
     },
     Confidence::Low,
     {"data-past-end #3", "nameless"}},
    {"a name longer than its room",
     [](std::string& f, std::size_t at) { f[at + layout::Entry(2) + layout::NAME] = 9; },
     std::nullopt,
     {}},
    {"an extension longer than its room",
     [](std::string& f, std::size_t at) { f[at + layout::Entry(3) + layout::EXT] = 4; },
     std::nullopt,
     {}},
    {"a title longer than its room",
     [](std::string& f, std::size_t at) { f[at + layout::TITLE] = 71; },
     std::nullopt,
     {}},
    {"more rows than the table",
     [](std::string& f, std::size_t at) { PutU16(f, at + layout::FILE_COUNT, 101); },
     std::nullopt,
     {}},
    {"rows that overlap",
     [](std::string& f, std::size_t at) { SetRow(f, at, 2, layout::OFFSET, 2437 + 50); },
     Confidence::Low,
     {"overlap #2"}},
    {"data over the index",
     [](std::string& f, std::size_t at) { SetRow(f, at, 1, layout::OFFSET, 100); },
     Confidence::Low,
     {"data-over-index #1"}},
    {"a negative size",
     [](std::string& f, std::size_t at) { SetRow(f, at, 3, layout::SIZE, -5); },
     Confidence::Low,
     {"negative #3"}},
    {"NextFree one block past the end",
     [](std::string& f, std::size_t at) { PutI32(f, at + layout::NEXT_FREE, 2437 + 3300 + 1024); },
     Confidence::High,
     {}},
    {"NextFree further",
     [](std::string& f, std::size_t at) { PutI32(f, at + layout::NEXT_FREE, 2437 + 3300 + 1025); },
     Confidence::Low,
     {"next-free-past-end"}},
    // A seek takes IndexPos + NextFree in 32 bits, so a NextFree before the file's start
    // names a place near 4 GiB: past the data for the check, far past the file's end.
    {"NextFree before the file's start",
     [](std::string& f, std::size_t at) {
       PutI32(f, at + layout::NEXT_FREE, -static_cast<std::int32_t>(at) - 1);
     },
     Confidence::Low,
     {"next-free-past-end"}},
    {"NextFree below the data",
     [](std::string& f, std::size_t at) { PutI32(f, at + layout::NEXT_FREE, 2437 + 3290); },
     Confidence::Low,
     {"next-free-below-data #3"}},
    {"NextFree in the index",
     [](std::string& f, std::size_t at) { PutI32(f, at + layout::NEXT_FREE, 100); },
     std::nullopt,
     {}},
    {"cut short in the last row",
     [](std::string& f, std::size_t) { f.resize(f.size() - 150); },
     Confidence::Medium,
     {"data-past-end #3"}},
    {"cut short, NextFree far past",
     [](std::string& f, std::size_t) { f.resize(f.size() - 2000); },
     Confidence::Medium,
     {"data-past-end #3", "next-free-past-end"}},
    {"cut before any row ends",
     [](std::string& f, std::size_t) { f.resize(f.size() - 3250); },
     Confidence::Low,
     {"data-past-end #1", "data-past-end #2", "data-past-end #3", "next-free-past-end"}},
};

void PrintTo(const TierCase& c, std::ostream* out) { *out << c.Name; }

class ScanTiers : public ::testing::TestWithParam<TierCase> {};

// The validator's tier and reasons; the scan reports the candidate at its tier, a low
// one only with All (with All, a low one may also give way to another low one before it
// whose index covers it).
TEST_P(ScanTiers, JudgesAsCheckFinds) {
  const TierCase& c = GetParam();
  std::string file = SoundLibrary();
  c.Change(file, AT);
  const std::uint8_t* index = AsBytes(file).data() + AT;
  const auto judged = JudgeCandidate(index, AT, std::ssize(file));
  const ScanOutcome plain = ScanBytes(file);
  ASSERT_EQ(plain.Error, 0);
  const ScanCandidate* reported = At(plain.Result, AT);
  if (!c.Tier) {
    EXPECT_FALSE(judged.has_value());
    EXPECT_EQ(reported, nullptr);
    return;
  }
  ASSERT_TRUE(judged.has_value());
  EXPECT_TRUE(PassesFirstStage(index));
  EXPECT_EQ(judged->Candidate.Tier, *c.Tier);
  EXPECT_EQ(judged->Candidate.Reasons, c.Reasons);
  if (*c.Tier == Confidence::Low) {
    EXPECT_EQ(reported, nullptr) << "low only with All";
    return;
  }
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->Tier, *c.Tier);
  EXPECT_EQ(reported->Reasons, c.Reasons);
  EXPECT_EQ(reported->FileCount, U16At(file, AT + layout::FILE_COUNT));
  EXPECT_EQ(reported->NextFree, I32At(file, AT + layout::NEXT_FREE));
  EXPECT_EQ(reported->Title, StrAt(file, AT + layout::TITLE));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTiers, ::testing::ValuesIn(TIER_CASES),
                         [](const ::testing::TestParamInfo<TierCase>& info) {
                           return std::to_string(info.index);
                         });

// Without All the low candidates are counted, not kept, and none of them is counted as
// dropped; with All the same ones are kept, the places inside them dropped.
TEST(ScanLowCandidates, AreCountedButNotKeptWithoutAll) {
  // An empty index under another title is a low candidate (and so are places inside it,
  // dropped in its favour); bytes of 0xFF far from it hold none.
  std::string low = DefaultIndexBytes();
  PutStr(low, layout::TITLE, "GAME DATA");
  const std::size_t copies = 40, spacing = 5000;
  std::string file(copies * spacing, '\xFF');
  for (std::size_t n = 0; n < copies; ++n) file.replace(1000 + n * spacing, low.size(), low);

  const ScanOutcome plain = ScanBytes(file);
  ASSERT_EQ(plain.Error, 0);
  EXPECT_TRUE(plain.Result.Candidates.empty());
  EXPECT_EQ(plain.Result.LowLeftOut, copies);

  const ScanOutcome all = ScanBytes(file, true);
  ASSERT_EQ(all.Error, 0);
  EXPECT_EQ(all.Result.LowLeftOut, 0u);
  EXPECT_EQ(plain.Result.Dropped, 0u);
  EXPECT_GT(all.Result.Dropped, 0u);
  ASSERT_EQ(all.Result.Candidates.size(), copies);
  for (std::size_t n = 0; n < copies; ++n) {
    const ScanCandidate& found = all.Result.Candidates[n];
    EXPECT_EQ(found.Tier, Confidence::Low);
    EXPECT_EQ(static_cast<std::size_t>(found.Position) / spacing, n) << found.Position;
  }
}

// Too small for an index: nothing, and no error; exactly one index long: judged.
TEST(ScanSmallFiles, NeedAWholeIndex) {
  const std::string index = DefaultIndexBytes();
  EXPECT_TRUE(ScanBytes(index.substr(0, index.size() - 1), true).Result.Candidates.empty());
  EXPECT_EQ(ScanBytes("").Error, 0);
  EXPECT_EQ(Reported(ScanBytes(index).Result), (std::vector<Truth>{{0, Confidence::Medium}}));
}
}  // namespace
