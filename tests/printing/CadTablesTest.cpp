// The CAD file of tables over the computed sample network in every format: the route tables as
// texts and ruling lines, the DXF files read by ezdxf's recover and audit and rendered to PNG, the
// grid's geometry, and hostile texts that stay texts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../cad/DxfTestSupport.h"
#include "../statements/StatementsFixture.h"
#include "PrintChoice.h"
#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "printing/PrintJob.h"
#include "printing/TablePrinter.h"

namespace {

using namespace printing;
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class CadTablesTest : public statementstest::StatementsFixture {
 protected:
  void SetUp() override {
    StatementsFixture::SetUp();
    data::LoadDrawingConfig();
    // Style 2 of height 2.5: a font height of 2 and rows of 3 mm.
    P().DrawingConfig->TextStyles[2] = {"Tabele", "isocp", 2.5, 0.8};
    folder = fs::path(TEST_OUTPUT_DIR) / "cad" / "tables";
    fs::create_directories(folder);
  }
  void SetConfig(const char* name, int64_t value) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName(name).SetInteger(value);
    c.Post();
  }
  void SetConfigText(const char* name, const std::string& value) {
    tables::Cursor& c = P().DMC->Config;
    c.Edit();
    c.FieldByName(name).SetString(value);
    c.Post();
  }
  // The route tables (bit 1) in the format R1 and variant R2, copied under the test output as `name`.
  fs::path Write(int format, int variant, const std::string& name, int scope = 0) {
    const fs::path dir = folder / name;
    fs::create_directories(dir);
    SetConfig("R1", format);
    SetConfig("R2", variant);
    SetConfigText("Path5", dir.string());
    PrintWindowChoice c = printingtest::TableChoice(kOutputCad, 1, 1);
    c.Settings.D8 = scope;
    TPrintLinks l;
    l.Today = "2024-3-7";
    last = RunPrintJob(P(), c, {}, l);
    return last.File;
  }
  static constexpr int kRowHeight = 3;
  cad::TDrawingOutput output;
  cad::ScopedOutput scoped{output};
  fs::path folder;
  TPrintJobResult last;
};

TEST_F(CadTablesTest, EveryFormatWritesTheRouteTables) {
  const struct {
    const char* name;
    int format, variant;
    const char* file;
    const char* lineStart;
    const char* textStart;
  } cases[] = {
      {"scr1", 0, 0, "zestawienia.scr", "_line ", "_text _style Standard "},
      {"scr1b", 0, 1, "zestawienia.scr", "_line ", "_text _style Standard;"},
      {"scr2", 1, 0, "zestawienia.scr", "_line ", "_text;_style;Standard;"},
      {"scr3", 2, 0, "zestawienia.scr", "_line ", "_text _style Standard "},
      {"msta", 3, 0, "zestawienia.mst", "L ", "T 0 "},
      {"mstb", 3, 1, "zestawienia.skm", "L 0 0 0 ", "T 0 "},
      {"dxf2000", 4, 0, "zestawienia.dxf", "LINE", "TEXT"},
      {"dxfr12", 4, 1, "zestawienia.dxf", "LINE", "TEXT"},
      {"cdl", 5, 0, "zestawienia.cdl", "LINE    ", "TEXT    "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path f = Write(c.format, c.variant, c.name);
    ASSERT_TRUE(last.AnyTable);
    EXPECT_EQ(f, folder / c.name / c.file);
    ASSERT_TRUE(fs::exists(f));
    EXPECT_EQ(shell.HintStripText(), "Dane zostały zapisane w pliku: " + f.string());
    const std::string bytes = ReadBytes(f);
    const std::string text = c.format == 5 ? bytes : text::Cp1250ToUtf8(bytes);
    EXPECT_NE(text.find("TRASA SIECI"), std::string::npos);
    EXPECT_NE(text.find("W1"), std::string::npos);
    int lines = 0, texts = 0;
    for (const std::string& l : Lines(text)) {
      if (l.rfind(c.lineStart, 0) == 0 && (c.format != 4 || l == "LINE")) ++lines;
      if (l.rfind(c.textStart, 0) == 0 && (c.format != 4 || l == "TEXT")) ++texts;
    }
    EXPECT_GT(lines, 20);
    EXPECT_GT(texts, 50);
    if (c.format == 4) {
      const auto [faults, log] = cadtest::RenderDxfToPng(f);
      EXPECT_EQ(faults, 0) << log;
      fs::path png = f;
      EXPECT_TRUE(fs::exists(png.replace_extension(".png")));
      const bool r12 = c.variant == 1;
      EXPECT_EQ(text.find("AcDbText") == std::string::npos, r12);
      // The header's extents hold every line's ends (a CAD program's "zoom extents" shows the
      // tables, not the origin).
      const std::vector<std::string> l = Lines(text);
      auto header = [&](const std::string& name) {
        for (size_t i = 0; i + 4 < l.size(); ++i)
          if (l[i] == name) return std::pair(std::stod(l[i + 2]), std::stod(l[i + 4]));
        ADD_FAILURE() << name;
        return std::pair(0.0, 0.0);
      };
      const auto [minX, minY] = header("$EXTMIN");
      const auto [maxX, maxY] = header("$EXTMAX");
      EXPECT_GT(maxX - minX, 50);
      EXPECT_GT(maxY - minY, 50);
      for (size_t i = 0; i + 12 < l.size(); ++i) {
        if (l[i] != "LINE") continue;
        for (size_t j = i + 1; j + 1 < l.size() && l[j] != "  0" && l[j] != "0"; j += 2) {
          const std::string code = l[j].substr(l[j].find_first_not_of(' '));
          if (code == "10" || code == "11") {
            EXPECT_GE(std::stod(l[j + 1]), minX - 1e-6);
            EXPECT_LE(std::stod(l[j + 1]), maxX + 1e-6);
          } else if (code == "20" || code == "21") {
            EXPECT_GE(std::stod(l[j + 1]), minY - 1e-6);
            EXPECT_LE(std::stod(l[j + 1]), maxY + 1e-6);
          }
        }
      }
    }
  }
  // No table: nothing new is claimed.
  PrintWindowChoice none = printingtest::TableChoice(kOutputCad, 3, 0);
  RunPrintJob(P(), none, {}, {});
  EXPECT_EQ(shell.HintStripText(), "Bieżące ustawienia wydruku nie wskazują żadnej tabeli");
}

// The first profile's route has three nodes: under the head row every column edge gets a line
// three row heights long from 0.8 mm under the head's bottom, and every row a rule under it.
TEST_F(CadTablesTest, GridLinesSpanTheDataRows) {
  P().DP->LocateProfile(0, 0, 0);
  const fs::path f = Write(0, 0, "siatka", 3);
  ASSERT_TRUE(last.AnyTable);
  const int row = kRowHeight;
  int vertical = 0, horizontal = 0;
  for (const std::string& l : Lines(text::Cp1250ToUtf8(ReadBytes(f)))) {
    double x1, y1, x2, y2;
    if (std::sscanf(l.c_str(), "_line %lf,%lf %lf,%lf", &x1, &y1, &x2, &y2) != 4) continue;
    if (x1 == x2) {
      ++vertical;
      EXPECT_NEAR(y1 - y2, 3.0 * row, 1e-9) << l;
    } else {
      ++horizontal;
      EXPECT_EQ(y1, y2) << l;
    }
  }
  EXPECT_EQ(vertical, 11);    // ten columns: eleven edges
  EXPECT_EQ(horizontal, 4);   // the head and three rows
}

// Quotes, line breaks, control characters, "%%" and "\P" in a caption (written unconverted) and
// in a node's name (a cell) stay inside their text: no line of a script is anything but a command,
// the DXF file reads back whole with the texts as data, and the CDL record's length holds.
TEST_F(CadTablesTest, HostileTextsStayTexts) {
  data::TDP& dp = *P().DP;
  dp.LocateProfile(0, 0, 0);
  const std::string hostile = "Uwaga \"x\"\r\n_shell;rm %%c \\P (setq a 1)\x07 koniec";
  dp.ProfilePom.Edit();
  dp.ProfilePom.Fields(data::field::Opis1).SetString(hostile);
  dp.ProfilePom.Post();
  dp.TrasaPom.First();
  dp.TrasaPom.Edit();
  dp.TrasaPom.Fields(data::field::ID).SetString("\"a\n;%%");
  dp.TrasaPom.Post();

  for (int format : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(format);
    const fs::path f = Write(format, 0, "wrogie" + std::to_string(format), 3);
    ASSERT_TRUE(last.AnyTable);
    const std::string bytes = ReadBytes(f);
    for (char ch : bytes)
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\r' && ch != '\n') << "a control character";
    const std::string text = format == 5 ? bytes : text::Cp1250ToUtf8(bytes);
    const auto lines = Lines(text);
    bool seen = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      EXPECT_NE(l.rfind("_shell", 0), 0u) << "a new command";
      if (l.find("Uwaga") == std::string::npos) continue;
      seen = true;
      EXPECT_NE(l.find("koniec"), std::string::npos) << "the text goes on on its own line";
      EXPECT_NE(l.find("%%c"), std::string::npos);
      EXPECT_NE(l.find("\\P"), std::string::npos);
      if (format <= 3) EXPECT_EQ(l.find(';', l.find("Uwaga")), std::string::npos) << "a ';' would end the prompt";
      if (format == 5) {
        // "TEXT    x, y, z, #,n,<n bytes>,1,..."
        const size_t hash = l.find("#,");
        const size_t comma = l.find(',', hash + 2);
        const size_t n = std::stoul(l.substr(hash + 2, comma - hash - 2));
        EXPECT_EQ(l.substr(comma + 1 + n, 3), ",1,") << l;
      }
    }
    EXPECT_TRUE(seen);
    if (format == 4) {
      const auto [faults, log] = cadtest::RenderDxfToPng(f);
      EXPECT_EQ(faults, 0) << log;
      // ezdxf reads the caption back as one text.
      const auto [code, out] = cadtest::RunCommand(
          "/usr/bin/python3 -c \"import sys,ezdxf\nfrom ezdxf import recover\ndoc,a=recover.readfile(sys.argv[1])\n"
          "print(sum(1 for e in doc.modelspace().query('TEXT') if 'Uwaga' in e.dxf.text and 'koniec' in e.dxf.text))\" '" +
              f.string() + "'",
          folder / "wrogie.log");
      EXPECT_EQ(code, 0) << out;
      EXPECT_EQ(out.substr(0, 1), "1") << out;
    }
  }
}

}  // namespace
