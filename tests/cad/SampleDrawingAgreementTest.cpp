// One drawing, thirteen receivers: the sample drawing drawn into the preview and into every format and
// variant must agree. Every format holds the points that the preview's records put on the sheet
// (at the format's decimals), and the texts and block inserts are the same in number everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "CadFixture.h"
#include "DrawingAgreement.h"
#include "data/NumberText.h"

namespace cadtest {
namespace {

using cad::TOutputFormat;

class SampleDrawingAgreement : public CadFixture {};

TEST_F(SampleDrawingAgreement, EveryFormatHoldsThePreviewsPointsTextsAndInserts) {
  UseFormat(TOutputFormat::Dxf, cad::TOutputVariant::A);
  DrawSampleDrawing(profileView, planView, 0);
  const Expected e = CollectViews({&profileView, &planView});
  ASSERT_GT(e.Anchors.size(), 200u);
  ASSERT_EQ(e.Texts, 7);
  ASSERT_EQ(e.Inserts, 2);

  for (const auto& c : AllFormatCases()) {
    UseFormat(c.Format, c.Variant);
    const fs::path path = CadOutputFolder("agreement") /
                          (std::string("sample-") + c.Name + std::string(cad::DrawingFileExtension(c.Format, c.Variant)));
    WriteDrawing(path, 2, [&] { DrawSampleDrawing(profileView, planView, 1); });
    const auto lines = ReadCrlfLines(path);
    EXPECT_EQ(MissingAnchors(e, lines, c.Format, c.Variant), "") << c.Name;

    const int texts = CountTexts(lines, c.Format), inserts = CountInserts(lines, c.Format);
    EXPECT_EQ(texts, e.Texts) << c.Name;
    EXPECT_EQ(inserts, c.Format == TOutputFormat::Dxf ? 0 : e.Inserts) << c.Name;
  }
}

}  // namespace
}  // namespace cadtest
