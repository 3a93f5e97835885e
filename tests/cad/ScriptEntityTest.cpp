// The forms the command-script formats give the drawing primitives, and the faults they must not
// have: chains cut into pieces that do not join, numbers that run together, preview-only entities
// in files, divisions by zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ScriptFixture.h"
#include "cad/DrawingOutput.h"
#include "cad/ScriptFormat.h"
#include "data/NumberText.h"
#include "platform/text/CodePage.h"

namespace cadtest {
namespace {

using F = cad::TOutputFormat;
using V = cad::TOutputVariant;
using cad::TSectionMode;

// A sheet point read back from a written line, to be held against the vertex that was drawn.
struct Pt {
  double x, y;
};

// Puts the vertices counterclockwise on an ellipse round (100, 100) with half axes 40 and 25; a
// count of 4 gives (140, 100), (100, 125), (60, 100) and (100, 75). The first vertex is not
// repeated at the end, so a closed outline in a file comes from the writer's closing and not from
// the test data.
std::vector<TTaggedPoint> Ring(int count) {
  std::vector<TTaggedPoint> v(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double a = 2 * M_PI * i / count;
    v[static_cast<size_t>(i)] = {100 + 40 * std::cos(a), 100 + 25 * std::sin(a), 0, 0};
  }
  return v;
}

// X grows by one from 10 and Y runs through 20 to 26 again and again, so no two vertices are equal
// and X alone tells which vertex a line holds. Vertex 100, for example, is (110, 22) because 100 %
// 7 is 2. The expected lines for three and four vertices rely on these numbers.
std::vector<TTaggedPoint> Chain(int count) {
  std::vector<TTaggedPoint> v;
  for (int i = 0; i < count; ++i) v.push_back({10.0 + i, 20.0 + (i % 7), 0, 0});
  return v;
}

// "x,y" (SCR, MST B) or two fields "x" "y" (MST A) read back from a list of answers.
std::vector<Pt> CommaPoints(const std::vector<std::string>& answers) {
  std::vector<Pt> out;
  for (const auto& a : answers) {
    const size_t comma = a.find(',');
    // An answer counts as a point when it has a comma and starts with a digit or a minus; command
    // words and single numbers such as the two widths after "_w" fall through. The cast is needed
    // because isdigit is undefined for negative char values, which bytes of Polish letters can be.
    if (comma == std::string::npos || a.empty() || !(std::isdigit(static_cast<unsigned char>(a[0])) || a[0] == '-')) {
      continue;
    }
    // The first strtod stops at the comma and the second starts right behind it, so
    // "10.0000,20.0000" gives 10 and 20. A third coordinate, as in a 3D line, would be dropped
    // without notice.
    out.push_back({std::strtod(a.c_str(), nullptr), std::strtod(a.c_str() + comma + 1, nullptr)});
  }
  return out;
}

// Compares each coordinate by itself, not the distance. The tolerance has to exceed the rounding
// of the format: 1e-4 suits the four decimals of SCR, which are off by at most 0.00005, and 1e-3
// the three decimals of MST.
bool Near(const Pt& p, const TTaggedPoint& v, double tol) { return std::fabs(p.x - v.X) < tol && std::fabs(p.y - v.Y) < tol; }

class ScriptEntities : public ScriptFixture {};

// A closed SCR chain of any length is one "_pline" command: its vertices go on over lines of at most
// 101 and the command is closed and hatched once, so the pieces make one outline.
TEST_F(ScriptEntities, ScrClosedChainIsOneOutline) {
  // The pattern name, the angle 0 and the scale 10 reappear in the hatch line expected below: 10 x
  // 0.1 gives its 1.0, and density 0 leaves that undivided. Changing this entry means changing
  // that line too.
  Config().HatchTable[5] = {"Budynki", "ANSI31", 0, 10};
  for (F format : {F::Scr1, F::Scr2, F::Scr3}) {
    // The counts lie round the limit of 101 vertices a line: 100 and 101 still fit, 102 leaves one
    // vertex over, 150 fills part of a second line, 202 and 303 fill whole lines. With whole lines
    // the "_close" must still land behind the last vertex and not on a line of its own.
    for (int count : {3, 100, 101, 102, 150, 202, 303}) {
      Use(format, V::A);
      output.Settings.SectionMode = TSectionMode::Hatched;
      output.Settings.HatchOnLayerZero = false;
      output.Settings.HatchDensity = 0;
      const auto ring = Ring(count);
      // The argument after the vertices is the index of the last one, not their number, hence
      // count - 1. Mode 1 sends the call to the file, while mode 0 would go to the preview.
      const auto lines = Written([&] { pv.DrawPolyline(1, 0, 1, 5, 1, ring, count - 1, 0, 0.3); });
      ASSERT_GE(lines.size(), 2u);
      const std::string word = format == F::Scr2 ? "_polyline " : "_pline ";
      EXPECT_EQ(lines[0].rfind(word, 0), 0u) << lines[0];
      std::vector<Pt> points;
      size_t closes = 0;
      // The last line is the hatch command and is left out of the loop; it is compared as a whole
      // further down.
      for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const auto answers = Answers(lines[i], false);
        const auto onLine = CommaPoints(answers);
        EXPECT_LE(onLine.size(), 101u) << "line " << i;
        points.insert(points.end(), onLine.begin(), onLine.end());
        // Adds one for each "_close" over all the vertex lines together, so a chain closed piece
        // by piece would give more than one and fail below.
        for (const auto& a : answers) closes += a == "_close";
        // A continued line starts with a vertex, not with a command word.
        if (i > 0) {
          EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(lines[i][0])) || lines[i][0] == '-') << lines[i];
        }
      }
      EXPECT_EQ(closes, 1u) << count;
      // The text " _close" with its blank is seven characters long. It must end the line just
      // before the hatch, since "_last" in the hatch command refers to the entity drawn last,
      // which has to be the finished outline.
      EXPECT_EQ(lines[lines.size() - 2].substr(lines[lines.size() - 2].size() - 7), " _close");
      // Has to be an ASSERT: the loop after it reads points[i] for every vertex of the ring and
      // would run past the end if some were lost.
      ASSERT_EQ(points.size(), static_cast<size_t>(count)) << count;
      for (int i = 0; i < count; ++i) EXPECT_TRUE(Near(points[i], ring[i], 1e-4)) << i;
      EXPECT_EQ(lines.back(), "_hatch ANSI31 1.00000000000000E+0000 0.00000000000000E+0000 _last ");
      // Counts the lines that open with the command word; one alone shows that the continued lines
      // belong to the same command.
      EXPECT_EQ(StartingWith(lines, word).size(), 1u);
    }
  }
}

// An open chain is cut into commands of at most 101 vertices that share their end vertices; a
// piece of the shared vertex alone is not written.
TEST_F(ScriptEntities, ScrOpenChainPieces) {
  struct Case {
    int count;
    std::vector<std::pair<int, int>> pieces;
  };
  // Each pair holds the first and the last vertex index of a piece, both included. For 150
  // vertices the pieces have 101 and 50 vertices, 151 in all, because vertex 100 is written twice.
  // For 201 the second piece ends exactly at the last vertex, and a third would hold that shared
  // vertex alone.
  const Case cases[] = {{2, {{0, 1}}}, {101, {{0, 100}}}, {102, {{0, 100}, {100, 101}}}, {150, {{0, 100}, {100, 149}}},
                        {201, {{0, 100}, {100, 200}}}};
  for (const auto& c : cases) {
    Use(F::Scr1, V::A);
    const auto chain = Chain(c.count);
    const auto lines = Written([&] { pv.DrawPolyline(1, 0, 1, 0, 0, chain, c.count - 1, 0, 0.5); });
    ASSERT_EQ(lines.size(), c.pieces.size()) << c.count;
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(lines[k].rfind("_pline ", 0), 0u);
      // An open chain has no "_close" to finish its command, so the blank at the end of the line
      // is part of the command and must not be trimmed.
      EXPECT_EQ(lines[k].back(), ' ');
      EXPECT_EQ(lines[k].find("_close"), std::string::npos);
      const auto pts = CommaPoints(Answers(lines[k], false));
      // Both ends are compared with the chain by index, which shows that the next piece starts at
      // the vertex where this one ended and leaves no gap in the drawn line.
      const auto [a, b] = c.pieces[k];
      ASSERT_EQ(pts.size(), static_cast<size_t>(b - a + 1));
      EXPECT_TRUE(Near(pts.front(), chain[a], 1e-4));
      EXPECT_TRUE(Near(pts.back(), chain[b], 1e-4));
    }
  }
}

// The three numbers behind the letter are closed, filled and the hatch number. The hatch number is
// written in Hatched mode, while Filled writes 0 with the fill flag set. A closed outline repeats
// its first vertex at the end. Closed values 1 and -1 close the chain, 0 and 2 leave it open, and
// an open chain has neither fill nor hatch even when a hatch is given.
TEST_F(ScriptEntities, MstPolylines) {
  auto& hatches = Config().HatchTable;
  hatches[5] = {"Budynki", "ANSI31", 0, 10};
  // Hatch 6 exists but has no pattern. That is enough to drop the fill in Filled mode too,
  // although the pattern itself is not written there.
  hatches[6].Pattern.clear();
  const auto tri = Chain(3);
  struct Case {
    V variant;
    TSectionMode mode;
    int hatch;
    int closed;
    std::string line;
  };
  // The same three vertices in the two notations: variant A separates all the numbers by blanks,
  // variant B joins X and Y with a comma.
  const std::string a = "10.000 20.000 11.000 21.000 12.000 22.000";
  const std::string b = "10.000,20.000 11.000,21.000 12.000,22.000";
  const Case cases[] = {
      {V::A, TSectionMode::Hatched, 5, 1, "S 1 1 5 " + a + " 10.000 20.000"},
      {V::A, TSectionMode::Hatched, -5, -1, "S 1 1 -5 " + a + " 10.000 20.000"},
      {V::A, TSectionMode::Filled, 5, 1, "S 1 1 0 " + a + " 10.000 20.000"},
      {V::A, TSectionMode::Empty, 5, 1, "S 1 0 0 " + a + " 10.000 20.000"},
      {V::A, TSectionMode::Filled, 6, 1, "S 1 0 0 " + a + " 10.000 20.000"},  // no pattern, no fill
      {V::A, TSectionMode::Filled, 0, 1, "S 1 0 0 " + a + " 10.000 20.000"},
      {V::A, TSectionMode::Filled, 5, 0, "S 0 0 0 " + a},
      {V::B, TSectionMode::Hatched, 5, 1, "L 1 1 5 " + b + " 10.000,20.000"},
      {V::B, TSectionMode::Filled, 5, 1, "L 1 1 0 " + b + " 10.000,20.000"},
      {V::B, TSectionMode::Empty, 5, 1, "L 1 0 0 " + b + " 10.000,20.000"},
      {V::B, TSectionMode::Filled, 6, 1, "L 1 0 0 " + b + " 10.000,20.000"},
      {V::B, TSectionMode::Filled, 5, 2, "L 0 0 0 " + b},
  };
  for (const auto& c : cases) {
    Use(F::Mst, c.variant);
    output.Settings.SectionMode = c.mode;
    EXPECT_EQ(Written([&] { pv.DrawPolyline(1, 0, 1, c.hatch, c.closed, tri, 2, 0, 0); }),
              std::vector<std::string>{c.line});
  }
}

// Variant A takes at most 101 vertices a line: an open chain of 100 is one line, one of 101 a
// second line with the last vertex alone; a closed chain too long for one line runs round in open
// pieces back to its first vertex.
TEST_F(ScriptEntities, MstALongChains) {
  Config().HatchTable[5] = {"Budynki", "ANSI31", 0, 10};
  const auto fieldsOf = [](const std::string& line) { return Answers(line, false); };
  Use(F::Mst, V::A);
  output.Settings.SectionMode = TSectionMode::Filled;
  for (int count : {100, 101, 201}) {
    const auto chain = Chain(count);
    const auto lines = Written([&] { pv.DrawPolyline(1, 0, 1, 0, 0, chain, count - 1, 0, 0); });
    // A full line of 101 vertices is followed by another that starts from its last vertex, even
    // when nothing else is left. So 201 vertices give 0 to 100, 100 to 200 and then vertex 200
    // alone: three lines, where SCR writes two.
    const size_t expected = count == 100 ? 1 : count == 101 ? 2 : 3;
    ASSERT_EQ(lines.size(), expected) << count;
    // Four fields come before the coordinates, the letter and three numbers, and each vertex adds
    // two: 100 vertices make 204 fields, 101 or more make 206 on the first line.
    EXPECT_EQ(fieldsOf(lines[0]).size(), 4u + 2 * std::min(count, 101));
    if (count == 101) {
      EXPECT_EQ(lines[1], "S 0 0 0 110.000 22.000");
    }
    for (const auto& l : lines) EXPECT_EQ(l.rfind("S 0 0 0 ", 0), 0u);
  }
  // Closing adds a vertex, so the limit is reached one earlier than for open chains: 100 vertices
  // and the repeated first one just fill a line, while 101 need two lines. The second line then
  // holds vertex 100 and the first vertex.
  for (int count : {3, 100, 101, 150, 250}) {
    const auto ring = Ring(count);
    const auto lines = Written([&] { pv.DrawPolyline(1, 0, 1, 5, 1, ring, count - 1, 0, 0); });
    // All the vertices in order, then the first again, each piece starting where the last ended.
    std::vector<Pt> points;
    for (size_t k = 0; k < lines.size(); ++k) {
      const auto f = fieldsOf(lines[k]);
      // Eight fields are the four leading ones and two vertices. A closed outline must therefore
      // not end in a piece of one vertex, as an open chain may.
      ASSERT_GE(f.size(), 8u);
      EXPECT_LE(f.size(), 4u + 2 * 101);
      std::vector<Pt> piece;
      for (size_t i = 4; i + 1 < f.size(); i += 2) piece.push_back({std::stod(f[i]), std::stod(f[i + 1])});
      if (k > 0) {
        EXPECT_NEAR(piece.front().x, points.back().x, 1e-9);
        EXPECT_NEAR(piece.front().y, points.back().y, 1e-9);
        // The shared vertex is dropped after it has been compared with the end of the previous
        // piece, so that the joined list holds it once and can be matched with the ring by index.
        piece.erase(piece.begin());
      }
      points.insert(points.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(points.size(), static_cast<size_t>(count) + 1) << count;
    for (int i = 0; i < count; ++i) EXPECT_TRUE(Near(points[i], ring[i], 1e-3)) << i;
    EXPECT_TRUE(Near(points.back(), ring[0], 1e-3));
    // One line holds the whole outline with its fill; a longer one has none.
    if (count < 101) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].rfind("S 1 1 0 ", 0), 0u);
    } else {
      // The call asks for a closed, filled outline here as well, but each piece is only an open
      // part of it. Its flags must be zero, or the reader of the file would close and fill the
      // pieces one by one.
      for (const auto& l : lines) EXPECT_EQ(l.rfind("S 0 0 0 ", 0), 0u);
    }
  }
}

TEST_F(ScriptEntities, CdlPolylineIsLines) {
  Use(F::Cdl, V::A);
  Config().LayerTable[3] = {1, "X", "CONTINUOUS", 35, 0.25f};
  const auto tri = Chain(3);
  const auto lines = Written([&] {
    cad::Output().SelectLayer(1, 3);
    pv.DrawPolyline(1, 0, 1, 5, 1, tri, 2, 0, 0.7);
  });
  const std::string tail = ", 1,35,3,1,25,1, 0";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "LINE    10.000000, 20.000000, 0.000000, 11.000000, 21.000000, 0.000000" + tail,
                       "LINE    11.000000, 21.000000, 0.000000, 12.000000, 22.000000, 0.000000" + tail,
                       "LINE    12.000000, 22.000000, 0.000000, 10.000000, 20.000000, 0.000000" + tail,
                   }));
}

// The 23 characters are a blank or a minus, one digit, the point, 14 decimals, "E", the exponent's
// sign and four exponent digits. Negative zero is written like zero, without a minus. A value such
// as 1/3 is cut to 15 significant digits.
TEST_F(ScriptEntities, Real23FieldsReadBack) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {0.5, " 5.00000000000000E-0001"},   {-0.5, "-5.00000000000000E-0001"}, {0, " 0.00000000000000E+0000"},
      {-0.0, " 0.00000000000000E+0000"},  {1, " 1.00000000000000E+0000"},   {135, " 1.35000000000000E+0002"},
      {-90, "-9.00000000000000E+0001"},   {1e-5, " 1.00000000000000E-0005"}, {123456.789, " 1.23456789000000E+0005"},
      {1.0 / 3, " 3.33333333333333E-0001"}, {-2.5e12, "-2.50000000000000E+0012"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cad::FormatReal23(c.v), c.text);
    EXPECT_EQ(cad::FormatReal23(c.v).size(), 23u);
  }
  // Fields that follow each other stay apart whatever their signs and read back as written.
  for (double a : {2.0, -2.0}) {
    for (double b : {0.75, -0.75}) {
      // A plain 23-character number starts with a blank only when it is not negative, so a
      // negative one would stick to the field before it. The eight sign combinations show that
      // Real23Field puts exactly one blank in front in both cases.
      const std::string line = "x" + cad::Real23Field(a) + cad::Real23Field(b) + cad::Real23Field(-1e-3);
      const auto f = Answers(line, false);
      std::vector<std::string> fields;
      for (const auto& s : f) {
        if (!s.empty()) fields.push_back(s);
      }
      ASSERT_EQ(fields.size(), 4u) << line;
      EXPECT_DOUBLE_EQ(ReadReal(fields[1]), a);
      EXPECT_DOUBLE_EQ(ReadReal(fields[2]), b);
      EXPECT_DOUBLE_EQ(ReadReal(fields[3]), -1e-3);
      EXPECT_EQ(line.find("  "), std::string::npos) << line;  // two blanks would be an empty answer
    }
  }
}

// The hatch line after a closed outline: scale x 0.1 (0.5 for a polygon whose scale is 0, 0 for a
// section rectangle), the density divisor, the angle (+90 for a negative hatch), each number its
// own answer, on layer "0" and back to the layer as it was selected.
TEST_F(ScriptEntities, ScrHatchLines) {
  // Hatch 2 has scale 0, which brings out the special values 0.5 and 0; hatch 3 has the scale 2.5,
  // which goes through the ordinary product.
  auto& hatches = Config().HatchTable;
  hatches[2] = {"", "ANSI37", -45, 0};
  hatches[3] = {"", "AR-SAND", 30, 2.5f};
  struct Case {
    int hatch;
    bool rectangle;
    int density;
    double scale, angle;
  };
  // The divisor is 1, 5 or 20 for density 0, 1 or 2. Hatch 3 at density 2 gives 2.5 x 0.1 / 20 =
  // 0.0125. Hatch -2 on a polygon at density 1 gives 0.5 / 5 = 0.1 and the angle -45 + 90 = 45. On
  // a rectangle hatch 2 keeps the scale 0 at any density, since there is nothing to divide.
  const Case cases[] = {
      {2, false, 0, 0.5, -45}, {2, true, 0, 0, -45},    {-2, false, 1, 0.1, 45},  {3, false, 0, 0.25, 30},
      {3, true, 2, 0.0125, 30}, {-3, true, 0, 0.25, 120}, {-2, true, 2, 0, 45},
  };
  const auto square = Chain(4);
  for (const auto& c : cases) {
    Use(F::Scr2, V::B);
    output.Settings.SectionMode = TSectionMode::Hatched;
    output.Settings.HatchDensity = c.density;
    const auto lines = Written([&] {
      if (c.rectangle) {
        pv.DrawSectionRectangle(1, 0, 1, c.hatch, 0, 1, 2, 3, 4);
      } else {
        pv.DrawPolyline(1, 0, 1, c.hatch, 1, square, 3, 0, 0);
      }
    });
    const auto hatch = StartingWith(lines, "_hatch ");
    ASSERT_EQ(hatch.size(), 1u);
    std::vector<std::string> fields;
    for (const auto& s : Answers(hatch[0], true)) {
      if (!s.empty()) fields.push_back(s);
    }
    // The five answers are the command, the pattern, the scale, the angle and "_last". Empty
    // answers were filtered out above, so the search for two blanks at the end of the loop is what
    // catches a superfluous one.
    ASSERT_EQ(fields.size(), 5u) << hatch[0];
    // The sign of a hatch only turns the pattern; the table is read by the absolute number.
    EXPECT_EQ(fields[1], hatches[std::abs(c.hatch)].Pattern);
    EXPECT_EQ(fields[4], "_last");
    EXPECT_NEAR(ReadReal(fields[2]), c.scale, 1e-12) << hatch[0];
    EXPECT_NEAR(ReadReal(fields[3]), c.angle, 1e-12) << hatch[0];
    EXPECT_EQ(hatch[0].find("  "), std::string::npos) << hatch[0];
  }
  // No hatch line unless sections are hatched, the hatch is set and its pattern is not empty.
  hatches[4].Pattern.clear();
  for (auto mode : {TSectionMode::Empty, TSectionMode::Filled, TSectionMode::Hatched}) {
    Use(F::Scr1, V::A);
    output.Settings.SectionMode = mode;
    const auto lines = Written([&] {
      pv.DrawPolyline(1, 0, 1, 4, 1, square, 3, 0, 0);
      pv.DrawPolyline(1, 0, 1, 0, 1, square, 3, 0, 0);
      pv.DrawPolyline(1, 0, 1, 29, 1, square, 3, 0, 0);
      // Hatch 3 has a pattern, so in the modes Empty and Filled it is the mode alone that keeps
      // the hatch line away. In Hatched mode the same call would rightly write one, and therefore
      // passes hatch 0 there.
      pv.DrawPolyline(1, 0, 1, mode == TSectionMode::Hatched ? 0 : 3, 1, square, 3, 0, 0);
    });
    EXPECT_TRUE(StartingWith(lines, "_hatch").empty());
  }
}

// A negative layer number writes the project number as the layer name, here "4" for -8, and
// CurrentLayer alone cannot tell -8 from 8. The way back from layer "0" therefore has to repeat
// the name last selected, not look up layer 8 in the table, which would give "Odcinki" for the
// first outline as well.
TEST_F(ScriptEntities, HatchOnLayerZeroReturnsToTheSelectedLayer) {
  Config().HatchTable[3] = {"", "AR-SAND", 0, 2.5f};
  Config().LayerTable[8].Name = "Odcinki";
  output.AuxProjectNumber = [] { return 4; };
  const auto square = Chain(4);
  Use(F::Scr1, V::A);
  output.Settings.SectionMode = TSectionMode::Hatched;
  output.Settings.HatchOnLayerZero = true;
  const auto lines = Written([&] {
    cad::Output().SelectLayer(1, -8);  // the plan project's own layer
    pv.DrawPolyline(1, 0, 1, 3, 1, square, 3, 0, 0);
    cad::Output().SelectLayer(1, 8);
    pv.DrawSectionRectangle(1, 0, 1, 3, 0, 1, 2, 3, 4);
  });
  // Each half is five lines: select the layer, draw the outline, set layer "0", hatch, set the
  // layer again. The outline itself stays on the selected layer.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "_layer _set 4 ");
  EXPECT_EQ(lines[2], "_layer _set 0 ");
  EXPECT_EQ(lines[3].rfind("_hatch AR-SAND", 0), 0u);
  EXPECT_EQ(lines[4], "_layer _set 4 ");
  EXPECT_EQ(lines[5], "_layer _set Odcinki ");
  EXPECT_EQ(lines[7], "_layer _set 0 ");
  EXPECT_EQ(lines[9], "_layer _set Odcinki ");
  EXPECT_EQ(output.CurrentLayer, 8);
}

TEST_F(ScriptEntities, LinesAndThickOutlines) {
  // Held by reference because the weight is changed between the calls below, inside one drawing;
  // the width is taken from the table at the moment a line is drawn.
  auto& layer = Config().LayerTable[8];
  layer = {1, "Odcinki", "CONTINUOUS", 34, 0.35f};
  struct Case {
    F format;
    V variant;
    std::vector<std::string> lines;
  };
  // A thin line (layer weight 0.005), a wide one (0.35), and a world thickness of 0.5 m at detail
  // level 2 on a horizontal segment (0.25 m each side: 2.5 mm at the vertical scale 0.1).
  const Case cases[] = {
      {F::Scr1, V::A,
       {"_line 0.0000,0.0000 10.0000,0.0000 ", "_pline 0.0000,0.0000 _w 0.35 0.35 10.0000,0.0000 ",
        "_pline 0.0000,2.5000 _w 0.35 0.35 10.0000,2.5000 10.0000,-2.5000 0.0000,-2.5000 _close"}},
      {F::Scr2, V::A,
       {"_line 0.0000,0.0000 10.0000,0.0000  ", "_polyline 0.0000,0.0000 _w 0.35 0.35 10.0000,0.0000  ",
        "_polyline 0.0000,2.5000 _w 0.35 0.35 10.0000,2.5000 10.0000,-2.5000 0.0000,-2.5000 _close"}},
      {F::Mst, V::A,
       {"L 0.000 0.000 10.000 0.000", "L 0.000 0.000 10.000 0.000", "L 0.000 2.500 10.000 2.500",
        "L 10.000 2.500 10.000 -2.500", "L 10.000 -2.500 0.000 -2.500", "L 0.000 -2.500 0.000 2.500"}},
      {F::Mst, V::B,
       {"L 0 0 0 0.000,0.000 10.000,0.000", "L 0 0 0 0.000,0.000 10.000,0.000", "L 0 0 0 0.000,2.500 10.000,2.500",
        "L 0 0 0 10.000,2.500 10.000,-2.500", "L 0 0 0 10.000,-2.500 0.000,-2.500", "L 0 0 0 0.000,-2.500 0.000,2.500"}},
      {F::Cdl, V::A,
       {"LINE    0.000000, 0.000000, 0.000000, 10.000000, 0.000000, 0.000000, 1,34,8,1,1,1, 0",
        "LINE    0.000000, 0.000000, 0.000000, 10.000000, 0.000000, 0.000000, 1,34,8,1,35,1, 0",
        "LINE    0.000000, 2.500000, 0.000000, 10.000000, 2.500000, 0.000000, 1,34,8,1,35,1, 0",
        "LINE    10.000000, 2.500000, 0.000000, 10.000000, -2.500000, 0.000000, 1,34,8,1,35,1, 0",
        "LINE    10.000000, -2.500000, 0.000000, 0.000000, -2.500000, 0.000000, 1,34,8,1,35,1, 0",
        "LINE    0.000000, -2.500000, 0.000000, 0.000000, 2.500000, 0.000000, 1,34,8,1,35,1, 0"}},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    pv.DetailLevel = 2;
    const auto lines = Written([&] {
      output.CurrentLayer = 8;
      layer.Weight = 0.005f;
      pv.DrawLine(1, 0, 1, 0, 0, 10, 0, 0, 0);
      layer.Weight = 0.35f;
      pv.DrawLine(1, 0, 1, 0, 0, 10, 0, 0, 0);
      // A negative width is a thickness in the world and not on paper. Half of 0.5 is 0.25, and
      // divided by the vertical scale 0.1 it moves the outline 2.5 to each side. In MST and CDL
      // the outline becomes four separate lines.
      pv.DrawLine(1, 0, 1, 0, 0, 10, 0, -0.5, 0);
    });
    EXPECT_EQ(lines, c.lines) << static_cast<int>(c.format);
  }
  // Below detail level 2 a world thickness is a plain line of the layer's weight.
  Use(F::Scr3, V::B);
  pv.DetailLevel = 1;
  // The layer weight is still the 0.35 set by the last drawing above, which is where the "_w"
  // values come from. The thickness 0.5 does not show at all.
  EXPECT_EQ(Written([&] { pv.DrawLine(1, 0, 1, 0, 0, 0, 10, -0.5, 0); }),
            std::vector<std::string>{"_pline 0.0000,0.0000 _w 0.35 0.35 0.0000,10.0000 "});
}

TEST_F(ScriptEntities, RouteLineByDetailAndScale) {
  Config().LayerTable[8] = {1, "Odcinki", "CONTINUOUS", 34, 0.005f};
  std::string dw;
  // The callback captures the string by reference, so each case changes the diameter by assigning
  // to dw. An empty text means that no diameter is given, and the width argument counts.
  output.AuxProfileDw = [&] { return dw; };
  struct Case {
    F format;
    int detail;
    bool route3d;
    const char* dw;
    double width;
    cad::TPlanDrawingScale scale;
    std::string line;
  };
  using S = cad::TPlanDrawingScale;
  // The heights are written only with Route3D on, detail below 2 and no diameter. A diameter of
  // 0.3 gives a flat wide line even at detail 1, whereas the width argument needs detail 2. On
  // Scale1000 the thickness 0.2 is written as it is, AsScreen divides it by the base scale, 0.2 /
  // 0.5 = 0.40, and Scale1 multiplies by 1000, 0.0002 becoming 0.20. MST A has no place for a
  // width or a height.
  const Case cases[] = {
      {F::Scr1, 0, true, "", 0, S::Scale1000, "_line 1.0000,2.0000,101.2500 5.0000,2.0000,100.7500 "},
      {F::Scr2, 1, true, "", 0, S::Scale1000, "_line 1.0000,2.0000,101.2500 5.0000,2.0000,100.7500  "},
      {F::Scr1, 2, true, "", 0, S::Scale1000, "_line 1.0000,2.0000 5.0000,2.0000 "},
      {F::Scr1, 0, false, "", 0, S::Scale1000, "_line 1.0000,2.0000 5.0000,2.0000 "},
      {F::Scr1, 2, false, "", -0.2, S::Scale1000, "_pline 1.0000,2.0000 _w 0.20 0.20 5.0000,2.0000 "},
      {F::Scr1, 1, false, "", -0.2, S::Scale1000, "_line 1.0000,2.0000 5.0000,2.0000 "},
      {F::Scr1, 1, true, "0.3", 0, S::Scale1000, "_pline 1.0000,2.0000 _w 0.30 0.30 5.0000,2.0000 "},
      {F::Scr1, 2, false, "", -0.2, S::AsScreen, "_pline 1.0000,2.0000 _w 0.40 0.40 5.0000,2.0000 "},
      {F::Scr1, 2, false, "", -0.0002, S::Scale1, "_pline 1.0000,2.0000 _w 0.20 0.20 5.0000,2.0000 "},
      {F::Mst, 0, true, "", 0, S::Scale1000, "L 1.000 2.000 5.000 2.000"},
      {F::Cdl, 2, false, "", -0.2, S::Scale1000,
       "LINE    1.000000, 2.000000, 0.000000, 5.000000, 2.000000, 0.000000, 1,34,8,1,20,1, 0"},
  };
  planView.BaseHorzScale = 0.5;
  for (const auto& c : cases) {
    Use(c.format, V::A);
    output.Settings.Route3D = c.route3d;
    output.Settings.PlanScale = c.scale;
    planView.DetailLevel = c.detail;
    dw = c.dw;
    EXPECT_EQ(Written([&] {
                output.CurrentLayer = 8;
                planView.DrawRouteLine(1, 1, 1, 1, 2, 5, 2, c.width, 0, 101.25L, 100.75L);
              }),
              std::vector<std::string>{c.line})
        << static_cast<int>(c.format) << " detail " << c.detail;
  }
  // Detail level 3 outlines a thick route unless the diameter gave it; MST B outlines it anyway.
  for (const auto& [format, variant, given, lines] :
       {std::tuple{F::Scr1, V::A, "", 1u}, std::tuple{F::Scr1, V::A, "0.4", 1u}, std::tuple{F::Mst, V::A, "0.4", 1u},
        std::tuple{F::Mst, V::B, "0.4", 4u}, std::tuple{F::Mst, V::A, "", 4u}, std::tuple{F::Cdl, V::A, "", 4u}}) {
    Use(format, variant);
    planView.DetailLevel = 3;
    output.Settings.PlanScale = S::Scale1000;
    dw = given;
    const auto written = Written([&] { planView.DrawRouteLine(1, 1, 1, 1, 2, 5, 2, -0.4, 0, 0, 0); });
    EXPECT_EQ(written.size(), lines) << static_cast<int>(format) << given;
    // For SCR-1 both the outline and the wide line are one command, so the number of lines cannot
    // tell them apart; the "_close" does. The condition *given == 0 means that the diameter text
    // is empty.
    if (format == F::Scr1 && *given == 0) {
      EXPECT_NE(written[0].find(" _close"), std::string::npos);
    }
  }
}

// The rectangle from (1, 2) to (4, 8) shows how the formats differ. SCR fills it with a line
// through its middle, at Y 5 and 6 wide; MST writes its base line and the height 6, which turns
// negative when the top comes first. Without a hatch only the outline is left. The band rises from
// (0, 0) to (10, 2) and is 2 thick, so its middle runs from Y 1 to Y 3.
TEST_F(ScriptEntities, SectionsBarsAndBands) {
  Config().LayerTable[12] = {1, "Podsypki", "CONTINUOUS", 31, 0.18f};
  Config().HatchTable[7] = {"", "AR-SAND", 0, 1};
  Config().HatchTable[1] = {"", "SOLID", 0, 1};  // a filled band asks for hatch -1
  struct Case {
    F format;
    V variant;
    TSectionMode mode;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {F::Scr1, V::A, TSectionMode::Filled,
       {"_pline 1.0000,5.0000 _w 6.00 6.00 4.0000,5.0000 ",
        "_pline 1.0000,2.0000 _w 0.18 0.18 4.0000,2.0000 4.0000,8.0000 1.0000,8.0000 _close",
        // a rectangle given top first is the same band
        "_pline 1.0000,5.0000 _w 6.00 6.00 4.0000,5.0000 ",
        // SCR-1's filled band is a wide line through its middle
        "_pline 0.0000,1.0000 _w 2.00 2.00 10.0000,3.0000 "}},
      {F::Scr3, V::A, TSectionMode::Filled,
       {"_pline 1.0000,5.0000 _w 6.00 6.00 4.0000,5.0000 ",
        "_pline 1.0000,2.0000 _w 0.18 0.18 4.0000,2.0000 4.0000,8.0000 1.0000,8.0000 _close",
        "_pline 1.0000,5.0000 _w 6.00 6.00 4.0000,5.0000 ",
        "_pline 0.0000,0.0000 _w 0.18 0.18 10.0000,2.0000 10.0000,4.0000 0.0000,2.0000 _close"}},
      {F::Mst, V::A, TSectionMode::Hatched,
       {"P 1 7 1.000 2.000 4.000 2.000 6.000", "P 0 0 1.000 2.000 4.000 2.000 6.000",
        "P 1 7 1.000 8.000 4.000 8.000 -6.000", "S 1 1 7 0.000 0.000 10.000 2.000 10.000 4.000 0.000 2.000 0.000 0.000"}},
      {F::Mst, V::B, TSectionMode::Filled,
       {"P 1 0 1.000,2.000 4.000,2.000 6.000", "P 0 0 1.000,2.000 4.000,2.000 6.000",
        "P 1 0 1.000,8.000 4.000,8.000 -6.000", "L 1 1 0 0.000,0.000 10.000,2.000 10.000,4.000 0.000,2.000 0.000,0.000"}},
      {F::Mst, V::B, TSectionMode::Empty,
       {"P 0 0 1.000,2.000 4.000,2.000 6.000", "P 0 0 1.000,2.000 4.000,2.000 6.000",
        "P 0 0 1.000,8.000 4.000,8.000 -6.000", "L 1 0 0 0.000,0.000 10.000,2.000 10.000,4.000 0.000,2.000 0.000,0.000"}},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    output.Settings.SectionMode = c.mode;
    EXPECT_EQ(Written([&] {
                output.CurrentLayer = 12;
                pv.DrawSectionRectangle(1, 0, 1, 7, 1, 1, 2, 4, 8);
                pv.DrawSectionRectangle(1, 0, 1, 0, 0, 1, 2, 4, 8);
                pv.DrawSectionRectangle(1, 0, 1, 7, 1, 1, 8, 4, 2);
                pv.DrawSlantedBand(1, 0, 1, 7, 1, 0, 0, 10, 2, 2);
              }),
              c.lines)
        << static_cast<int>(c.format);
  }
  // CDL: four lines a rectangle; bars: two rectangles, the left one raised by the step.
  Use(F::Cdl, V::A);
  EXPECT_EQ(Written([&] { pv.DrawSectionRectangle(1, 0, 1, 7, 1, 1, 2, 4, 8); }).size(), 4u);
  Use(F::Mst, V::A);
  output.Settings.SectionMode = TSectionMode::Empty;
  // The bar from 0 to 20 is split in the middle, at X 10. The left half starts at 10 + 0.2 = 10.2,
  // the right half at 10, and both keep the height 3.
  EXPECT_EQ(Written([&] { pv.DrawBar(1, 0, 1, 7, 0, 0, 10, 20, 10, 3, 0.2); }),
            (std::vector<std::string>{"P 0 0 0.000 10.200 10.000 10.200 3.000", "P 0 0 10.000 10.000 20.000 10.000 3.000"}));
}

// The two scales differ tenfold to make the scale mode visible. Mode 10 divides the radius by the
// vertical scale, 0.6 / 0.1 = 6, and mode 0 by the horizontal one, 0.6 / 1 = 0.6. Mode 5 uses each
// for its own axis, which makes an ellipse 0.6 to the side and 6 up.
TEST_F(ScriptEntities, CirclesAndEllipses) {
  Config().LayerTable[5] = {1, "Węzły", "CONTINUOUS", 34, 0.35f};
  pv.HorzScale = 1.0;
  pv.VertScale = 0.1;
  struct Case {
    F format;
    V variant;
    std::vector<std::string> lines;  // scale mode 10, 5, 0
  };
  const Case cases[] = {
      {F::Scr2, V::A,
       {"_Circle 100.0000,200.0000 6.0000", "_Ellipse 100.0000,194.0000 100.0000,206.0000 100.6000,200.0000",
        "_Circle 100.0000,200.0000 0.6000"}},
      {F::Mst, V::A,
       {"O 100.000 200.000 6.000", "E 100.000 194.000 100.000 206.000 100.600 200.000", "O 100.000 200.000 0.600"}},
      {F::Mst, V::B,
       {"O 100.000,200.000 6.000", "E 100.000,194.000 100.000,206.000 100.600,200.000", "O 100.000,200.000 0.600"}},
      {F::Cdl, V::A,
       {"CIRCLE  100.000000, 200.000000, 0.000000, 6.000000, 1,34,5,1,1,1,1, 0",
        "ELLIPSE 100.000000, 200.000000, 0.000000, 0.600000, 6.000000, 0, 1,34,5,1,1,1,1, 0",
        "CIRCLE  100.000000, 200.000000, 0.000000, 0.600000, 1,34,5,1,1,1,1, 0"}},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    EXPECT_EQ(Written([&] {
                output.CurrentLayer = 5;
                pv.DrawCircle(1, 0, 1, 100, 200, 0, 0.6, 10);
                pv.DrawCircle(1, 0, 1, 100, 200, 0, 0.6, 5);
                pv.DrawCircle(1, 0, 1, 100, 200, 0, 0.6, 0);
                // A circle of radius 0 writes nothing: four calls are made, but each case lists
                // three lines.
                pv.DrawCircle(1, 0, 1, 100, 200, 0, 0, 0);
              }),
              c.lines)
        << static_cast<int>(c.format);
  }
}

TEST_F(ScriptEntities, ArcsBySweep) {
  struct Case {
    double start, end;
    int segments;  // 0: nothing written, -1: a full circle
  };
  // A sweep up to 30 degrees takes 10 segments and a larger one 20. Equal angles mean a full
  // circle, not an empty arc, while a sweep of 0.005 radians is dropped. The arc from 350 to 10
  // degrees passes through zero and must count as 20 degrees, not as 340 or a negative sweep.
  const Case cases[] = {
      {0, M_PI / 6, 10}, {0, M_PI / 6 + 0.001, 20}, {1, 1, -1}, {350 * M_PI / 180, 10 * M_PI / 180, 10},
      {0.2, 0.205, 0},   {0, M_PI, 20},
  };
  for (const auto& c : cases) {
    Use(F::Scr1, V::A);
    const auto scr = Written([&] { pv.DrawArc(1, 0, 1, 10, 20, 0, 5, 0, c.start, c.end, 0, 0, 0); });
    Use(F::Mst, V::A);
    const auto mst = Written([&] { pv.DrawArc(1, 0, 1, 10, 20, 0, 5, 0, c.start, c.end, 0, 0, 0); });
    if (c.segments == 0) {
      EXPECT_TRUE(scr.empty());
      EXPECT_TRUE(mst.empty());
      continue;
    }
    ASSERT_EQ(scr.size(), 1u);
    ASSERT_EQ(mst.size(), 1u);
    const auto fields = Answers(mst[0], false);
    if (c.segments < 0) {
      EXPECT_EQ(scr[0], "_Circle 10.0000,20.0000 5.0000");
      // The full circle in MST is a chain of 20 segments, thus 21 vertices behind the four leading
      // fields.
      EXPECT_EQ(fields.size(), 4u + 2 * 21);
      continue;
    }
    EXPECT_EQ(fields.size(), 4u + 2 * (c.segments + 1)) << c.start;
    // SCR: start, middle and end of the arc.
    const auto pts = CommaPoints(Answers(scr[0], false));
    ASSERT_EQ(pts.size(), 3u);
    // An end angle below the start gets a full turn added: from 350 to 10 degrees the sweep is 20
    // and the middle lies at 360 degrees, the point (15, 20). Without the turn the middle would
    // fall on the opposite side of the circle. Equal angles have left the loop before this.
    double sweep = c.end > c.start ? c.end - c.start : c.end + 2 * M_PI - c.start;
    const double mid = c.start + sweep / 2;
    EXPECT_EQ(scr[0].rfind("_Arc ", 0), 0u);
    EXPECT_NEAR(pts[0].x, 10 + 5 * std::cos(c.start), 1e-4);
    EXPECT_NEAR(pts[1].x, 10 + 5 * std::cos(mid), 1e-4);
    EXPECT_NEAR(pts[1].y, 20 + 5 * std::sin(mid), 1e-4);
    EXPECT_NEAR(pts[2].y, 20 + 5 * std::sin(c.end), 1e-4);
  }
}

TEST_F(ScriptEntities, ScrTexts) {
  auto& styles = Config().TextStyles;
  styles[5] = {"p_mat", "isocp.shx", 2.5, 0.8};
  struct Case {
    F format;
    V variant;
    int justification;
    const char* text;
    std::string line;
  };
  // The height 0 in the call takes 2.5 from the style. The signs for diameter and degree become
  // "%%C" and "%%D", and an unknown justification such as 7 is written like 0. SCR-2 separates its
  // answers by ";" and adds one more for an empty text, so that the command still gets an answer.
  const Case cases[] = {
      {F::Scr1, V::A, 0, "Rzędna ¤200", "_text _style p_mat 1.0000,2.0000 2.50 30 Rzędna %%C200"},
      {F::Scr1, V::A, 1, "a", "_text _style p_mat _just _C 1.0000,2.0000 2.50 30 a"},
      {F::Scr1, V::A, 2, "a", "_text _style p_mat _just _Right 1.0000,2.0000 2.50 30 a"},
      {F::Scr1, V::B, 0, "a b", "_text _style p_mat;1.0000,2.0000 2.50 30 a b"},
      {F::Scr1, V::B, 1, "a", "_text _style p_mat;_just _C 1.0000,2.0000 2.50 30 a"},
      {F::Scr3, V::B, 2, "a", "_text _style p_mat _just _Right 1.0000,2.0000 2.50 30 a"},
      {F::Scr2, V::A, 0, "a b", "_text;_style;p_mat;1.0000,2.0000;2.50;30;a b"},
      {F::Scr2, V::B, 1, "45°", "_text;_style;p_mat;_C;1.0000,2.0000;2.50;30;45%%D"},
      {F::Scr2, V::A, 2, "", "_text;_style;p_mat;_Right;1.0000,2.0000;2.50;30;;"},
      {F::Scr1, V::A, 0, "", "_text _style p_mat 1.0000,2.0000 2.50 30 "},
      {F::Scr1, V::A, 7, "a", "_text _style p_mat 1.0000,2.0000 2.50 30 a"},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    EXPECT_EQ(Written([&] { pv.DrawText(1, 0, 1, 1, c.text, 1, 2, 0, 0, 30, c.justification, 5); }),
              std::vector<std::string>{c.line})
        << c.line;
  }
  // Fitted texts: "_just" only in SCR-1 and SCR-3, ";" for an empty SCR-2 text; heights.
  Use(F::Scr1, V::A);
  // A fitted text has two points and no angle of its own, so no angle is written between the
  // height and the text. Height 0 again means the height of the style.
  EXPECT_EQ(Written([&] { pv.DrawFittedText(1, 0, 1, 1, "i=2,5‰", 1, 2, 11, 2, 0, 5); }),
            std::vector<std::string>{"_text _style p_mat _just _Fit 1.0000,2.0000 11.0000,2.0000 2.50 i=2,5‰"});
  Use(F::Scr2, V::B);
  EXPECT_EQ(Written([&] { pv.DrawFittedText(1, 0, 1, 1, "", 1, 2, 11, 2, 1.234, 5); }),
            std::vector<std::string>{"_text;_style;p_mat;_Fit;1.0000,2.0000;11.0000,2.0000;1.23;;"});
  // The plan at "1 : 1" writes heights times its base scale; "wg ustawień" as given.
  Use(F::Scr1, V::A);
  planView.BaseHorzScale = 0.5;
  output.Settings.PlanScale = cad::TPlanDrawingScale::Scale1;
  EXPECT_EQ(Written([&] { planView.DrawText(1, 1, 1, 0, "a", 1, 2, 3, 0, 0, 0, 5); }),
            std::vector<std::string>{"_text _style p_mat 1.0000,2.0000 1.50 0 a"});
  output.Settings.PlanScale = cad::TPlanDrawingScale::AsScreen;
  EXPECT_EQ(Written([&] { planView.DrawText(1, 1, 1, 0, "a", 1, 2, 3, 0, 0, 0, 5); }),
            std::vector<std::string>{"_text _style p_mat 1.0000,2.0000 3.00 0 a"});
}

// Variant A puts the text last, turns the diameter sign into "Dw=" and a ";" into a blank; variant
// B puts the text before the points and drops the sign. The number behind "T" is the
// justification, 5 for a fitted text. Both variants write two points, so an ordinary text repeats
// its own.
TEST_F(ScriptEntities, MstTexts) {
  Config().TextStyles[5] = {"p_mat", "isocp.shx", 2.5, 0.8};
  Use(F::Mst, V::A);
  EXPECT_EQ(Written([&] {
              pv.DrawText(1, 0, 1, 1, "DN ¤200; a", 1, 2, 0, 0, 90, 2, 5);
              pv.DrawFittedText(1, 0, 1, 1, "L = 5 m", 1, 2, 11, 2, 3, 5);
            }),
            (std::vector<std::string>{"T 2 2.50 0.80 1.000 2.000 1.000 2.000 90 DN Dw=200  a",
                                      "T 5 3.00 0.80 1.000 2.000 11.000 2.000 0 L = 5 m"}));
  Use(F::Mst, V::B);
  EXPECT_EQ(Written([&] {
              pv.DrawText(1, 0, 1, 1, "DN ¤200", 1, 2, 0, 0, 90, 1, 5);
              pv.DrawFittedText(1, 0, 1, 0, "L = 5 m", 1, 2, 11, 2, 0, 5);
            }),
            (std::vector<std::string>{"T 1 2.50 0.80 DN 200 1.000,2.000 1.000,2.000 90",
                                      "T 5 2.50 0.80 L = 5 m 1.000,2.000 11.000,2.000 0"}));
}

TEST_F(ScriptEntities, CdlTexts) {
  Config().TextStyles[5] = {"p_mat", "isocp.shx", 2.5, 0.8};
  Config().LayerTable[16] = {1, "Wartości", "CONTINUOUS", 7, 0.18f};
  struct Case {
    int justification, angle;
    double qx, qy;
  };
  // Ten characters of height 2.5 and width factor 0.8 are 20 long: a right-justified text starts
  // 18 before its point, a centred one 10.
  const Case cases[] = {{2, 0, 82, 50}, {1, 0, 90, 50}, {0, 0, 100, 50}, {2, 90, 100, 32}, {1, 45, 100, 40}};
  // The start is moved along X for angle 0 and along Y for 90. An angle of 45 is handled like 90:
  // the centred text starts at (100, 40), straight below its point, and not on the diagonal.
  for (const auto& c : cases) {
    Use(F::Cdl, V::A);
    const auto lines = Written([&] {
      output.CurrentLayer = 16;
      pv.DrawText(1, 0, 1, 1, "Łódź, a;b", 100, 50, 0, 0, c.angle, c.justification, 5);
      pv.DrawText(1, 0, 1, 1, "0123456789", 100, 50, 0, 0, c.angle, c.justification, 5);
    });
    // Each text makes three lines: FONT, ATTRIB and TEXT. The width in ATTRIB is 0.85 of the space
    // for a character, 2.5 x 0.8 x 0.85 = 1.7.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "FONT    tfont5.vft,ff,0,1,");
    EXPECT_EQ(lines[1], "ATTRIB  90.000000, " + FormatFixedDot(c.angle, 6) + ", 1.700000, 2.50, 0.020000,");
    // The text in code page 852 behind its length, commas and ";" in it kept as data.
    EXPECT_EQ(lines[2].substr(lines[2].find(", #,")), ", #,9,\x9d\xa2" "d\xab, a b,1,7,16,1,1,1,1, 0");
    EXPECT_EQ(lines[5], "TEXT    " + FormatFixedDot(c.qx, 6) + ", " + FormatFixedDot(c.qy, 6) +
                            ", 0.000000, #,10,0123456789,1,7,16,1,1,1,1, 0");
  }
  // Fitted: the width per character from the span; nothing for an empty text, no division by a
  // zero height.
  Use(F::Cdl, V::A);
  const auto fitted = Written([&] {
    output.CurrentLayer = 0;
    pv.DrawFittedText(1, 0, 1, 1, "abcd", 10, 5, 30, 5, 2, 5);
    pv.DrawFittedText(1, 0, 1, 1, "", 10, 5, 30, 5, 2, 5);
    pv.DrawFittedText(1, 0, 1, 1, "abcd", 10, 5, 30, 5, 0.001, 5);
  });
  // Two of the three calls write their three lines, the empty text none. The span of 20 over four
  // characters gives 5 for each, and 5 x 0.85 = 4.25. This does not depend on the height, so a
  // height that rounds to 0.00 keeps the same width.
  ASSERT_EQ(fitted.size(), 6u);
  EXPECT_EQ(fitted[1], "ATTRIB  90.000000, 0.000000, 4.250000, 2.00, 0.020000,");
  EXPECT_EQ(fitted[2], "TEXT    10.000000, 5.000000, 0.000000, #,4,abcd,1,0,0,1,1,1,1, 0");
  EXPECT_EQ(fitted[4], "ATTRIB  90.000000, 0.000000, 4.250000, 0.00, 0.020000,");
}

// A factor is multiplied by 0.1 and divided by the scale of its axis. For kind 0 the factors 10
// and 10 give 10 x 0.1 / 1 = 1 across and 10 x 0.1 / 0.1 = 10 up. Kind 3 divides both by the
// vertical scale, so -1 stays -1 and mirrors the block; in MST B the horizontal one gives -0.1.
// CDL has room for a single scale and shows the vertical one.
TEST_F(ScriptEntities, BlockInserts) {
  pv.HorzScale = 1.0;
  pv.VertScale = 0.1;
  Config().LayerTable[6].Name = "Armatura";
  const std::string folder = blocksFolder.string();
  struct Case {
    F format;
    V variant;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {F::Scr1, V::A,
       {"_layer _set 0 ", "_-insert \"" + folder + "/hydrant1\" 330.0000,200.0000 1.00000000000000E+0000 1.00000000000000E+0001 0.00000000000000E+0000",
        "_layer _set 0 ", "_-insert \"" + folder + "/hydrant1\" 1.0000,2.0000 -1.00000000000000E+0000 1.00000000000000E+0000 0.00000000000000E+0000",
        "_-insert \"" + folder + "/TABELKA\" 410.0000,10.0000 1 1 0"}},
      {F::Scr2, V::A,
       {"_layer _set 0;;", "_-insert " + folder + "/hydrant1 ",
        "330.0000,200.0000 1.00000000000000E+0000 1.00000000000000E+0001 0.00000000000000E+0000", "_layer _set 0;;",
        "_-insert " + folder + "/hydrant1 ", "1.0000,2.0000 -1.00000000000000E+0000 1.00000000000000E+0000 0.00000000000000E+0000",
        "_-insert " + folder + "/TABELKA ", "410.0000,10.0000 1 1 0"}},
      {F::Mst, V::A,
       {"V 0", "I 330.0000 200.0000 1.00 10.00 HYDRAN", "V 0", "I 1.0000 2.0000 -1.00 1.00 HYDRAN",
        "I 410.0000 10.0000 1 1 TABELK"}},
      {F::Mst, V::B,
       {"SW 0", "I hydrant1 330.0000,200.0000 1.00000000000000E+0000 1.00000000000000E+0001", "SW 0",
        // variant B keeps the horizontal scale for kind 3
        "I hydrant1 1.0000,2.0000 -1.00000000000000E-0001 1.00000000000000E+0000", "I 410.0000 10.0000 1 1 TABELK"}},
      {F::Cdl, V::A,
       {"DRAWING " + folder + "/hydrant1.prt, 10.00, 0, 330.000000, 200.000000, 0.000000",
        "DRAWING " + folder + "/hydrant1.prt, 1.00, 0, 1.000000, 2.000000, 0.000000",
        "DRAWING " + folder + "/TABELKA.prt, 1, 0, 410.000000, 10.000000, 0.000000"}},
  };
  for (const auto& c : cases) {
    Use(c.format, c.variant);
    const auto lines = Written([&] {
      cad::Output().SelectLayer(1, 6);
      pv.InsertBlockFile(1, 0, 1, 0, "hydrant1", 330, 200, 10, 10);
      // Inserting a block selects layer 0 and leaves it selected. Layer 6 therefore has to be
      // selected again before the title block, which is drawn on the current layer and does not
      // change it.
      EXPECT_EQ(output.CurrentLayer, 0);
      pv.InsertBlockFile(1, 0, 1, 3, "hydrant1", 1, 2, -1, 1);  // scale kind 3 takes the vertical scale
      cad::Output().SelectLayer(1, 6);
      pv.InsertProjectTitleBlock(1, 0, 0, "TABELKA", 410, 10);
      EXPECT_EQ(output.CurrentLayer, 6);
    });
    // The set-layer lines of layer 6 aside.
    std::vector<std::string> rest;
    for (const auto& l : lines) {
      // SCR selects layer 6 by its name, MST by number with "V" or "SW", so the three tests cover
      // the notations. The lines for layer 0 stay in the comparison because the insert itself
      // writes them.
      if (l.find("Armatura") == std::string::npos && l != "V 6" && l != "SW 6") rest.push_back(l);
    }
    EXPECT_EQ(rest, c.lines) << static_cast<int>(c.format);
  }
  // MST A keeps the first six characters of a block name, in capitals; MST needs no block file.
  Use(F::Mst, V::A);
  // Index 1 skips the "V 0" line that comes before the insert.
  EXPECT_EQ(Written([&] { pv.InsertBlockFile(1, 0, 1, 0, "hydrant1234", 1, 2, 10, 10); })[1],
            "I 1.0000 2.0000 1.00 10.00 HYDRAN");
  EXPECT_EQ(Written([&] { pv.InsertBlockFile(1, 0, 1, 0, "zasuwa łuk", 1, 2, 10, 10); })[1],
            "I 1.0000 2.0000 1.00 10.00 ZASUWA");
}

// Entities of a negative colour belong to the preview only.
TEST_F(ScriptEntities, PreviewOnlyEntitiesStayOutOfFiles) {
  const auto tri = Chain(3);
  for (F format : {F::Scr1, F::Scr2, F::Scr3, F::Mst, F::Cdl}) {
    for (V variant : {V::A, V::B}) {
      Use(format, variant);
      // Detail level 3 turns on the outlines of thick lines and routes, so the negative widths
      // below take the longer way through the drawing code. The negative colour has to stop them
      // there as well, before any piece is written.
      pv.DetailLevel = 3;
      planView.DetailLevel = 3;
      const auto lines = Written([&] {
        pv.DrawLine(1, 0, 1, 0, 0, 10, 0, 0, -8);
        pv.DrawLine(1, 0, 1, 0, 0, 10, 0, -0.5, -1);
        pv.DrawLine3D(1, 0, 1, 0, 0, 1, 10, 0, 1, 0.5, -8);
        planView.DrawRouteLine(1, 1, 1, 0, 0, 10, 0, -0.3, -8, 0, 0);
        pv.DrawPolyline(1, 0, 1, 5, 1, tri, 2, -8, 0);
        pv.WritePolyline(1, 0, 1, 0, 0, tri, 2, 0, 0, 2, 2, -8, 0.3);
        pv.DrawArc(1, 0, 1, 0, 0, 0, 5, 0, 0, 1, -8, 0, 0);
        pv.DrawText(1, 0, 1, 1, "szary", 0, 0, 2, -8, 0, 0, 5);
      });
      // The message is built only when the check fails, that is when there is at least one line;
      // front() is not called on an empty list.
      EXPECT_TRUE(lines.empty()) << static_cast<int>(format) << " " << lines.front();
    }
  }
}

// Zero scales and steps divide nothing: no "inf" or "nan" reaches a file, and the stepped arc with
// a zero step draws nothing instead of looping.
TEST_F(ScriptEntities, ZeroScalesAndStepsDivideNothing) {
  Config().TextStyles[5] = {"p_mat", "isocp.shx", 2.5, 0.8};
  for (const auto& c : AllFormatCases()) {
    if (c.Format == F::Dxf) continue;
    Use(c.Format, c.Variant);
    // AsScreen is the plan scale that divides the route's thickness by the base scale, which is
    // set to zero just below.
    output.Settings.PlanScale = cad::TPlanDrawingScale::AsScreen;
    for (auto* v : {&pv, &planView}) {
      v->HorzScale = v->VertScale = v->BaseHorzScale = 0;
      v->DetailLevel = 3;
    }
    const auto lines = Written([&] {
      pv.DrawLine(1, 0, 1, 0, 0, 10, 5, -0.5, 0);
      pv.DrawCircle(1, 0, 1, 0, 0, 0, 1, 5);
      pv.DrawCircle(1, 0, 1, 0, 0, 0, 1, 10);
      planView.DrawRouteLine(1, 1, 1, 0, 0, 10, 0, -0.3, 0, 0, 0);
      pv.InsertBlockFile(1, 0, 1, 3, "hydrant1", 0, 0, 10, 10);
      pv.DrawScaledArc(1, 0, 1, 0, 0, 0, 1, 9, 0, 0, 1);
      pv.DrawStepArc(1, 0, 1, 0, 0, 0, 1, 35.5, 0, 1, 1, 1, 1);
      // Neither number is zero here, but 1e300 / 1e-300 overflows a double to infinity, so a test
      // for a zero step alone would not be enough to end the arc.
      pv.DrawStepArc(1, 0, 1, 0, 0, 0, 1, 1e300, 1e-300, 1, 1, 1, 1);
      pv.DrawFittedText(1, 0, 1, 1, "abc", 0, 0, 10, 0, 0.001, 5);
    });
    // Without this a format that wrote nothing would pass the loop below unchecked.
    EXPECT_FALSE(lines.empty());
    for (const auto& l : lines) {
      // Capitals catch every spelling, such as "inf", "Inf" or "NaN". The search looks at whole
      // lines, including block paths and texts, so names used in this test must not contain these
      // letters.
      const std::string upper = text::PolishUpper(l);
      EXPECT_EQ(upper.find("INF"), std::string::npos) << c.Name << ": " << l;
      EXPECT_EQ(upper.find("NAN"), std::string::npos) << c.Name << ": " << l;
    }
  }
}

}  // namespace
}  // namespace cadtest
