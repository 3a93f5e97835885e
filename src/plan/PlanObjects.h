#pragma once
// The rows of a profile's object table on the plan (crossings, utilities, fittings, elements,
// blocks, boreholes, geological layers, with the protective pipes they carry) and the level labels
// of extra terrain points. The label geometry helpers are shared with the plan sheet window, which
// places and drags these labels: they must give the same offsets there.
#include <cstdint>
#include <string>
#include <string_view>

namespace tables {
class Cursor;
}

namespace profile {
class TProfileSheet;
}

namespace plan {

// An offset in output units (sheet millimetres in file mode, metres in preview) and a length.
struct TPlanOffset {
  double X = 0, Y = 0, Length = 0;
};

// The text style of an object's description by kind code ("sk", "uzbr", "arm", ...) and type; 0
// for an unknown kind.
int GetObjectTextStyle(std::string_view kind, std::string_view type);
// The label distance of a row along `angle` (degrees): the stored distance field, or the default
// from the style (shorter for "droga" and "teren").
TPlanOffset ComputeLabelOffset(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, std::string_view kind,
                               int distanceField, int style, double angle);
// The underline of a text: the stored text-shift field, or the text's width.
TPlanOffset ComputeTextShift(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, int style,
                             std::string_view text, int shiftField, double a, double b, double angle);
// Half the length in `lengthField` back along `angle`.
TPlanOffset ComputeBackOffset(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, int lengthField,
                              double angle);
// Half the row's own pipe length (_RC4) along `angle`.
TPlanOffset ComputeHalfSizeOffset(const profile::TProfileSheet& s, tables::Cursor& c, uint8_t mode, double angle);

// ---- Rules of the object rows, without the sheet.

// What a kind code draws: the option word 26 bit that switches it on (0 for the crossings, which
// follow the profile sheet's crossing switches instead), its symbol and text layers (text layer 0:
// no description) and its text style. Known is false for a code that draws nothing.
struct TPlanObjectKind {
  bool Known = false;
  int32_t Switch = 0;
  int SymbolLayer = 0, TextLayer = 0, Style = 0;
};
// For the row's kind code, the leading number of its _Stat (a utility above ground rounds to 32)
// and its _Typ.
TPlanObjectKind PlanObjectKind(std::string_view kind, std::string_view stat, std::string_view type);
// Whether a label at `angle` degrees is right-justified by option word 18 (RGKatOdn: 0 "0°",
// 1 "90°", 2 "180°", 3 "270°"); no other value right-justifies.
bool RightJustifiedAt(int32_t word18, double angle);
// The fixed text angle of option word 18: 0, 90, 180 or 270 (0 for any other value).
double FixedTextAngle(int32_t word18);
// A label's rotation from the object's direction: the stored rotation when filled, else 90 for a
// pipe ("RURA..." in the own or pipe type), else -90.
double ObjectLabelRotation(bool rotationFilled, double rotation, std::string_view type, std::string_view pipeType);
// The description of a utility or fitting: with the designation switch its Mat, unless Mat reads
// "JT" in any case, which falls back to type + " " + kind as without the switch.
std::string UtilityText(bool designation, std::string_view mat, std::string_view type, std::string_view kind);

// The text fields of one field set of an object row (own or pipe set).
struct TPipeTextFields {
  std::string Mat, Typ, Rodz;
  double Size = 0, Length = 0;
  std::string Text1, Text2, Ozn1, Ozn2, Opis1, Opis2;
};
struct TPipeTexts {
  std::string Line1, Line2;
};
// The two lines of a protective pipe: with option word 26 bit 0x800 ("wg profilu") the lines the
// profile shows (by the project's Wersja), without it type + kind and the size and length
// ("¤300, L=12.50m", the diameter sign each format writes in its own form).
TPipeTexts ProtectivePipeTexts(const TPipeTextFields& f, int32_t word26, int32_t wersja);
// The band width of a pipe of `size` metres: at least 1.5 x the profile's outside diameter when
// that text is filled, else with option word 26 bit 0x20000 at least k (one sheet millimetre).
double ProtectivePipeWidth(double size, std::string_view profileDw, int32_t word26, double k);
// The text angle of a pipe's label along direction a: fixed by option word 18 with option word 26
// bit 0x2000, else a turned to read from below or from the right.
double PipeTextAngle(double a, int32_t word26, int32_t word18);
// Whether a terrain point's label reads backwards along its leader (c, s: the leader's cosine and
// sine; rho: the text angle), so it is right-justified and its underline runs back.
bool TerrainLabelBackwards(double c, double s, double rho);

// The object row at the auxiliary object cursor (ObiektyPom); s2 and s1 the symbol sizes in sheet
// millimetres.
void DrawPlanObject(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double s2, double s1);
// A protective pipe of the object row: its own field set, or (isPipeSet) the pipe set.
void DrawPlanProtectivePipe(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, bool isPipeSet,
                            int style, double a, double b, double x, double y);
// A closed band `width` wide from (x, y) `length` along `angle` (degrees).
void DrawPlanBand(const profile::TProfileSheet& s, uint8_t mode, int group, int entry, double x, double y, double width,
                  double length, double angle, int colour);
// The extra terrain point at the auxiliary all-rows route cursor (TrasaAll).
void DrawPlanTerrainPoint(const profile::TProfileSheet& s, uint8_t mode, int group, int entry);

}  // namespace plan
