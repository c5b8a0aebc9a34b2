// What a failure, or a request to stop, does at the point where it happens. Every
// operation of the core takes a context and calls it there, so one copy of each rule
// serves zdrtool (whose context ends the run on the spot, exactly where it always has)
// and a program that calls the core as a library (whose context records the failure,
// and the operation hands it back once it has let go of its files and locks).
#pragma once

#include "platform/failure.h"
#include "platform/wait_limit.h"

class OperationContext {
 public:
  // The operation failed at `failure.Site`. zdrtool's context never returns from here (the
  // failure stop). A library caller's records it and returns; the operation then closes
  // what it opened, lets its locks go and returns false up to the caller.
  virtual void Fail(const Failure& failure) = 0;

  // Asked at each point where a run looks at Ctrl-C: true when the operation must stop
  // (it then fails with FailureKind::Cancelled). zdrtool's context ends the run there on
  // Ctrl-C and otherwise answers false.
  virtual bool StopRequested() = 0;

  // How long a wait for a lock another program holds may go on (zdrtool's: without
  // limit).
  virtual WaitLimit LockWaitLimit() const { return WaitLimit::Never(); }

  // Data is about to go through standard output: zdrtool's context writes out the console
  // text held before it, so the two come out in order. A library has no console.
  virtual void BeforeStandardOutput(CallSite site) { (void)site; }

 protected:
  OperationContext() = default;
  ~OperationContext() = default;
  OperationContext(const OperationContext&) = default;
  OperationContext& operator=(const OperationContext&) = default;
};

// The one way an operation fails: the context hears of it where it happened. Returns
// false, for `return Failed(...)`.
bool Failed(OperationContext& context, const Failure& failure);
bool Failed(OperationContext& context, int code, CallSite site);

// What a step that hands its DOS error back returns instead once the context has been
// told why the operation stops (asked to stop, or a wait given up): nothing more to report.
inline constexpr int OPERATION_STOPPED = -100;

// True when the operation may go on; false, the failure reported, when it must stop.
bool MayGoOn(OperationContext& context, CallSite site);
