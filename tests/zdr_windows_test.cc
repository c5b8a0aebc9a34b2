// zdr's Windows command line from outside: a word that is no Unicode text is refused as
// a usage error before anything is opened, never read as another name.
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zdr_run_wide.h"

namespace {

TEST(ZdrWindows, AWordThatIsNoUnicodeTextIsRefused) {
  TempDir dir;
  struct Case {
    std::vector<std::wstring> words;
    std::string err;
  };
  const Case cases[] = {
      {{L"ls", L"\xD800.lib"},
       "zdr: word 2 of the command line is no Unicode text (a lone surrogate)\n"},
      {{L"add", L"new.lib", L"a\xDC00"},
       "zdr: word 3 of the command line is no Unicode text (a lone surrogate)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const ZdrRun run = RunZdrWide(dir.Path(), c.words);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir / "new.lib"));  // the add never made it
  }
}

}  // namespace
