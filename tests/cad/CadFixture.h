#pragma once
// A drawing run's surroundings for tests: a fresh data folder with the program's modules, the
// shipped sewer drawing configuration, an output object of its own, a blocks folder holding a block
// and a title block in every block format, and the two sheet windows with profile scales.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../data/DataFixture.h"
#include "cad/DrawingOutput.h"
#include "cad/OutputFormat.h"
#include "data/DrawingConfig.h"
#include "view/FormView.h"
#include "platform/ui/ShellServices.h"

namespace cadtest {

namespace fs = std::filesystem;

// Every format and variant: SCR-1/2/3, MST, DXF, CDL, each A and B.
struct FormatCase {
  cad::TOutputFormat Format;
  cad::TOutputVariant Variant;
  const char* Name;  // "scr1-a", ...
};
const std::vector<FormatCase>& AllFormatCases();

// The whole text of a file as its bytes.
std::string ReadBytes(const fs::path& path);
// Its lines without the CR LF ends; fails the test when a line does not end with CR LF.
std::vector<std::string> ReadCrlfLines(const fs::path& path);
// Every `from` in s replaced by `to` (a test machine's folders in a file kept for review).
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to);
// The first line in which two files' texts differ, both versions, for a failure message.
std::string FirstDifference(const std::string& got, const std::string& expected);

class CadFixture : public datatest::DataFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets format and variant and the generator switches a sample drawing run uses.
  void UseFormat(cad::TOutputFormat format, cad::TOutputVariant variant);
  // Opens `path` in the current format, writes the definitions of `kind` (2 profile, 0 plan),
  // runs `draw` in file mode and closes the file.
  template <class Draw>
  void WriteDrawing(const fs::path& path, int kind, Draw draw) {
    output.OpenDrawingFile(ui::Shell(), path);
    output.WriteDrawingDefinitions(kind);
    draw();
    output.CloseDrawingFile();
  }
  // The folder under build/test-output/cad for this test's files.
  fs::path CadOutputFolder(const std::string& sub = "");

  data::TDrawingConfig& Config() { return *P().DrawingConfig; }

  cad::TDrawingOutput output;
  std::unique_ptr<cad::ScopedOutput> scopedOutput;
  view::TFormView profileView{view::kProfileViewMode};
  view::TFormView planView{view::kPlanViewMode};
  fs::path blocksFolder;
};

// A drawing that calls every primitive once or more: thin and wide lines, a thick outline, the
// plan's route line, a hatched 150-vertex polygon, sections, bars and bands, a circle and an
// ellipse under unequal scales, arcs, scaled and stepped arcs, texts in three justifications with
// Polish letters and both signs, a fitted text, the utility symbol, a block and the title block.
// In preview mode (mode 0) the display lists are sized first. The block is "hydrant1" and the title
// block "TABELKA" (CadFixture puts both in the blocks folder).
void DrawSampleDrawing(view::TFormView& profile, view::TFormView& plan, uint8_t mode);

}  // namespace cadtest
