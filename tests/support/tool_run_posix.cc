// Runs the tool in a child with its standard input and output on files, so nothing can
// block on a pipe, and kills it if it hangs.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {
constexpr auto RUN_LIMIT = std::chrono::seconds(120);
constexpr uid_t NOBODY = 65534;

// Everything the child needs, made before the fork: a test may start runs from several
// threads at once, and a forked child of a threaded process may not allocate (another
// thread may have held the allocator's lock at the fork), so it only calls the system.
// The pointers point into the strings, so a plan stays where it was made.
struct ChildPlan {
  ChildPlan() = default;
  ChildPlan(const ChildPlan&) = delete;
  ChildPlan& operator=(const ChildPlan&) = delete;
  std::string Program;
  std::vector<std::string> Args;
  std::vector<char*> Argv;
  std::vector<std::string> Settings;
  std::vector<char*> Envp;
};

bool SameName(const char* entry, const std::string& setting) {
  const std::size_t eq = setting.find('=');
  return std::strncmp(entry, setting.c_str(), eq + 1) == 0;
}

void PlanChild(const std::vector<std::string>& args, const RunOptions& options, ChildPlan& plan) {
  plan.Program = options.Program.empty() ? ZDRTOOL_PATH : options.Program.string();
  plan.Args = args;
  plan.Settings = options.Environment;
  plan.Argv.push_back(plan.Program.data());
  for (std::string& a : plan.Args) plan.Argv.push_back(a.data());
  plan.Argv.push_back(nullptr);
  for (char** e = environ; *e; ++e) {
    const bool replaced = std::any_of(plan.Settings.begin(), plan.Settings.end(),
                                      [&](const std::string& s) { return SameName(*e, s); });
    if (!replaced) plan.Envp.push_back(*e);
  }
  for (std::string& setting : plan.Settings) plan.Envp.push_back(setting.data());
  plan.Envp.push_back(nullptr);
}

[[noreturn]] void StartChild(const std::filesystem::path& dir, const ChildPlan& plan,
                             const RunOptions& options, const std::filesystem::path& inFile,
                             const std::filesystem::path& outFile) {
  const int in = open(inFile.c_str(), O_RDONLY);
  const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(dir.c_str()) != 0)
    _exit(126);
  close(in);
  close(out);
  for (const int fd : options.Closed) close(fd);
  if (options.FileSizeLimit >= 0) {
    const rlimit limit = {static_cast<rlim_t>(options.FileSizeLimit),
                          static_cast<rlim_t>(options.FileSizeLimit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Opened before privileges are dropped: the build may lie below a directory that
  // nobody may search (a checkout in a private temporary directory, say).
  const int programFd = open(plan.Program.c_str(), O_RDONLY | O_CLOEXEC);
  if (programFd < 0) _exit(127);
  if (options.Unprivileged && geteuid() == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0) _exit(126);
  }
  fexecve(programFd, plan.Argv.data(), plan.Envp.data());
  _exit(127);
}
}  // namespace

ToolRun RunTool(const std::filesystem::path& dir, const std::vector<std::string>& args,
                const RunOptions& options) {
  TempDir io;
  io.OpenToEveryone();
  const auto inFile = io / "stdin";
  const auto outFile = options.StdoutPath.empty() ? io / "stdout" : options.StdoutPath;
  WriteBytes(inFile, options.Input);
  if (options.StdoutPath.empty()) WriteBytes(outFile, "");
  std::filesystem::permissions(inFile, std::filesystem::perms::all);
  if (options.StdoutPath.empty())
    std::filesystem::permissions(outFile, std::filesystem::perms::all);

  ChildPlan plan;
  PlanChild(args, options, plan);
  const pid_t child = fork();
  if (child == 0) StartChild(dir, plan, options, inFile, outFile);

  ToolRun run;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + RUN_LIMIT;
  bool interrupted = false;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (options.InterruptWhen && !interrupted && options.InterruptWhen()) {
      kill(child, SIGINT);
      interrupted = true;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "zdrtool did not end within the limit";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (options.StdoutPath.empty()) run.Out = ReadBytes(outFile);
  return run;
}
