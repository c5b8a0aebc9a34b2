// The context of a program that calls the core as a library: a failure is recorded (the
// first one, with its CallSite) and the operation hands it back; a stop is the caller's
// own flag, set from any thread; lock waits end at the caller's limit.
//
// Thread rules: one context per call in progress (it records that call's failure); the
// flag it watches may be shared and set from anywhere.
#pragma once

#include <atomic>

#include "platform/operation_context.h"

class CallerContext final : public OperationContext {
 public:
  explicit CallerContext(WaitLimit limit = WaitLimit::Never(),
                         const std::atomic<bool>* cancel = nullptr)
      : limit_(limit), cancel_(cancel) {}

  void Fail(const Failure& failure) override {
    if (!failure_) failure_ = failure;
  }
  bool StopRequested() override {
    return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
  }
  WaitLimit LockWaitLimit() const override { return limit_; }

  // The first failure of the calls made with this context; none (false) while all went
  // well.
  const Failure& First() const { return failure_; }
  void Clear() { failure_ = {}; }

 private:
  WaitLimit limit_;
  const std::atomic<bool>* cancel_;
  Failure failure_;
};
