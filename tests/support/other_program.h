// Another program at work on the test's files, on Linux: a child forked from the test that
// runs one function (take a lease, a lockf lock, wait at a FIFO) and ends with its result.
// The test waits until the child says it is ready, then lets it go or waits for its end.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

class OtherProgram {
 public:
  // The child's side: Ready() tells the test it is in place; WaitForRelease() returns
  // once the test calls Release() (or ends).
  struct Side {
    int ReadyFd;
    int ReleaseFd;
    void Ready() const;
    void WaitForRelease() const;
  };

  // Starts `body` in a child; its return value is the child's exit status.
  explicit OtherProgram(const std::function<int(const Side&)>& body);
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // True once the child said it is ready; false when it ended first (or took 30 s).
  bool Ready();
  // True once the child sleeps in system call `number` (/proc/PID/syscall), as a child
  // blocked in open(2) on a FIFO does; false when that does not happen within 30 s.
  bool BlockedIn(long number) const;
  void Release();
  // Its exit status, or 128 + the signal that ended it; -1 when it did not end in 30 s
  // (it is killed then).
  int Wait();

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
  int release_ = -1;
  int status_ = -1;
};

// The process of a run of the tool whose current directory is `dir`, sleeping in
// system call `number`: a run that waits (ppoll) there. False after 30 s without one.
bool RunInDirectorySleepsIn(const std::filesystem::path& dir, long number);
