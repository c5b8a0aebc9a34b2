// The DOS error numbers the tool reports, in one place: the failure stop ends a run with
// one of them, and every host maps its own errors onto them.
#pragma once

inline constexpr int FILE_NOT_FOUND = 2;
inline constexpr int PATH_NOT_FOUND = 3;
inline constexpr int TOO_MANY_OPEN_FILES = 4;
inline constexpr int ACCESS_DENIED = 5;
inline constexpr int INVALID_HANDLE = 6;
// Not the operating system's: a file that ends too early, and a device that took fewer
// bytes than a whole block (a full disk).
inline constexpr int SHORT_READ_ERROR = 100;
inline constexpr int SHORT_WRITE_ERROR = 101;
// The DOS critical errors, 150 + the device's error code.
inline constexpr int WRITE_PROTECTED = 150;
inline constexpr int DRIVE_NOT_READY = 152;
inline constexpr int WRITE_FAULT = 160;
inline constexpr int READ_FAULT = 161;
inline constexpr int GENERAL_FAILURE = 162;

// The error says the name leads to nothing this run can reach: no such file (2), no such
// directory on its path (3), or access refused (5). A search takes such a directory for
// an empty one, a lookup keeps the name as typed, and `a` makes such a library anew.
inline bool LeadsNowhereReachable(int error) {
  return error == FILE_NOT_FOUND || error == PATH_NOT_FOUND || error == ACCESS_DENIED;
}
