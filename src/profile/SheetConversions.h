#pragma once
// The profile sheet's conversions between a level and the sheet y, its fixed symbols (per-mille
// sign, scale symbol, caption column frame, hectometre mark) and the rounding of values and
// chainages for labels. Every drawing operation takes the mode, group and column first and passes
// them on to the sheet's primitives. Values are sheet millimetres, y upwards.
#include <cstdint>

namespace profile {

// (level - CurrentDatum) / VertScale + RefLineY, and back.
double LevelToSheetY(double level);
double SheetYToLevel(double y);

void DrawPerMilleSign(uint8_t mode, int group, int column, double x, double y, double size);
void DrawScaleSymbol(uint8_t mode, int group, int column, double x, int y, int length, bool baseScale);
void DrawHeaderFrame(uint8_t mode, int group, int column, double startOffset, double captionWidth);
void DrawHectometreMark(uint8_t mode, int group, int column, double x, double y, double radius);

// A value rounded for a label and the decimals of its text.
struct TRounded {
  double Value = 0;
  int Decimals = 2;
};
// With `on` rounds to the step of the index (1..6 = 0.05, 0.1, 0.2, 0.25, 0.5, 1; below 1: 0.5
// when metresPerMm is at least 0.5, else 0.1); off: the value unchanged with 2 decimals.
TRounded RoundToStep(bool on, int stepIndex, double metresPerMm, double value);
// As RoundToStep, first taking the chainage modulo 100 when `withinHectometre` is asked and option
// word 1 bit 0x4 is on.
TRounded RoundChainage(bool on, int stepIndex, bool withinHectometre, double metresPerMm, double chainage);

}  // namespace profile
