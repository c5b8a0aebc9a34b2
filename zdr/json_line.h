// One JSON object on one line, its keys in the order they are added: the form of every
// --json output, valid UTF-8 whatever bytes a library stores. The text is written as the
// fields come, with no document tree behind it: a listing makes one object per entry,
// and building and freeing a tree for each took most of a short run's time.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zdr_cli {

// Written at the end of `out`, which may hold earlier lines: a listing's lines go into
// one text without a copy each. Keys are the program's own ASCII names, taken as they are.
class JsonLine {
 public:
  explicit JsonLine(std::string& out);
  JsonLine& Add(std::string_view key, std::string_view text);
  JsonLine& Add(std::string_view key, const std::vector<std::string>& texts);
  // Any number a long long holds whole.
  template <std::integral Number>
  requires(std::is_signed_v<Number> ||
           sizeof(Number) < sizeof(long long)) JsonLine& Add(std::string_view key, Number number) {
    AddNumber(key, static_cast<long long>(number));
    return *this;
  }
  // Ends the object and its line.
  void Finish();

 private:
  void Key(std::string_view key);
  void AddNumber(std::string_view key, long long number);
  std::string& out_;
  bool first_ = true;
};

}  // namespace zdr_cli
