// A new library named through a symbolic link is flushed where it is made: the directory
// the link finally leads to (through a chain, each relative link read from its own
// directory), after its name is given there, with or without a file made without a name.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
namespace fs = std::filesystem;

struct LinkCase {
  std::string Title;
  std::vector<std::pair<std::string, std::string>> Links;  // name (from the root), target
  std::string Library;                                     // the run's library name
};

TEST(NewLibraryThroughALink, FlushesTheDirectoryItIsNamedIn) {
  for (const LinkCase& c : std::vector<LinkCase>{
           {"a link", {{"work/dl.lib", "../other/new.lib"}}, "dl.lib"},
           {"a chain of links",
            {{"work/dl.lib", "../mid/hop.lib"}, {"mid/hop.lib", "../other/new.lib"}},
            "dl.lib"}}) {
    for (const bool hidden : {true, false}) {
      SCOPED_TRACE(c.Title + (hidden ? ", made without a name" : ", made the plain way"));
      TempDir root, logs;
      for (const char* dir : {"work", "mid", "other"}) fs::create_directory(root / dir);
      for (const auto& [name, target] : c.Links) fs::create_symlink(target, root / name);
      WriteBytes(root / "work" / "A.TXT", "aaa");
      RunOptions recording;
      recording.Program = ZDRTOOL_RECORDING_PATH;
      recording.Environment = {"ZDR_RECORD=" + (logs / "log").string()};
      if (!hidden) recording.Environment.push_back("ZDR_RECORD_NO_HIDDEN=1");
      const ToolRun run = RunTool(root / "work", {"a", c.Library, "0", "A.TXT"}, recording);
      ASSERT_EQ(run.Status, 0) << run.Out;

      const std::string other = fs::canonical(root / "other").string();
      std::istringstream events(ReadBytes(logs / "log"));
      std::string line;
      bool named = false, flushedAfter = false;
      while (std::getline(events, line)) {
        if (line.starts_with("name ") && line.ends_with(" " + other + "/new.lib")) named = true;
        if (named && line == "syncdir " + other) flushedAfter = true;
        EXPECT_NE(line, "syncdir " + fs::canonical(root / "work").string());
      }
      EXPECT_TRUE(named) << "the library is not named in other/";
      EXPECT_TRUE(flushedAfter) << "other/ is not flushed after the name";
      EXPECT_TRUE(fs::is_regular_file(root / "other" / "new.lib"));
    }
  }
}
}  // namespace
