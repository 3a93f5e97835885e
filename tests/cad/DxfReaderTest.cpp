// The DXF files the drawing output writes, read by real DXF readers: ezdxf (recover, audit, and a
// scan of handles, owners, table counts and header references) and LibreCAD (rendering to PDF,
// and reading the Polish texts of code page 1250 as the same texts written as Unicode escapes).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CadFixture.h"
#include "DxfTestSupport.h"
#include "cad/DrawingTarget.h"
#include "platform/text/CodePage.h"

namespace cadtest {
namespace {

using cad::TOutputFormat;
using cad::TOutputVariant;

// The closing slash is needed because script names are appended directly.
const std::string kScripts = FIXTURES_DIR "/../cad/";

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Six characters and the closing zero fit, since only codes below 0x20 get here.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonString(items[i]);
  return out + "]";
}

// What a file must hold for the check script; entities are JSON objects as the script reads them.
struct Expectations {
  std::vector<std::string> layers, styles, texts;
  std::vector<std::pair<std::string, std::string>> fonts;
  // -1 means no expectation: the count is then left out of the JSON.
  int entityCount = -1;
  // Each string is already a JSON object and goes into the file as it is, without JsonString.
  std::vector<std::string> entities;
};

// Each test writes its drawing once per variant, A as DXF 2000 and B as R12, and then hands the
// closed file to a reader in a process of its own. Expectations travel to the ezdxf script as a
// JSON file beside the drawing.
class DxfReaders : public CadFixture {
 protected:
  // The format must be set before WriteDrawing opens the file. draw has run by the time this
  // returns, so a callback may fill in expectations that the caller uses afterwards. The suffix
  // keeps the two variants from overwriting each other.
  fs::path WriteFile(TOutputVariant variant, int kind, const std::string& name, const std::function<void()>& draw) {
    UseFormat(TOutputFormat::Dxf, variant);
    const fs::path path = CadOutputFolder("readers") / (name + (variant == TOutputVariant::A ? "-2000" : "-r12") + ".dxf");
    WriteDrawing(path, kind, draw);
    return path;
  }

  void CheckWithEzdxf(const fs::path& dxf, TOutputVariant variant, const Expectations& e) {
    std::string json = "{\"file\": " + JsonString(dxf.string()) + ", \"version\": " +
                       JsonString(variant == TOutputVariant::A ? "AC1015" : "AC1009") +
                       ", \"layers\": " + JsonList(e.layers) + ", \"styles\": " + JsonList(e.styles) +
                       ", \"texts\": " + JsonList(e.texts) + ", \"fonts\": {";
    for (size_t i = 0; i < e.fonts.size(); ++i)
      json += (i ? ", " : "") + JsonString(e.fonts[i].first) + ": " + JsonString(e.fonts[i].second);
    json += "}";
    if (e.entityCount >= 0) json += ", \"entity_count\": " + std::to_string(e.entityCount);
    json += ", \"entities\": [";
    for (size_t i = 0; i < e.entities.size(); ++i) json += (i ? ", " : "") + e.entities[i];
    json += "]}";
    fs::path expectations = dxf;
    expectations.replace_extension(".json");
    // The unnamed stream closes at the end of this statement, so the JSON is complete on disk
    // before the script starts.
    std::ofstream(expectations) << json;
    fs::path log = dxf;
    log.replace_extension(".ezdxf.log");
    // The time limit turns a reader that hangs into a non-zero code, and so into a failure. The
    // script's output goes into the failure message.
    const auto [code, text] = RunCommand("timeout 120 /usr/bin/python3 '" + kScripts + "dxf_check.py' '" +
                                      expectations.string() + "'",
                                  log);
    EXPECT_EQ(code, 0) << dxf << ":\n" << text;
  }

  void RenderWithLibreCad(const fs::path& dxf) {
    const auto [code, text] = RenderDxfWithLibreCad(dxf, CadOutputFolder("readers/pdf"));
    EXPECT_EQ(code, 0) << dxf << ":\n" << text;
  }

  std::vector<std::string> ConfiguredLayers() {
    std::vector<std::string> out;
    // Entry 0 is left out: the table's configured layers run from 1 to 28. Names are compared in
    // capitals, Polish letters included.
    for (int i = 1; i <= 28; ++i) out.push_back(text::PolishUpper(Config().LayerTable[i].Name));
    return out;
  }
  // first picks the half of the style table that belongs to the drawing: 1 gives styles 1 to 28
  // for a profile, 29 gives 29 to 56 for a plan. The three fixed names are expected in every file.
  std::vector<std::string> ConfiguredStyles(int first) {
    std::vector<std::string> out = {"STANDARD", "ANNOTATIVE", "OPISOWY"};
    for (int i = first; i < first + 28; ++i) out.push_back(text::PolishUpper(Config().TextStyles[i].Name));
    return out;
  }
};

TEST_F(DxfReaders, SampleDrawingInBothVersions) {
  for (const auto variant : {TOutputVariant::A, TOutputVariant::B}) {
    const bool v2000 = variant == TOutputVariant::A;
    // Kind 2 writes the profile's tables and mode 1 draws to the file, so no display lists need
    // sizing.
    const fs::path path = WriteFile(variant, 2, "sample", [&] { DrawSampleDrawing(profileView, planView, 1); });
    Expectations e;
    e.layers = ConfiguredLayers();
    e.styles = ConfiguredStyles(1);
    e.fonts = {{"P_NAGL", "ISOCP.SHX"}, {"P_WART", "ISOCP.SHX"}};
    // R12 texts lose the diameter and degree signs, where the 2000 version holds "%%C" and "%%D".
    e.texts = {v2000 ? "Rzędna dna %%C200" : "Rzędna dna 200", v2000 ? "Kąt 45%%D - środek" : "Kąt 45 - środek",
               "ŁÓDŹ żółć", "bez konwersji", "i=2,5‰ L=45,20 m", v2000 ? "gaz %%C110 PE" : "gaz 110 PE", "kabel"};
    // 4 table rules (one preview-only line is left out), a 3D line, 3 pipe lines, 2 terrain chains,
    // 5 sections and 2 bands, 3 circles, 4 arcs and 3 scaled arcs, 5 texts, 2 route segments, and
    // the utility symbols' 2 lines and 2 labels; blocks write nothing.
    e.entityCount = 38;
    // R12 has neither LWPOLYLINE nor ELLIPSE, so wide lines become POLYLINE there and the ellipse
    // a closed polyline of 20 vertices.
    const std::string poly = v2000 ? "LWPOLYLINE" : "POLYLINE";
    e.entities = {
        R"({"index": 3, "type": "LINE", "layer": "TABELA_LINIE", "points": [[20, 40], [400, 40]]})",
        R"({"index": 4, "type": "LINE", "layer": "0", "points": [[30, 50], [60, 55]]})",
        R"({"index": 6, "type": ")" + poly +
            R"(", "layer": "KAN_KANALY", "closed": true, "const_width": 0.5, "points": [[149.8, 92], [149.8, 60], [150.2, 60], [150.2, 92]]})",
        R"({"index": 8, "type": ")" + poly + R"(", "layer": "TEREN_PROJ", "closed": true, "vertex_count": 150})",
        R"({"index": 17, "type": "CIRCLE", "layer": "KAN_STUDNIE", "points": [[100, 200]], "radius": 6.0})",
        v2000 ? R"({"index": 18, "type": "ELLIPSE", "points": [[130, 200]], "ratio": 0.1, "major_axis": [0.0, -6.0]})"
              : R"({"index": 18, "type": "POLYLINE", "closed": true, "vertex_count": 20})",
        R"({"index": 27, "type": "TEXT", "layer": "TABELA_WARTOSCI", "points": [[40, 30]], "height": 2.0, "style": "P_WART", "halign": 0})",
        R"({"index": 28, "type": "TEXT", "points": [[120, 30], [120, 30]], "height": 3.0, "halign": 1})",
        R"({"index": 29, "type": "TEXT", "style": "P_WEZLY", "rotation": 30.0, "halign": 2})",
        R"({"index": 31, "type": "TEXT", "style": "P_SPAD", "halign": 5, "points": [[40, 20], [140, 20]]})",
        // The route line selects project 1's layer, which only a plan's table holds: a profile
        // puts it on "0".
        R"({"index": 32, "type": ")" + poly +
            R"(", "layer": "0", "const_width": 0.3, "points": [[5000.25, 6000.5], [5040.75, 6010.5]]})",
        R"({"index": 34, "type": ")" + poly +
            R"(", "layer": "UZBR_PODZ", "points": [[5023.464, 6007], [5016.536, 6003]]})",
        R"({"index": 35, "type": "TEXT", "layer": "UZBR_PODZ", "style": "STANDARD", "rotation": 30.0, "points": [[5024.157, 6007.4]]})",
    };
    CheckWithEzdxf(path, variant, e);
  }
}

TEST_F(DxfReaders, PlanWithSeveralProjects) {
  // Must be set before the file is opened and its definitions written, since the layer table lists
  // these projects: layer "2" is expected although nothing is drawn on it.
  output.PlanProjects = {{1, 34}, {2, 0}, {5, 3}};
  for (const auto variant : {TOutputVariant::A, TOutputVariant::B}) {
    const fs::path path = WriteFile(variant, 0, "plan", [&] {
      cad::Output().SelectLayer(1, -1);
      planView.DrawRouteLine(1, 1, 1, 5000, 6000, 5050, 6000, 0, 0, 100, 99.5);
      // A negative number selects a project's layer, here "5"; the positive 5 further down selects
      // entry 5 of the configured table, KAN_STUDNIE.
      cad::Output().SelectLayer(1, -5);
      // The width goes in as -0.4 and must come out as a constant width of 0.4.
      planView.DrawRouteLine(1, 5, 1, 5050, 6000, 5050, 6040, -0.4, 0, 99.5, 99.1);
      cad::Output().SelectLayer(1, 5);
      planView.DrawCircle(1, 1, 1, 5050, 6000, 0, 1.5, 0);
      cad::Output().SelectLayer(1, 19);
      // The height goes in as 0, yet the file must hold 2.5 with style PL_WEZLY, number 29.
      planView.DrawText(1, 1, 1, 1, "Studnia Ś1 ¤1000", 5052, 6002, 0, 0, 0, 0, 29);
      cad::Output().SelectLayer(1, 9);
      // The symbol reaches 3 from its point and its label starts at 1.2 times that: at 90 degrees,
      // 6000 + 3.6 = 6003.6.
      planView.DrawUtilitySymbol("uzbr", 1, 1, 1, 1, "wodociąg ¤160", 5025, 6000, 90, 3, 3, 0, 47);
    });
    Expectations e;
    e.layers = ConfiguredLayers();
    e.layers.insert(e.layers.end(), {"1", "2", "5"});
    e.styles = ConfiguredStyles(29);
    const bool v2000 = variant == TOutputVariant::A;
    e.texts = {v2000 ? "Studnia Ś1 %%C1000" : "Studnia Ś1 1000", v2000 ? "wodociąg %%C160" : "wodociąg 160"};
    // Two route segments, the circle, the text, and the symbol's line and label.
    e.entityCount = 6;
    e.entities = {
        R"({"index": 0, "type": ")" + std::string(v2000 ? "LWPOLYLINE" : "POLYLINE") +
            R"(", "layer": "1", "points": [[5000, 6000], [5050, 6000]]})",
        R"({"index": 1, "layer": "5", "type": ")" + std::string(v2000 ? "LWPOLYLINE" : "POLYLINE") +
            R"(", "const_width": 0.4})",
        R"({"index": 2, "type": "CIRCLE", "layer": "KAN_STUDNIE", "radius": 1.5})",
        R"({"index": 3, "type": "TEXT", "layer": "KAN_OPIS_STUDNI", "style": "PL_WEZLY", "height": 2.5})",
        R"({"index": 5, "type": "TEXT", "style": "PL_UZBROJENIE", "rotation": 90.0, "points": [[5025, 6003.6]]})",
    };
    CheckWithEzdxf(path, variant, e);
  }
}

TEST_F(DxfReaders, BareFrameOfATableExport) {
  for (const auto variant : {TOutputVariant::A, TOutputVariant::B}) {
    const fs::path path = WriteFile(variant, 3, "bare", [&] {
      // Kind 3 writes no configured layers or styles. Layer 16 and style 2 are selected all the
      // same, to show that the text falls back to STANDARD and that no layer but "0" appears.
      cad::Output().SelectLayer(1, 16);
      profileView.DrawText(1, 0, 0, 1, "Zestawienie: łączna długość 12,50 m", 10, 10, 2.5, 0, 0, 0, 2);
      cad::Output().SelectLayer(1, 0);
      profileView.DrawLine(1, 0, 0, 10, 8, 120, 8, 0, 0);
    });
    Expectations e;
    e.layers = {"0"};
    e.styles = {"STANDARD", "ANNOTATIVE", "OPISOWY"};
    e.texts = {"Zestawienie: łączna długość 12,50 m"};
    e.entityCount = 2;
    e.entities = {R"({"index": 0, "type": "TEXT", "style": "STANDARD", "height": 2.5})",
                  R"({"index": 1, "type": "LINE", "layer": "0", "points": [[10, 8], [120, 8]]})"};
    CheckWithEzdxf(path, variant, e);
  }
}

TEST_F(DxfReaders, EmptyAndClashingNames) {
  const auto layers = ClashingLayerNames();
  const auto styles = ClashingStyleNames();
  for (const auto& c : layers) Config().LayerTable[c.Index].Name = c.Configured;
  for (const auto& c : styles) Config().TextStyles[c.Index].Name = c.Configured;
  // Project 1 stands twice and project 0 once, so repeated and zero numbers are tried along with
  // the clashing names.
  output.PlanProjects = {{1, 34}, {5, 0}, {1, 3}, {0, 0}};
  for (const auto variant : {TOutputVariant::A, TOutputVariant::B}) {
    for (const int kind : {0, 2}) {
      Expectations e;
      // Serves as entity number and as y coordinate. It is raised only after the entity is drawn
      // and described, so each expectation matches its own entity.
      int index = 0;
      const fs::path path = WriteFile(variant, kind, "names-" + std::to_string(kind), [&] {
        for (const auto& c : layers) {
          cad::Output().SelectLayer(1, c.Index);
          profileView.DrawLine(1, 0, 1, 0, index, 10, index, 0.005, 0);
          // An empty Record means that the name gets no table entry; what is drawn on it must land
          // on "0".
          const std::string layer = c.Record.empty() ? "0" : c.Record;
          e.entities.push_back(R"({"index": )" + std::to_string(index++) + R"(, "type": "LINE", "layer": )" +
                               JsonString(layer) + "}");
          if (!c.Record.empty()) e.layers.push_back(c.Record);
        }
        cad::Output().SelectLayer(1, -5);
        profileView.DrawLine(1, 0, 1, 0, index, 10, index, 0.005, 0);
        // In a plan project 5's layer is called "5_2" here; a profile's table holds no project
        // layers, so the line goes to "0".
        e.entities.push_back(R"({"index": )" + std::to_string(index++) + R"(, "type": "LINE", "layer": )" +
                             JsonString(kind == 0 ? "5_2" : "0") + "}");
        for (const auto& c : styles) {
          profileView.DrawText(1, 0, 1, 0, "x", 0, index, 2, 0, 0, 0, c.Index);
          // A style outside the drawing's half of the table falls back to STANDARD even when its
          // name is valid, as style 30 would in a profile.
          const bool inScope = kind == 0 ? c.Index >= 29 : c.Index <= 28;
          const std::string style = inScope && !c.Record.empty() ? c.Record : "STANDARD";
          e.entities.push_back(R"({"index": )" + std::to_string(index++) + R"(, "type": "TEXT", "style": )" +
                               JsonString(style) + "}");
          if (inScope && !c.Record.empty()) e.styles.push_back(c.Record);
        }
        // Drawn last so that the indices above stay as counted. entityCount is not set, so these
        // further entities need no total.
        DrawSampleDrawing(profileView, planView, 1);
      });
      if (kind == 0) {
        for (const auto& p : ClashingProjectLayers()) e.layers.push_back(p.second);
      }
      CheckWithEzdxf(path, variant, e);
      if (kind == 0) RenderWithLibreCad(path);
    }
  }
}

// Each variant is written anew and rendered. A non-zero code fails the test but does not stop the
// loop, so the other variant is still tried.
TEST_F(DxfReaders, LibreCadRendersBothVersionsAndReadsTheirPolishTexts) {
  for (const auto variant : {TOutputVariant::A, TOutputVariant::B}) {
    RenderWithLibreCad(WriteFile(variant, 2, "sample-librecad", [&] { DrawSampleDrawing(profileView, planView, 1); }));
  }
}

}  // namespace
}  // namespace cadtest
