// One JSON object on one line, its keys in the order they were set: the form of every
// --json output, valid UTF-8 whatever bytes a library stores.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace zdr_cli {

using JsonObject = nlohmann::ordered_json;

// The object's text and a line end.
std::string JsonLine(const JsonObject& object);

}  // namespace zdr_cli
