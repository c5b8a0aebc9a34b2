// The texts of libzdr's errors, and the kind each DOS error number stands for.
#include "zdr/error.h"

#include "platform/dos_error.h"

namespace zdr {

// Turns a DOS error number into an ErrorKind, and an error into text. kind_of_dos_code sorts the
// number into a kind, to_string gives the kind a fixed phrase, and Error::message joins that
// phrase with the path, operation, number and detail the error carries. The phrases are string
// literals, so callers never free them.
const char* to_string(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::not_found:
      return "no such file";
    case ErrorKind::path_not_found:
      return "no such directory on the path";
    case ErrorKind::too_many_open:
      return "too many open files";
    case ErrorKind::access_denied:
      return "access denied";
    case ErrorKind::short_read:
      return "the file ends too early";
    case ErrorKind::short_write:
      return "the device is full";
    case ErrorKind::device:
      return "device error";
    case ErrorKind::cancelled:
      return "cancelled";
    case ErrorKind::timed_out:
      return "timed out waiting for the library's lock";
    case ErrorKind::full:
      return "the library is full";
    case ErrorKind::damaged:
      return "the library is damaged";
    case ErrorKind::bad_name:
      return "not a name an entry can have";
    case ErrorKind::ambiguous:
      return "several entries have that name";
    case ErrorKind::no_such_entry:
      return "no such entry";
    case ErrorKind::changed:
      return "the entry changed since the index was read";
    case ErrorKind::exists:
      return "the file exists";
    case ErrorKind::same_file:
      return "that file is the library itself";
    case ErrorKind::invalid_argument:
      return "invalid argument";
    case ErrorKind::read_only:
      return "the library was opened for reading only";
    case ErrorKind::other:
      return "error";
  }
  // The switch has no default, so a compiler can warn when a new kind lacks a phrase; this line
  // serves values outside the enumerators.
  return "error";
}

ErrorKind kind_of_dos_code(int dos_code) {
  switch (dos_code) {
    case FILE_NOT_FOUND:
      return ErrorKind::not_found;
    case PATH_NOT_FOUND:
      return ErrorKind::path_not_found;
    case TOO_MANY_OPEN_FILES:
      return ErrorKind::too_many_open;
    case ACCESS_DENIED:
      return ErrorKind::access_denied;
    case SHORT_READ_ERROR:
      return ErrorKind::short_read;
    case SHORT_WRITE_ERROR:
      return ErrorKind::short_write;
    default:
      break;
  }
  // Both ends belong to the range: 150 and 181 give device, 182 gives other.
  constexpr int FIRST_DEVICE_ERROR = 150, LAST_DEVICE_ERROR = 181;
  if (dos_code >= FIRST_DEVICE_ERROR && dos_code <= LAST_DEVICE_ERROR) return ErrorKind::device;
  return ErrorKind::other;
}

// With no path, operation "find", kind no_such_entry and detail "A.TXT", the text is "find: no
// such entry: A.TXT". Empty parts are skipped along with their separator.
std::string Error::message() const {
  std::string text;
  const auto part = [&text](const std::string& piece) {
    if (piece.empty()) return;
    if (!text.empty()) text += ": ";
    text += piece;
  };
  part(path.string());
  part(operation);
  std::string what = to_string(kind);
  // Zero stands for no DOS number; kind device with 152 reads "device error (DOS 152)".
  if (dos_code != 0) what += " (DOS " + std::to_string(dos_code) + ")";
  part(what);
  part(detail);
  return text;
}

}  // namespace zdr
