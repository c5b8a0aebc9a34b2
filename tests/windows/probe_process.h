// host_probe.exe (built beside the tests) run as a second process: its standard handles
// are pipes of the test's, the test's console, or missing.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

enum class ProbeInput { Pipe, Console, Missing };
enum class ProbeOutput { Pipe, Missing };

class ProbeProcess {
 public:
  explicit ProbeProcess(const std::vector<std::string>& args, ProbeInput input = ProbeInput::Pipe,
                        ProbeOutput output = ProbeOutput::Pipe);
  ~ProbeProcess();
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  void WriteInput(std::string_view bytes);
  // Its standard input ends.
  void CloseInput();
  // One line of its standard output without the line end; empty when none came in time.
  std::string ReadLine(DWORD timeoutMs);
  // Everything it writes to standard output until it ends.
  std::string ReadAllOutput();
  // Its exit status, or -1 when it is still running after `timeoutMs`.
  long WaitExit(DWORD timeoutMs);
  bool Running() const;
  // Ends it at once, as a crash would, and waits until it has ended.
  void Kill();

 private:
  PROCESS_INFORMATION process_ = {};
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};
