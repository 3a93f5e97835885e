#pragma once
// The rows of a profile's object table on the plan (crossings, utilities, fittings, elements,
// blocks, boreholes, geological layers, with the protective pipes they carry) and the level labels
// of extra terrain points. The label geometry helpers are shared with the plan sheet window, which
// places and drags these labels: they must give the same offsets there.
#include <cstdint>
#include <string_view>

namespace tables {
class Cursor;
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
TPlanOffset ComputeLabelOffset(tables::Cursor& c, uint8_t mode, std::string_view kind, int distanceField, int style,
                               double angle);
// The underline of a text: the stored text-shift field, or the text's width.
TPlanOffset ComputeTextShift(tables::Cursor& c, uint8_t mode, int style, std::string_view text, int shiftField,
                             double a, double b, double angle);
// Half the length in `lengthField` back along `angle`.
TPlanOffset ComputeBackOffset(tables::Cursor& c, uint8_t mode, int lengthField, double angle);
// Half the row's own pipe length (_RC4) along `angle`.
TPlanOffset ComputeHalfSizeOffset(tables::Cursor& c, uint8_t mode, double angle);

// The object row at the auxiliary object cursor (ObiektyPom); s2 and s1 the symbol sizes.
void DrawPlanObject(uint8_t mode, int group, int entry, double s2, double s1);
// A protective pipe of the object row: its own field set, or (isPipeSet) the pipe set.
void DrawPlanProtectivePipe(uint8_t mode, int group, int entry, bool isPipeSet, int style, double a, double b,
                            double x, double y);
// A closed band `width` wide from (x, y) `length` along `angle` (degrees).
void DrawPlanBand(uint8_t mode, int group, int entry, double x, double y, double width, double length, double angle,
                  int colour);
// The extra terrain point at the auxiliary all-rows route cursor (TrasaAll).
void DrawPlanTerrainPoint(uint8_t mode, int group, int entry);

}  // namespace plan
