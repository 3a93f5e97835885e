#include <gtest/gtest.h>

#include "CadFixture.h"

namespace cadtest {
namespace {

class SpecimenRun : public CadFixture {};

// Every format writes the specimen into a file that ends with CR LF lines.
TEST_F(SpecimenRun, EveryFormatWritesTheSpecimen) {
  const fs::path dir = CadOutputFolder();
  for (const auto& c : AllFormatCases()) {
    UseFormat(c.Format, c.Variant);
    const fs::path path = dir / (std::string("specimen-") + c.Name +
                                 std::string(cad::DrawingFileExtension(c.Format, c.Variant)));
    WriteDrawing(path, 2, [&] { DrawSpecimen(profileView, planView, 1); });
    EXPECT_TRUE(fs::exists(path)) << c.Name;
    ReadCrlfLines(path);
  }
  DrawSpecimen(profileView, planView, 0);
}

}  // namespace
}  // namespace cadtest
