#pragma once
// Whether a value is one of a few written where the question is asked: OneOf(type, {"WYLOT", "WLOT"}).
#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace compute {

inline bool OneOf(std::string_view s, std::initializer_list<std::string_view> set) {
  return std::find(set.begin(), set.end(), s) != set.end();
}

inline bool OneOf(int n, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), n) != set.end(); }

}  // namespace compute
