// The frame of the command-script files: preamble and closing lines, set-layer lines and the
// definitions of layers, text styles and hatches.
#include <gtest/gtest.h>

#include <fstream>

#include "ScriptFixture.h"
#include "cad/DrawingOutput.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace cadtest {
namespace {

using F = cad::TOutputFormat;
using V = cad::TOutputVariant;

// Adds nothing to the fixture but a suite name, which Written puts into its file names.
class ScriptFrame : public ScriptFixture {};

// Goes round Use and Written on purpose: Use would reset EraseAll and OsModeText, and Written
// would cut off the preamble that is checked here. Nothing is drawn between open and close, so the
// file holds the frame alone.
TEST_F(ScriptFrame, PreambleAndClosingLines) {
  struct Case {
    F format;
    int ltScale;
    bool erase;
    const char* osmode;
    std::vector<std::string> lines;
  };
  // LtScale counts in hundredths, so 150 gives 1.50, while 0 falls back to 2. A closing _osmode
  // line comes only for a positive whole number, with blanks round it dropped: " 33 " gives 33,
  // but "0", "-5" and "12a" give no line. EraseAll adds both the erase line and the closing zoom.
  // MST stays empty and CDL keeps its one POS line whatever the settings. The blanks at the line
  // ends are part of what is expected.
  const Case cases[] = {
      {F::Scr1, 0, true, "16383", {"_filedia 1 _ltscale 2 _osmode 0", "_erase _all ", "_zoom _Extents", "_osmode 16383"}},
      {F::Scr2, 150, true, "0", {"_filedia 1 _ltscale 1.50 _osmode 0", "_erase _all  ", "_zoom _Extents"}},
      {F::Scr3, 200, false, "-5", {"_filedia 1 _ltscale 2.00 _osmode 0"}},
      {F::Scr1, 250, false, " 33 ", {"_filedia 1 _ltscale 2.50 _osmode 0", "_osmode 33"}},
      {F::Scr2, 200, false, "12a", {"_filedia 1 _ltscale 2.00 _osmode 0"}},
      {F::Mst, 200, true, "16383", {}},
      {F::Cdl, 200, true, "16383", {"POS     0.000000, 0.000000, 0.000000"}},
  };
  for (const auto& c : cases) {
    UseFormat(c.format, V::A);
    output.Settings.LtScale = c.ltScale;
    output.Settings.EraseAll = c.erase;
    output.Settings.OsModeText = c.osmode;
    // Every case writes to the same path, so the comparison also needs each opening to replace the
    // previous content.
    const fs::path path = CadOutputFolder("forms") / "frame.txt";
    output.OpenDrawingFile(ui::Shell(), path);
    output.CloseDrawingFile();
    EXPECT_EQ(ReadCrlfLines(path), c.lines) << static_cast<int>(c.format) << " " << c.osmode;
  }
}

TEST_F(ScriptFrame, SetLayerLines) {
  auto& layer5 = Config().LayerTable[5];
  layer5.Name = "Węzły";
  struct Case {
    F format;
    V variant;
    const char* on;       // n = 5, layer switched on
    const char* off;      // n = 5, layer switched off
    const char* project;  // n = -3
    const char* beyond;   // n = 29
  };
  // SCR selects by layer name and MST by number. A layer that is switched off or lies beyond the
  // table falls back to 0. For n = -3 SCR takes the project number as the layer name, here 7,
  // while MST gives 0.
  const Case cases[] = {
      {F::Scr1, V::A, "_layer _set Węzły ", "_layer _set 0 ", "_layer _set 7 ", "_layer _set 0 "},
      {F::Scr2, V::B, "_layer _set Węzły;;", "_layer _set 0;;", "_layer _set 7;;", "_layer _set 0;;"},
      {F::Scr3, V::A, "_-layer _set Węzły ", "_-layer _set 0 ", "_-layer _set 7 ", "_-layer _set 0 "},
      {F::Mst, V::B, "SW 5", "SW 0", "SW 0", "SW 0"},
      {F::Mst, V::A, "V 5", "V 0", "V 0", "V 0"},
  };
  output.AuxProjectNumber = [] { return 7; };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    const auto lines = Written([&] {
      // layer5 refers to the live configuration, so the switch takes effect between two selections
      // within one file. It is set back to 1 at the end because the next case and the CDL check
      // use the same entry.
      layer5.On = 1;
      cad::Output().SelectLayer(1, 5);
      layer5.On = 0;
      cad::Output().SelectLayer(1, 5);
      cad::Output().SelectLayer(1, -3);
      // A negative n is remembered by its absolute value, in MST too, although the line written
      // there says 0.
      EXPECT_EQ(output.CurrentLayer, 3);
      cad::Output().SelectLayer(1, 29);
      layer5.On = 1;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{c.on, c.off, c.project, c.beyond})) << static_cast<int>(c.format);
  }
  // CDL has no set-layer line, yet the selection must still be recorded.
  Use(F::Cdl, V::A);
  EXPECT_TRUE(Written([] { cad::Output().SelectLayer(1, 5); }).empty());
  EXPECT_EQ(output.CurrentLayer, 5);
}

// The layer, style and hatch definitions that the edge cases of the configuration give.
TEST_F(ScriptFrame, LayerDefinitions) {
  auto& cfg = Config();
  // Each entry is one edge case: a blank in the name with colour 0, a line type in lower case, a
  // negative colour, no name, and a line type that is already Polish.
  cfg.LayerTable[1] = {1, "Teren proj.", "CONTINUOUS", 0, 0.35f};
  cfg.LayerTable[2] = {1, "Osie", "dash", 5, 0.25f};
  cfg.LayerTable[3] = {1, "Kropki", "DOT", -1, 0.25f};
  cfg.LayerTable[4] = {1, "", "DASH", 3, 0.25f};  // no name: nothing to define
  cfg.LayerTable[5] = {1, "Własna", "KRESKA2", 2, 0.25f};

  struct Case {
    F format;
    V variant;
    bool polishLineTypes;
    bool oneColour;
    std::vector<std::string> first;
  };
  // In SCR a blank in a name becomes "_", a colour of 0 or below leaves out the _color part, and
  // CONTINUOUS leaves out _L. PolishLineTypes turns dash into KRESKA and DOT into KROPKA but
  // leaves KRESKA2 alone. MST writes every field as it stands, even for the nameless layer;
  // OneColour makes its colours 0, where SCR drops _color altogether.
  const Case cases[] = {
      {F::Scr1, V::A, false, false,
       {"_-layer _new Teren_proj. ", "_-layer _new Osie _color 5 Osie _L dash Osie ", "_-layer _new Kropki _L DOT Kropki ",
        "_-layer _new Własna _color 2 Własna _L KRESKA2 Własna "}},
      {F::Scr2, V::A, true, false,
       {"_-layer _new Teren_proj.;;", "_-layer _new Osie;_color;5;Osie;_L;KRESKA;Osie;;",
        "_-layer _new Kropki;_L;KROPKA;Kropki;;", "_-layer _new Własna;_color;2;Własna;_L;KRESKA2;Własna;;"}},
      {F::Scr3, V::B, false, true,
       {"_-layer _new Teren_proj. ", "_-layer _new Osie _L dash Osie ", "_-layer _new Kropki _L DOT Kropki ",
        "_-layer _new Własna _L KRESKA2 Własna "}},
      {F::Mst, V::A, false, false,
       {"_layer Teren_proj. _color 0 _Line CONTINUOUS", "_layer Osie _color 5 _Line dash",
        "_layer Kropki _color -1 _Line DOT", "_layer  _color 3 _Line DASH", "_layer Własna _color 2 _Line KRESKA2"}},
      {F::Mst, V::B, false, true,
       {"_layer Teren_proj. _color 0 _Line CONTINUOUS", "_layer Osie _color 0 _Line dash",
        "_layer Kropki _color 0 _Line DOT", "_layer  _color 0 _Line DASH", "_layer Własna _color 0 _Line KRESKA2"}},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    output.Settings.PolishLineTypes = c.polishLineTypes;
    output.Settings.OneColour = c.oneColour;
    const auto lines = Definitions(2);
    // Only the leading lines are compared, since the rest depend on the fixture's configuration;
    // the assert keeps the iterator range below valid.
    ASSERT_GE(lines.size(), c.first.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(c.first.size())), c.first)
        << static_cast<int>(c.format);
    // The table has 28 layers. MST defines them all, SCR one fewer because layer 4 has no name.
    if (c.format == F::Mst) {
      EXPECT_EQ(StartingWith(lines, "_layer ").size(), 28u);
    } else {
      EXPECT_EQ(StartingWith(lines, "_-layer _new ").size(), 27u);
      EXPECT_EQ(lines.back(), c.format == F::Scr2 ? "_-layer _set 0;;" : "_-layer _set 0 ");
      if (c.oneColour) {
        for (const auto& l : lines) EXPECT_EQ(l.find("_color"), std::string::npos) << l;
      }
    }
  }
}

TEST_F(ScriptFrame, PlanProjectLayers) {
  auto& cfg = Config();
  cfg.LayerTable[8].Colour = 34;
  // A project colour above 0 is used as it is; 0 and -3 both fall back to the colour of layer 8,
  // so projects 2 and 12 get 34.
  output.PlanProjects = {{1, 5}, {2, 0}, {12, -3}};
  Use(F::Scr1, V::A);
  // The prefix matches projects 1 and 12 but not 2, which is checked on its own below.
  auto lines = StartingWith(Definitions(0), "_-layer _new 1");
  EXPECT_EQ(lines, (std::vector<std::string>{"_-layer _new 1 _color 5 1 ", "_-layer _new 12 _color 34 12 "}));
  EXPECT_EQ(StartingWith(Definitions(0), "_-layer _new 2 "), std::vector<std::string>{"_-layer _new 2 _color 34 2 "});
  // With no colour in layer 8 either, the _color part disappears, as for project 2 below.
  cfg.LayerTable[8].Colour = 0;
  Use(F::Scr2, V::B);
  lines = StartingWith(Definitions(0), "_-layer _new ");
  // The projects follow the 28 table layers in the order of PlanProjects, so index 28 is project
  // 1. The assert guards the indexing.
  ASSERT_EQ(lines.size(), 28u + 3u);
  EXPECT_EQ(lines[28], "_-layer _new 1;_color;5;1;;");
  EXPECT_EQ(lines[29], "_-layer _new 2;;");
  // The profile has no project layers, and its styles are its own.
  Use(F::Scr1, V::A);
  EXPECT_EQ(StartingWith(Definitions(2), "_-layer _new ").size(), 28u);
}

TEST_F(ScriptFrame, TextStyleDefinitions) {
  auto& cfg = Config();
  // Emptied styles give no line, so the lists below can be complete.
  for (int i = 1; i <= 56; ++i) cfg.TextStyles[i] = {"", "", 2.0, 0.8};
  cfg.TextStyles[1] = {"p_nagł", "ARIAL", 2.5, 0.8};
  cfg.TextStyles[2] = {"p_wart", "isocp.shx", 2.0, 1};
  cfg.TextStyles[3] = {"p_ttf", "Verdana.TTF", 2.0, 0.75};
  // Style 29 belongs to the plan: it must appear for kind 0 and stay out of kind 2.
  cfg.TextStyles[29] = {"pl_węzły", "romans", 2.0, 0.9};

  struct Case {
    F format;
    V variant;
    int kind;
    std::vector<std::string> lines;
  };
  // The profile's names go to upper case, the Polish letters included. The configured height is
  // not written; the 0 after the font stands in its place, followed by the width factor, so 0.8
  // gives 0.80. An SHX font, with or without its extension, takes a third N in SCR-1 and SCR-2 but
  // not in SCR-3. SCR-2 splits each style over two lines.
  const Case cases[] = {
      {F::Scr1, V::A, 2,
       {"_-style P_NAGŁ ARIAL 0 0.80 0 N N", "_-style P_WART isocp.shx 0 1.00 0 N N N",
        "_-style P_TTF Verdana.TTF 0 0.75 0 N N"}},
      {F::Scr3, V::B, 2,
       {"_-style P_NAGŁ ARIAL 0 0.80 0 N N", "_-style P_WART isocp.shx 0 1.00 0 N N",
        "_-style P_TTF Verdana.TTF 0 0.75 0 N N"}},
      {F::Scr2, V::A, 2,
       {"_-style;P_NAGŁ;ARIAL;", "0;0.80;0;N;N", "_-style;P_WART;isocp.shx;", "0;1.00;0;N;N;N", "_-style;P_TTF;Verdana.TTF;",
        "0;0.75;0;N;N"}},
      // The plan's styles keep their names as configured.
      {F::Scr1, V::B, 0, {"_-style pl_węzły romans 0 0.90 0 N N N"}},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    auto lines = Definitions(c.kind);
    // The style lines stand between the layers and the final "_-layer _set 0".
    std::vector<std::string> styles;
    for (const auto& l : lines) {
      if (l.rfind("_-layer", 0) != 0) styles.push_back(l);
    }
    EXPECT_EQ(styles, c.lines) << static_cast<int>(c.format);
  }
}

// SCR-2 looks for an SHX font in the CAD folder and its FONTS folder and takes the "IC-" file when
// only that one is there.
TEST_F(ScriptFrame, Scr2FontWithIcPrefix) {
  auto& cfg = Config();
  for (int i = 1; i <= 28; ++i) cfg.TextStyles[i] = {"", "", 2.0, 0.8};
  cfg.TextStyles[1] = {"a", "romanx", 2.0, 0.8};
  cfg.TextStyles[2] = {"b", "simplex", 2.0, 0.8};
  cfg.TextStyles[3] = {"c", "isocp.shx", 2.0, 0.8};
  cfg.TextStyles[4] = {"d", "gothic", 2.0, 0.8};
  // A font given with a path comes through unchanged.
  cfg.TextStyles[5] = {"e", "../IC-x", 2.0, 0.8};
  const fs::path fonts = output.ScrDxfFolder / "Fonts";
  fs::create_directories(fonts);
  // The upper-case file must still be found for "isocp.shx", and the line keeps the spelling of
  // the configuration: IC-isocp.shx.
  for (const char* f : {"IC-romanx.shx", "IC-ISOCP.SHX", "IC-gothic.shx"}) std::ofstream(fonts / f) << "x";
  std::ofstream(output.ScrDxfFolder / "gothic.shx") << "x";  // the plain font wins
  std::ofstream(output.ScrDxfFolder / "IC-simplex.shx") << "x";
  Use(F::Scr2, V::A);
  // The prefix picks the first of the two lines that SCR-2 writes for a style, the one with the
  // font.
  const auto lines = StartingWith(Definitions(2), "_-style;");
  EXPECT_EQ(lines, (std::vector<std::string>{"_-style;A;IC-romanx;", "_-style;B;IC-simplex;", "_-style;C;IC-isocp.shx;",
                                             "_-style;D;gothic;", "_-style;E;../IC-x;"}));
  // Only SCR-2 looks.
  Use(F::Scr1, V::A);
  EXPECT_EQ(StartingWith(Definitions(2), "_-style ")[0], "_-style A romanx 0 0.80 0 N N N");
}

TEST_F(ScriptFrame, MstHatchDefinitions) {
  auto& cfg = Config();
  // A hatch without a pattern gives no line, which leaves only entries 3 and 12.
  for (int i = 1; i <= 28; ++i) cfg.HatchTable[i].Pattern.clear();
  cfg.HatchTable[3] = {"Tory", "ANSI31", 45, 10};
  cfg.HatchTable[12] = {"Kręgi", "AR-CONC", -30.5f, 0.3f};
  struct Case {
    int density;
    std::vector<std::string> lines;
  };
  // The density divides the scale by 1, 5 or 20: 10 gives 10, 2 and 0.5, and 0.3 gives 0.3, 0.06
  // and 0.015. The angle stays as configured.
  const Case cases[] = {
      {0, {"_hatch 3 ANSI31 45.00 10.0000", "_hatch 12 AR-CONC -30.50 0.3000"}},
      {1, {"_hatch 3 ANSI31 45.00 2.0000", "_hatch 12 AR-CONC -30.50 0.0600"}},
      {2, {"_hatch 3 ANSI31 45.00 0.5000", "_hatch 12 AR-CONC -30.50 0.0150"}},
  };
  for (const auto& c : cases) {
    for (V v : {V::A, V::B}) {
      Use(F::Mst, v);
      output.Settings.HatchDensity = c.density;
      EXPECT_EQ(StartingWith(Definitions(2), "_hatch "), c.lines) << c.density;
    }
  }
  // CDL has no definitions.
  Use(F::Cdl, V::A);
  EXPECT_TRUE(Definitions(2).empty());
}

}  // namespace
}  // namespace cadtest
