// The exit status an edit's error leads to.
#include "zdr/edit_failure.h"

namespace zdr_cli {

ExitStatus StatusOfEditFailure(const zdr::Error& error) {
  switch (error.kind) {
    case zdr::ErrorKind::bad_name:
    case zdr::ErrorKind::full:
    case zdr::ErrorKind::not_found:
    case zdr::ErrorKind::access_denied:
    case zdr::ErrorKind::same_file:
    case zdr::ErrorKind::changed:
      return PARTLY;
    default:
      return UNUSABLE;
  }
}

}  // namespace zdr_cli
