#include "profile/SheetConversions.h"

namespace profile {

double LevelToSheetY(double) { return 0; }
double SheetYToLevel(double) { return 0; }
void DrawPerMilleSign(uint8_t, int, int, double, double, double) {}
void DrawScaleSymbol(uint8_t, int, int, double, int, int, bool) {}
void DrawHeaderFrame(uint8_t, int, int, double, double) {}
void DrawHectometreMark(uint8_t, int, int, double, double, double) {}
TRounded RoundToStep(bool, int, double, double value) { return {value, 2}; }
TRounded RoundChainage(bool, int, bool, double, double chainage) { return {chainage, 2}; }

}  // namespace profile
