// The pieces of the C++ runtime that compiled code calls and the 32-bit libsupc++ would
// give: static destructors' registration (never run: the program ends through DOS), the
// pure virtual call, and libstdc++'s reports of bad input, which would throw. A report
// that would have ended a Linux run with an uncaught exception ends this one as a
// failure stop.
#include <cstddef>

#include "platform/run_end.h"

namespace {
constexpr int UNHANDLED_EXCEPTION = 217;
constexpr int ABSTRACT_CALL = 211;

[[noreturn]] void Unhandled() { FailureStop(UNHANDLED_EXCEPTION, {}); }
}  // namespace

// The names are the C++ ABI's and libstdc++'s, reserved for the implementation, which
// here is this file.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
int atexit(void (*)()) { return 0; }
[[noreturn]] void __cxa_pure_virtual() { FailureStop(ABSTRACT_CALL, {}); }
[[noreturn]] void abort() { Unhandled(); }
}

namespace std {  // NOLINT(cert-dcl58-cpp): the runtime's own part of std
[[noreturn]] void __throw_bad_alloc() { Unhandled(); }
[[noreturn]] void __throw_bad_array_new_length() { Unhandled(); }
[[noreturn]] void __throw_bad_function_call() { Unhandled(); }
[[noreturn]] void __throw_length_error(const char*) { Unhandled(); }
[[noreturn]] void __throw_logic_error(const char*) { Unhandled(); }
[[noreturn]] void __throw_out_of_range(const char*) { Unhandled(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) {  // NOLINT(cert-dcl50-cpp)
  Unhandled();
}
[[noreturn]] void __throw_invalid_argument(const char*) { Unhandled(); }
}  // namespace std
// NOLINTEND(bugprone-reserved-identifier)
