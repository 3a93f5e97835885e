#pragma once
// The profile sheet's conversions between a level and the sheet y, its fixed symbols (per-mille
// sign, scale symbol, caption column frame, hectometre mark) and the rounding of values and
// chainages for labels. Every drawing operation takes the mode, group and column first and passes
// them on to the sheet's primitives. Values are sheet millimetres, y upwards.
#include <cstdint>

#include "data/LabelRounding.h"

namespace profile {

class TProfileSheet;

// (level - CurrentDatum) / VertScale + RefLineY, and back.
double LevelToSheetY(const TProfileSheet& s, double level);
double SheetYToLevel(const TProfileSheet& s, double y);

void DrawPerMilleSign(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double size);
void DrawScaleSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, int y, int length,
                     bool baseScale);
void DrawHeaderFrame(const TProfileSheet& s, uint8_t mode, int group, int column, double startOffset,
                     double captionWidth);
void DrawHectometreMark(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double radius);

// A chainage rounded for a label (data::RoundToStep), first folded into its hectometre when
// `withinHectometre` is asked and the sheet's option group 1 has bit 2 on.
data::TRoundedValue RoundChainage(const TProfileSheet& s, bool round, int stepIndex, bool withinHectometre,
                                  double chainage, double metresPerMm);

}  // namespace profile
