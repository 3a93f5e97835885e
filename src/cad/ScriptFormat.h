#pragma once
// Number forms and small rules that the command-script writers (SCR, MST, CDL) share.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/PlaneGeometry.h"

namespace view {
class TFormView;
}

namespace cad {

// The real format of width 23: scientific notation, 15 significant digits, a 4-digit exponent and
// a blank in place of the sign of a positive value (0.5 is " 5.00000000000000E-0001").
std::string FormatReal23(double value);
// The same as a field that follows another number or a name: a positive value brings its own
// leading blank; a negative one gets a blank before its "-", so that it never runs into the text
// before it.
std::string Real23Field(double value);

// A configured single-precision value (angle, scale, weight) as the decimal it was typed as, so
// that 0.3 is written as 0.3 and not as 0.300000011920929.
double Widen(float value);

// The pen width of a primitive: the width argument when above 0, else the layer's weight (widened).
double PenWidth(double width, float layerWeight);

// A scale used as a divisor: a zero or non-finite scale counts as 1 m per sheet millimetre.
double SafeScale(double scale);

// The OSMODE edit's integer: optional blanks, an optional "-", digits; anything else is 0.
long long ParseOsMode(const std::string& text);

// Vertex ranges of a chain of vertices 0..n cut into pieces of at most 101 vertices that share
// their end vertices: piece k holds 100k .. min(100k + 100, n).
std::vector<std::pair<int, int>> ChainPieces(int n);

// The thickness and pen width of the plan's route line, and whether the profile's outside diameter
// gave them.
struct TRouteLineWidths {
  double Thickness = 0;
  double Stroke = 0;
  bool FromDiameter = false;
};
TRouteLineWidths RouteLineWidths(const view::TFormView& view, double width, double layerWeight);

// The height text of a text primitive: a positive height with 2 decimals (on the plan at the
// drawing scales "1 : 1000" and "1 : 1" times the plan's base scale; `planScaled` false for fitted
// texts), else the style's height text.
std::string TextHeightText(const view::TFormView& view, double height, int style, bool planScaled);
// The width-factor text of a style.
std::string TextWidthText(int style);
// The text as it goes into the file of the selected format: converted when the caller asks, and
// escaped always.
std::string FileText(std::string_view text, int convert);

// The horizontal and vertical divisors of a circle's radius by its scale mode (0 sheet units,
// 10 both by the vertical scale, any other x by the horizontal and y by the vertical scale).
std::pair<double, double> CircleDivisors(const view::TFormView& view, int scaleMode);

// The vertices of an arc in the files (radians, counter-clockwise, no scale divisors): 10 segments
// up to 30 degrees of sweep, else 20; none when the sweep is at most 0.01.
std::vector<TTaggedPoint> ArcVertices(double x, double y, double radius, double startAngle, double endAngle);

// Scale factors of a block insert (scale kind 3 takes the vertical scale for x, except in
// variant B).
std::pair<double, double> InsertScales(const view::TFormView& view, int scaleKind, double sx, double sy);

}  // namespace cad
