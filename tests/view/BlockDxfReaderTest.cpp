// The DXF copies of block files as the preview reads them: what CAD programs write is read the
// same whatever its line ends and padding; damaged or hostile files give a clear false and leave
// the window's block list as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DisplayListDump.h"
#include "view/BlockDxfReader.h"

namespace {

// The warnings of a list that cannot grow are not what these cases look at.
bool ReadBlock(std::string_view bytes, cad::WarstwaEntycji& out) {
  ui::Messages found;
  return view::ReadBlockDxf(bytes, out, found);
}

using cadtest::CadFixture;
namespace fs = std::filesystem;
using Pairs = std::vector<std::pair<int, std::string>>;

// How Render writes a group code: 0 becomes "  0" when padded to three places, "0" when bare, and
// a tab, the digit and two blanks with kBlanks.
enum class CodeForm { kPadded, kBare, kBlanks };

// Each pair becomes two lines, the code and then the value, and both get `eol`, so the result ends
// with a line end too. Only the code is formatted; the value's bytes go out unchanged, which lets
// a case hold text in a code page or a broken number.
std::string Render(const Pairs& pairs, CodeForm form, const char* eol) {
  std::string out;
  for (const auto& [code, value] : pairs) {
    std::string c = std::to_string(code);
    // The size test comes first because 3 - c.size() is unsigned and would wrap for a code of more
    // than three digits. Code 62 gets one blank.
    if (form == CodeForm::kPadded && c.size() < 3) c.insert(0, 3 - c.size(), ' ');
    if (form == CodeForm::kBlanks) c = "\t" + c + "  ";
    out += c + eol + value + eol;
  }
  return out;
}

// Keeps the order of the parts, so a caller makes a damaged file simply by leaving a part out,
// repeating it or putting it in the wrong place.
Pairs Concat(std::initializer_list<Pairs> parts) {
  Pairs all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The version given under $ACADVER decides how text is decoded: with AC1015 the bytes of the first
// TEXT in kEntities are read as code page 1250.
const Pairs kHeader = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSUNITS"},
                       {70, "4"},      {0, "ENDSEC"}};
// A block definition whose name is the word ENTITIES: its line is not one of the file's entities.
const Pairs kBlocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "ENTITIES"}, {10, "0"}, {20, "0"},
                       {0, "LINE"},    {10, "9"},     {20, "9"},    {11, "8"},       {21, "8"}, {0, "ENDBLK"},
                       {0, "ENDSEC"}};
// Kept apart from the entities and from the end of the section, so that cases can leave the
// section open or start a second one inside it.
const Pairs kEntitiesStart = {{0, "SECTION"}, {2, "ENTITIES"}};
// ReadsTheEntitiesOfABlock checks these by value and position, so a change here needs one there.
// They give one line, two polylines of 4 and 3 vertices, a circle, an arc and two texts; the
// INSERT is expected to leave no record.
const Pairs kEntities = {
    {0, "LINE"},     {8, "0"},        {62, "1"},        {10, "-5"},       {20, "-5.0"},  {30, "0"},
    {11, "+5"},      {21, "5E0"},     {31, "0"},        {0, "LWPOLYLINE"}, {8, "0"},     {90, "4"},
    {70, "1"},       {43, "0.5"},     {38, "2"},        {10, "0"},        {20, "0"},     {42, "1"},
    {10, "4"},       {20, "0"},       {10, "4"},        {20, "3"},        {10, "0"},     {20, "3"},
    {0, "POLYLINE"}, {66, "1"},       {70, "0"},        {40, "0.25"},     {10, "0"},     {20, "0"},
    {30, "0"},       {0, "VERTEX"},   {10, "1"},        {20, "1"},        {30, "7"},     {0, "VERTEX"},
    {10, "2"},       {20, "1"},       {30, "8"},        {42, "-0.5"},     {0, "VERTEX"}, {10, "3"},
    {20, "2"},       {30, "9"},       {0, "SEQEND"},    {0, "CIRCLE"},    {10, "1"},     {20, "2"},
    {30, "0"},       {40, "1.5"},     {62, "256"},      {0, "ARC"},       {10, "0"},     {20, "0"},
    {40, "2"},       {50, "90"},      {51, "180"},      {62, "3"},        {0, "TEXT"},   {10, "0"},
    {20, "0"},       {40, "2.5"},     {1, "Zasuwa \xB3\xF3\x9F %%c100"}, {72, "1"}, {11, "1"}, {21, "-1"},
    {50, "15"},      {41, "0.8"},     {0, "INSERT"},    {2, "X"},         {10, "5"},     {20, "5"},
    // Section words as a text and as a layer name end nothing.
    {0, "TEXT"},     {8, "ENTITIES"}, {10, "5"},        {20, "6"},        {40, "1"},     {1, "ENDSEC"},
};
const Pairs kEntitiesEnd = {{0, "ENDSEC"}};
const Pairs kTail = {{0, "SECTION"}, {2, "OBJECTS"}, {0, "DICTIONARY"}, {5, "C"}, {0, "ENDSEC"}, {0, "EOF"}};

// A whole file with sections before and after the entities. The LINE inside kBlocks must not be
// read: it would make two lines where the tests expect one.
Pairs Block() { return Concat({kHeader, kBlocks, kEntitiesStart, kEntities, kEntitiesEnd, kTail}); }

// A file whose only drawable entity is a circle, with `extra` entities after it.
Pairs CircleAnd(const Pairs& extra) {
  // The circle's radius of 2 is what BadEntitiesAreLeftOutAlone uses to recognise it. With an
  // empty `extra` this is a small sound file that the damage cases cut or alter.
  return Concat({kEntitiesStart, {{0, "CIRCLE"}, {10, "1"}, {20, "1"}, {40, "2"}}, extra, kEntitiesEnd, {{0, "EOF"}}});
}

// Write puts a file into the blocks folder and LoadBlockDxf then finds it by its name without the
// extension. `v` is the fixture's profile window, whose block list these tests watch.
class BlockDxfReader : public CadFixture {
 protected:
  // Binary mode keeps the line ends as rendered. The temporary stream is closed at the end of the
  // statement, so the bytes are on disk before a load, and writing the same name again replaces
  // the old content.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(blocksFolder / (name + ".dxf"), std::ios::binary) << bytes;
  }
  view::TFormView& v = profileView;
};

TEST_F(BlockDxfReader, ReadsTheEntitiesOfABlock) {
  Write("zasuwa", Render(Block(), CodeForm::kPadded, "\r\n"));
  ASSERT_TRUE(v.LoadBlockDxf("zasuwa"));
  ASSERT_EQ(v.Blocks.size(), 1u);
  EXPECT_EQ(v.Blocks[0].Name, "zasuwa");
  // The lookup ignores case and knows only loaded blocks: hydrant1 has a file that another test
  // loads, yet it gives -1 here.
  EXPECT_EQ(v.FindBlock("ZASUWA"), 0);
  EXPECT_EQ(v.FindBlock("hydrant1"), -1);
  const auto& b = v.Blocks[0].Entities;
  EXPECT_EQ(b.OrderCount + b.TrCount + b.InsertCount, 0);

  ASSERT_EQ(b.LineCount, 1);
  const auto& line = b.Lines[0];
  EXPECT_EQ(line.Kind, cad::kLine);
  EXPECT_EQ(line.Colour, 1);
  // The file writes these numbers as -5, -5.0, +5 and 5E0, so a sign, a fraction and an exponent
  // must all be accepted.
  EXPECT_EQ(line.X1, -5);
  EXPECT_EQ(line.Y1, -5);
  EXPECT_EQ(line.X2, 5);
  EXPECT_EQ(line.Y2, 5);

  ASSERT_EQ(b.PolylineCount, 2);
  const auto& lw = b.Polylines[0];
  EXPECT_EQ(lw.Kind, cad::kPolyline);
  EXPECT_EQ(lw.Closed, 1);
  EXPECT_EQ(lw.Width, 0.5f);
  ASSERT_EQ(lw.Vertices.size(), 4u);
  // A bulge belongs to the vertex opened by the last code 10 before it, here the first one.
  EXPECT_EQ(lw.Vertices[0].Bulge, 1);
  EXPECT_EQ(lw.Vertices[2].X, 4);
  EXPECT_EQ(lw.Vertices[2].Y, 3);
  // An LWPOLYLINE has one height for the whole chain, code 38, which reaches its vertices as Z.
  // The vertices of a POLYLINE carry their own, as the 8 checked below shows.
  EXPECT_EQ(lw.Vertices[3].Z, 2);
  // Vertices 1 and 2 share the largest x, 4, and vertices 2 and 3 the largest y, 3. The first of
  // equals is the one kept.
  EXPECT_EQ(lw.MaxXIndex, 1);
  EXPECT_EQ(lw.MaxYIndex, 2);
  const auto& pl = b.Polylines[1];
  EXPECT_EQ(pl.Closed, 0);
  EXPECT_EQ(pl.Width, 0.25f);
  // The POLYLINE's own point 0, 0, 0 is not a vertex; only the three VERTEX entities count.
  ASSERT_EQ(pl.Vertices.size(), 3u);
  EXPECT_EQ(pl.Vertices[1].X, 2);
  EXPECT_EQ(pl.Vertices[1].Z, 8);
  EXPECT_EQ(pl.Vertices[1].Bulge, -0.5);
  EXPECT_EQ(pl.Vertices[2].Y, 2);

  ASSERT_EQ(b.ArcCount, 2);
  EXPECT_EQ(b.Arcs[0].Kind, cad::kCircle);
  EXPECT_EQ(b.Arcs[0].ScaleMode, 0);
  EXPECT_EQ(b.Arcs[0].Colour, 0);  // by layer: the insert's colour
  EXPECT_EQ(b.Arcs[0].Radius, 1.5);
  EXPECT_EQ(b.Arcs[0].Y, 2);
  EXPECT_EQ(b.Arcs[1].Kind, cad::kArc);
  EXPECT_EQ(b.Arcs[1].Colour, 3);
  // Arc angles are turned from the file's degrees into radians, 90 into pi / 2, while the angle of
  // a text stays in degrees, as the 15 below shows.
  EXPECT_DOUBLE_EQ(b.Arcs[1].StartAngle, M_PI / 2);
  EXPECT_DOUBLE_EQ(b.Arcs[1].EndAngle, M_PI);

  ASSERT_EQ(b.TextCount, 2);
  const auto& t = b.Texts[0];
  EXPECT_EQ(t.Kind, cad::kText);
  EXPECT_EQ(t.Text, "Zasuwa łóź ¤100");  // code page 1250 before version 2007, preview signs
  EXPECT_EQ(t.Justification, 1);
  EXPECT_EQ(t.X, 1);  // a centred text hangs on its second point
  EXPECT_EQ(t.Y, -1);
  EXPECT_EQ(t.Height, 2.5f);
  EXPECT_FLOAT_EQ(t.WidthFactor, 0.8f);
  EXPECT_EQ(t.Angle, 15);
  EXPECT_EQ(b.Texts[1].Text, "ENDSEC");
  EXPECT_EQ(b.Texts[1].Justification, 0);
  EXPECT_EQ(b.Texts[1].X, 5);
  EXPECT_EQ(b.Texts[1].Y, 6);
  // Without a second point the text's first point serves as both, so X2 repeats X.
  EXPECT_EQ(b.Texts[1].X2, 5);

  // Version 2007 and later files hold UTF-8.
  Pairs utf8 = Concat({{{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1027"}, {0, "ENDSEC"}},
                       kEntitiesStart, {{0, "TEXT"}, {1, "Łódź"}, {40, "2"}}, kEntitiesEnd});
  cad::WarstwaEntycji out;
  ASSERT_TRUE(ReadBlock(Render(utf8, CodeForm::kBare, "\n"), out));
  // at() throws on an empty list, where an index would read past its end.
  EXPECT_EQ(out.Texts.at(0).Text, "Łódź");
}

// Line ends, padding and blanks around the group codes, a byte-order mark, and a missing EOF after
// the entities are all read the same.
TEST_F(BlockDxfReader, AcceptsTheFormsCadProgramsWrite) {
  // The padded CR LF form is the reference because the test above checks its values one by one;
  // the other forms only have to give the same dump.
  cad::WarstwaEntycji expected;
  ASSERT_TRUE(ReadBlock(Render(Block(), CodeForm::kPadded, "\r\n"), expected));
  std::vector<std::string> want;
  cadtest::DumpLayer(expected, "", want);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const std::string lf = Render(Block(), CodeForm::kBare, "\n");
  // The case without EOF also has no HEADER or BLOCKS, so the entities section alone must be
  // enough. Dropping one byte removes the whole last line end only because `lf` ends its lines
  // with a single character.
  const std::vector<Case> cases = {
      {"LF, bare codes", lf},
      {"CR LF, bare codes", Render(Block(), CodeForm::kBare, "\r\n")},
      {"blanks and tabs around codes", Render(Block(), CodeForm::kBlanks, "\n")},
      {"byte-order mark", "\xEF\xBB\xBF" + lf},
      {"no EOF after the entities", Render(Concat({kEntitiesStart, kEntities, kEntitiesEnd}), CodeForm::kPadded, "\n")},
      {"no last line end", lf.substr(0, lf.size() - 1)},
  };
  for (const auto& c : cases) {
    cad::WarstwaEntycji got;
    ASSERT_TRUE(ReadBlock(c.bytes, got)) << c.name;
    std::vector<std::string> dump;
    cadtest::DumpLayer(got, "", dump);
    EXPECT_EQ(dump, want) << c.name;
  }
}

// An entity with a value that is not a number, a vertex count that disagrees with its vertices
// or nothing to draw is left out; the rest of the file is read.
TEST_F(BlockDxfReader, BadEntitiesAreLeftOutAlone) {
  struct Case {
    const char* name;
    Pairs extra;
  };
  // The vertex counts are claims of the file, not sizes to rely on: 2000000000 is stated for a
  // chain of two vertices. 1e999 is well formed but lies past the largest double, about 1.8e308,
  // so it is refused like the words.
  const std::vector<Case> cases = {
      {"decimal comma", {{0, "LINE"}, {10, "1,5"}, {20, "0"}, {11, "1"}, {21, "1"}}},
      {"word for a number", {{0, "LINE"}, {10, "abc"}, {20, "0"}}},
      {"not a number", {{0, "CIRCLE"}, {10, "nan"}, {20, "0"}, {40, "1"}}},
      {"infinity", {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "inf"}}},
      {"number past double", {{0, "LINE"}, {10, "1e999"}, {20, "0"}}},
      {"empty number", {{0, "LINE"}, {10, ""}, {20, "0"}}},
      {"flags as a word", {{0, "LWPOLYLINE"}, {90, "2"}, {70, "x"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}},
      {"huge vertex count",
       {{0, "LWPOLYLINE"}, {90, "2000000000"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}},
      {"vertex count past 64 bits",
       {{0, "LWPOLYLINE"}, {90, "99999999999999999999999"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}},
      {"y before any vertex", {{0, "LWPOLYLINE"}, {20, "0"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}},
      {"one vertex", {{0, "LWPOLYLINE"}, {90, "1"}, {10, "0"}, {20, "0"}}},
      {"bad vertex drops its polyline",
       {{0, "POLYLINE"}, {70, "1"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "VERTEX"}, {10, "q"}, {20, "1"},
        {0, "VERTEX"}, {10, "2"}, {20, "2"}, {0, "SEQEND"}}},
      {"polyface mesh",
       {{0, "POLYLINE"}, {70, "64"}, {0, "VERTEX"}, {10, "0"}, {20, "0"}, {70, "192"}, {0, "VERTEX"}, {10, "1"},
        {20, "1"}, {70, "192"}, {0, "SEQEND"}}},
      {"vertex without a polyline", {{0, "VERTEX"}, {10, "0"}, {20, "0"}, {0, "SEQEND"}}},
      {"zero radius", {{0, "ARC"}, {10, "0"}, {20, "0"}, {40, "0"}, {50, "0"}, {51, "90"}}},
      {"negative radius", {{0, "CIRCLE"}, {40, "-3"}}},
      {"text without text", {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}}},
      {"text of a stray percent sign", {{0, "TEXT"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "%"}}},
      {"text of percent signs that start no code", {{0, "TEXT"}, {40, "2"}, {1, "%%%%%"}}},
      {"unknown entities", {{0, "HATCH"}, {10, "0"}, {20, "x"}, {0, "3DFACE"}, {10, "1"}}},
  };
  for (const auto& c : cases) {
    cad::WarstwaEntycji got;
    // The bad entity stands between a good circle and the end of the section, so a true result
    // needs the reader to skip it and still reach ENDSEC.
    ASSERT_TRUE(ReadBlock(Render(CircleAnd(c.extra), CodeForm::kPadded, "\r\n"), got)) << c.name;
    EXPECT_EQ(got.ArcCount, 1) << c.name;
    EXPECT_EQ(got.LineCount + got.PolylineCount + got.TextCount + got.InsertCount, 0) << c.name;
    // The count alone could be met by keeping a bad CIRCLE or ARC in place of the good one; the
    // radius tells them apart.
    EXPECT_EQ(got.Arcs[0].Radius, 2) << c.name;
  }
}

// Damaged and hostile files: no crash, no hang, a clear false, and the list as it was.
TEST_F(BlockDxfReader, DamagedFilesLeaveTheListAsItWas) {
  // With one block loaded first, a failed load that empties the list or replaces its content shows
  // up in the dump, which an empty list would hide.
  ASSERT_TRUE(v.LoadBlockDxf("hydrant1"));
  const auto before = cadtest::DumpDisplayList(v);
  const std::string good = Render(Block(), CodeForm::kPadded, "\r\n");
  const size_t cut = good.find("ARC");
  // If the word were not found, cut + 5 would wrap round to 4 and the case would quietly test a
  // different file.
  ASSERT_NE(cut, std::string::npos);

  const std::string circle = Render(CircleAnd({}), CodeForm::kBare, "\n");
  std::string manyLines;
  // The loop runs to the limit inclusive, which makes one LINE more than a block may hold.
  for (size_t i = 0; i <= view::kMaxBlockDxfItems; ++i) manyLines += "0\nLINE\n";
  std::string overCap = Render(Concat({kEntitiesStart, {{0, "LINE"}, {11, "1"}}}), CodeForm::kBare, "\n");
  // Code 999 is a DXF comment, so the padding adds bytes but no entities. Each round adds 1005
  // bytes until 20 MiB are reached. The case is about size only while view::kMaxBlockDxfBytes
  // stays below that, so a higher limit needs a longer filler.
  const std::string filler = "999\n" + std::string(1000, 'x') + "\n";
  while (overCap.size() < (20u << 20)) overCap += filler;
  overCap += "0\nENDSEC\n0\nEOF\n";

  struct Case {
    const char* name;
    std::string bytes;
  };
  // An unreadable group code refuses the whole file, since the pairing of lines can no longer be
  // relied on, while an unreadable value costs only its entity. "only bad numbers" is still false
  // because no other entity is left to draw. The binary case passes a length because its zero
  // bytes would otherwise end the string.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"blank lines", "\n\n\n\n"},
      {"header only", Render(kHeader, CodeForm::kPadded, "\r\n")},
      {"cut inside an entity", good.substr(0, cut + 5)},
      {"cut after a group code", circle.substr(0, circle.find("40\n") + 3)},
      {"cut before the section name", "0\nSECTION\n"},
      {"section without a name", Render({{0, "SECTION"}, {9, "ENTITIES"}, {0, "LINE"}}, CodeForm::kBare, "\n")},
      {"entities never closed", Render(Concat({kEntitiesStart, kEntities}), CodeForm::kBare, "\n")},
      {"group code a word",
       Render(Concat({kEntitiesStart, {{0, "CIRCLE"}, {40, "2"}}}), CodeForm::kBare, "\n") + "abc\nLINE\n0\nENDSEC\n"},
      {"group code with a fraction", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n 10.5\r\n0\r\n  0\r\nENDSEC\r\n"},
      {"two numbers as a code", "0\nSECTION\n2\nENTITIES\n0\nCIRCLE\n1 0\n5\n40\n2\n0\nENDSEC\n"},
      {"section inside the entities",
       Render(Concat({kEntitiesStart, {{0, "CIRCLE"}, {40, "1"}}, kEntitiesStart, {{0, "CIRCLE"}, {40, "1"}},
                      kEntitiesEnd, kEntitiesEnd}),
              CodeForm::kBare, "\n")},
      {"section inside the header",
       Render(Concat({{{0, "SECTION"}, {2, "HEADER"}}, kEntitiesStart, {{0, "CIRCLE"}, {40, "1"}}, kEntitiesEnd}),
              CodeForm::kBare, "\n")},
      {"only bad numbers", std::string(circle).replace(circle.find("40\n2"), 4, "40\nzz")},
      {"no entities section", Render(Concat({kHeader, kBlocks, {{0, "EOF"}}}), CodeForm::kPadded, "\r\n")},
      {"nothing drawable", Render(Concat({kEntitiesStart, {{0, "INSERT"}, {2, "X"}}, kEntitiesEnd}),
                                  CodeForm::kBare, "\n")},
      {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 30)},
      {"more records than a block holds", Render(kEntitiesStart, CodeForm::kBare, "\n") + manyLines + "0\nENDSEC\n"},
      {"over the size cap", overCap},
  };
  for (const auto& c : cases) {
    Write("zly", c.bytes);
    EXPECT_FALSE(v.LoadBlockDxf("zly")) << c.name;
    EXPECT_EQ(cadtest::DumpDisplayList(v), before) << c.name;
    // The oversized case goes through LoadBlockDxf alone; the direct read is checked for content
    // within the limit.
    if (c.bytes.size() <= view::kMaxBlockDxfBytes) {
      cad::WarstwaEntycji out;
      // A stale count makes the check below mean something: the reader must clear its output on
      // failure, and a fresh layer would pass even if it were left untouched.
      out.LineCount = 5;
      EXPECT_FALSE(ReadBlock(c.bytes, out)) << c.name;
      EXPECT_EQ(out.LineCount + out.PolylineCount + out.ArcCount + out.TextCount, 0) << c.name;
      EXPECT_TRUE(out.Lines.empty()) << c.name;
    }
  }

  // Names that leave the blocks folder, and entries that are no file to read: a folder, a pipe
  // that would block the read, a missing file.
  fs::create_directories(blocksFolder / "folder.dxf");
  ASSERT_EQ(::mkfifo((blocksFolder / "rura.dxf").c_str(), 0600), 0);
  fs::create_directories(folder / "RYSUNEK" / "obcy");
  // The content is a sound block, so the refusal of "../obcy/blok" cannot be put down to a damaged
  // file.
  std::ofstream(folder / "RYSUNEK" / "obcy" / "blok.dxf") << Render(Block(), CodeForm::kBare, "\n");
  for (const char* name : {"folder", "rura", "brak", "../obcy/blok", "..", "", "a\nb"}) {
    EXPECT_FALSE(v.LoadBlockDxf(name)) << name;
  }
  EXPECT_EQ(cadtest::DumpDisplayList(v), before);
}

// Files the fuzz target found breaking what the preview demands of a kept block: a false with
// nothing kept, or a true with something to draw and every record sound for the painter.
TEST(BlockDxfReaderFindings, KeepOnlyWhatThePreviewCanDraw) {
  struct Case {
    const char* file;
    bool ok;
    int lines, polylines, arcs, texts;
  };
  // The counts are what the reader keeps of each stored file, so a change to what counts as
  // drawable may change them. A false result goes with four zeros.
  const Case cases[] = {
      {"lone-percent-text.dxf", false, 0, 0, 0, 0},  // a TEXT whose only content is "%"
      {"fuzz-f0b2e795.dxf", false, 0, 0, 0, 0},
      {"fuzz-10a984ed.dxf", true, 7, 0, 25, 8},
      {"fuzz-85ac2a97.dxf", true, 0, 0, 7, 10},
      {"fuzz-f112a607.dxf", true, 0, 68, 0, 2},
  };
  for (const auto& c : cases) {
    std::ifstream in(fs::path(FIXTURES_DIR) / "block-dxf-crashes" / c.file, std::ios::binary);
    // A missing fixture has to stop the test here: it would read as empty content, which also
    // gives false and no records, and the cases that expect false would pass.
    ASSERT_TRUE(in) << c.file;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    cad::WarstwaEntycji out;
    EXPECT_EQ(ReadBlock(bytes, out), c.ok) << c.file;
    EXPECT_EQ(out.LineCount, c.lines) << c.file;
    EXPECT_EQ(out.PolylineCount, c.polylines) << c.file;
    EXPECT_EQ(out.ArcCount, c.arcs) << c.file;
    ASSERT_EQ(out.TextCount, c.texts) << c.file;
    // The list may be longer than its count, so the loop below goes by the count, and this check
    // keeps it inside the list.
    ASSERT_LE(static_cast<size_t>(out.TextCount), out.Texts.size()) << c.file;
    for (int i = 0; i < out.TextCount; ++i) EXPECT_FALSE(out.Texts[i].Text.empty()) << c.file << " text " << i;
    if (!c.ok) {
      EXPECT_TRUE(out.Lines.empty() && out.Polylines.empty() && out.Arcs.empty() && out.Texts.empty()) << c.file;
    }
  }
}

}  // namespace

namespace {

// The drawing's base point ($INSBASE) is the block's origin: every point of every kind is read
// relative to it, in each form of the codes.
TEST(BlockDxfBase, EntitiesAreReadRelativeToTheInsertionBase) {
  // The base is 100, 25, its y written with an exponent. The expected values below are the file's
  // coordinates minus this point.
  const Pairs header = {{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1015"}, {9, "$INSBASE"},
                        {10, "100"},    {20, "2.5E+1"}, {30, "0"},       {0, "ENDSEC"}};
  // The line from 101, 26 to 103, 25 becomes 1, 1 to 3, 0. The circle's centre lies on the base
  // and becomes 0, 0.
  const Pairs entities = {{0, "LINE"},   {10, "101"},    {20, "26"},     {11, "103"},  {21, "25"},
                          {0, "CIRCLE"}, {10, "100"},    {20, "25"},     {40, "1"},    {0, "TEXT"},
                          {10, "102"},   {20, "27"},     {40, "2"},      {1, "A"},     {0, "LWPOLYLINE"},
                          {10, "100"},   {20, "25"},     {10, "110"},    {20, "35"},   {0, "POLYLINE"},
                          {0, "VERTEX"}, {10, "99"},     {20, "24"},     {0, "VERTEX"}, {10, "98"},
                          {20, "23"},    {0, "SEQEND"}};
  for (CodeForm form : {CodeForm::kPadded, CodeForm::kBare})
    for (const char* eol : {"\n", "\r\n"}) {
      cad::WarstwaEntycji b;
      ASSERT_TRUE(ReadBlock(Render(Concat({header, kEntitiesStart, entities, kEntitiesEnd}), form, eol), b));
      ASSERT_EQ(b.LineCount, 1);
      EXPECT_EQ(b.Lines[0].X1, 1);
      EXPECT_EQ(b.Lines[0].Y1, 1);
      EXPECT_EQ(b.Lines[0].X2, 3);
      EXPECT_EQ(b.Lines[0].Y2, 0);
      ASSERT_EQ(b.ArcCount, 1);
      EXPECT_EQ(b.Arcs[0].X, 0);
      EXPECT_EQ(b.Arcs[0].Y, 0);
      ASSERT_EQ(b.TextCount, 1);
      EXPECT_EQ(b.Texts[0].X, 2);
      EXPECT_EQ(b.Texts[0].Y, 2);
      ASSERT_EQ(b.PolylineCount, 2);
      EXPECT_EQ(b.Polylines[0].Vertices[1].X, 10);
      EXPECT_EQ(b.Polylines[0].Vertices[1].Y, 10);
      // Points left of or below the base turn negative: 99 - 100 = -1 and 23 - 25 = -2. These
      // vertices come from VERTEX entities of their own, so they need the shift just as the
      // LWPOLYLINE's inline points do.
      EXPECT_EQ(b.Polylines[1].Vertices[0].X, -1);
      EXPECT_EQ(b.Polylines[1].Vertices[1].Y, -2);
    }
}

}  // namespace
