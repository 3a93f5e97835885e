#pragma once
// Reading back the DXF files the tests write: groups as the file holds them (code line and value
// line, code page 1250 bytes), sections, and the values of one code.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/CodePage.h"

namespace cadtest {

// (code line, value line), both as in the file ("  0", "LINE").
using Group = std::pair<std::string, std::string>;

inline std::vector<Group> Groups(const std::vector<std::string>& lines) {
  std::vector<Group> out;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) out.emplace_back(lines[i], lines[i + 1]);
  return out;
}

// The groups of a section between its name and its "ENDSEC"; empty when the file lacks it.
inline std::vector<Group> Section(const std::vector<Group>& groups, std::string_view name) {
  for (size_t i = 0; i + 1 < groups.size(); ++i) {
    if (groups[i] == Group{"  0", "SECTION"} && groups[i + 1] == Group{"  2", std::string(name)}) {
      std::vector<Group> out;
      for (size_t j = i + 2; j < groups.size() && groups[j] != Group{"  0", "ENDSEC"}; ++j) out.push_back(groups[j]);
      return out;
    }
  }
  return {};
}

// The records of one table of the TABLES section, from its "TABLE" to its "ENDTAB".
inline std::vector<Group> Table(const std::vector<Group>& tables, std::string_view name) {
  for (size_t i = 0; i + 1 < tables.size(); ++i) {
    if (tables[i] == Group{"  0", "TABLE"} && tables[i + 1] == Group{"  2", std::string(name)}) {
      std::vector<Group> out;
      for (size_t j = i; j < tables.size(); ++j) {
        out.push_back(tables[j]);
        if (tables[j] == Group{"  0", "ENDTAB"}) break;
      }
      return out;
    }
  }
  return {};
}

inline std::vector<std::string> ValuesOf(const std::vector<Group>& groups, std::string_view code) {
  std::vector<std::string> out;
  for (const auto& g : groups) {
    if (g.first == code) out.push_back(g.second);
  }
  return out;
}

inline size_t CountOf(const std::vector<Group>& groups, const Group& g) {
  size_t n = 0;
  for (const auto& x : groups) n += x == g;
  return n;
}

// An expected group with a UTF-8 value, as the file holds it.
inline Group G(std::string code, std::string_view utf8Value) { return {std::move(code), text::Utf8ToCp1250(utf8Value)}; }

}  // namespace cadtest
