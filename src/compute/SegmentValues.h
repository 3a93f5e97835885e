#pragma once
// Values that every route row carries for the segment it belongs to and for the node that
// follows it, so that drawings and lists read a segment from one row; and the default bottom
// width of a trench.
#include <string>
#include <string_view>

namespace compute {

// The user's office name, a program-wide text of the shell (drawings and lists show it too).
// One office keeps trench allowances of its own.
const std::string& OfficeName();
void SetOfficeName(std::string name);

// One backward pass over the current auxiliary profile (TrasaAll, last row to first): the next
// node's deflection, levels and pipe size, the segment slope from levels rounded to centimetres,
// the plan label angle and the trench bottom width. Edits and posts every row.
void UpdateSegmentDerivedValues();

// The bottom width (m) of a trench for a pipe of diameter `size` (m) when none was entered:
// the diameter plus an allowance by diameter class and wall kind (`wallSlope` 0: vertical walls),
// plus 0.10 m for a kind beginning with "U".
double DefaultTrenchWidth(std::string_view kind, double size, double wallSlope);

// The plan label angle of a row (degrees, above -180 up to 180, two decimals) from its direction
// `az`, the deflection at the next node and, when entered, the angle given by the user.
double SegmentLabelAngle(double az, double nextDeflection, bool firstPoint, bool hasEntered, double entered);

}  // namespace compute
