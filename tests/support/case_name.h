// Short names for the cases of a parameterised test, so that a test's full name stays a
// few words: a case struct names itself by its `Name` (letters and digits), a tuple of
// cases by their names joined with '_'.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>

template <class Case>
std::string CaseName(const Case& c) {
  return c.Name;
}

template <class... Cases>
std::string CaseName(const std::tuple<Cases...>& cases) {
  std::string name;
  std::apply([&](const auto&... c) { ((name += (name.empty() ? "" : "_") + CaseName(c)), ...); },
             cases);
  return name;
}

// The name generator INSTANTIATE_TEST_SUITE_P takes.
struct NamedCases {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return CaseName(info.param);
  }
};
