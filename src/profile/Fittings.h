#pragma once
// Fittings on the profile: the valves, pumps, pipe fittings, boxes, buildings, hydrants, gutters,
// posts, columns and external drawings placed on the route ("arm" rows of the objects table), with
// their level markers and short descriptions in the strip under the table or raised in bubbles.
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

class TProfileSheet;

// The description of a fitting split from its placement mark: '|' vertical in the strip, '^' also
// raised in a bubble, '.' no text; 0 when the text has no mark. A marked text keeps 15 characters.
struct TFittingText {
  char Mark = 0;
  std::string Text;
};
TFittingText SplitFittingText(std::string_view mat);

// The sheet y of the next bubble. The stack grows by 4 text heights while the previous object
// lies nearer than that on the sheet (either side: a profile drawn from its end walks against its
// x), else falls back to the base; never less than 2 mm above the object's upper level.
double NextBubbleY(double previousX, double x, double textHeight, double bubbleY, double bubbleBase, double upperY);

// All fittings of the profile at the auxiliary cursors.
void DrawFittings(TProfileSheet& s, uint8_t mode, int group, int column);

}  // namespace profile
