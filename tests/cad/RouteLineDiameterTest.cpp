#include <gtest/gtest.h>

#include "CadFixture.h"
#include "cad/DrawingOutput.h"

namespace cadtest {
namespace {

class RouteLineDiameter : public CadFixture {};

// The outside diameter of the profile gives the plan's route line its thickness; a size text that
// forms no number must not stop the drawing in any format or in the preview, and counts as no
// diameter rather than as another number.
TEST_F(RouteLineDiameter, OddSizeTextsDrawTheLine) {
  struct Case {
    const char* dw;
    float previewWidth;  // the thickness the preview record keeps
  };
  const Case cases[] = {
      {"-5-3", -0.3f},   // forms no number: no diameter, and no exception
      {"abc", -0.3f},
      {"1.2.3", -0.3f},  // not 1.23
      {"0,40", 0.4f},
      {"0.5m", 0.5f},  // the leading number
      {"", -0.3f},  // no diameter: the width argument
  };
  for (const auto& k : cases) {
    output.AuxProfileDw = [dw = k.dw] { return std::string(dw); };
    for (const auto& c : AllFormatCases()) {
      UseFormat(c.Format, c.Variant);
      const fs::path path = CadOutputFolder("route") / (std::string(c.Name) + ".txt");
      EXPECT_NO_THROW(WriteDrawing(path, 0, [&] {
        cad::Output().SelectLayer(1, 8);
        planView.DrawRouteLine(1, 1, 1, 0, 0, 10, 10, -0.3, 0, 100, 99);
      })) << k.dw << " " << c.Name;
      EXPECT_GT(fs::file_size(path), 0u);
    }
    planView.SetGroupCount(1);
    planView.EnsureEntryCount(1, 1);
    planView.EnsureLayerCount(1, 1, 28);
    planView.ResetEntityCounters(1, -1);
    cad::Output().SelectLayer(0, 8);
    EXPECT_NO_THROW(planView.DrawRouteLine(0, 1, 1, 0, 0, 10, 10, -0.3, 0, 100, 99)) << k.dw;
    const auto& layer = planView.DisplayList[1].Entries[1].Layers[8];
    ASSERT_EQ(layer.TrCount, 1) << k.dw;
    EXPECT_FLOAT_EQ(layer.Tr[0].Width, k.previewWidth) << k.dw;
  }
}

}  // namespace
}  // namespace cadtest
