// The Windows host's file calls against real files: open modes and their DOS errors,
// devices, sharing, transfers of every byte value, positions, sizes and identities.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/windows/windows_link.h"
#include "windows_scratch.h"

namespace {
constexpr int FILE_NOT_FOUND = 2;
constexpr int PATH_NOT_FOUND = 3;
constexpr int ACCESS_DENIED = 5;
constexpr int INVALID_HANDLE = 6;
constexpr int GENERAL_FAILURE = 162;

// Every byte value, the line ends and the DOS end-of-file byte among them.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\n\n\x1a" + "after the end-of-file byte";
}

class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override { RestoreHostDefaults(); }
  void TearDown() override {
    for (HostHandle file : open_) Host.Close(file);
  }

  // Opens through the host; the handle is closed after the test.
  int Open(const std::string& path, OpenMode mode, HostHandle* file) {
    *file = NO_HOST_HANDLE;
    const int error = Host.Open(path.c_str(), mode, file);
    if (error == 0) open_.push_back(*file);
    return error;
  }
  HostHandle MustOpen(const std::string& path, OpenMode mode) {
    HostHandle file = NO_HOST_HANDLE;
    const int error = Open(path, mode, &file);
    EXPECT_EQ(error, 0) << path;
    return file;
  }
  void Close(HostHandle file) {
    EXPECT_EQ(Host.Close(file), 0);
    std::erase(open_, file);
  }
  std::string ReadAll(HostHandle file) {
    std::string bytes;
    char buffer[100];
    for (;;) {
      const HostIo read = Host.Read(file, buffer, sizeof buffer);
      EXPECT_EQ(read.Error, 0);
      if (read.Error != 0 || read.Done == 0) return bytes;
      bytes.append(buffer, read.Done);
    }
  }
  std::int64_t Position(HostHandle file) {
    std::int64_t position = -1;
    EXPECT_EQ(Host.Seek(file, 0, SeekFrom::Current, &position), 0);
    return position;
  }

  ScratchDirectory dir_;

 private:
  std::vector<HostHandle> open_;
};

TEST_F(WindowsFiles, OpenFailuresTellTheDosReason) {
  WriteWholeFile(dir_ / "READONLY.DAT", "kept");
  ASSERT_TRUE(SetFileAttributesW(Wide(dir_ / "READONLY.DAT").c_str(), FILE_ATTRIBUTE_READONLY));
  MakeDirectory(dir_ / "SUB");
  WriteWholeFile(dir_ / "PLAIN.DAT", "x");
  struct Case {
    std::string name;
    OpenMode mode;
    int error;
  } cases[] = {
      {"MISSING.DAT", OpenMode::Existing, FILE_NOT_FOUND},
      {"NODIR/FILE.DAT", OpenMode::Existing, PATH_NOT_FOUND},
      {"NODIR/FILE.DAT", OpenMode::CreateOrCut, PATH_NOT_FOUND},
      {"NODIR/FILE.DAT", OpenMode::CreateOrKeep, PATH_NOT_FOUND},
      {"PLAIN.DAT/FILE.DAT", OpenMode::Existing, PATH_NOT_FOUND},
      {"A<B.DAT", OpenMode::CreateOrCut, FILE_NOT_FOUND},  // a name Windows cannot hold
      {"SUB", OpenMode::Existing, ACCESS_DENIED},
      {"SUB", OpenMode::CreateOrCut, ACCESS_DENIED},
      {"READONLY.DAT", OpenMode::Existing, ACCESS_DENIED},
      {"READONLY.DAT", OpenMode::CreateOrCut, ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    HostHandle file = NO_HOST_HANDLE;
    EXPECT_EQ(Open(dir_ / c.name, c.mode, &file), c.error) << c.name;
  }
  EXPECT_EQ(ReadWholeFile(dir_ / "READONLY.DAT"), "kept");
}

// Device names lead to a device in every directory, with any extension; the host refuses
// them at once instead of waiting on a port or the keyboard, and makes no file.
TEST_F(WindowsFiles, DeviceNamesAreRefused) {
  for (const char* name : {"CON", "NUL", "AUX", "COM1", "LPT1", "nul.txt", "Con.Dat"}) {
    for (OpenMode mode : {OpenMode::Existing, OpenMode::CreateOrCut, OpenMode::CreateOrKeep}) {
      HostHandle file = NO_HOST_HANDLE;
      EXPECT_EQ(Open(dir_ / name, mode, &file), ACCESS_DENIED) << name;
    }
  }
  EXPECT_EQ(EntryNames(dir_.WidePath()), (std::vector<std::wstring>{L".", L".."}));
}

TEST_F(WindowsFiles, CreateModesCutOrKeepTheBytes) {
  WriteWholeFile(dir_ / "CUT.DAT", "old bytes");
  WriteWholeFile(dir_ / "KEEP.DAT", "old bytes");
  HostHandle cut = MustOpen(dir_ / "CUT.DAT", OpenMode::CreateOrCut);
  HostHandle keep = MustOpen(dir_ / "KEEP.DAT", OpenMode::CreateOrKeep);
  HostHandle made = MustOpen(dir_ / "NEW.DAT", OpenMode::CreateOrKeep);
  HostHandle madeCut = MustOpen(dir_ / "SUB.DAT", OpenMode::CreateOrCut);
  std::int64_t size = -1;
  EXPECT_EQ(Host.Size(cut, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(ReadAll(keep), "old bytes");
  EXPECT_EQ(Host.Size(made, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(Host.Size(madeCut, &size), 0);
  EXPECT_EQ(size, 0);
}

// Wine makes no reparse point (its CreateSymbolicLinkW makes nothing, and a Unix link
// shows as the file it leads to), so the rule by which a name about to be cut is refused
// is tried on the tags a handle opened on the name itself reports. Every tag that stands
// for another name is a link, whoever owns it; a filter's file is none.
TEST(WindowsLinks, ATagThatStandsForAnotherNameIsALink) {
  constexpr DWORD REPARSE = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_ARCHIVE;
  constexpr DWORD WSL_LINK = 0xA000001D;      // IO_REPARSE_TAG_LX_SYMLINK
  constexpr DWORD DEDUPLICATED = 0x80000013;  // IO_REPARSE_TAG_DEDUP
  constexpr DWORD CLOUD_FILE = 0x9000001A;    // IO_REPARSE_TAG_CLOUD_6
  struct Case {
    DWORD Attributes;
    DWORD Tag;
    ReparseKind Kind;
  };
  for (const Case& c : std::vector<Case>{
           {FILE_ATTRIBUTE_ARCHIVE, 0, ReparseKind::None},
           {FILE_ATTRIBUTE_NORMAL, IO_REPARSE_TAG_SYMLINK, ReparseKind::None},
           {REPARSE, IO_REPARSE_TAG_SYMLINK, ReparseKind::Link},
           {REPARSE, IO_REPARSE_TAG_MOUNT_POINT, ReparseKind::Link},
           {REPARSE, WSL_LINK, ReparseKind::Link},
           {REPARSE, DEDUPLICATED, ReparseKind::Filtered},
           {REPARSE, CLOUD_FILE, ReparseKind::Filtered},
       }) {
    EXPECT_EQ(ReparseKindOf(c.Attributes, c.Tag), c.Kind) << std::hex << c.Tag;
  }
}

// A file about to be cut is opened at its name without following it; a plain file there
// is still cut, and a hidden one keeps its attribute.
TEST_F(WindowsFiles, CuttingAHiddenFileKeepsItHidden) {
  WriteWholeFile(dir_ / "HIDDEN.DAT", "old bytes");
  ASSERT_TRUE(SetFileAttributesW(Wide(dir_ / "HIDDEN.DAT").c_str(), FILE_ATTRIBUTE_HIDDEN));
  HostHandle cut = MustOpen(dir_ / "HIDDEN.DAT", OpenMode::CreateOrCut);
  std::int64_t size = -1;
  EXPECT_EQ(Host.Size(cut, &size), 0);
  EXPECT_EQ(size, 0);
  EXPECT_NE(GetFileAttributesW(Wide(dir_ / "HIDDEN.DAT").c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST_F(WindowsFiles, EveryByteGoesThroughUnchanged) {
  const std::string bytes = AllBytes();
  HostHandle file = MustOpen(dir_ / "BYTES.DAT", OpenMode::CreateOrCut);
  const HostIo written = Host.Write(file, bytes.data(), bytes.size());
  EXPECT_EQ(written.Error, 0);
  EXPECT_EQ(written.Done, bytes.size());
  std::int64_t position = -1;
  EXPECT_EQ(Host.Seek(file, 0, SeekFrom::Start, &position), 0);
  EXPECT_EQ(ReadAll(file), bytes);
  Close(file);
  EXPECT_EQ(ReadWholeFile(dir_ / "BYTES.DAT"), bytes);
}

TEST_F(WindowsFiles, SeekAndSizeKeepDosPositions) {
  WriteWholeFile(dir_ / "TEN.DAT", "0123456789");
  HostHandle file = MustOpen(dir_ / "TEN.DAT", OpenMode::Existing);
  std::int64_t position = -1;
  EXPECT_EQ(Host.Seek(file, 4, SeekFrom::Start, &position), 0);
  EXPECT_EQ(position, 4);
  EXPECT_EQ(Host.Seek(file, 3, SeekFrom::Current, &position), 0);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(Host.Seek(file, -2, SeekFrom::End, &position), 0);
  EXPECT_EQ(position, 8);
  // The size leaves the position where it was.
  std::int64_t size = -1;
  EXPECT_EQ(Host.Size(file, &size), 0);
  EXPECT_EQ(size, 10);
  EXPECT_EQ(Position(file), 8);
  char two[2];
  const HostIo read = Host.Read(file, two, sizeof two);
  EXPECT_EQ(read.Done, 2u);
  EXPECT_EQ(std::string(two, 2), "89");
  // Reading at the end moves nothing and is no failure.
  EXPECT_EQ(Host.Read(file, two, sizeof two).Done, 0u);
  EXPECT_EQ(Host.Read(file, two, sizeof two).Error, 0);
  // Past the end is no failure either; a write there fills the gap with zeros.
  EXPECT_EQ(Host.Seek(file, 12, SeekFrom::Start, &position), 0);
  EXPECT_EQ(Host.Write(file, "!", 1).Done, 1u);
  EXPECT_EQ(Host.Size(file, &size), 0);
  EXPECT_EQ(size, 13);
  // Before the start is.
  EXPECT_EQ(Host.Seek(file, -1, SeekFrom::Start, &position), GENERAL_FAILURE);
  Close(file);
  EXPECT_EQ(ReadWholeFile(dir_ / "TEN.DAT"), std::string("0123456789\0\0!", 13));
}

TEST_F(WindowsFiles, IdentityFollowsTheFileNotTheName) {
  WriteWholeFile(dir_ / "ONE.DAT", "1");
  WriteWholeFile(dir_ / "TWO.DAT", "2");
  ASSERT_TRUE(
      CreateHardLinkW(Wide(dir_ / "LINK.DAT").c_str(), Wide(dir_ / "ONE.DAT").c_str(), nullptr))
      << GetLastError();
  FileIdentity one, sameAgain, link, two;
  EXPECT_EQ(Host.Identify(MustOpen(dir_ / "ONE.DAT", OpenMode::Existing), &one), 0);
  EXPECT_EQ(Host.Identify(MustOpen(dir_ / "one.dat", OpenMode::Existing), &sameAgain), 0);
  EXPECT_EQ(Host.Identify(MustOpen(dir_ / "LINK.DAT", OpenMode::Existing), &link), 0);
  EXPECT_EQ(Host.Identify(MustOpen(dir_ / "TWO.DAT", OpenMode::Existing), &two), 0);
  EXPECT_EQ(one, sameAgain);
  EXPECT_EQ(one, link);
  EXPECT_NE(one, two);
  NameInfo named;
  EXPECT_EQ(Host.Stat((dir_ / "LINK.DAT").c_str(), false, &named), 0);
  EXPECT_EQ(named.Identity, one);
}

// Another holder that shares nothing: DOS's sharing refusal, access denied.
TEST_F(WindowsFiles, AFileHeldWithoutSharingIsDenied) {
  WriteWholeFile(dir_ / "HELD.DAT", "x");
  RawHandle holder(CreateFileW(Wide(dir_ / "HELD.DAT").c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.Valid());
  HostHandle file = NO_HOST_HANDLE;
  EXPECT_EQ(Open(dir_ / "HELD.DAT", OpenMode::Existing, &file), ACCESS_DENIED);
  EXPECT_EQ(Open(dir_ / "HELD.DAT", OpenMode::CreateOrCut, &file), ACCESS_DENIED);
  NameInfo info;
  EXPECT_EQ(Host.Stat((dir_ / "HELD.DAT").c_str(), true, &info), 0);
  EXPECT_EQ(info.Kind, NameKind::Regular);
}

// A file open through the host may be renamed or deleted by others, as on Linux.
TEST_F(WindowsFiles, OpenFilesShareEverything) {
  WriteWholeFile(dir_ / "SHARED.DAT", "x");
  HostHandle file = MustOpen(dir_ / "SHARED.DAT", OpenMode::Existing);
  HostHandle again = MustOpen(dir_ / "SHARED.DAT", OpenMode::CreateOrKeep);
  EXPECT_NE(file, again);
  EXPECT_TRUE(MoveFileW(Wide(dir_ / "SHARED.DAT").c_str(), Wide(dir_ / "MOVED.DAT").c_str()))
      << GetLastError();
}

TEST_F(WindowsFiles, NoHandleIsAnInvalidHandle) {
  char byte = 0;
  std::int64_t value = 0;
  FileIdentity identity;
  EXPECT_EQ(Host.Read(NO_HOST_HANDLE, &byte, 1).Error, INVALID_HANDLE);
  EXPECT_EQ(Host.Write(NO_HOST_HANDLE, &byte, 1).Error, INVALID_HANDLE);
  EXPECT_EQ(Host.Seek(NO_HOST_HANDLE, 0, SeekFrom::Start, &value), INVALID_HANDLE);
  EXPECT_EQ(Host.Size(NO_HOST_HANDLE, &value), INVALID_HANDLE);
  EXPECT_EQ(Host.Identify(NO_HOST_HANDLE, &identity), INVALID_HANDLE);
  EXPECT_EQ(Host.Close(NO_HOST_HANDLE), INVALID_HANDLE);
  EXPECT_EQ(Host.Lock(NO_HOST_HANDLE, LockKind::Shared), INVALID_HANDLE);
}

// A pipe has no size, as a seek to its end fails on POSIX: the same general failure.
TEST_F(WindowsFiles, APipeHasNoSize) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  RawHandle readEnd(reader);
  RawHandle writeEnd(writer);
  std::int64_t size = -5;
  EXPECT_EQ(Host.Size(reinterpret_cast<HostHandle>(reader), &size), GENERAL_FAILURE);
  EXPECT_EQ(Host.Size(reinterpret_cast<HostHandle>(writer), &size), GENERAL_FAILURE);
  EXPECT_EQ(size, -5) << "no size given";
}

// A file on a disk is flushed; a pipe is not, whose flush would wait for its reader, and
// no directory is, NTFS keeping its names in its own journal.
TEST_F(WindowsFiles, OnlyFilesOnADiskAreFlushed) {
  HostHandle file = MustOpen(dir_ / "FLUSHED.DAT", OpenMode::CreateOrCut);
  EXPECT_EQ(Host.Write(file, "abc", 3).Done, 3u);
  EXPECT_EQ(Host.Sync(file), 0);
  EXPECT_EQ(Position(file), 3);
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
  RawHandle readEnd(reader);
  RawHandle writeEnd(writer);
  EXPECT_EQ(Host.Sync(reinterpret_cast<HostHandle>(writer)), HOST_NOT_SUPPORTED);
  EXPECT_EQ(Host.Sync(NO_HOST_HANDLE), INVALID_HANDLE);
  EXPECT_EQ(Host.SyncDirectory((dir_ / ".").c_str()), HOST_NOT_SUPPORTED);
}

TEST_F(WindowsFiles, NoFastCopyBetweenFiles) {
  HostHandle from = MustOpen(dir_ / "FROM.DAT", OpenMode::CreateOrCut);
  HostHandle to = MustOpen(dir_ / "TO.DAT", OpenMode::CreateOrCut);
  EXPECT_EQ(Host.Write(from, "abc", 3).Done, 3u);
  const HostIo copied = Host.CopyRange(from, to, 3);
  EXPECT_EQ(copied.Error, HOST_NOT_SUPPORTED);
  EXPECT_EQ(copied.Done, 0u);
  EXPECT_EQ(Position(from), 3);
  EXPECT_EQ(Position(to), 0);
}

// A full disk cannot be made on purpose on Windows; under Wine the Linux device that is
// always full stands in for one (it is no disk file, so it is opened here directly).
TEST_F(WindowsFiles, AFullDeviceTakesNothingAndSaysSo) {
  RawHandle full(CreateFileW(L"Z:\\dev\\full", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr));
  if (!full.Valid()) GTEST_SKIP() << "no Z:\\dev\\full: not under Wine";
  const HostIo written = Host.Write(reinterpret_cast<HostHandle>(full.Get()), "abc", 3);
  EXPECT_EQ(written.Error, HOST_DISK_FULL);
  EXPECT_EQ(written.Done, 0u);
}

TEST_F(WindowsFiles, RestoreHostDefaultsPutsTheRealCallsBack) {
  Host.Open = [](const char*, OpenMode, HostHandle*) { return 4; };
  HostHandle file = NO_HOST_HANDLE;
  EXPECT_EQ(Host.Open((dir_ / "A.DAT").c_str(), OpenMode::CreateOrCut, &file), 4);
  RestoreHostDefaults();
  EXPECT_EQ(Open(dir_ / "A.DAT", OpenMode::CreateOrCut, &file), 0);
}
}  // namespace
