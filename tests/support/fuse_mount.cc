// Mounting a library for a test with the built zdr, and unmounting it whatever happens.
#include "support/fuse_mount.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {
// Generous: a loaded machine may take long to start a program; a hang ends here.
constexpr double MOUNT_DEADLINE_SECONDS = 60;

bool OnPath(const std::string& program) {
  std::istringstream path(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(path, dir, ':'))
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// The parent returns at once with fork's value; the rest runs in the child. It leaves by _exit, so
// exit handlers and stdio buffers copied from the parent are not run or flushed a second time.
// Status 126 means the redirection failed, 127 that the program could not be started.
pid_t Start(const std::vector<std::string>& words, const fs::path& log) {
  const pid_t child = fork();
  if (child != 0) return child;
  const int in = open("/dev/null", O_RDONLY);
  const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 1) < 0 || dup2(err, 2) < 0) _exit(126);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Blocks until the child ends. An exit code is returned as it is, a signal as 128 plus its number:
// SIGKILL, 9, gives 137.
int Waited(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// With WNOHANG waitpid gives 0 while the child runs, and `status` stays untouched. True means the
// child has been reaped, so its pid must not be waited for or signalled again.
bool Ended(pid_t child, int* status) {
  int raw = 0;
  if (waitpid(child, &raw, WNOHANG) != child) return false;
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

// A mountinfo field with its \040-style escapes read back.
std::string Unescaped(const std::string& field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      // For \040 the digits 040 read in octal give 32, a space; the 3 added below and the loop's
      // own step pass all four characters.
      text += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      text += field[i];
    }
  }
  return text;
}
}  // namespace

std::string FuseUnusable() {
  const int fd = open("/dev/fuse", O_RDWR);
  if (fd < 0) return "FUSE is not usable here: /dev/fuse cannot be opened";
  close(fd);
  if (!OnPath("fusermount3")) return "FUSE is not usable here: fusermount3 is not installed";
  return {};
}

bool IsMountPoint(const fs::path& dir) {
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  // mountinfo holds resolved absolute paths, so a relative path or one through a symlink would not
  // match without this.
  const std::string wanted = fs::weakly_canonical(dir).string();
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    fields >> id >> parent >> device >> root >> point;
    if (Unescaped(point) == wanted) return true;
  }
  return false;
}

int RunFusermount(const std::vector<std::string>& args) {
  TempDir io;
  std::vector<std::string> words{"fusermount3"};
  words.insert(words.end(), args.begin(), args.end());
  // Waiting here keeps `io`, which holds the log, in place until fusermount3 has ended.
  return Waited(Start(words, io / "log"));
}

FuseMount::FuseMount(const fs::path& library, const fs::path& dir,
                     const std::vector<std::string>& args)
    : dir_(fs::absolute(dir)), log_(fs::absolute(dir).string() + ".log") {
  fs::create_directories(dir_);
  std::vector<std::string> words{ZDR_PATH, "mount", "-f"};
  words.insert(words.end(), args.begin(), args.end());
  words.push_back(library.string());
  words.push_back(dir_.string());
  child_ = Start(words, log_);
  int status = 0;
  bool ended = false;
  // Also ends the wait when the daemon exits without mounting, so a refused mount is known at once
  // and not after 60 seconds.
  const auto mounted_or_ended = [&] {
    if (IsMountPoint(dir_)) return true;
    ended = Ended(child_, &status);
    return ended;
  };
  ready_ = PollUntil(mounted_or_ended, MOUNT_DEADLINE_SECONDS) && !ended;
  if (ended) child_ = -1;  // Ended() has waited for it
}

std::string FuseMount::Output() const { return ReadBytes(log_); }

bool FuseMount::Unmount() {
  const bool unmounted = !IsMountPoint(dir_) || RunFusermount({"-u", dir_.string()}) == 0;
  if (child_ <= 0) return unmounted;
  int status = -1;
  // The daemon may still be finishing when fusermount3 returns, so it gets time to end; if it has
  // to be killed, its status is 137 and Unmount() returns false.
  if (!PollUntil([&] { return Ended(child_, &status); }, MOUNT_DEADLINE_SECONDS)) {
    kill(child_, SIGKILL);
    status = Waited(child_);
  }
  child_ = -1;
  return unmounted && status == 0;
}

int FuseMount::Reap() {
  // There is no deadline here: a daemon that was not signalled first could block this for good.
  const int status = child_ > 0 ? Waited(child_) : -1;
  child_ = -1;
  return status;
}

FuseMount::~FuseMount() {
  // Unmounting comes first because it is what lets the daemon end by itself; the wait below could
  // otherwise run to its deadline.
  if (IsMountPoint(dir_) && RunFusermount({"-u", dir_.string()}) != 0)
    RunFusermount({"-u", "-z", dir_.string()});
  if (child_ > 0) {
    int status = 0;
    if (!PollUntil([&] { return Ended(child_, &status); }, MOUNT_DEADLINE_SECONDS)) {
      kill(child_, SIGKILL);
      Waited(child_);
    }
  }
}

std::vector<std::string> DirectoryOrder(const fs::path& dir) {
  std::vector<std::string> names;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = readdir(listing)) {
    // Copied because the next readdir may overwrite the entry.
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(listing);
  return names;
}
