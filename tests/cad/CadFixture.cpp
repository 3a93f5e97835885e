/*
 * Gives the CAD tests exact-byte file and text helpers, a fixture with a project, output and two
 * views set up, and one drawing that exercises many of the view's drawing calls. SetUp builds a
 * folder tree with block files and points the output at it; a test then picks a format with
 * UseFormat and draws. DrawSampleDrawing selects layers through cad::Output() rather than an
 * argument, so an output must be in place before it is called, and the block names it inserts must
 * match the files SetUp writes.
 */
#include "CadFixture.h"

#include <cmath>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace cadtest {

const std::vector<FormatCase>& AllFormatCases() {
  using F = cad::TOutputFormat;
  using V = cad::TOutputVariant;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Six formats times two variants give twelve cases.
  static const std::vector<FormatCase> cases = {
      {F::Scr1, V::A, "scr1-a"}, {F::Scr1, V::B, "scr1-b"}, {F::Scr2, V::A, "scr2-a"}, {F::Scr2, V::B, "scr2-b"},
      {F::Scr3, V::A, "scr3-a"}, {F::Scr3, V::B, "scr3-b"}, {F::Mst, V::A, "mst-a"},   {F::Mst, V::B, "mst-b"},
      {F::Dxf, V::A, "dxf-a"},   {F::Dxf, V::B, "dxf-b"},   {F::Cdl, V::A, "cdl-a"},   {F::Cdl, V::B, "cdl-b"},
  };
  return cases;
}

std::string ReadBytes(const fs::path& path) {
  // Binary mode keeps CR LF as stored on platforms that translate line ends. A file that cannot be
  // opened yields an empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position, so the loop below would never end.
  if (from.empty()) return s;
  // The search resumes behind the inserted text, so a replacement containing the pattern is not
  // replaced again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// Meant for texts already known to differ: equal ones fall through to the length message, for
// example "lengths 3 and 3".
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t line = 1, start = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) {
      // Both texts agree up to i, so one start serves both. Without a later CR LF the count
      // becomes huge and substr stops at the end of the text.
      const auto lineOf = [&](const std::string& s) { return s.substr(start, s.find("\r\n", start) - start); };
      return "line " + std::to_string(line) + ":\n  got      [" + lineOf(a) + "]\n  expected [" + lineOf(b) + "]";
    }
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

std::vector<std::string> ReadCrlfLines(const fs::path& path) {
  const std::string bytes = ReadBytes(path);
  std::vector<std::string> lines;
  size_t start = 0;
  // A closing CR LF brings start to the size and adds no empty line: "a\r\nb\r\n" gives two lines,
  // an empty file none.
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      // Does not stop the test; the unterminated rest is still returned as a line.
      ADD_FAILURE() << path << ": last line without CR LF";
      lines.push_back(bytes.substr(start));
      break;
    }
    const std::string line = bytes.substr(start, end - start);
    // Cutting at CR LF can leave a lone CR or LF inside a line, which this catches. The line is
    // not yet added, so the number in the message counts from zero.
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << path << ": a bare line break in line " << lines.size();
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

namespace {

// A block as a DXF file: a square with its diagonals and a circle, in block units.
const char* kBlockDxf =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-5.0\r\n 20\r\n-5.0\r\n 11\r\n5.0\r\n 21\r\n5.0\r\n"
    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-5.0\r\n 20\r\n5.0\r\n 11\r\n5.0\r\n 21\r\n-5.0\r\n"
    "  0\r\nCIRCLE\r\n  8\r\n0\r\n 10\r\n0.0\r\n 20\r\n0.0\r\n 40\r\n5.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

// Binary, so that the CR LF pairs in the DXF text are not expanded again on Windows.
void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace

void CadFixture::SetUp() {
  DataFixture::SetUp();
  data::LoadDefaultDrawingConfig(1);  // the shipped sewer configuration
  output.SetConfig(P().DrawingConfig.get());
  scopedOutput = std::make_unique<cad::ScopedOutput>(output);
  profileView.BindOutput(&output);
  planView.BindOutput(&output);
  blocksFolder = folder / "RYSUNEK" / "BLOKI";
  fs::create_directories(blocksFolder);
  // These are the two names DrawSampleDrawing inserts. Only the .dxf files carry geometry; the
  // .dwg and .prt files hold a short text.
  for (const char* name : {"hydrant1", "TABELKA"}) {
    WriteFile(blocksFolder / (std::string(name) + ".dxf"), kBlockDxf);
    WriteFile(blocksFolder / (std::string(name) + ".dwg"), "AC1015 stand-in");
    WriteFile(blocksFolder / (std::string(name) + ".prt"), "MegaCAD stand-in");
  }
  output.BlocksFolder = blocksFolder;
  output.ScrDxfFolder = output.MstFolder = output.CdlFolder = folder / "RYSUNEK";
  output.DrawingRootFolder = folder / "RYSUNEK";
  output.AuxProjectNumber = [] { return 1; };
  output.PlanProjects = {{1, 34}, {2, 0}};
  for (auto* v : {&profileView, &planView}) {
    v->HorzScale = 1.0;
    v->VertScale = 0.1;
    v->BaseHorzScale = 1.0;
    v->DetailLevel = 2;
  }
  // Must follow the loop, which gives both views the profile's unequal scales (1.0 and 0.1). The
  // plan ends with 0.5 throughout and keeps detail level 2.
  planView.HorzScale = planView.VertScale = planView.BaseHorzScale = 0.5;
}

void CadFixture::TearDown() {
  // Released here because a member would otherwise outlive DataFixture::TearDown.
  scopedOutput.reset();
  DataFixture::TearDown();
}

// Writes the same full set of values on each call, so these settings do not carry over between
// cases; only the section mode depends on the format.
void CadFixture::UseFormat(cad::TOutputFormat format, cad::TOutputVariant variant) {
  auto& s = output.Settings;
  s.Format = format;
  s.Variant = variant;
  s.SectionMode = format == cad::TOutputFormat::Scr1 ? cad::TSectionMode::Hatched : cad::TSectionMode::Filled;
  s.HatchOnLayerZero = true;
  s.HatchDensity = 1;
  s.EraseAll = true;
  s.UcsWorld = true;
  s.LtScale = 150;
  s.OsModeText = "16383";
  s.PlanUtilities = true;
  s.Route3D = false;
}

// Files from earlier runs stay in the folder; an empty sub gives the cad folder itself.
fs::path CadFixture::CadOutputFolder(const std::string& sub) {
  fs::path f = fs::path(TEST_OUTPUT_DIR) / "cad";
  if (!sub.empty()) f /= sub;
  fs::create_directories(f);
  return f;
}

void DrawSampleDrawing(view::TFormView& profile, view::TFormView& plan, uint8_t mode) {
  constexpr int g = 0, col = 1;
  // Other modes skip this and take the views as they are. The indices must agree with the calls
  // below: group 0 with entries 0 and 1 in the profile, group 1 with entry 1 in the plan.
  if (mode == 0) {
    profile.SetGroupCount(0);
    profile.EnsureEntryCount(0, 1);
    profile.EnsureLayerCount(0, 0, 28);
    profile.EnsureLayerCount(0, 1, 28);
    profile.ResetEntityCounters(0, -1);
    plan.SetGroupCount(1);
    plan.EnsureEntryCount(1, 1);
    plan.EnsureLayerCount(1, 1, 28);
    plan.ResetEntityCounters(1, -1);
  }
  auto& pv = profile;

  // Frame and table rules: a thin line, a wide one, the layer's own weight.
  cad::Output().SelectLayer(mode, 15);
  pv.DrawLine(mode, g, 0, 10, 10, 410, 10, 0, 0);
  pv.DrawLine(mode, g, 0, 10, 10, 10, 287, 0.5, 0);
  pv.DrawLine(mode, g, 0, 10, 287, 410, 287, 0.01, 0);
  pv.DrawLine(mode, g, 0, 20, 40, 400, 40, 0.005, 0);
  pv.DrawLine(mode, g, 0, 20, 45, 400, 45, 0, -8);  // preview only
  // Layer 0 and a layer switched by a negative number.
  cad::Output().SelectLayer(mode, 0);
  pv.DrawLine3D(mode, g, col, 30, 50, 1.5, 60, 55, 2.5, 0, 0);

  // A pipe as a thick outline (world thickness 0.5 m), a vertical one, and a wide polyline.
  cad::Output().SelectLayer(mode, 8);
  pv.DrawLine(mode, g, col, 50, 100, 150, 92, -0.5, 0);
  pv.DrawLine(mode, g, col, 150, 92, 150, 60, -0.4, 0);
  pv.DrawLine(mode, g, col, 150, 60, 180, 60, 0.35, 0);

  // Terrain: a hatched closed chain of 150 vertices and an open chain of 12.
  cad::Output().SelectLayer(mode, 1);
  std::vector<TTaggedPoint> ring(150);
  for (int i = 0; i < 150; ++i) {
    const double a = 2 * M_PI * i / 150;
    // Steps of 2.4 degrees end at 357.6, so the first vertex is not repeated.
    ring[i] = {250 + 40 * std::cos(a), 150 + 25 * std::sin(a), i, -i};
  }
  // The 149 is the last index of the 150 points, not their count, as is the 11 for the twelve
  // terrain points.
  pv.DrawPolyline(mode, g, col, 5, 1, ring, 149, 0, 0);
  std::vector<TTaggedPoint> terrain;
  for (int i = 0; i < 12; ++i) terrain.push_back({20.0 + i * 30, 180 + 8 * std::sin(i * 0.7), 0, 0});
  pv.DrawPolyline(mode, g, col, 0, 0, terrain, 11, 0, 0.25);

  // Sections, bars and bands.
  cad::Output().SelectLayer(mode, 12);
  pv.DrawSectionRectangle(mode, g, col, 7, 1, 200, 60, 230, 66);
  pv.DrawSectionRectangle(mode, g, col, 0, 0, 235, 60, 245, 70);
  pv.DrawBar(mode, g, col, 24, 1, 260, 60, 300, 60, 3, 0);
  pv.DrawBar(mode, g, col, -24, 1, 310, 60, 350, 60, 3, 0.2);
  pv.DrawSlantedBand(mode, g, col, 25, 1, 200, 80, 260, 74, 2);
  pv.DrawSlantedBand(mode, g, col, 26, 0, 270, 80, 330, 86, -2);

  // Wells: a true circle (radius in level units), an ellipse under unequal scales.
  cad::Output().SelectLayer(mode, 5);
  pv.DrawCircle(mode, g, col, 100, 200, 0, 0.6, 10);
  pv.DrawCircle(mode, g, col, 130, 200, 0, 0.6, 5);
  pv.DrawCircle(mode, g, col, 160, 200, 0, 3, 0);
  // Arcs: a short one (10 segments), a half circle (20), a full circle, one through 0°.
  pv.DrawArc(mode, g, col, 100, 230, 0, 5, 0, 0, M_PI / 6, 0, 0, 0);
  pv.DrawArc(mode, g, col, 120, 230, 0, 5, 0, 0, M_PI, 0, 0.25, 0);
  pv.DrawArc(mode, g, col, 140, 230, 0, 4, 0, 1, 1, 0, 0, 0);
  // Runs from 350 to 10 degrees, a sweep of 20, while end minus start is -340.
  pv.DrawArc(mode, g, col, 160, 230, 0, 4, 0, 350 * M_PI / 180, 10 * M_PI / 180, 0, 0, 0);
  pv.DrawScaledArc(mode, g, col, 0, 180, 230, 0.5, 9, 0.1, 0.1, 1);
  pv.DrawScaledArc(mode, g, col, 90, 190, 230, 0.5, 9, 0.1, 0.1, -1);
  pv.DrawStepArc(mode, g, col, 0, 200, 230, 0.5, 35.5, 1, 1, 0.1, 0.1, 1);

  // Texts: three justifications, an angle, Polish letters, both signs, a fitted text.
  cad::Output().SelectLayer(mode, 16);
  pv.DrawText(mode, g, col, 1, "Rzędna dna ¤200", 40, 30, 0, 0, 0, 0, 2);
  pv.DrawText(mode, g, col, 1, "Kąt 45° - środek", 120, 30, 3, 0, 0, 1, 2);
  pv.DrawText(mode, g, col, 1, "ŁÓDŹ żółć", 220, 30, 0, 0, 30, 2, 13);
  pv.DrawText(mode, g, col, 0, "bez konwersji", 300, 30, 2.5, 0, 90, 0, 5);
  pv.DrawFittedText(mode, g, col, 1, "i=2,5‰ L=45,20 m", 40, 20, 140, 20, 2, 4);

  // The block and the title block.
  cad::Output().SelectLayer(mode, 6);
  pv.InsertBlockFile(mode, g, col, 0, "hydrant1", 330, 200, 10, 10);
  cad::Output().SelectLayer(mode, 15);
  pv.InsertProjectTitleBlock(mode, g, 0, "TABELKA", 410, 10);

  // The plan: the network route in 3D and a crossing utility with its label.
  cad::Output().SelectLayer(mode, -1);
  plan.DrawRouteLine(mode, 1, 1, 5000.25, 6000.5, 5040.75, 6010.5, 0, 0, 101.25, 100.85);
  // Starts at the end point of the line before, at the same 100.85, so the route is continuous.
  plan.DrawRouteLine(mode, 1, 1, 5040.75, 6010.5, 5080, 6050, -0.3, 0, 100.85, 100.2);
  cad::Output().SelectLayer(mode, 9);
  plan.DrawUtilitySymbol("uzbr", mode, 1, 1, 1, "gaz ¤110 PE", 5020, 6005, 30, 4, 4, 0, 47);
  plan.DrawUtilitySymbol("uzbr", mode, 1, 1, 1, "kabel", 5060, 6030, 120, 3, 5, 2, 47);
}

}  // namespace cadtest
