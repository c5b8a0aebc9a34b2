// A new library named through a symbolic link that leads to no file yet, on Linux: it is
// made where the link leads (through a chain of links, each relative one from its own
// directory), and that name and the link are one library, whichever is named first and
// when two runs name them at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <string>
#include <thread>

#include "support/library_file.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

// work/ is where the runs start; work/dl.lib leads to ../other/new.lib, which is not
// there. A.TXT and B.TXT are the files to add.
struct LinkedPlace {
  TempDir Root;
  fs::path Work = Root / "work";
  fs::path Other = Root / "other";
  LinkedPlace() {
    fs::create_directory(Work);
    fs::create_directory(Other);
    fs::create_symlink("../other/new.lib", Work / "dl.lib");
    WriteBytes(Work / "A.TXT", "aaa");
    WriteBytes(Work / "B.TXT", "bbbb");
  }
  // The one library other/ holds, with both files in it; otherwise what is wrong.
  std::string OneLibraryWithBoth() const {
    std::vector<fs::path> made;
    for (const auto& entry : fs::directory_iterator(Other)) made.push_back(entry.path());
    if (made.size() != 1) return std::to_string(made.size()) + " libraries in other/";
    const std::vector<Row> rows = RowsAt(ReadBytes(made[0]), 0);
    if (rows.size() != 2) return std::to_string(rows.size()) + " entries";
    if (!fs::is_symlink(Work / "dl.lib")) return "the link is gone";
    return "";
  }
};

const std::vector<std::string> THROUGH_THE_LINK = {"a", "dl.lib", "0", "A.TXT"};
const std::vector<std::string> BY_ITS_TARGET = {"a", "../other/NEW.LIB", "0", "B.TXT"};

TEST(NewLibraryThroughALink, IsOneLibraryWhicheverNameComesFirst) {
  for (const bool linkFirst : {true, false}) {
    SCOPED_TRACE(linkFirst ? "the link first" : "the target's name first");
    LinkedPlace place;
    const auto& first = linkFirst ? THROUGH_THE_LINK : BY_ITS_TARGET;
    const auto& second = linkFirst ? BY_ITS_TARGET : THROUGH_THE_LINK;
    const ToolRun made = RunTool(place.Work, first);
    const ToolRun added = RunTool(place.Work, second);
    EXPECT_EQ(made.Status, 0) << made.Out;
    EXPECT_EQ(added.Status, 0) << added.Out;
    EXPECT_NE(made.Out.find(" [new file]"), std::string::npos) << made.Out;
    EXPECT_EQ(added.Out.find(" [new file]"), std::string::npos) << added.Out;
    EXPECT_EQ(place.OneLibraryWithBoth(), "");
  }
}

TEST(NewLibraryThroughALink, IsOneLibraryWhenBothNamesComeAtOnce) {
  constexpr int ROUNDS = 20;
  int wrong = 0;
  std::string last;
  for (int round = 0; round < ROUNDS; ++round) {
    LinkedPlace place;
    ToolRun runs[2];
    std::latch start(2);
    std::thread through([&] {
      start.arrive_and_wait();
      runs[0] = RunTool(place.Work, THROUGH_THE_LINK);
    });
    std::thread byTarget([&] {
      start.arrive_and_wait();
      runs[1] = RunTool(place.Work, BY_ITS_TARGET);
    });
    through.join();
    byTarget.join();
    const std::string problem = place.OneLibraryWithBoth();
    if (!problem.empty() || runs[0].Status != 0 || runs[1].Status != 0) {
      ++wrong;
      last = problem + " / " + runs[0].Out + " / " + runs[1].Out;
    }
  }
  EXPECT_EQ(wrong, 0) << "rounds that went wrong, the last: " << last;
}
}  // namespace
