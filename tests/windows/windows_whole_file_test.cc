// The Windows host's file that appears whole: made without its name in the directory the
// library goes to, whatever form that directory is named in (a drive's root among them),
// under a name no other run can guess or plant, and gone with its handle until it is
// given its name.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host.h"
#include "probe_process.h"
#include "windows_scratch.h"

namespace {
constexpr DWORD PROBE_WAIT_MS = 30'000;

// The names in a directory besides "." and "..".
std::vector<std::wstring> Entries(const std::wstring& directory) {
  std::vector<std::wstring> names = EntryNames(directory);
  std::erase_if(names, [](const std::wstring& name) { return name == L"." || name == L".."; });
  std::sort(names.begin(), names.end());
  return names;
}

// The names in `after` that `before` lacks.
std::vector<std::wstring> Added(const std::vector<std::wstring>& before,
                                const std::vector<std::wstring>& after) {
  std::vector<std::wstring> added;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                      std::back_inserter(added));
  return added;
}

std::string Narrow(const std::wstring& wide) {
  std::string narrow;
  for (wchar_t c : wide) narrow += static_cast<char>(c);
  return narrow;
}

// Runs the test body with the current directory set to `directory`, and puts it back.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::wstring& directory) {
    wchar_t old[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old);
    old_ = old;
    SetCurrentDirectoryW(directory.c_str());
  }
  ~CurrentDirectory() { SetCurrentDirectoryW(old_.c_str()); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::wstring old_;
};

class WindowsWholeFile : public ::testing::Test {
 protected:
  void SetUp() override { RestoreHostDefaults(); }
  // The drive root the scratch directory is on ("C:\"), when a file can be made there.
  std::wstring WritableRoot() {
    const std::wstring root = dir_.WidePath().substr(0, 3);
    const std::wstring probe = root + L"zdr-root-probe-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return L"";
    CloseHandle(file);
    return root;
  }
  ScratchDirectory dir_;
};

struct DirectoryForm {
  std::string Title;
  std::string Given;   // as the host is given it
  std::wstring Meant;  // the directory that is meant, with a trailing '\'
};

// However the directory is named, the file is made in it and published there: a drive's
// root named "\" or "C:\" included, where a doubled separator would make a network name.
TEST_F(WindowsWholeFile, IsMadeInTheDirectoryAsNamed) {
  const std::wstring scratch = dir_.WidePath() + L"\\";
  const std::string drive = Narrow(scratch.substr(0, 2));
  const std::string slashed = dir_ / "";
  std::vector<DirectoryForm> forms = {
      {"the directory", slashed.substr(0, slashed.size() - 1), scratch},
      {"the directory with a trailing separator", slashed, scratch},
      {"the drive's current directory", drive, scratch},
  };
  const std::wstring root = WritableRoot();
  if (!root.empty()) {
    forms.push_back({"the drive's root", drive + "/", root});
    forms.push_back({"the current drive's root", "/", root});
    forms.push_back({"the current drive's root, backslashed", "\\", root});
  }
  const CurrentDirectory inScratch(dir_.WidePath());
  for (const DirectoryForm& form : forms) {
    SCOPED_TRACE(form.Title);
    const std::vector<std::wstring> before = Entries(form.Meant);
    HostHandle file = NO_HOST_HANDLE;
    ASSERT_EQ(Host.CreateUnpublished(form.Given.c_str(), &file), 0) << form.Given;
    EXPECT_EQ(Added(before, Entries(form.Meant)).size(), 1u);
    // As a new library: locked and filled through its handle before it has its name.
    EXPECT_EQ(Host.Lock(file, LockKind::Exclusive), 0);
    ASSERT_EQ(Host.Write(file, "whole", 5).Error, 0);
    const std::wstring name = L"zdr-whole-" + std::to_wstring(GetCurrentProcessId()) + L".dat";
    EXPECT_EQ(Host.Publish(file, Narrow(form.Meant + name).c_str()), 0);
    EXPECT_EQ(Host.Close(file), 0);
    EXPECT_EQ(Added(before, Entries(form.Meant)), std::vector<std::wstring>{name});
    EXPECT_EQ(ReadWholeFile(Narrow(form.Meant + name)), "whole");
    DeleteFileW((form.Meant + name).c_str());
  }
}

// Its stand-in name is gone when its handle is: closed without a name, or its process
// killed, nothing is left that a later run would find (and add with `*.*`).
TEST_F(WindowsWholeFile, LeavesNothingWithoutItsName) {
  HostHandle file = NO_HOST_HANDLE;
  ASSERT_EQ(Host.CreateUnpublished((dir_ / "").c_str(), &file), 0);
  ASSERT_EQ(Host.Write(file, "lost", 4).Error, 0);
  EXPECT_EQ(Host.Close(file), 0);
  EXPECT_EQ(Entries(dir_.WidePath()), std::vector<std::wstring>{});

  ProbeProcess holder({"hold-unpublished", dir_ / ""});
  ASSERT_EQ(holder.ReadLine(PROBE_WAIT_MS), "made");
  EXPECT_EQ(Entries(dir_.WidePath()).size(), 1u);
  holder.Kill();
  EXPECT_EQ(Entries(dir_.WidePath()), std::vector<std::wstring>{});
}

// Names a run of this process might once have chosen, taken beforehand by files and
// directories, do not keep it from making the file.
TEST_F(WindowsWholeFile, NamesPlantedBeforehandDoNotStopIt) {
  const std::wstring pid = std::to_wstring(GetCurrentProcessId());
  for (int n = 1; n <= 50; ++n) {
    const std::wstring planted = dir_.WidePath() + L"\\~zdr" + pid + L"-" + std::to_wstring(n);
    WriteWholeFile(Narrow(planted + L".tmp"), "planted");
    MakeDirectory(Narrow(planted + L".tmp.d"));
  }
  for (int n = 1; n <= 50; ++n)
    MoveFileW(
        (dir_.WidePath() + L"\\~zdr" + pid + L"-" + std::to_wstring(n) + L".tmp.d").c_str(),
        (dir_.WidePath() + L"\\~zdr" + pid + L"-" + std::to_wstring(n + 50) + L".tmp").c_str());
  for (int made = 0; made < 3; ++made) {
    HostHandle file = NO_HOST_HANDLE;
    ASSERT_EQ(Host.CreateUnpublished((dir_ / "").c_str(), &file), 0) << made;
    EXPECT_EQ(Host.Close(file), 0);
  }
  EXPECT_EQ(Entries(dir_.WidePath()).size(), 100u);
}
}  // namespace
