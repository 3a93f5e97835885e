// Project data that reaches a command script as a name or a text can never end a prompt or start a
// command: a drawing whose names and texts hold ";", quotes, blanks, commas and line breaks gives
// the same lines, command for command, as the same drawing with plain names, and every line parses
// as a command of its format with the hostile parts only as data.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "ScriptFixture.h"
#include "ScriptGrammar.h"
#include "cad/DrawingOutput.h"
#include "platform/text/CodePage.h"

namespace cadtest {
namespace {

using F = cad::TOutputFormat;
using V = cad::TOutputVariant;

class ScriptEscaping : public ScriptFixture {
 protected:
  // Names and texts for the drawing: `h` is put into each of them.
  void Configure(const std::string& h) {
    auto& cfg = Config();
    cfg.LayerTable[5] = {1, "Węzły" + h, "DA SH" + h, 5, 0.35f};
    cfg.LayerTable[16] = {1, h + "wartości", "CONTINUOUS", 7, 0.18f};
    cfg.TextStyles[2] = {"p" + h, "isocp" + h + ".shx", 2, 0.8};
    cfg.TextStyles[47] = {h + "pl", "Arial" + h, 2, 0.8};
    cfg.HatchTable[5] = {"x", "AN SI" + h, -30, 10};
    blockName = "hy d" + Bare(h) + "nt";
    titleName = "tab" + Bare(h);
    for (const auto& name : {blockName, titleName}) {
      for (const char* ext : {".dwg", ".dxf", ".prt"}) std::ofstream(blocksFolder / (name + ext)) << "x";
    }
  }
  // A block name keeps what a file name may hold.
  static std::string Bare(const std::string& h) {
    std::string out;
    for (char c : h) {
      if (c != '\r' && c != '\n' && c != '/') out += c;
    }
    return out;
  }

  void Draw(const std::string& h) {
    const TTaggedPoint square[4] = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}};
    cad::Output().SelectLayer(1, 5);
    pv.DrawLine(1, 0, 1, 0, 0, 10, 0, 0, 0);
    pv.DrawPolyline(1, 0, 1, 5, 1, square, 3, 0, 0);
    pv.DrawSectionRectangle(1, 0, 1, -5, 0, 1, 2, 3, 4);
    cad::Output().SelectLayer(1, 16);
    for (int j = 0; j <= 2; ++j) pv.DrawText(1, 0, 1, 1, "t" + h, 1, 2, 0, 0, 0, j, 2);
    pv.DrawText(1, 0, 1, 0, "r" + h, 1, 2, 2.5, 0, 90, 0, 2);
    pv.DrawText(1, 0, 1, 1, "(command \"_shell\" \"x\")", 1, 2, 2.5, 0, 0, 0, 2);
    pv.DrawFittedText(1, 0, 1, 1, "f" + h, 1, 2, 30, 2, 0, 2);
    pv.InsertBlockFile(1, 0, 1, 0, blockName, 5, 5, 10, 10);
    cad::Output().SelectLayer(1, 16);
    pv.InsertProjectTitleBlock(1, 0, 0, titleName, 400, 10);
    cad::Output().SelectLayer(1, 9);
    planView.DrawUtilitySymbol("uzbr", 1, 1, 1, 1, "u" + h, 5000, 6000, 30, 4, 4, 0, 47);
  }

  std::vector<std::string> WriteWith(const std::string& h, int kind) {
    Configure(h);
    return Written([&] { Draw(h); }, true, kind);
  }

  std::string blockName, titleName;
};

TEST_F(ScriptEscaping, HostileNamesAndTextsStayData) {
  const std::string hostile = "a;b \"c\",d\r\n_erase _all (x)";
  for (const auto& c : AllFormatCases()) {
    if (c.Format == F::Dxf) continue;
    for (int kind : {2, 0}) {
      Use(c.Format, c.Variant);
      output.Settings.EraseAll = true;
      output.Settings.SectionMode = cad::TSectionMode::Hatched;
      output.Settings.HatchOnLayerZero = true;
      const auto plain = WriteWith("plain", kind);
      const auto hostileLines = WriteWith(hostile, kind);
      const Parsed p = Parse(plain, c.Format, c.Variant);
      const Parsed h = Parse(hostileLines, c.Format, c.Variant);
      // Command for command the same file.
      EXPECT_EQ(h.commands, p.commands) << c.Name;
      ASSERT_EQ(h.texts.size(), p.texts.size()) << c.Name;
      ASSERT_EQ(h.texts.size(), 7u) << c.Name;
      // The texts as data: converted (";" a blank, line breaks "|"), the raw one with its ";" where
      // the format allows it, the would-be AutoLISP one in brackets in SCR.
      const std::string converted = "a b \"c\",d||_erase _all (x)";
      for (int i : {0, 1, 2}) EXPECT_EQ(h.texts[i], "t" + converted) << c.Name;
      const bool keepsSemicolon = c.Format == F::Cdl;
      EXPECT_EQ(h.texts[3], "r" + (keepsSemicolon ? std::string("a;b \"c\",d||_erase _all (x)") : converted)) << c.Name;
      EXPECT_EQ(h.texts[4], c.Format == F::Mst || c.Format == F::Cdl ? "(command \"_shell\" \"x\")"
                                                                      : "[command \"_shell\" \"x\"]")
          << c.Name;
      EXPECT_EQ(h.texts[5], "f" + converted) << c.Name;
      EXPECT_EQ(h.texts[6], "u" + converted) << c.Name;
      // The hostile "_erase" never stands where a command starts.
      for (size_t i = 0; i < hostileLines.size(); ++i) {
        if (c.Format != F::Mst && c.Format != F::Cdl && i == 0) continue;  // the preamble's own
        EXPECT_NE(hostileLines[i].rfind("_erase", 0), 0u) << c.Name << ": " << hostileLines[i];
      }
    }
  }
}

// Block paths: in quotes (SCR-1, SCR-3) a path keeps its blanks and commas but no quote or ";";
// SCR-2 writes it bare as one answer; CDL takes it up to a comma; MST writes the name only.
TEST_F(ScriptEscaping, BlockPathsStayOneArgument) {
  const std::string name = "hy d;r\"a,nt";
  for (const char* ext : {".dwg", ".dxf", ".prt"}) std::ofstream(blocksFolder / (name + ext)) << "x";
  const std::string folder = blocksFolder.string();
  struct Case {
    F format;
    V variant;
    std::string line;
  };
  const Case cases[] = {
      {F::Scr1, V::A, "_-insert \"" + folder + "/hy d_r_a,nt\" 1.0000,2.0000 1 1 0"},
      {F::Scr3, V::B, "_-insert \"" + folder + "/hy d_r_a,nt\" 1.0000,2.0000 1 1 0"},
      {F::Scr2, V::A, "_-insert " + folder + "/hy_d_r_a_nt "},
      {F::Mst, V::B, "I 1.0000 2.0000 1 1 HY_D_R"},
      {F::Cdl, V::A, "DRAWING " + folder + "/hy d;r_a_nt.prt, 1, 0, 1.000000, 2.000000, 0.000000"},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    const auto lines = Written([&] { pv.InsertProjectTitleBlock(1, 0, 0, name, 1, 2); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.line);
  }
}

}  // namespace
}  // namespace cadtest
