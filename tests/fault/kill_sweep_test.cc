// Adding killed before each file operation in turn, with the master index lying across
// a boundary of the file layer's write-behind buffer: whenever the run is cut off, the
// master index on disk is the one before the file or the one after it, never part of
// each.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fault/faulty_tool.h"
#include "support/case_name.h"
#include "support/library_file.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using layout::INDEX_SIZE;

constexpr int KILLED = 128 + SIGKILL;
const std::string NEW_FILE = "NEW.BIN";

struct KillCase {
  std::string Name;
  bool Existing;
  std::int32_t IndexPos;  // 1000 bytes below a multiple of 256 KiB
  CopyPath Path;
};

// An existing library holds 40 entries, so the new row lies beyond the buffer's
// boundary while FileCount and NextFree lie before it: a torn index shows.
void Prepare(const fs::path& dir, const KillCase& c) {
  WriteBytes(dir / NEW_FILE, PatternBytes(3000, 7));
  if (!c.Existing) return;
  std::vector<std::pair<std::string, std::string>> files;
  for (unsigned i = 0; i < 40; ++i)
    files.emplace_back("OLD" + std::to_string(i) + ".TXT", PatternBytes(100 + i, i));
  WriteBytes(dir / "LIB", BuildLibrary(files, static_cast<std::size_t>(c.IndexPos)));
}

// The master index at IndexPos, or nothing when the file ends before it begins.
std::string IndexOf(const fs::path& dir, const KillCase& c) {
  if (!fs::exists(dir / "LIB")) return "";
  const std::string bytes = ReadBytes(dir / "LIB");
  const auto pos = static_cast<std::size_t>(c.IndexPos);
  return bytes.size() <= pos ? "" : bytes.substr(pos, INDEX_SIZE);
}

class KillSweep : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillSweep, LeavesTheIndexOldOrNew) {
  const KillCase& c = GetParam();
  const CopyPath path = c.Path;
  const std::vector<std::string> args = {"a", "LIB", std::to_string(c.IndexPos), NEW_FILE};
  TempDir counted;
  Prepare(counted.Path(), c);
  const std::string before = IndexOf(counted.Path(), c);
  OperationLog log;
  ASSERT_EQ(RunFaulty(counted.Path(), args, "count", &log, path).Status, 0);
  const std::string after = IndexOf(counted.Path(), c);
  ASSERT_EQ(after.size(), INDEX_SIZE);
  // A new library gets the default master index first: a whole one is a state too.
  const std::string made = c.Existing ? before : DefaultIndexBytes();

  for (std::size_t k = 1; k <= log.FileOps.size(); ++k) {
    SCOPED_TRACE("killed before operation " + std::to_string(k) + " (" + log.FileOps[k - 1] + ")");
    TempDir dir;
    Prepare(dir.Path(), c);
    const ToolRun run = RunFaulty(dir.Path(), args, "kill:" + std::to_string(k), nullptr, path);
    EXPECT_EQ(run.Status, KILLED);
    const std::string index = IndexOf(dir.Path(), c);
    EXPECT_TRUE(index == before || index == made || index == after)
        << "the master index is neither the one before the file nor the one after it ("
        << index.size() << " bytes)";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Adding, KillSweep,
    ::testing::Values(KillCase{"Existing40EntriesFast", true, 261144, CopyPath::Fast},
                      KillCase{"Existing40EntriesBlocks", true, 261144, CopyPath::Blocks},
                      KillCase{"NewLibraryFast", false, 261144, CopyPath::Fast},
                      KillCase{"NewLibraryBlocks", false, 261144, CopyPath::Blocks}),
    NamedCases());
}  // namespace
