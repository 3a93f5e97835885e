// Construction elements on the profile.
#include "profile/ElementsOnProfile.h"

#include <algorithm>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "compute/OneOf.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Reporter.h"
#include "profile/AngleMarks.h"
#include "profile/HeaderAndTable.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/ProfileTexts.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"
#include "profile/ValveSymbols.h"

namespace profile {

namespace f = data::field;
namespace d = data::derived;

namespace {

// Draws the construction elements held in the rows of the objects cursor: a row marked "elem"
// gives one element from its own block, and a row with a type in its other-end block gives an
// attached one. Free rule functions settle label kind, orientation, centring and texts, and know
// nothing of cursors or the sheet. ReadElement turns one block into an Element, and
// ElementDrawer::Draw places it, draws its label, writes its table value and then draws its body.
// The drawer works through shared sheet state: the current datum must be set before levels are
// converted, and the route cursor must be sought before segment fields are read.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// Characters from..to (1-based, inclusive) of an ASCII-compared text.
bool HasAt(std::string_view s, size_t from, std::string_view what) {
  // The size test comes first because substr throws when it starts past the end. Looking for
  // "CZEK" from position 3 needs at least 2 + 4 = 6 bytes.
  return s.size() >= from - 1 + what.size() && s.substr(from - 1, what.size()) == what;
}
using compute::OneOf;
// Without a '|' find returns npos, and substr then keeps the whole text.
std::string FirstPart(std::string_view s) { return std::string(s.substr(0, s.find('|'))); }

}  // namespace

// Types matching neither prefix, the empty one included, fall through to "ODNOSNIK", so bodies
// such as RURA are labelled with a leader.
std::string ElementLabelKind(std::string_view type) {
  const std::string u = text::PolishUpper(type);
  if (StartsWith(u, "TEK")) return "TEKST";
  if (StartsWith(u, "WYM")) return "WYMIAR";
  return "ODNOSNIK";
}

// The first rule that matches wins, so a kind starting "POZ" stays horizontal even when the mark
// is "|".
std::string ElementOrientation(std::string_view kind, std::string_view mark, std::string_view labelKind,
                               int32_t word22) {
  const std::string u = text::PolishUpper(kind);
  if (StartsWith(u, "PIO")) return "PIONOWY";
  if (StartsWith(u, "POZ")) return "POZIOMY";
  if (mark == "|") return "PIONOWY";
  // The two label groups have separate bits: with word22 = 0x1 a WYMIAR comes out vertical and a
  // TEKST horizontal.
  const int32_t bit = labelKind == "TEKST" ? 0x2 : 0x1;
  return word22 & bit ? "PIONOWY" : "POZIOMY";
}

bool CentresOnOwnObject(std::string_view attachedType, std::string_view attachedKind) {
  // Tested before the type, so an AROT keeps the row's own chainage whatever its type is.
  if (text::PolishUpper(attachedKind) == "AROT") return false;
  const std::string t = text::PolishUpper(attachedType);
  // The two positional tests catch SACZEK ("CZEK" from the third byte) and TLUCZEN ("CZE" from the
  // fourth).
  return StartsWith(t, "RUR") || StartsWith(t, "FUN") || StartsWith(t, "POD") || StartsWith(t, "OBS") ||
         HasAt(t, 3, "CZEK") || HasAt(t, 4, "CZE");
}

// Surface objects give their size and long bodies their length. The 0 for everything else makes
// the caller centre the element on the row's chainage itself.
double OwnObjectSpan(std::string_view ownType, std::string_view ownKind, double ownSize, double ownLength) {
  const std::string t = text::PolishUpper(ownType);
  if (OneOf(t, {"DROGA", "CHODNIK", "ROW", "NASYP"})) return ownSize;
  if (OneOf(t, {"RURA", "SACZEK", "PODSYPKA", "OBSYPKA", "FUNDAMENT", "BLOK"}) ||
      (t == "WYMIAR" && text::PolishUpper(ownKind) == "POZIOMY"))
    return ownLength;
  return 0;
}

TElementTexts ElementTexts(const TElementTextFields& t, int32_t wersja) {
  TElementTexts out;
  // Without bit 0x1 the plain texts are used and the other bits have no effect.
  if (!(wersja & 0x1)) {
    out.Line1 = t.Text1;
    out.Line2 = t.Text2;
    return out;
  }
  // Bit 0x2 chooses which pair forms the main lines, and bits 0x4 and 0x8 add the opposite pair as
  // extras. With wersja = 5 Line1 is Ozn1, Line2 is Ozn2, Extra1 is Opis1 and Extra2 stays empty;
  // with 7 Line1 is Opis1 and Extra1 is Ozn1.
  const bool opis = wersja & 0x2;
  out.Line1 = opis ? t.Opis1 : t.Ozn1;
  out.Line2 = opis ? t.Opis2 : t.Ozn2;
  if (wersja & 0x4) out.Extra1 = opis ? t.Ozn1 : t.Opis1;
  if (wersja & 0x8) out.Extra2 = opis ? t.Ozn2 : t.Opis2;
  return out;
}

double EstimatedLabelWidth(std::string_view line1, std::string_view line2, double height, double widthFactor) {
  // Counts characters, not bytes, so Polish letters do not widen the label. Ten characters at
  // height 2.5 and factor 1 give 10 * 2.5 * 0.8 = 20.
  const size_t n = std::max(text::Utf8Length(FirstPart(line1)), text::Utf8Length(FirstPart(line2)));
  return double(n) * height * widthFactor * 0.8;
}

namespace {

constexpr int kPipeLayer = 11, kBandLayer = 12, kLeaderTextLayer = 26, kDimensionTextLayer = 27;

// One element: the values of one block of an object row.
struct Element {
  bool Attached = false;
  double Mb = 0, AnchorOffset = 0, Level = 0, Length = 0, Dx = 0, Dy = 0, Size = 0;
  // Type, Kind and Dw are upper-cased for comparison. RawKind keeps its case because it is handed
  // on as the block file's name, and Dw stays empty for an attached element.
  std::string Type, Kind, RawKind, SizeText, Dw, Mark;
  TElementTexts Texts;
};

Element ReadElement(tables::Cursor& c, bool attached, int32_t wersja) {
  // D and F redirect a field to the other-end block when the element is attached, so one list of
  // reads serves both blocks.
  auto D = [&](int field) { return attached ? d::OtherEnd(field) : field; };
  auto F = [&](int field) { return attached ? f::OtherEnd(field) : field; };
  auto num = [&](int field) { return c.Fields(field).AsFloat(); };
  auto str = [&](int field) { return c.Fields(field).AsString(); };
  Element e;
  e.Attached = attached;
  // Read without redirection: both blocks of a row share its chainage.
  e.Mb = num(f::Mb);
  // The offset sits in a different field for each block, so neither D nor F can pick it.
  e.AnchorOffset = num(attached ? f::OtherEnd(f::Odl) : f::OtherEnd(f::Mb));
  e.Level = num(D(d::RC1));
  e.Length = num(D(d::RC4));
  e.Dx = num(D(d::Dx)) * 10;
  e.Dy = num(D(d::Dy)) * 10;
  e.Type = text::PolishUpper(str(D(d::Typ)));
  e.RawKind = str(D(d::Rodz));
  e.Kind = text::PolishUpper(e.RawKind);
  e.SizeText = str(F(f::Dn));
  e.Size = num(D(d::Dn));
  if (!attached) e.Dw = text::PolishUpper(str(f::Dw));
  const std::string rc3 = str(F(f::RC3));
  e.Mark = rc3.substr(0, 1);
  // The braces fill TElementTextFields by position, so this order must follow its declaration.
  e.Texts = ElementTexts({str(D(d::Text1)), str(D(d::Text2)), str(D(d::Ozn1)), str(D(d::Ozn2)), str(D(d::Opis1)),
                          str(D(d::Opis2))},
                         wersja);
  return e;
}

class ElementDrawer {
 public:
  ElementDrawer(TProfileSheet& s, uint8_t mode, int group, int column, double& frameTop)
      : mode_(mode),
        group_(group),
        column_(column),
        frameTop_(frameTop),
        s_(s),
        st_(s_.State),
        v_(s_.View),
        dp_(s_.DP()) {}

  void Run() {
    // Drawing from the end starts at the sheet cursor instead of 0, since x then falls as the
    // chainage grows.
    s_.LastTableValueX = st_.Direction == 1 ? 0 : v_.SheetCursorX;
    st_.CurrentDatum = st_.ProfileDatum;
    st_.DatumStep = 0;
    terrainRows_ = dp_.TerenSpr.RecordCount();
    const int32_t wersja = dp_.ProjektyPom.Fields(f::Wersja).AsInteger();
    tables::Cursor& c = dp_.ObiektyPom;
    // The filter is switched off so that rows of every kind are visited, because an attached
    // element can hang on any of them, and its former state is put back after the loop.
    const bool wasFiltered = c.Filtered();
    c.SetFiltered(false);
    for (c.First(); !c.Eof(); c.Next()) {
      // The two tests are independent: an "elem" row with a filled other-end type draws two
      // elements, its own first.
      if (c.Fields(f::ID).AsString() == "elem") Draw(c, ReadElement(c, false, wersja));
      if (!c.Fields(f::OtherEnd(f::Typ)).AsString().empty()) Draw(c, ReadElement(c, true, wersja));
    }
    c.SetFiltered(wasFiltered);
  }

 private:
  // Drawing from the end mirrors the chainage about EndMb. With a range of 100 to 200 and a scale
  // of 0.5, mb 160 lies 120 from the sheet start going forward and 80 going backward.
  double SheetX(double mb) const {
    return st_.Direction == 1 ? st_.SheetStartX + (mb - st_.StartMb) / v_.HorzScale
                              : st_.SheetStartX + (st_.EndMb - mb) / v_.HorzScale;
  }
  double Y(double level) const { return LevelToSheetY(s_, level); }
  void Line(double x1, double y1, double x2, double y2) { v_.DrawLine(mode_, group_, column_, x1, y1, x2, y2, 0, 0); }

  // The cursor must still stand on the element's row, because the own object's fields are read
  // from it here even for an attached element.
  void Draw(tables::Cursor& c, Element e) {
    // Tests the row's chainage before any centring shift; a limit counts only once it has been
    // found.
    if ((st_.StartFound && e.Mb < st_.StartMb) || (st_.EndFound && e.Mb > st_.EndMb)) return;
    double chainage = e.Mb;
    const double ownSize = c.Fields(d::Dn).AsFloat(), ownSecond = c.Fields(d::Dw).AsFloat();
    const std::string ownType = text::PolishUpper(c.Fields(d::Typ).AsString());
    if (e.Attached && CentresOnOwnObject(e.Type, e.Kind)) {
      const double h = OwnObjectSpan(ownType, c.Fields(d::Rodz).AsString(), ownSize, c.Fields(d::RC4).AsFloat());
      // Moves the start back so that both middles coincide. An element 3 long on an object 1 long
      // starts at Mb - (1.5 - 0.5) = Mb - 1 and ends at Mb + 2, centred on Mb + 0.5.
      chainage = e.Mb - (e.Length / 2 - h / 2);
    }
    // Uses the shifted chainage, so it has to follow the centring and precede the first Y call.
    if (st_.DatumVaries) st_.CurrentDatum = ComparisonLevelAt(s_, chainage);
    double length = e.Kind == "AROT" ? 0 : (e.Length == 0 ? 0.0001 : e.Length);

    const std::string labelKind = ElementLabelKind(e.Type);
    const std::string orientation = ElementOrientation(e.Kind, e.Mark, labelKind, s_.Word(22));
    const int style = labelKind == "WYMIAR" ? 27 : labelKind == "TEKST" ? 26 : 25;
    double height = s_.Style(style).Height;
    const double widthFactor = s_.Style(style).WidthFactor;

    // The seek key is the chainage in hundredths, 12.34 becoming 1234. The clamp keeps the value
    // inside int32_t, as converting a larger double is undefined. Every read from seg below
    // depends on this seek.
    dp_.SeekTrasaSprAfter(static_cast<int32_t>(std::clamp(std::round(chainage * 100), -2e9, 2e9)));
    tables::Cursor& seg = dp_.TrasaSpr;
    // Returns before the label, the table value and the frame top are touched; each pipe left out
    // adds its own hint.
    if (e.Type == "RURA" && text::PolishUpper(seg.Fields(f::OtherEnd(f::Stat)).AsString()) == "PLONAT") {
      v_.Out().Found.push_back(
          ui::Message::Hint(ui::kHintAdvice, "Rury ochronne na kanałach kamionkowych są pomijane."));
      return;
    }
    const tables::Field& k1Field = seg.Fields(f::K1);
    // Only a null falls back to the auxiliary value; a stored zero is kept.
    const double k1 = k1Field.IsNull() ? dp_.AuxProfileOrProjectValue(f::K1) : k1Field.AsFloat();
    const double segInside = seg.Fields(d::OtherEnd(d::Dn)).AsFloat();
    const double segOutside = seg.Fields(d::OtherEnd(d::RC4)).AsFloat();
    const double slope = seg.Fields(f::RN3).AsFloat();
    const double carrierSize = e.Attached && ownType == "RURA" ? ownSecond * 1.1 : segOutside;
    // Lifts the network level to the pipe's axis: with LevelRefBelow at 0 by half the inside size,
    // at 0.5 not at all.
    const double carrierAxis = dp_.InterpolateNetworkLevel(chainage) + (0.5 - st_.LevelRefBelow) * segInside;

    const double D = st_.Direction, H = v_.HorzScale, V = v_.VertScale;
    const double y = Y(e.Level);
    // Takes the level at the element's start, whatever its size, and only ever raises the value
    // shared with the caller.
    if (y > frameTop_) frameTop_ = y;
    const double x = SheetX(chainage);
    // Direction flips only the x step; the far level follows the slope along the route and is the
    // same either way.
    const double farX = x + D * length / H;
    const double farLevel = e.Level + length * slope;
    const double farY = Y(farLevel);

    // The label's anchor and leader.
    const bool body = OneOf(e.Type, {"RURA", "SACZEK", "PODSYPKA", "OBSYPKA", "TLUCZEN", "FUNDAMENT", "BLOK"});
    double anchorX = x + e.AnchorOffset / H, anchorLevel = e.Level, leader = 0;
    if (body) {
      const bool top = e.Type == "SACZEK" || e.Type == "OBSYPKA" || (e.Type == "RURA" && e.Dy > 0);
      // The label hangs at mid-length on the upper or lower side. A SACZEK at level 100 with size
      // 0.2, length 4, slope 0.01 and no offset is anchored at 100 + 0.1 + 0.02 = 100.12.
      anchorLevel = (top ? e.Level + e.Size / 2 : e.Level - e.Size / 2) + (length / 2 + e.AnchorOffset) * slope;
      anchorX = x + D * length / (2 * H) + e.AnchorOffset / H;
    } else if (e.Type != "WEKTOR") {
      leader = length;
      // A given size text turns the element's size into the text height, overriding the style.
      if (!e.SizeText.empty() && e.Size > 0) height = e.Size;
    }
    const bool dimension = labelKind == "WYMIAR";
    auto dimensionLength = [&] { return orientation == "PIONOWY" ? length / V : length / H; };
    // Reached by bodies and vectors, whose leader is still 0, and by elements without length.
    // Their shelf is estimated from the text, and a leader label pointing to the negative side
    // gets a negative shelf.
    if (leader < 0.0002) {
      if (!dimension || length <= 0.0002) {
        leader = EstimatedLabelWidth(e.Texts.Line1, e.Texts.Line2, height, widthFactor);
        if (labelKind == "ODNOSNIK" &&
            ((e.Dx < 0 && orientation == "POZIOMY") || (e.Dy < 0 && orientation == "PIONOWY")))
          leader = -leader;
      } else {
        leader = dimensionLength();
      }
    } else if (dimension) {
      leader = dimensionLength();
    }

    // A plain ODNOSNIK is drawn even without texts, as a bare leader; other types then get no
    // label.
    if (e.Texts.Any() || e.Type == "ODNOSNIK") {
      if (dimension) {
        TDimensionLabel l;
        l.Rise1 = l.Rise2 = e.Dy;
        l.Offset = e.Dx;
        l.Length = leader;
        l.Level = anchorLevel;
        l.X = anchorX;
        l.WidthFactor = widthFactor;
        l.Height = height;
        l.Style = style;
        l.Layer = kDimensionTextLayer;
        l.Above1 = e.Texts.Line1, l.Above2 = e.Texts.Extra1, l.Below1 = e.Texts.Line2, l.Below2 = e.Texts.Extra2;
        l.Orientation = orientation;
        l.Kind = labelKind;
        DrawDimensionLabel(s_, mode_, group_, column_, l);
      } else {
        TLeaderLabel l;
        l.Dx = e.Dx;
        l.Dy = e.Dy;
        l.Shelf = leader;
        l.Level = anchorLevel;
        l.X = anchorX;
        l.WidthFactor = widthFactor;
        l.Height = height;
        l.Style = style;
        l.Layer = kLeaderTextLayer;
        l.Above1 = e.Texts.Line1, l.Above2 = e.Texts.Extra1, l.Below1 = e.Texts.Line2, l.Below2 = e.Texts.Extra2;
        l.Orientation = orientation;
        l.Kind = labelKind;
        l.LeaderMode = e.Type;
        DrawLeaderLabel(s_, mode_, group_, column_, l);
      }
    }

    const bool pipe = e.Type == "RURA" || e.Type == "SACZEK";
    // Attached elements never write to the table, and "NIE" in Dw suppresses the value. The sign
    // of 32 separates pipes and drains from the rest.
    if (!e.Attached && e.Dw != "NIE")
      WriteTableValue(s_, mode_, group_, column_, pipe ? 32 : -32, e.Dw, x, segInside, segOutside, k1, dp_.ObiektyPom,
                      true);

    // Without a positive size only the label and table value appear, plus the mark of a WEKTOR,
    // which is drawn outside this block.
    if (e.Size > 0) {
      if (e.Kind == "AROT") {
        DrawRoundSection(s_, mode_, group_, column_, v_.Out().CurrentLayer, x, y, e.Size / 2, e.Size / 2, e.Size / 20,
                         V);
      } else if (pipe) {
        v_.SelectLayer(mode_, kPipeLayer);
        DrawPipeOutline(s_, mode_, group_, column_, -1, farX, farY, x, y, farY, e.Size, e.Size / 20,
                        e.Type == "RURA" ? 2 : -2);
        if (e.Type == "SACZEK" || e.Kind == "RURA-S") {
          // The spindle rises from the top of the higher end, the start winning a tie. The start
          // uses the row's own terrain level, while the far end has to interpolate one at chainage
          // + length.
          if (e.Level >= farLevel)
            DrawValveSpindle(s_, mode_, group_, column_, x, Y(e.Level + e.Size / 2), Y(c.Fields(f::RTp).AsFloat()), 0,
                             1);
          else
            DrawValveSpindle(s_, mode_, group_, column_, farX, Y(farLevel + e.Size / 2),
                             Y(dp_.InterpolateTerrainLevel(terrainRows_, "TP", chainage + length)), 0, 1);
        } else if (e.Kind == "RURA-W") {
          // The arrow goes to the underside of the lower end, or of the start when both are level.
          const bool far = farLevel < e.Level;
          DrawArrowLine(s_, mode_, group_, column_, 1, far ? farX : x, Y((far ? farLevel : e.Level) - e.Size / 2), 2,
                        180, 0.1);
        }
        if (v_.DetailLevel == 2 || v_.DetailLevel == 3) {
          // Selected again because the spindle and arrow calls come in between.
          v_.SelectLayer(mode_, kPipeLayer);
          const double rise = length * slope;
          for (int end = 0; end < 2; ++end) {
            // The same rise is added to the element and the carrier, so the closing lines treat
            // both as parallel.
            const double ex = end == 0 ? x : farX, shift = end == 0 ? 0 : rise;
            Line(ex, Y(e.Level + e.Size / 2 + shift), ex, Y(carrierAxis + carrierSize / 2 + shift));
            if (e.Type == "RURA")
              Line(ex, Y(e.Level - e.Size / 2 + shift), ex, Y(carrierAxis - carrierSize / 2 + shift));
          }
        }
      }
      if (OneOf(e.Type, {"PODSYPKA", "FUNDAMENT", "BLOK", "TLUCZEN", "OBSYPKA"})) {
        v_.SelectLayer(mode_, kBandLayer);
        const double thickness = e.Size / V;
        // An OBSYPKA is built up from its level line, the other layers down from it. This matches
        // the label anchor, which lies half a thickness to the same side.
        v_.DrawSlantedBand(mode_, group_, column_, 0, -1, x, y, farX, farY,
                           e.Type == "OBSYPKA" ? thickness : -thickness);
      }
      if (e.Type == "PLIK")
        v_.InsertBlockFile(mode_, group_, column_, 3, e.RawKind, x, y, std::abs(ownSize), std::abs(ownSecond));
    }
    if (e.Type == "WEKTOR") DrawElementAngleMark(s_, mode_, group_, column_, 1, x, y, D * length, e.Size, orientation);
  }

  uint8_t mode_;
  int group_, column_;
  double& frameTop_;
  // Must stay declared ahead of st_, v_ and dp_: members are initialised in declaration order, and
  // those three are bound through s_.
  TProfileSheet& s_;
  TProfileSheetState& st_;
  view::TFormView& v_;
  data::TDP& dp_;
  int terrainRows_ = 0;
};

}  // namespace

// The drawer holds only references and lives for this one call; frameTop is both input and output,
// so the caller must initialise it.
void DrawElements(TProfileSheet& s, uint8_t mode, int group, int column, double& frameTop) {
  ElementDrawer(s, mode, group, column, frameTop).Run();
}

}  // namespace profile
