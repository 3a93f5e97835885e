#pragma once
// Unit GeoXY (the text page): a pasted line of labelled coordinates, "X=... Y=... Z=... PZ=name".
#include <string>
#include <string_view>

namespace sheets::numeric {

// The texts of a labelled line, trimmed; "" for a part whose label is missing. Labels are found in
// either case; "Z=" is never the end of "PZ=", so a line without a level keeps its name and its Y.
struct LabelledPoint {
  std::string Name, X, Y, Z;
};
LabelledPoint ParseCoordinateLabels(std::string_view line);

}  // namespace sheets::numeric
