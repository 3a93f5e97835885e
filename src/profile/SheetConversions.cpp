#include "profile/SheetConversions.h"

#include "profile/ProfileSheet.h"

namespace profile {

double LevelToSheetY(double level) {
  const TProfileSheet& s = Sheet();
  return (level - s.State.CurrentDatum) / s.View.VertScale + s.View.RefLineY;
}

double SheetYToLevel(double y) {
  const TProfileSheet& s = Sheet();
  return (y - s.View.RefLineY) * s.View.VertScale + s.State.CurrentDatum;
}
void DrawPerMilleSign(uint8_t, int, int, double, double, double) {}
void DrawScaleSymbol(uint8_t, int, int, double, int, int, bool) {}
void DrawHeaderFrame(uint8_t, int, int, double, double) {}
void DrawHectometreMark(uint8_t, int, int, double, double, double) {}
TRounded RoundToStep(bool, int, double, double value) { return {value, 2}; }
TRounded RoundChainage(bool, int, bool, double, double chainage) { return {chainage, 2}; }

}  // namespace profile
