// Running a program in a child with its standard streams on files, so nothing can block
// on a pipe.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"
#include "support/zdr_run.h"

namespace {
// RunProgram forks; in the child, Start puts files on descriptors 0 to 2, enters the directory and
// becomes the program, while the parent waits for its end before reading those files.
[[noreturn]] void Start(const std::string& program, const std::filesystem::path& dir,
                        std::vector<std::string> args, const std::filesystem::path& io) {
  const int in = open("/dev/null", O_RDONLY);
  const int out = open((io / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  const int err = open((io / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // Status 126 means the set-up failed, 127 below that execv did; _exit leaves the parent's copied
  // exit handlers and buffers alone.
  if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
      chdir(dir.c_str()) != 0)
    _exit(126);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
  _exit(127);
}
}  // namespace

ZdrRun RunProgram(const std::filesystem::path& program, const std::filesystem::path& dir,
                  const std::vector<std::string>& args, Words) {
  TempDir io;
  // Made absolute before the child's chdir, after which a relative path would be looked up from
  // `dir`.
  const std::string path = std::filesystem::absolute(program).string();
  const pid_t child = fork();
  if (child == 0) Start(path, dir, args, io.Path());
  int status = 0;
  waitpid(child, &status, 0);
  ZdrRun run;
  // A child ended by signal 9 gives 137.
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Out = ReadBytes(io / "out");
  run.Err = ReadBytes(io / "err");
  return run;
}
