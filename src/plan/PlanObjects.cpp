// Plan objects and terrain points: the object table's rows and the extra terrain points' levels on
// the plan, with the label geometry the plan sheet window shares.
#include "plan/PlanObjects.h"

#include <cmath>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/PlaneGeometry.h"
#include "plan/PlanUnits.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace plan {

namespace f = data::field;
namespace d = data::derived;

namespace {

constexpr double kDegree = M_PI / 180;
double Cos(double degrees) { return std::cos(degrees * kDegree); }
double Sin(double degrees) { return std::sin(degrees * kDegree); }
// Halves go to the even degree under the default rounding mode, so 22.5 gives 22. Only the angle
// handed to DrawText is rounded; leaders and underlines keep the exact one.
int WholeDegrees(double degrees) { return static_cast<int>(std::nearbyint(degrees)); }

// Case-sensitive. A text shorter than the prefix compares unequal, and an empty one is accepted by
// substr at position 0.
bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Outside text: anything that is no number counts as 0.
double LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).value_or(0); }

// The fields of one of a row's two sets: its own, or the protective pipe fitted to it.
struct TFieldSet {
  int Type, Kind;                  // _Typ, _Rodz: what the row is
  int DescType, DescKind, Mat;     // Typ, Rodz, Mat: its description
  int Size, Length;                // _Dn, _RC4 (metres)
  int Rotation, Distance, Shift;   // label rotation, distance and text shift, empty = default
  int Text1, Text2, Ozn1, Ozn2, Opis1, Opis2;
};
// The values are matched to TFieldSet by position, so both sets must follow its member order. The
// label's rotation, distance and shift sit in the other-end RN1, RN3 and RN4 here, and in the
// other-end K1, K3 and K4 in the pipe set, so the two labels of one row are placed independently.
constexpr TFieldSet kOwnSet{d::Typ,   d::Rodz,  f::Typ,   f::Rodz,  f::Mat,   d::Dn,
                            d::RC4,   f::OtherEnd(f::RN1),          f::OtherEnd(f::RN3),
                            f::OtherEnd(f::RN4),                    d::Text1, d::Text2,
                            d::Ozn1,  d::Ozn2,  d::Opis1, d::Opis2};
constexpr TFieldSet kPipeSet{d::OtherEnd(d::Typ),   d::OtherEnd(d::Rodz),  f::OtherEnd(f::Typ),
                             f::OtherEnd(f::Rodz),  f::OtherEnd(f::Mat),   d::OtherEnd(d::Dn),
                             d::OtherEnd(d::RC4),   f::OtherEnd(f::K1),    f::OtherEnd(f::K3),
                             f::OtherEnd(f::K4),    d::OtherEnd(d::Text1), d::OtherEnd(d::Text2),
                             d::OtherEnd(d::Ozn1),  d::OtherEnd(d::Ozn2),  d::OtherEnd(d::Opis1),
                             d::OtherEnd(d::Opis2)};

// Tells an empty field from a stored 0: a stored 0 is used as it is, and only an empty field
// brings in the default.
bool Filled(tables::Cursor& c, int field) { return !c.Fields(field).IsNull(); }
double Number(tables::Cursor& c, int field) { return c.Fields(field).AsFloat(); }
std::string Text(tables::Cursor& c, int field) { return c.Fields(field).AsString(); }

bool IsStrip(std::string_view kind) { return kind == "droga" || kind == "teren"; }

// A text at (x, y), style height, colour 0, with the CAD conversion.
void Label(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, std::string_view text, double x,
           double y, double angle, int justification, int style) {
  s.PlanView.DrawText(mode, group, entry, 1, text, x, y, 0, 0, WholeDegrees(angle), justification, style);
}

}  // namespace

// ---- Rules ------------------------------------------------------------------------------------

TPlanObjectKind PlanObjectKind(std::string_view kind, std::string_view stat, std::string_view type) {
  if (kind == "sk" || kind == "ski") return {true, 0, 9, 0, 46};
  if (kind == "uzbr") {
    // The rounding takes values around 32 as well: 31.6 gives layer 10, while 31.4, or a text
    // without a number, gives layer 9.
    const int layer = std::nearbyint(LeadingNumber(stat)) == 32 ? 10 : 9;
    return {true, 0x1, layer, layer, 47};
  }
  if (kind == "arm") return {true, 0x2, 6, 20, 44};
  // The layer goes by the prefix "RURA", but style 54 needs the type to be exactly "TEKST".
  if (kind == "elem") return {true, 0x4, StartsWith(type, "RURA") ? 11 : 28, 0, type == "TEKST" ? 54 : 53};
  if (kind == "bloki") return {true, 0x8, 5, 25, 53};
  if (kind == "odwiert") return {true, 0x10, 4, 18, 40};
  if (kind == "warstwa") return {true, 0x20, 3, 17, 39};
  return {};
}

// The empty status is harmless here because it affects the layers of "uzbr" only, not the style.
int GetObjectTextStyle(std::string_view kind, std::string_view type) { return PlanObjectKind(kind, "", type).Style; }

// The angle is compared as given, without reducing it to one turn. The limits themselves stay
// left-justified: with word 0, 90 is left and 91 is right.
bool RightJustifiedAt(int32_t word18, double a) {
  switch (word18) {
    case 0: return std::fabs(a) > 90;
    case 1: return a < 0 || a > 180;
    case 2: return std::fabs(a) < 90;
    case 3: return a > 0 && a < 180;
    default: return false;
  }
}

double FixedTextAngle(int32_t word18) { return word18 >= 0 && word18 <= 3 ? 90.0 * word18 : 0; }

double ObjectLabelRotation(bool rotationFilled, double rotation, std::string_view type, std::string_view pipeType) {
  if (rotationFilled) return rotation;
  return StartsWith(type, "RURA") || StartsWith(pipeType, "RURA") ? 90 : -90;
}

// Only "JT" falls back to type and kind. An empty mat with the designation switch on comes back
// empty, so callers must be ready for an empty description.
std::string UtilityText(bool designation, std::string_view mat, std::string_view type, std::string_view kind) {
  if (designation && text::PolishUpper(mat) != "JT") return std::string(mat);
  return std::string(type) + " " + std::string(kind);
}

TPipeTexts ProtectivePipeTexts(const TPipeTextFields& f, int32_t word26, int32_t wersja) {
  if (!(word26 & 0x800)) {
    // The diameter sign of the program's texts: each format's text preparation writes its own form.
    return {f.Typ + " " + f.Rodz, "¤" + FormatInt(static_cast<int32_t>(std::nearbyint(f.Size * 1000))) + ", L=" +
                                      FormatFixedDot(f.Length, 2) + "m"};
  }
  // "JT" replaces the first line only; the second still comes from the profile's text. This test
  // comes before Wersja, so it holds for each of its values.
  if (text::PolishUpper(f.Mat) == "JT") return {f.Typ + " " + f.Rodz, f.Text2};
  // Bit 0x1 decides first and bit 0x2 counts only together with it: Wersja 0 or 2 gives Text1 and
  // Text2, 1 gives Ozn1 and Ozn2, 3 gives Opis1 and Opis2.
  if (!(wersja & 0x1)) return {f.Text1, f.Text2};
  if (wersja & 0x2) return {f.Opis1, f.Opis2};
  return {f.Ozn1, f.Ozn2};
}

double ProtectivePipeWidth(double size, std::string_view profileDw, int32_t word26, double k) {
  // An outside diameter that holds no number counts as none.
  if (const std::optional<double> dw = ReadLeadingNumber(profileDw)) return std::max(size, 1.5 * *dw);
  // Reached only when the profile's diameter gave no number. With one, the minimum k is not
  // applied: size 0.2 and diameter 0.16 give max(0.2, 0.24) = 0.24.
  if (word26 & 0x20000) return std::max(size, k);
  return size;
}

// For a from 0 to 360 the free angle ends up above -90 and at most 90: 200 becomes 20, 300 becomes
// -60, 270 becomes 90, and 90 stays.
double PipeTextAngle(double a, int32_t word26, int32_t word18) {
  if (word26 & 0x2000) return FixedTextAngle(word18);
  if (a > 270) return a - 360;
  if (a > 90) return a - 180;
  return a;
}

// The exact comparisons of rho work because it comes from FixedTextAngle, which yields exact
// multiples of 90. An angle that was computed or rounded differently would match none of the
// cases.
bool TerrainLabelBackwards(double c, double s, double rho) {
  return (c < 0 && rho == 0) || (s < 0 && rho == 90) || (c >= 0 && rho == 180) || (s >= 0 && rho == 270);
}

// ---- Label geometry ---------------------------------------------------------------------------

TPlanOffset ComputeLabelOffset(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, std::string_view kind,
                               int distanceField, int style, double angle) {
  double d;
  if (Filled(c, distanceField)) {
    d = StoredDistance(s, mode, Number(c, distanceField));
  } else {
    // Three text heights, so style height 2.5 gives 7.5, or 5.25 for a strip. The 0.7 applies to
    // the default only and leaves a stored distance alone.
    d = 3 * StyleHeight(s, style);
    if (IsStrip(kind)) d *= 0.7;
  }
  // Converted once for both branches, so X, Y and Length of the result share the output unit.
  d = Size(s, mode, d);
  return {d * Cos(angle), d * Sin(angle), d};
}

TPlanOffset ComputeTextShift(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, int style,
                             std::string_view text, int shiftField, double a, double b, double angle) {
  // The default width is estimated from the character count, not the bytes, so a Polish letter
  // counts once: height 2, width 0.8 and 10 characters give 0.9 * 2 * 0.8 * 10 = 14.4.
  double d = Filled(c, shiftField)
                 ? StoredDistance(s, mode, Number(c, shiftField))
                 : 0.9 * StyleHeight(s, style) * StyleWidth(s, style) * static_cast<double>(text::Utf8Length(text));
  // Here a is the leader's direction, b the label's rotation from the pipe and angle the text
  // angle. This must stay the same test as the justification in DrawPlanProtectivePipe, or the
  // underline would run away from its text. At rotation 90 or text angle 0 the free-angle branch
  // does not turn back.
  const bool back = (s.Word(26) & 0x2000) ? RightJustifiedAt(s.Word(18), a)
                                          : (std::fabs(b) > 90 && angle < 0) || (std::fabs(b) < 90 && angle > 0);
  if (back) d = -d;
  // Length is the signed d before the Size conversion, unlike the Length that ComputeLabelOffset
  // returns; X and Y are converted.
  return {Size(s, mode, d * Cos(angle)), Size(s, mode, d * Sin(angle)), d};
}

TPlanOffset ComputeBackOffset(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, int lengthField,
                              double angle) {
  // A real length in metres, so it is converted with World, not with Size as the label distances
  // are.
  const double half = Number(c, lengthField) / 2;
  return {World(s, mode, -half * Cos(angle)), World(s, mode, -half * Sin(angle)), 0};
}

TPlanOffset ComputeHalfSizeOffset(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, double angle) {
  const double half = Number(c, d::RC4) / 2;
  return {World(s, mode, half * Cos(angle)), World(s, mode, half * Sin(angle)), 0};
}

// ---- Drawing ----------------------------------------------------------------------------------

void DrawPlanBand(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double x, double y, double width,
                  double length, double angle, int colour) {
  const double ux = World(s, mode, length * Cos(angle)), uy = World(s, mode, length * Sin(angle));
  const double nx = World(s, mode, width / 2 * Cos(angle + 90)), ny = World(s, mode, width / 2 * Sin(angle + 90));
  // The corners go round the outline so that its edges do not cross. At angle 0 and width 0.3 they
  // run from y - 0.15 to y + 0.15 at the start, then back at the far end. The count passed to
  // DrawPolyline is the number of points less one.
  const TTaggedPoint band[] = {{x - nx, y - ny}, {x + nx, y + ny}, {x + ux + nx, y + uy + ny}, {x + ux - nx, y + uy - ny}};
  s.PlanView.DrawPolyline(mode, group, entry, 0, 1, band, 3, colour, 0);
}

// Here a is the object's direction, which the label follows, and b the direction of the band
// itself; x and y are already in output units. The pipe is drawn on the current layer, so the
// caller selects it first.
void DrawPlanProtectivePipe(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, bool isPipeSet,
                            int style, double a, double b, double x, double y) {
  data::TDP& dp = s.DP();
  tables::Cursor& c = dp.ObiektyPom;
  const TFieldSet& set = isPipeSet ? kPipeSet : kOwnSet;
  const int32_t word26 = s.Word(26), word18 = s.Word(18);
  view::TFormView& v = s.PlanView;

  TPipeTextFields fields;
  fields.Mat = Text(c, set.Mat);
  fields.Typ = Text(c, set.DescType);
  fields.Rodz = Text(c, set.DescKind);
  fields.Size = Number(c, set.Size);
  fields.Length = Number(c, set.Length);
  fields.Text1 = Text(c, set.Text1);
  fields.Text2 = Text(c, set.Text2);
  fields.Ozn1 = Text(c, set.Ozn1);
  fields.Ozn2 = Text(c, set.Ozn2);
  fields.Opis1 = Text(c, set.Opis1);
  fields.Opis2 = Text(c, set.Opis2);
  // Without an active project cursor the value 0 makes ProtectivePipeTexts take Text1 and Text2
  // when the profile's lines are asked for.
  const int32_t wersja = dp.ProjektyPom.Active() ? dp.ProjektyPom.Fields(f::Wersja).AsInteger() : 0;
  const TPipeTexts texts = ProtectivePipeTexts(fields, word26, wersja);

  const std::string profileDw = dp.ProfilePom.Active() ? dp.ProfilePom.Fields(f::Dw).AsString() : std::string();
  const double width = ProtectivePipeWidth(fields.Size, profileDw, word26, K(s));

  // Turned pipes and fitted pipes are centred on the point; an own pipe along the route starts there.
  TPlanOffset start;
  if (b != a || isPipeSet) start = ComputeBackOffset(s, c, mode, set.Length, b);
  DrawPlanBand(s, mode, group, entry, x + start.X, y + start.Y, width, fields.Length, b, 0);

  const double rotation = Filled(c, set.Rotation) ? Number(c, set.Rotation) : 90;
  double dir = a + rotation;
  // One turn is taken off or added, so a = 300 with rotation 90 gives 30 instead of 390.
  // RightJustifiedAt compares plain values and needs this.
  if (dir > 360) dir -= 360;
  if (dir < -360) dir += 360;
  const double rho = PipeTextAngle(a, word26, word18);

  double qx = x, qy = y;
  // Moves the leader's foot along the band. An own pipe of 4 m along the route starts at the
  // point, so 2 m forward is its middle; a turned own pipe is centred on the point, so the same
  // step reaches its end.
  if (b != a || (Text(c, f::ID) == "elem" && Text(c, d::Typ) == "RURA")) {
    const TPlanOffset half = ComputeHalfSizeOffset(s, c, mode, b);
    qx += half.X;
    qy += half.Y;
  }
  // The empty kind keeps the strips' shorter default distance out of a pipe's label.
  const TPlanOffset leader = ComputeLabelOffset(s, c, mode, "", set.Distance, style, dir);
  const double px = qx + leader.X, py = qy + leader.Y;
  v.DrawLine(mode, group, entry, qx, qy, px, py, 0, 0);
  const TPlanOffset under = ComputeTextShift(s, c, mode, style, texts.Line1, set.Shift, dir, rotation, rho);
  v.DrawLine(mode, group, entry, px, py, px + under.X, py + under.Y, 0, 0);

  // Repeats the test inside ComputeTextShift: a right-justified text ends at the leader's end, and
  // its underline runs back from there. Change both together.
  const bool right = (word26 & 0x2000) ? RightJustifiedAt(word18, dir)
                                       : (std::fabs(rotation) > 90 && rho < 0) || (std::fabs(rotation) < 90 && rho > 0);
  const int j = right ? 2 : 0;
  const double h = Size(s, mode, StyleHeight(s, style));
  // The unit normal of the text direction. The first line stands 0.2 of the height above the
  // underline; the second has its base 1.2 below, which leaves the same 0.2 gap under the line: at
  // height 2.5, 0.5 up and 3 down.
  const double nx = -Sin(rho), ny = Cos(rho);
  Label(s, mode, group, entry, texts.Line1, px + 0.2 * h * nx, py + 0.2 * h * ny, rho, j, style);
  if (!texts.Line2.empty())
    Label(s, mode, group, entry, texts.Line2, px - 1.2 * h * nx, py - 1.2 * h * ny, rho, j, style);
}

void DrawPlanObject(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double s2, double s1) {
  data::TDP& dp = s.DP();
  tables::Cursor& c = dp.ObiektyPom;
  // Must come before the field reads below, which need a current row.
  if (!c.Active() || c.IsEmpty()) return;
  const std::string kind = Text(c, f::ID);
  const std::string type = Text(c, d::Typ), pipeType = Text(c, kPipeSet.Type);
  const TPlanObjectKind what = PlanObjectKind(kind, Text(c, d::Stat), type);
  if (!what.Known) return;
  const int32_t word26 = s.Word(26), word18 = s.Word(18);
  data::Program& p = s.P;
  const bool crossings = p.Controls.Checked(ctl::ProfileView.CBKolizje) ||
                         p.Controls.Checked(ctl::ProfileView.CBKolizjeWewn);
  // A utility's switch holds back its symbol only: its protective pipe has a switch of its own.
  if (kind == "sk" || kind == "ski") {
    // The crossings carry switch 0, so the bit test in the next branch would reject them every
    // time; the sheet's two check boxes decide instead.
    if (!crossings) return;
  } else if (kind != "uzbr" && !(word26 & what.Switch)) {
    return;
  }

  view::TFormView& v = s.PlanView;
  const int o = what.Style;
  const double x = World(s, mode, Number(c, f::X)), y = World(s, mode, Number(c, f::Y));
  const double a = Number(c, f::Az);
  const double rot = ObjectLabelRotation(Filled(c, kOwnSet.Rotation), Number(c, kOwnSet.Rotation), type, pipeType);
  const double fAngle = a + rot;
  const int j = RightJustifiedAt(word18, fAngle) ? 2 : 0;
  // Right-justified text is turned by half a circle so that it reads the right way while staying
  // on the same line. With word 18 at 0, direction 200 and rotation -90 give a label direction of
  // 110, and the text is set at -70.
  const double textAngle = j == 2 ? fAngle - 180 : fAngle;
  const std::string oid = Text(c, f::OtherEnd(f::ID));
  const TPlanOffset u = ComputeLabelOffset(s, c, mode, oid, kOwnSet.Distance, o, fAngle);
  // u reaches to the label's side and w to the opposite one. Without a stored shift both are equal
  // and the symbol is symmetric about the point.
  const TPlanOffset w = Filled(c, kOwnSet.Shift) ? ComputeLabelOffset(s, c, mode, oid, kOwnSet.Shift, o, fAngle) : u;
  const double tx = x + 1.2 * u.X, ty = y + 1.2 * u.Y;

  std::string description;
  bool describe = false;

  // The crossing mark is the preview's only (colour -1); only a crossing above the profile's
  // invert gets none.
  const double k3 = Number(c, f::K3);
  const double invert = dp.ProfilePom.Active() ? Number(dp.ProfilePom, f::RN4) / 1000 : 0;
  // With an invert of 101.50, a K3 of 101 is marked and 102 is not; a K3 of 0 or less is marked
  // whatever the invert. With no active profile the invert is 0, so a positive K3 gets no mark.
  const bool crossed = k3 <= 0 || k3 <= invert;
  auto crossingMark = [&] {
    if (crossed) v.DrawLine(mode, group, entry, x - u.X / 2, y - u.Y / 2, x + w.X / 2, y + w.Y / 2, 1.0, -1);
  };
  auto pipeOf = [&](bool pipeSet) {
    const std::string rodz = Text(c, pipeSet ? kPipeSet.Kind : kOwnSet.Kind);
    // An "AROT" pipe lies along the label's direction instead of the object's. As the default
    // rotation is 90 for pipes, it then crosses the object at a right angle, and the differing
    // angles make DrawPlanProtectivePipe centre it on the point.
    DrawPlanProtectivePipe(s, mode, group, entry, pipeSet, o, a, rodz == "AROT" ? fAngle : a, x, y);
  };
  const double sm2 = Size(s, mode, s2), sm1 = Size(s, mode, s1);

  if (kind == "uzbr") {
    if (word26 & 0x1) {
      v.SelectLayer(mode, what.SymbolLayer);
      description = UtilityText(word26 & 0x200, Text(c, f::Mat), Text(c, f::Typ), Text(c, f::Rodz));
      crossingMark();
      // The preview draws a strip with its true width regardless; in file mode the PlanUtilities
      // setting must also be on, otherwise the common utility symbol is used.
      if (IsStrip(oid) && type != "TORY" && (!mode || v.Out().Settings.PlanUtilities)) {
        // _Dn is the strip's width, measured along a, and its two edges run along the label's
        // direction. With 6 m the second edge lies 6 m further on and the description is centred
        // at 3 m.
        const double dn = Number(c, d::Dn);
        const double wx = World(s, mode, dn * Cos(a)), wy = World(s, mode, dn * Sin(a));
        v.DrawLine(mode, group, entry, x + u.X, y + u.Y, x - w.X, y - w.Y, 0, 0);
        v.DrawLine(mode, group, entry, x + wx + u.X, y + wy + u.Y, x + wx - w.X, y + wy - w.Y, 0, 0);
        v.DrawLine(mode, group, entry, x + u.X, y + u.Y, x + wx + u.X, y + wy + u.Y, 0, -7);
        v.DrawLine(mode, group, entry, x - w.X, y - w.Y, x + wx - w.X, y + wy - w.Y, 0, -7);
        Label(s, mode, group, entry, description, x + wx / 2 + 1.2 * u.X, y + wy / 2 + 1.2 * u.Y, textAngle, j, o);
      } else {
        v.DrawUtilitySymbol(kind, mode, group, entry, 1, description, x, y, fAngle, u.Length, w.Length, j, o);
      }
    }
    if ((word26 & 0x4) && StartsWith(pipeType, "RURA")) {
      // Selected here again because the symbol above has left its own layer current, or no layer
      // was selected at all when bit 0x1 is off.
      v.SelectLayer(mode, 11);
      pipeOf(true);
    }
  } else if (kind == "arm") {
    v.SelectLayer(mode, what.SymbolLayer);
    description = UtilityText(word26 & 0x400, Text(c, f::Mat), Text(c, f::Typ), Text(c, f::Rodz));
    describe = true;
    v.DrawSlantedBand(mode, group, entry, 0, 0, x - sm2, y - sm2, x + sm2, y - sm2, 2 * sm2);
    if ((word26 & 0x4) && StartsWith(pipeType, "RURA")) pipeOf(true);
  } else if (kind == "elem") {
    v.SelectLayer(mode, what.SymbolLayer);
    // Bit 0x4 was already tested as this kind's switch, so it is not asked again. The two pipes
    // are independent, and a row may draw both.
    if (StartsWith(type, "RURA")) pipeOf(false);
    if (StartsWith(pipeType, "RURA")) pipeOf(true);
  } else if (kind == "bloki" || kind == "odwiert") {
    v.SelectLayer(mode, what.SymbolLayer);
    if (kind == "odwiert") description = "odwiert";
    // The symbol's size is set in sheet millimetres: the file gets it as it is, the preview in
    // world metres.
    v.DrawCircle(mode, group, entry, x, y, 0, sm1, mode ? 0 : 10);
    describe = true;
  } else if (kind == "warstwa") {
    v.SelectLayer(mode, what.SymbolLayer);
    description = "warstwa geol.";
    // Three level strokes with half-lengths of 1, 2 and 3 times s1 at the same heights above the
    // point form a triangle standing on its tip.
    for (int i = 1; i <= 3; ++i)
      v.DrawLine(mode, group, entry, x - i * sm1, y + i * sm1, x + i * sm1, y + i * sm1, 0, 0);
    describe = true;
  } else if (crossed) {  // "sk", "ski"
    v.SelectLayer(mode, what.SymbolLayer);
    crossingMark();
  }

  // Kept until after the symbol so that the layer change affects the text only. Utilities do not
  // set the flag, as their description is drawn with the symbol.
  if (describe) {
    v.SelectLayer(mode, what.TextLayer);
    // A block has no description: an empty text would be a blank answer to a script's prompt.
    if (!description.empty()) Label(s, mode, group, entry, description, tx, ty, textAngle, j, o);
  }
}

void DrawPlanTerrainPoint(const profile::TProfileSheet& s, uint8_t mode, int group, int entry) {
  tables::Cursor& c = s.DP().TrasaAll;
  if (!c.Active() || c.IsEmpty()) return;
  view::TFormView& v = s.PlanView;
  const int32_t word26 = s.Word(26);
  const double x = World(s, mode, Number(c, f::X)), y = World(s, mode, Number(c, f::Y));

  // Bit 0x80 switches the level label on. Without it the point gets two crossed strokes reaching
  // 0.1 each way, and the function returns before layer 19 is selected.
  if (!(word26 & 0x80)) {
    // Only a mark on the screen where the point lies.
    v.DrawLine(mode, group, entry, x - 0.1, y - 0.1, x + 0.1, y + 0.1, 0, -7);
    v.DrawLine(mode, group, entry, x - 0.1, y + 0.1, x + 0.1, y - 0.1, 0, -7);
    return;
  }

  constexpr int kStyle = 36;
  std::string t1 = FormatFixedDot(Number(c, f::RTi), 2), t2 = FormatFixedDot(Number(c, f::RTp), 2);
  // The prefixes go on before the underline is measured, because its length follows the character
  // count.
  if (word26 & 0x100) {
    t1 = "Rti=" + t1;
    t2 = "Rt=" + t2;
  }
  const int leaderAngle = f::OtherEnd(f::K4), leaderLength = f::OtherEnd(f::Az);  // OK4, OAz
  const double phi = Filled(c, leaderAngle) ? Number(c, leaderAngle) : 60;
  const double lc = Cos(phi), ls = Sin(phi);
  const double rho = FixedTextAngle(s.Word(18));
  // With text angle 0 the default leader at 60 degrees reads forwards; one at 120 has a negative
  // cosine, so the label turns back.
  const bool back = TerrainLabelBackwards(lc, ls, rho);
  const double h = StyleHeight(s, kStyle);
  const double length =
      Size(s, mode, Filled(c, leaderLength) ? StoredDistance(s, mode, Number(c, leaderLength)) : 3 * h);

  v.SelectLayer(mode, 19);
  double under = Size(s, mode, static_cast<double>(text::Utf8Length(t1)) * h * StyleWidth(s, kStyle));
  // A negative length runs the underline against the reading direction, matching the right
  // justification given to the text below.
  if (back) under = -under;
  const double px = x + length * lc, py = y + length * ls;
  // One polyline from the point to the leader's end and on along the underline. As with the band,
  // the number passed is the points less one.
  const TTaggedPoint leader[] = {{x, y}, {px, py}, {px + under * Cos(rho), py + under * Sin(rho)}};
  v.DrawPolyline(mode, group, entry, 0, 0, leader, 2, 0, 0);
  const double hs = Size(s, mode, h);
  v.DrawText(mode, group, entry, 1, t2, px - 0.2 * hs * Sin(rho), py + 0.2 * hs * Cos(rho), 0, 0, WholeDegrees(rho),
             back ? 2 : 0, kStyle);
}

}  // namespace plan
