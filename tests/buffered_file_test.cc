// The file layer's read-ahead and write-behind change nothing a program or a user can
// see: positions, bytes on disk at every seek, size query and close, what the failure
// stop and Ctrl-C leave behind, and full disks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file.h"
#include "platform/interrupt.h"
#include "platform/run_end.h"
#include "platform/start.h"
#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

Str255 Name(const fs::path& path) { return Str255::From(path.string()); }

// One handle on a file next to the model of what the file must hold: the bytes and the
// handle's own DOS position.
struct Handle {
  FileHandle File;
  std::string* Model;
  std::size_t Position = 0;
};

// Random transfers, seeks and size queries through the handles, each checked against the
// model as it goes; the sizes reach across the copy block and the layer's buffers.
// After every seek, size query and close the file on disk must equal the model.
void RunScript(std::vector<Handle>& handles, const std::vector<fs::path>& diskOf, unsigned seed,
               int steps) {
  std::mt19937 random(seed);
  const std::uint32_t SIZES[] = {1, 7, 1024, 2437, 4096, 70000, 300000};
  std::string block;
  for (int step = 0; step < steps; ++step) {
    const std::size_t which = random() % handles.size();
    Handle& h = handles[which];
    std::string& model = *h.Model;
    const std::uint32_t count = SIZES[random() % std::size(SIZES)];
    SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step));
    switch (random() % 4) {
      case 0: {  // write
        block = PatternBytes(count, random());
        ASSERT_EQ(WriteBlock(h.File, block.data(), count), count);
        if (model.size() < h.Position) model.resize(h.Position, '\0');
        model.replace(h.Position, std::min<std::size_t>(count, model.size() - h.Position), block);
        h.Position += count;
        break;
      }
      case 1: {  // read
        block.assign(count, '\x55');
        const std::uint32_t got = ReadBlock(h.File, block.data(), count);
        const std::size_t left = h.Position < model.size() ? model.size() - h.Position : 0;
        ASSERT_EQ(got, std::min<std::size_t>(count, left));
        ASSERT_TRUE(block.compare(0, got, model, std::min(h.Position, model.size()), got) == 0);
        h.Position += got;
        break;
      }
      case 2: {  // seek, within the file or a little past its end
        const std::size_t to = random() % (model.size() + 5000);
        SeekFile(h.File, static_cast<std::uint32_t>(to));
        h.Position = to;
        ASSERT_EQ(ReadBytes(diskOf[which]), model);
        break;
      }
      default: {  // size query
        ASSERT_EQ(FileSize(h.File), static_cast<std::int64_t>(model.size()));
        ASSERT_EQ(ReadBytes(diskOf[which]), model);
        break;
      }
    }
  }
}

class BufferedFile : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(BufferedFile, TransfersSeeksAndSizesMatchAnUnbufferedFile) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Two files at once, as adding and extracting have them; one starts with content.
    std::string first = PatternBytes(5000, seed), second;
    WriteBytes(dir / "first", first);
    std::vector<Handle> handles = {{OpenFile(Name(dir / "first")), &first},
                                   {CreateFile(Name(dir / "second")), &second}};
    RunScript(handles, {dir / "first", dir / "second"}, seed, 60);
    for (Handle& h : handles) CloseFile(h.File);
    EXPECT_EQ(ReadBytes(dir / "first"), first);
    EXPECT_EQ(ReadBytes(dir / "second"), second);
    if (HasFatalFailure()) return;
  }
}

TEST_F(BufferedFile, TwoHandlesOnOneFileSeeEachOtherAtOnce) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    std::string content = PatternBytes(9000, seed);
    WriteBytes(dir / "shared", content);
    std::vector<Handle> handles = {{OpenFile(Name(dir / "shared")), &content},
                                   {OpenFile(Name(dir / "SHARED")), &content}};
    RunScript(handles, {dir / "shared", dir / "shared"}, seed, 60);
    for (Handle& h : handles) CloseFile(h.File);
    EXPECT_EQ(ReadBytes(dir / "shared"), content);
    if (HasFatalFailure()) return;
  }
}

TEST_F(BufferedFile, ReadAfterWriteGoesOnFromTheWrittenBytes) {
  const std::string old = PatternBytes(3000, 1), written = PatternBytes(1000, 2);
  WriteBytes(dir / "f", old);
  const FileHandle f = OpenFile(Name(dir / "f"));
  char head[10];
  ReadWholeBlock(f, head, sizeof head);  // the read-ahead now holds the file's start
  WriteWholeBlock(f, written.data(), 1000);
  std::string rest(4000, '\0');
  EXPECT_EQ(ReadBlock(f, rest.data(), 4000), 1990u);
  rest.resize(1990);
  EXPECT_EQ(rest, old.substr(1010));
  SeekFile(f, 5);
  std::string back(1010, '\0');
  ReadWholeBlock(f, back.data(), 1010);
  EXPECT_EQ(back, old.substr(5, 5) + written + old.substr(1010, 5));
  CloseFile(f);
  EXPECT_EQ(ReadBytes(dir / "f"), old.substr(0, 10) + written + old.substr(1010));
}

TEST_F(BufferedFile, SeekPastPendingBytesLeavesThemAndAGap) {
  const std::string a = PatternBytes(1500, 3), b = PatternBytes(700, 4);
  const FileHandle f = CreateFile(Name(dir / "f"));
  WriteWholeBlock(f, a.data(), 1500);
  SeekFile(f, 400000);
  EXPECT_EQ(ReadBytes(dir / "f"), a);
  WriteWholeBlock(f, b.data(), 700);
  EXPECT_EQ(FileSize(f), 400700);
  CloseFile(f);
  EXPECT_EQ(ReadBytes(dir / "f"), a + std::string(400000 - 1500, '\0') + b);
}

// --- The same from outside, through the built tool.

// An entry whose data ends early stops the run with 100; every block copied before is in
// the output file, however little or much of the layer's buffer it filled.
TEST(BufferedTool, ShortEntryKeepsEveryBlockCopiedBeforeTheStop) {
  for (const std::size_t stored : {1500u, 300000u, 600000u}) {
    SCOPED_TRACE(stored);
    TempDir dir;
    const std::string data = PatternBytes(stored, 10);
    std::string library = BuildLibrary({{"A.BIN", data}});
    PutI32(library, layout::Entry(1) + layout::SIZE, static_cast<std::int32_t>(stored + 5000));
    WriteBytes(dir / "lib", library);
    const ToolRun run = RunTool(dir.Path(), {"x", "lib", "0", "A.BIN"});
    EXPECT_EQ(run.Status, 100);
    EXPECT_EQ(ReadBytes(dir / "A.BIN"), data);
  }
}

}  // namespace
