// zdr mount: runs zdr-mount, the FUSE mount, with the rest of the line as it is. It is a
// program of its own, linked against libfuse3, so that zdr stays one static binary that
// needs no library to start. It is looked for beside the running zdr (a build tree, or
// an install that put both in one directory), then where the install puts it.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "zdr/commands.h"
#include "zdr/diagnostics.h"

#ifndef ZDR_MOUNT_INSTALLED
#define ZDR_MOUNT_INSTALLED "/usr/local/libexec/zdr-mount"
#endif
#ifndef ZDR_MOUNT_FROM_BIN
#define ZDR_MOUNT_FROM_BIN "../libexec/zdr-mount"
#endif

namespace zdr_cli {
namespace {
namespace fs = std::filesystem;

std::vector<fs::path> Candidates() {
  std::vector<fs::path> candidates;
  std::error_code failed;
  const fs::path self = fs::read_symlink("/proc/self/exe", failed);
  if (!failed) {
    candidates.push_back(self.parent_path() / "zdr-mount");
    candidates.push_back(self.parent_path() / ZDR_MOUNT_FROM_BIN);
  }
  candidates.emplace_back(ZDR_MOUNT_INSTALLED);
  return candidates;
}

ExitStatus RunMount(const std::vector<std::string>& rest) {
  std::vector<std::string> words{"zdr mount"};
  words.insert(words.end(), rest.begin(), rest.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  for (const fs::path& program : Candidates())
    if (::access(program.c_str(), X_OK) == 0) {
      ::execv(program.c_str(), argv.data());
      Report("mount", program.string() + ": cannot run it");
      return UNUSABLE;
    }
  Report("mount", "zdr-mount is not installed (it is built where libfuse3-dev is)");
  return UNUSABLE;
}
}  // namespace

void AddMountCommand(CLI::App& zdr, Subcommands& all) {
  auto rest = std::make_shared<std::vector<std::string>>();
  CLI::App* mount = zdr.add_subcommand("mount", "show a library as a read-only directory (FUSE)");
  // Every word after `mount`, --help included, is zdr-mount's to read.
  mount->set_help_flag();
  mount->prefix_command();
  mount->allow_extras();
  all.push_back({mount, [mount, rest] {
                   *rest = mount->remaining();
                   return RunMount(*rest);
                 }});
}

}  // namespace zdr_cli
