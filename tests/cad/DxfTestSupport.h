#pragma once
// Reading back the DXF files the tests write: groups as the file holds them (code line and value
// line, code page 1250 bytes), sections, and the values of one code.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/text/CodePage.h"

namespace cadtest {

// Runs a command with its output into `log`; the command's exit code, the log's text.
inline std::pair<int, std::string> RunCommand(const std::string& command, const std::filesystem::path& log) {
  const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

// Renders a DXF file to a PNG beside it (same name, ".png") with the profile tests' ezdxf script,
// its output kept beside it too (".render.log"); the script's exit code and output.
inline std::pair<int, std::string> RenderDxfToPng(const std::filesystem::path& dxf) {
  std::filesystem::path png = dxf, log = dxf;
  png.replace_extension(".png");
  log.replace_extension(".render.log");
  return RunCommand("timeout 300 /usr/bin/python3 '" FIXTURES_DIR "/../profile/dxf_to_png.py' '" + dxf.string() +
                        "' '" + png.string() + "'",
                    log);
}

// Renders a DXF file with LibreCAD by tests/cad/dxf_render.py, the PDFs into `pdfFolder`, the
// script's output beside the file (".librecad.log"); the exit code is the number of faults (LibreCAD
// refused the file, left no drawing, or read its Polish texts otherwise than as Unicode escapes).
inline std::pair<int, std::string> RenderDxfWithLibreCad(const std::filesystem::path& dxf,
                                                         const std::filesystem::path& pdfFolder) {
  std::filesystem::path log = dxf;
  log.replace_extension(".librecad.log");
  return RunCommand("timeout 600 /usr/bin/python3 '" FIXTURES_DIR "/../cad/dxf_render.py' '" + dxf.string() + "' '" +
                        pdfFolder.string() + "'",
                    log);
}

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

// A table name as readers compare it: the file's bytes, upper-cased in code page 1250.
inline std::string NameKey(std::string_view cp1250) {
  std::string key(cp1250);
  for (char& c : key) c = text::Cp1250Upper(c);
  return key;
}

// (record type, layer) of every entity of a section, VERTEX and SEQEND left out; and the style of
// every TEXT.
inline std::vector<std::pair<std::string, std::string>> EntityLayers(const std::vector<Group>& groups) {
  std::vector<std::pair<std::string, std::string>> out;
  bool open = false;
  for (const auto& g : groups) {
    if (g.first == "  0") {
      open = g.second != "VERTEX" && g.second != "SEQEND";
      if (open) out.emplace_back(g.second, "");
    } else if (g.first == "  8" && open) {
      out.back().second = g.second;
      open = false;
    }
  }
  return out;
}
inline std::vector<std::string> TextStyles(const std::vector<Group>& groups) {
  std::vector<std::string> out;
  bool text = false;
  for (const auto& g : groups) {
    if (g.first == "  0") text = g.second == "TEXT";
    if (text && g.first == "  7") out.push_back(g.second);
  }
  return out;
}

// Configured layer and style names that are empty or clash after the name rules (escaping,
// capitals, code page 1250, blanks around), and the record each one's entities go to: "" when it
// has none of its own ("0" for a layer, STANDARD for a style). Names are UTF-8.
struct TableNameCase {
  int Index;
  std::string Configured;
  std::string Record;
};
inline std::vector<TableNameCase> ClashingLayerNames() {
  return {
      {3, "", ""},
      {4, "Ab", "AB"},
      {6, "AB", "AB_3"},  // "AB_2" is layer 9's own name
      {9, "ab_2", "AB_2"},
      {7, "x/y", "X_Y"},
      {8, "x_y", "X_Y_2"},
      {10, "0", "0_2"},
      {11, "   ", ""},
      {12, "łąka", "ŁĄKA"},
      {13, " Łąka ", "ŁĄKA_2"},
      {14, "α", "_"},    // outside code page 1250
      {17, "β", "__2"},
      {18, "5", "5"},    // the plan's project 5 comes after it
      {19, std::string(255, 'a'), std::string(255, 'A')},
      {20, std::string(255, 'A'), std::string(253, 'A') + "_2"},  // the suffix stays within 255
  };
}
inline std::vector<TableNameCase> ClashingStyleNames() {
  return {
      {1, "", ""},         {2, "standard", "STANDARD_2"}, {3, "Opis", "OPIS"},
      {4, "OPIS", "OPIS_2"}, {5, "Opisowy", "OPISOWY_2"},
      {29, "", ""},        {30, "p/1", "P_1"},           {31, "P_1", "P_1_2"},
  };
}
// The plan's projects for these names: 5 meets layer "5", 1 comes twice, 0 meets layer "0".
inline std::vector<std::pair<int32_t, std::string>> ClashingProjectLayers() {
  return {{1, "1"}, {5, "5_2"}, {0, "0_3"}};
}

}  // namespace cadtest
