// The segments sheet's cell painting as rules of a plain row and cell: automatic texts, the
// colours of source, lock, corridor and counter-slope, the slope cell's actual value, the trench
// grid and the fixed grids, the edit panel, the catalogue labels and the key rules.
#include <gtest/gtest.h>

#include <string>

#include "sheets/SegmentsSheet.h"
#include "sheets/SegmentsSheetLayout.h"
#include "sheets/SegmentsSheetPaint.h"

namespace {

using namespace sheets;
using namespace sheets::segcol;
namespace c = sheets::colour;

// A segment row ending at a node 2.00 m below a design terrain of 100.00, slope 1.5 %.
TSegmentRow Segment() {
  // The levels fit each other: the start level 98.75 less 50 * 0.015 = 0.75 gives the end level
  // 98.00. The painter takes each number as it stands, so a case may change one alone, as the one
  // with RN4 = 40 does.
  TSegmentRow r;
  // Not zero, because a row with Obiekt 0 is a first node, which ends no segment and loses its
  // size and slope texts on a collector.
  r.Obiekt = 1;
  r.Kind = "PZ";
  r.Pkt = "S2";
  r.OPkt = "S1";
  r.OID = "S1-S2";
  r.Mb = 50;
  r.Odl = 50;
  r.OOdl = 50;
  r.OMb = 0;
  r.RTp = 100;
  r.RN1 = 0.1;
  r.RN2 = 98.75;
  // Slopes are kept as fractions and painted in per cent: 0.015 becomes "1.50".
  r.RN3 = 0.015;
  r.RN4 = 98;
  // The actual slope. While it equals RN3, an empty slope cell is not split into two halves.
  r.ORN4 = 0.015;
  // Three different texts for one description, so that the result tells which was picked:
  // ProjectWersja 0 or 2 takes Text2, 1 takes Ozn2 and 3 takes Opis2.
  r.Opis2 = "opis PL/EN";
  r.Ozn2 = "opis słownik";
  r.Text2 = "opis";
  r.OOpis1 = "typ PL/EN";
  r.OOzn1 = "typ słownik";
  r.OText1 = "typ";
  // A width of 0 stands for no trench, and the wall columns then paint words instead of values.
  r.ODw = 0.8;
  return r;
}

TSegmentPaintSettings Settings() {
  TSegmentPaintSettings s;
  // The defaults are texts already formatted and are painted as they stand ("0.3" gets no second
  // decimal), while the row's numbers are formatted by the painter.
  s.DnText = "0.3";
  s.K1Text = "0.10";
  s.K2Text = "0.20";
  s.OK1Text = "0.00";
  s.OK2Text = "0.50";
  return s;
}

// The stored text decides first: an empty cell is automatic, and so is a slope holding only an
// arrow, while an entered "2" or "5" gets no automatic text. The arrow adds a direction mark whose
// side follows CalcFromEnd, so 0.015 gives "1.50 >>" or "<< 1.50". The precision setting reaches
// the levels (98.750) but not the drop (0.10).
TEST(SegmentAutoText, EachColumnByItsCondition) {
  struct Case {
    const char* what;
    int field;
    const char* stored;
    // A plain function pointer, so the lambdas in the table cannot capture; nullptr leaves the
    // base row and settings unchanged.
    void (*tweak)(TSegmentPaintSettings&, TSegmentRow&);
    // No value means that the cell has no automatic text at all, which differs from an empty text.
    std::optional<std::string> want;
  } cases[] = {
      {"offset dx empty", RC3, "", nullptr, "0.0"},
      {"offset dy entered", RC4, "5", nullptr, std::nullopt},
      {"description, plain texts", Ozn2, "", nullptr, "opis"},
      {"description, dictionary", Ozn2, "", [](auto& s, auto&) { s.ProjectWersja = 1; }, "opis słownik"},
      {"description, bilingual", Ozn2, "", [](auto& s, auto&) { s.ProjectWersja = 3; }, "opis PL/EN"},
      {"description, bit 1 alone is plain", Ozn2, "", [](auto& s, auto&) { s.ProjectWersja = 2; }, "opis"},
      {"size from the defaults", ODn, "", nullptr, "0.3"},
      {"size on a collector's first node: none", ODn, "", [](auto&, auto& r) { r.Obiekt = 0; }, std::nullopt},
      {"size on a branch's first node", ODn, "", [](auto& s, auto& r) { r.Obiekt = 0; s.ProfileProfil = 1; }, "0.3"},
      {"drop always 2 decimals", ORC1, "", [](auto& s, auto&) { s.Decimals = 3; }, "0.10"},
      {"start level with the precision", ORC2, "", [](auto& s, auto&) { s.Decimals = 3; }, "98.750"},
      {"slope in per cent", ORC3, "", nullptr, "1.50"},
      {"slope behind an arrow, from the start", ORC3, "->", nullptr, "1.50 >>"},
      {"slope behind an arrow, from the end", ORC3, "<-", [](auto& s, auto&) { s.CalcFromEnd = true; }, "<< 1.50"},
      {"entered slope", ORC3, "2", nullptr, std::nullopt},
      {"slope of the first node: none", ORC3, "", [](auto&, auto& r) { r.Obiekt = 0; }, std::nullopt},
      {"end level, first node too", ORC4, "->", [](auto&, auto& r) { r.Obiekt = 0; }, "98.00"},
      {"switched off", ORC4, "", [](auto& s, auto&) { s.ShowAutoValues = false; }, std::nullopt},
      {"a column without one", ODw, "", nullptr, std::nullopt},
  };
  for (const Case& k : cases) {
    // Fresh copies for each case, so that one tweak cannot leak into the next.
    TSegmentPaintSettings s = Settings();
    TSegmentRow r = Segment();
    if (k.tweak) k.tweak(s, r);
    EXPECT_EQ(SegmentAutoText(s, r, k.field, k.stored), k.want) << k.what;
  }
}

// Painting and Ctrl+Enter read the same data but may give different texts. The painted one may be
// a word or a rounded label, while the written one keeps to the number: a wall angle of 0 paints
// "90" and writes "0.00", and a wall slope of 0 paints "PION" and writes "0.000".
TEST(SegmentAutoText, TrenchColumnsAndWhatCtrlEnterWrites) {
  struct Case {
    const char* what;
    int field;
    double width;  // _ODw
    // Angle and slope of the same wall: 45 degrees goes with a slope of 1, and 0 with 0 stands for
    // vertical walls. Both belong to the settings, whereas the width belongs to the row.
    double k3, k4;
    // No value for columns outside the trench's own, such as the start level.
    std::optional<std::string> painted;
    // Empty when there is nothing to write. The offset RC3 is such a column, although
    // SegmentAutoText paints "0.0" in it.
    std::string toggled;
  } cases[] = {
      {"bedding", K1, 0.8, 0, 0, "0.10", "0.10"},
      {"wall angle without a trench", K3, 0, 45, 1, "brak", "45.00"},
      {"wall angle default", K3, 0.8, 0, 0, "90", "0.00"},
      {"wall angle given", K3, 0.8, 45, 1, "45.00", "45.00"},
      {"wall slope without a trench", K4, 0, 45, 1, "wykopu", "1.000"},
      {"vertical walls", K4, 0.8, 0, 0, "PION", "0.000"},
      {"wall slope given", K4, 0.8, 45, 1, "1.000", "1.000"},
      {"drainage", OK2, 0.8, 0, 0, "0.50", "0.50"},
      {"bottom width", ODw, 0.8, 0, 0, "0.80", "0.80"},
      {"trench type", OOzn1, 0.8, 0, 0, "typ", "typ"},
      {"levels come from the row", ORC2, 0.8, 0, 0, std::nullopt, "98.75"},
      {"a column without one", RC3, 0.8, 0, 0, std::nullopt, ""},
  };
  for (const Case& k : cases) {
    TSegmentPaintSettings s = Settings();
    s.K3 = k.k3;
    s.K4 = k.k4;
    TSegmentRow r = Segment();
    r.ODw = k.width;
    EXPECT_EQ(TrenchAutoText(s, r, k.field), k.painted) << k.what;
    // The toggled text also covers the segment columns, so ORC2 gives the row's 98.75 here while
    // the trench text above gives none.
    EXPECT_EQ(ToggledAutoText(s, r, k.field), k.toggled) << k.what;
  }
}

// Obiekt 0 turns the columns that describe a segment into blank silver cells, with neither hatch
// nor second half. The end level is the exception, since the node itself has a level.
TEST(SegmentCellPaint, FirstNodeEndsNoSegment) {
  TSegmentRow r = Segment();
  r.Obiekt = 0;
  for (int f : {Ozn2, ORC1, ORC2, ORC3}) {
    // The stored text is empty, so these cells would otherwise be candidates for the hatch of an
    // automatic value.
    const TCellPaint p = PaintSegmentCell(Settings(), r, {f, "", false});
    EXPECT_EQ(p.Fill, c::Silver) << f;
    EXPECT_FALSE(p.Hatch) << f;
    EXPECT_FALSE(p.RightHalf) << f;
    // The slope column uses its free cell on this row for a fixed caption; the other three stay
    // empty.
    EXPECT_EQ(p.Text, f == ORC3 ? "Rzecz.  Wylicz." : "") << f;
  }
  // The end level stays open on the first node.
  EXPECT_EQ(PaintSegmentCell(Settings(), r, {ORC4, "", false}).Text, "98.00");
}

// fill, hatch (colour or none), text background, font, text
struct Look {
  // The cases fill this struct by position, so the order of its members must not change without
  // the tables.
  TRgb fill;
  // Empty when the cell must have no hatch; the painter's hatch colour is then not compared.
  std::optional<TRgb> hatch;
  TRgb textBackground, font;
  std::string text;
};
void ExpectLook(const TCellPaint& p, const Look& want, const std::string& what) {
  EXPECT_EQ(p.Fill, want.fill) << what;
  EXPECT_EQ(p.Hatch, want.hatch.has_value()) << what;
  // Both sides must have a hatch before the colours are compared; a mismatch has already been
  // reported by the check above.
  if (want.hatch && p.Hatch) {
    EXPECT_EQ(p.HatchColour, *want.hatch) << what;
  }
  // Checked apart from the fill and the hatch, because it follows neither in every case: a focused
  // cell with automatic values off has a silver hatch but a navy text background.
  EXPECT_EQ(p.TextBackground, want.textBackground) << what;
  EXPECT_EQ(p.Font, want.font) << what;
  EXPECT_EQ(p.Text, want.text) << what;
}

// An automatic value carries its colour in the hatch and behind the text; an entered value is
// drawn without a hatch and carries the colour in its font. A lock is different, as it fills an
// entered cell yellow. The depth is RTp - RN4 = 100 - 98 = 2.00: it is too deep for ProfileRC4 =
// 1.5, too shallow for ProfileRC3 = 2.5, and allowed when both bounds are 2, so the bounds are
// inclusive. An empty ProfileRC4 sets no limit, even at a depth of 60.
TEST(SegmentCellPaint, ColoursBySourceLockCorridorAndFlow) {
  struct Case {
    const char* what;
    int field;
    // Empty makes the cell automatic; any other text is shown exactly as stored, so "-1" is not
    // reformatted to "-1.00".
    const char* stored;
    bool focused;
    // ONr is tweaked as a set of source bits: 0x40 marks a size from the catalogue, 0x20 a
    // description from the dictionary and 0x80 a description from the catalogue. ProfileProfil = 1
    // with Obiekt 0 makes the row a branch's first node, whose size and level are locked;
    // EditOutletLevel opens the level.
    void (*tweak)(TSegmentPaintSettings&, TSegmentRow&);
    Look want;
  } cases[] = {
      {"entered value", ORC2, "97.5", false, nullptr, {c::White, {}, c::White, c::Black, "97.5"}},
      {"automatic value", ORC2, "", false, nullptr, {c::White, c::Silver, c::Silver, c::Black, "98.75"}},
      {"automatic value focused", ORC2, "", true, nullptr, {c::White, c::Navy, c::Navy, c::White, "98.75"}},
      {"value focused, sheet not active", ORC2, "97.5", true, [](auto& s, auto&) { s.SheetActive = false; },
       {c::Gray, {}, c::Gray, c::White, "97.5"}},
      {"automatic values off: hatch, no text", ORC2, "", false, [](auto& s, auto&) { s.ShowAutoValues = false; },
       {c::White, c::Silver, c::Silver, c::Black, ""}},
      {"focused, automatic values off", ORC2, "", true, [](auto& s, auto&) { s.ShowAutoValues = false; },
       {c::Navy, c::Silver, c::Navy, c::White, ""}},
      {"end level below the corridor's bottom: red value", ORC4, "97", false,
       [](auto& s, auto&) { s.ProfileRC4 = "1.5"; }, {c::White, {}, c::White, c::Red, "97"}},
      {"end level below the corridor: red hatch", ORC4, "", false, [](auto& s, auto&) { s.ProfileRC4 = "1.5"; },
       {c::White, c::Red, c::Red, c::Yellow, "98.00"}},
      {"too shallow", ORC4, "", false, [](auto& s, auto&) { s.ProfileRC3 = "2.5"; },
       {c::White, c::Red, c::Red, c::Yellow, "98.00"}},
      {"depth on the bound is inside", ORC4, "", false, [](auto& s, auto&) { s.ProfileRC3 = "2"; s.ProfileRC4 = "2"; },
       {c::White, c::Silver, c::Silver, c::Black, "98.00"}},
      {"no upper limit when RC4 is empty", ORC4, "", false,
       [](auto&, auto& r) { r.RN4 = 40; }, {c::White, c::Silver, c::Silver, c::Black, "40.00"}},
      {"the corridor judges only the end level", ORC2, "", false, [](auto& s, auto&) { s.ProfileRC4 = "1"; },
       {c::White, c::Silver, c::Silver, c::Black, "98.75"}},
      {"counter-slope value", ORC3, "-1", false, [](auto&, auto& r) { r.RN3 = -0.01; r.ORN4 = -0.01; },
       {c::White, {}, c::White, c::Purple, "-1"}},
      {"counter-slope automatic", ORC3, "", false, [](auto&, auto& r) { r.RN3 = -0.01; r.ORN4 = -0.01; },
       {c::White, c::Purple, c::Purple, c::White, "-1.00"}},
      {"no counter-slope when the project allows it", ORC3, "", false,
       [](auto& s, auto& r) { s.ProjectFlow = 1; r.RN3 = -0.01; r.ORN4 = -0.01; },
       {c::White, c::Silver, c::Silver, c::Black, "-1.00"}},
      {"branch lock on an entered value", ODn, "0.2", false,
       [](auto& s, auto& r) { s.ProfileProfil = 1; r.Obiekt = 0; }, {c::Yellow, {}, c::Yellow, c::Black, "0.2"}},
      {"branch lock hatches yellow", ODn, "", false, [](auto& s, auto& r) { s.ProfileProfil = 1; r.Obiekt = 0; },
       {c::White, c::Yellow, c::Yellow, c::Black, "0.3"}},
      {"outlet level editable on request", ORC4, "97", false,
       [](auto& s, auto& r) { s.ProfileProfil = 1; r.Obiekt = 0; s.EditOutletLevel = true; },
       {c::White, {}, c::White, c::Black, "97"}},
      {"outlet level locked otherwise", ORC4, "97", false, [](auto& s, auto& r) { s.ProfileProfil = 1; r.Obiekt = 0; },
       {c::Yellow, {}, c::Yellow, c::Black, "97"}},
      {"size from the catalogue", ODn, "", false, [](auto&, auto& r) { r.ONr = 0x40; },
       {c::White, c::Maroon, c::Maroon, c::White, "0.3"}},
      {"size entered over a catalogue source", ODn, "0.2", false, [](auto&, auto& r) { r.ONr = 0x40; },
       {c::White, {}, c::White, c::Maroon, "0.2"}},
      {"description from the dictionary", Ozn2, "", false,
       [](auto& s, auto& r) { s.ProjectWersja = 1; r.ONr = 0x20; }, {c::White, c::Teal, c::Teal, c::White, "opis słownik"}},
      {"description entered, dictionary on", Ozn2, "rura", false,
       [](auto& s, auto& r) { s.ProjectWersja = 1; r.ONr = 0x20; }, {c::White, {}, c::White, c::Teal, "rura"}},
      {"description of the catalogue", Ozn2, "", false, [](auto&, auto& r) { r.ONr = 0x80; },
       {c::White, c::Maroon, c::Maroon, c::White, "opis"}},
  };
  for (const Case& k : cases) {
    TSegmentPaintSettings s = Settings();
    TSegmentRow r = Segment();
    if (k.tweak) k.tweak(s, r);
    ExpectLook(PaintSegmentCell(s, r, {k.field, k.stored, k.focused}), k.want, k.what);
  }
}

// The right half shows ORN4 when it differs from what the cell displays. For an entered slope the
// texts are what count: "1.5" against "1.50" already splits the cell. The fill tells how far the
// numbers are apart: 0.015 against 0.02 differs by 0.005 and turns red, while 0.0154 differs by
// 0.0004 and stays silver.
TEST(SegmentCellPaint, SlopeCellShowsTheActualSlopeWhereItDiffers) {
  struct Case {
    const char* what;
    const char* stored;
    // Computed and actual slope as fractions, so the tolerance of 0.001 is 0.1 of a percentage
    // point.
    double rn3, orn4;
    bool half;
    // Left at their defaults in the case without a right half, where they are not compared.
    TRgb fill, font;
    std::string actual;
  } cases[] = {
      {"actual equals the computed slope", "", 0.015, 0.015, false, {}, {}, ""},
      {"entered text differs in form only", "1.5", 0.015, 0.015, true, c::Silver, c::Black, "1.50"},
      {"actual off by more than 0.001", "", 0.015, 0.02, true, c::Red, c::Black, "2.00"},
      {"actual off within 0.001", "", 0.015, 0.0154, true, c::Silver, c::Black, "1.54"},
      {"counter-slope writes the actual in purple", "", -0.01, -0.03, true, c::Red, c::Purple, "-3.00"},
  };
  for (const Case& k : cases) {
    TSegmentRow r = Segment();
    r.RN3 = k.rn3;
    r.ORN4 = k.orn4;
    const TCellPaint p = PaintSegmentCell(Settings(), r, {ORC3, k.stored, false});
    EXPECT_EQ(p.RightHalf, k.half) << k.what;
    // Without a right half its colours and text mean nothing; a wrong half has already been
    // reported.
    if (!k.half || !p.RightHalf) continue;
    EXPECT_EQ(p.RightFill, k.fill) << k.what;
    EXPECT_EQ(p.RightFont, k.font) << k.what;
    EXPECT_EQ(p.RightText, k.actual) << k.what;
  }
}

// Placement depends on the column alone: sizes, slopes and descriptions start 2 from the left,
// while drops, levels and offsets keep 5 from the right.
TEST(SegmentCellPaint, TextPlaces) {
  for (int f : {ODn, ORC3, Ozn2}) {
    // The stored "x" is no number, so the place cannot come from the kind of text.
    const TCellPaint p = PaintSegmentCell(Settings(), Segment(), {f, "x", false});
    EXPECT_EQ(p.Place, TTextPlace::Left) << f;
    EXPECT_EQ(p.Offset, 2) << f;
  }
  for (int f : {ORC1, ORC2, ORC4, RC3, RC4}) {
    const TCellPaint p = PaintSegmentCell(Settings(), Segment(), {f, "x", false});
    EXPECT_EQ(p.Place, TTextPlace::Right) << f;
    EXPECT_EQ(p.Offset, 5) << f;
  }
}

// A filled trench cell is left to the grid's own drawing, and only an empty one gets the hatch and
// the automatic text. Switching automatic values off keeps the hatch and removes the text; with
// focus, the navy then moves from the hatch to the fill.
TEST(TrenchCellPaint, OnlyEmptyCellsAreTheSheets) {
  TSegmentPaintSettings s = Settings();
  EXPECT_TRUE(PaintTrenchCell(s, Segment(), {K1, "0.3", false}).DrawnByGrid);
  struct Case {
    const char* what;
    bool focused, autoOn;
    Look want;
  } cases[] = {
      {"plain", false, true, {c::White, c::Silver, c::Silver, c::Black, "0.10"}},
      {"focused", true, true, {c::White, c::Navy, c::Navy, c::White, "0.10"}},
      {"focused, automatic values off", true, false, {c::Navy, c::Silver, c::Navy, c::White, ""}},
      {"automatic values off", false, false, {c::White, c::Silver, c::Silver, c::Black, ""}},
  };
  for (const Case& k : cases) {
    // The settings are shared by the whole loop, so each case must set this switch itself.
    s.ShowAutoValues = k.autoOn;
    const TCellPaint p = PaintTrenchCell(s, Segment(), {K1, "", k.focused});
    EXPECT_FALSE(p.DrawnByGrid) << k.what;
    ExpectLook(p, k.want, k.what);
  }
  // The last case left the switch off.
  s.ShowAutoValues = true;
  EXPECT_EQ(PaintTrenchCell(s, Segment(), {OOzn1, "", false}).Place, TTextPlace::Left);
  EXPECT_EQ(PaintTrenchCell(s, Segment(), {K4, "", false}).Place, TTextPlace::Right);
}

// The grid counts as well as the column name: "OID" is spaced out as "S1   -   S2" on two grids
// but stays "S1-S2" on the trench grid, and "Odl" gives 50.00 on the material grid and 0.00 on the
// trench grid. Selection makes the node's name navy and bold, but leaves "OID" and the labels
// unbolded.
TEST(SegmentFixedCellPaint, TextsAndFonts) {
  struct Case {
    TFixedGrid grid;
    // Names beginning with two underscores are labels or calculated cells: "__Zgo" is the depth
    // 100 - 98 = 2.00.
    const char* column;
    bool selected;
    std::string text;
    TRgb font;
    bool bold;
    TTextPlace place;
  } cases[] = {
      {TFixedGrid::SpadekRight, "Pkt", false, "S2", c::Gray, false, TTextPlace::Centre},
      {TFixedGrid::SpadekRight, "Pkt", true, "S2", c::Navy, true, TTextPlace::Centre},
      {TFixedGrid::SpadekRight, "__LB1", true, "RTp =", c::Black, false, TTextPlace::Right},
      {TFixedGrid::SpadekRight, "__LB2", false, " Gł.=", c::Gray, false, TTextPlace::Left},
      {TFixedGrid::SpadekRight, "RTp", false, "100.00", c::Gray, false, TTextPlace::Right},
      {TFixedGrid::SpadekRight, "__Zgo", false, "2.00", c::Gray, false, TTextPlace::Left},
      {TFixedGrid::Spadek, "__Mbo", false, "0.00", c::Gray, false, TTextPlace::Right},
      {TFixedGrid::Spadek, "OID", true, "S1   -   S2", c::Black, false, TTextPlace::Centre},
      {TFixedGrid::Material, "OID", false, "S1   -   S2", c::Black, false, TTextPlace::Centre},
      {TFixedGrid::Trench, "OID", false, "S1-S2", c::Black, false, TTextPlace::Centre},
      {TFixedGrid::Spadek, "OOdl", false, "50.00", c::Gray, false, TTextPlace::Left},
      {TFixedGrid::Material, "Odl", false, "50.00", c::Gray, false, TTextPlace::Left},
      {TFixedGrid::Trench, "Odl", false, "0.00", c::Gray, false, TTextPlace::Left},
      {TFixedGrid::Material, "__LB3", true, "[m]", c::Black, false, TTextPlace::Left},
  };
  for (const Case& k : cases) {
    const TCellPaint p = PaintSegmentFixedCell(Settings(), Segment(), k.grid, k.column, k.selected);
    const std::string what = std::string(k.column) + (k.selected ? " selected" : "");
    EXPECT_EQ(p.Fill, c::Silver) << what;
    EXPECT_EQ(p.Text, k.text) << what;
    EXPECT_EQ(p.Font, k.font) << what;
    EXPECT_EQ(p.Bold, k.bold) << what;
    EXPECT_EQ(p.Place, k.place) << what;
  }
  // A node deeper than the corridor allows: its depth turns red, bold on the selected row.
  TSegmentPaintSettings s = Settings();
  // The depth of 2.00 now exceeds the allowed 1.5.
  s.ProfileRC4 = "1.5";
  EXPECT_EQ(PaintSegmentFixedCell(s, Segment(), TFixedGrid::SpadekRight, "__Zgo", false).Font, c::Red);
  const TCellPaint selected = PaintSegmentFixedCell(s, Segment(), TFixedGrid::SpadekRight, "__Zgo", true);
  // The corridor's red wins over the selection's colour, and the selection only adds the bold.
  EXPECT_EQ(selected.Font, c::Red);
  EXPECT_TRUE(selected.Bold);
}

// The four colours are two pairs of fill and font, the size's first and the description's second.
// Bit 0x40 colours only the first pair, and bits 0x20 and 0x80 only the second. With 0xA0 both
// description bits are set: the dictionary's is taken, and as the project doesn't use the
// dictionary (wersja 0), no colour results.
TEST(SegmentEditPanel, ColoursBySourceBits) {
  struct Case {
    int32_t onr, obiekt;
    // The entered size matters on the first node only: with obiekt 0 the catalogue colour needs a
    // size such as "0.2" in the cell.
    const char* odn;
    int32_t wersja;
    TSegmentEditPanel want;
  } cases[] = {
      {0, 1, "", 0, {}},
      {0x40, 1, "", 0, {c::Maroon, c::Yellow, c::Yellow, c::Black}},
      {0x40, 0, "", 0, {}},
      {0x40, 0, "0.2", 0, {c::Maroon, c::Yellow, c::Yellow, c::Black}},
      {0x20, 1, "", 1, {c::Yellow, c::Black, c::Teal, c::Yellow}},
      {0x20, 1, "", 0, {}},
      {0xA0, 1, "", 0, {}},  // the dictionary bit wins over the catalogue's
      {0x80, 1, "", 0, {c::Yellow, c::Black, c::Maroon, c::Yellow}},
      {0x80, 0, "", 0, {}},
  };
  for (const Case& k : cases)
    EXPECT_EQ(SegmentEditPanelColours(k.onr, k.obiekt, k.odn, k.wersja), k.want) << k.onr << " " << k.obiekt;
}

// The length comes first with two decimals and is left out when empty. The suffix depends on the
// kind containing "przecisk" in either case of its first letter, so "Przecisk" and "rura
// przeciskowa" both get it.
TEST(SegmentCatalogue, ListLabels) {
  EXPECT_EQ(SegmentCatalogueLabel("PVC 200", "", "grawitacyjna"), "PVC 200");
  EXPECT_EQ(SegmentCatalogueLabel("PVC 200", "6", ""), "6.00m   PVC 200");
  EXPECT_EQ(SegmentCatalogueLabel("Stal 500", "12.5", "Przecisk"), "12.50m   Stal 500 (przeciskowa)");
  EXPECT_EQ(SegmentCatalogueLabel("Stal 500", "", "rura przeciskowa"), "Stal 500 (przeciskowa)");
}

// The plan only names what a key asks for and touches no data. It isn't the last word on a
// command: Ctrl+S in K2 is still planned as a keyword, although that column is no level.
TEST(SegmentKeys, PlanByKeyModifiersAndColumn) {
  using K = TSegmentCommand;
  namespace k = segkey;
  struct Case {
    const char* what;
    // Letters are given by their character codes, the other keys by the constants of segkey.
    int key;
    // The modifiers must match exactly, so Ctrl with Shift is not taken for Ctrl.
    uint8_t mods;
    // Ctrl+Left and Ctrl+Right change the page only from its edge column: ORC4 leads right to the
    // material page, and ODw leads left back to it.
    int field;
    // By position: the mark for the Down key, set with or without Ctrl; the page to open, if any;
    // the mark for a sideways move with Ctrl, set even inside a page; and the command.
    TSegmentKeyPlan want;
  } cases[] = {
      {"Down", k::Down, 0, ORC2, {true, {}, false, K::None}},
      {"Up", k::Up, 0, ORC2, {}},
      {"Ctrl+Down copies", k::Down, k::Ctrl, ORC2, {true, {}, false, K::CopyDown}},
      {"Ctrl+Up copies", k::Up, k::Ctrl, K1, {false, {}, false, K::CopyUp}},
      {"Ctrl+Shift+Up is not Ctrl", k::Up, k::Ctrl | k::Shift, K1, {}},
      {"Ctrl+PgDn", k::PageDown, k::Ctrl, ODn, {false, {}, false, K::CopyRunDown}},
      {"Ctrl+PgUp", k::PageUp, k::Ctrl, ODn, {false, {}, false, K::CopyRunUp}},
      {"Ctrl+Enter", k::Enter, k::Ctrl, ORC4, {false, {}, false, K::ToggleAutoValue}},
      {"Ctrl+D", 'D', k::Ctrl, ORC1, {false, {}, false, K::LevelKeyword}},
      {"Ctrl+S", 'S', k::Ctrl, K2, {false, {}, false, K::LevelKeyword}},
      {"Ctrl+X is no command", 'X', k::Ctrl, ORC1, {}},
      {"commands need a segment column", k::Enter, k::Ctrl, 22, {}},
      {"Alt+Enter", k::Enter, k::Alt, ORC1, {false, {}, false, K::ToggleSideways}},
      {"Ctrl+Right at the end level", k::Right, k::Ctrl, ORC4, {false, TSegmentPage::Material, true, K::None}},
      {"Ctrl+Right at the description", k::Right, k::Ctrl, Ozn2, {false, TSegmentPage::Trench, true, K::None}},
      {"Ctrl+Right inside a page", k::Right, k::Ctrl, ORC2, {false, {}, true, K::None}},
      {"Ctrl+Left at the bottom width", k::Left, k::Ctrl, ODw, {false, TSegmentPage::Material, true, K::None}},
      {"Ctrl+Left at the offset", k::Left, k::Ctrl, RC3, {false, TSegmentPage::Spadek, true, K::None}},
      {"Right alone", k::Right, 0, ORC4, {}},
  };
  // The loop variable is c because k already names the key constants here; it hides the colour
  // alias, which this test doesn't need.
  for (const Case& c : cases) EXPECT_EQ(PlanSegmentKey(c.key, c.mods, c.field), c.want) << c.what;
}

// The layout tables must keep a few rules that hold for every page, checked in the loop, and some
// particular columns, checked after it.
TEST(SegmentLayout, PagesFiltersAndEditableColumns) {
  ASSERT_EQ(SegmentPages().size(), 3u);
  // The help sheets are numbered in page order, 12, 13 and 14, so reordering the pages breaks this
  // check.
  int help = 12;
  for (const TSegmentPageLayout& page : SegmentPages()) {
    EXPECT_EQ(page.HelpSheet, help++) << page.Caption;
    // The editable grid is the last one of its page.
    EXPECT_FALSE(page.Grids.back().Fixed) << page.Caption;
    for (const TSegmentGrid& grid : page.Grids)
      for (const TSegmentColumn& col : grid.Columns) {
        EXPECT_EQ(col.ReadOnly, grid.Fixed) << grid.Name << " " << col.Name;
        // Editable columns are fields of the row; calculated ones are only shown.
        if (!grid.Fixed) {
          // A negative index would mean a column with no field behind it, which could not store an
          // entry.
          EXPECT_GE(col.Field, 0) << grid.Name << " " << col.Name;
        }
      }
  }
  const TSegmentGrid& spadek = SegmentEditGrid(TSegmentPage::Spadek);
  EXPECT_EQ(spadek.Name, "DBGrid1");
  // Stops the test here if the count is wrong, as the lines below index into the columns.
  ASSERT_EQ(spadek.Columns.size(), 5u);
  EXPECT_EQ(spadek.Columns[1].Name, "ORC1");
  EXPECT_EQ(spadek.Columns[1].PickList.size(), 3u);
  EXPECT_EQ(SegmentEditGrid(TSegmentPage::Material).Columns.back().Width, 420);
}

}  // namespace
