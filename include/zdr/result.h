// The return value of every libzdr call that can fail: a value or an Error, never an
// exception and never the end of the process.
#pragma once

#include <cstdlib>
#include <optional>
#include <utility>
#include <variant>

#include "zdr/error.h"

namespace zdr {

// Done, or the Error that stopped the call. Test with ok() (or as a bool) before error().
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Error error) : error_(std::move(error)) {}  // NOLINT: an Error is a failed Status

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // The failure; calling it on a Status that is ok() ends the process (a caller's bug).
  const Error& error() const {
    if (!error_) std::abort();
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

// A value of T, or the Error that stopped the call. value() and error() on the wrong
// side end the process: they are a caller's bug, not an expected failure.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
  Result(const Status& failed) : Result(failed.error()) {}  // NOLINT: a failed Status only

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return checked<0>(); }
  const T& value() const& { return checked<0>(); }
  T&& value() && { return std::move(checked<0>()); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return checked<1>(); }
  // The failure as a Status (ok when there was a value).
  Status status() const { return ok() ? Status() : Status(error()); }

 private:
  template <std::size_t I>
  auto& checked() {
    if (state_.index() != I) std::abort();
    return std::get<I>(state_);
  }
  template <std::size_t I>
  const auto& checked() const {
    if (state_.index() != I) std::abort();
    return std::get<I>(state_);
  }

  std::variant<T, Error> state_;
};

}  // namespace zdr
