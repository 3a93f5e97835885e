// The program's drawing sheets and the output they draw into: the output reads the configuration
// of the program the sheets belong to, not of whichever program is current, and keeps nothing of
// it once the sheets are gone.
#include <gtest/gtest.h>

#include <memory>

#include "../../data/DataModulesFixture.h"
#include "cad/DrawingOutput.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "shell/sheetwindow/DrawingSheets.h"

namespace {

class DrawingSheetsTest : public datatest::DataModulesFixture {};

TEST_F(DrawingSheetsTest, TheSheetsDrawWithTheirProgramsConfiguration) {
  P().DrawingConfig->TextStyles[3].Height = 2.5;
  P().DrawingConfig->LayerTable[8].Weight = 0.35;
  auto sheets = std::make_unique<shell::TDrawingSheets>(P());
  {
    // Another program made later is the current one; the sheets still belong to the first.
    data::Program other(folder / "other");
    other.DrawingConfig->TextStyles[3].Height = 9;
    other.DrawingConfig->LayerTable[8].Weight = 1.4;
    ASSERT_EQ(&data::App(), &other);
    EXPECT_EQ(sheets->Sheet.Style(3).Height, 2.5);
    EXPECT_EQ(&sheets->ProfileView.Out().Config(), P().DrawingConfig.get());
    EXPECT_FLOAT_EQ(sheets->PlanView.Out().Config().LayerTable[8].Weight, 0.35f);

    // Gone, the sheets leave the output to whatever program is current.
    sheets.reset();
    EXPECT_EQ(&cad::Output().Config(), other.DrawingConfig.get());
  }
  EXPECT_EQ(&cad::Output().Config(), P().DrawingConfig.get());
}

}  // namespace
