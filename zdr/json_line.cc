// Writing a JSON object as one line.
#include "zdr/json_line.h"

namespace zdr_cli {

std::string JsonLine(const JsonObject& object) {
  // Every text put in is decoded from a code page and so well-formed already; the
  // replacement only guards against a fault here ever making invalid JSON.
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace zdr_cli
