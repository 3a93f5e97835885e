// Node drawing helpers.
#include "profile/NodeDrawingHelpers.h"

#include <algorithm>
#include <string>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace field = data::field;

namespace {
constexpr int kHeatingNetwork = 2;
constexpr int kRectangularShape = 1;
}  // namespace

namespace {

// Holds views only, so the strings passed to ChosenLines must outlive it.
struct TDescriptionLines {
  std::string_view Line1, Line2;
};

// The project's version bits choose between the plain text and the marking/description pair.
TDescriptionLines ChosenLines(const TProfileSheet& s, std::string_view plainText, std::string_view oznText,
                              std::string_view opisText) {
  // Bit 0x1 has to be set for the other two to count: 1 gives the marking alone, 5 the marking
  // then the description, 7 the description then the marking, while 6 still gives the plain text.
  const int32_t version = s.DP().ProjektyPom.Fields(field::Wersja).AsInteger();
  TDescriptionLines l{plainText, {}};
  if (version & 0x1) {
    const bool opisFirst = version & 0x2;
    l.Line1 = opisFirst ? opisText : oznText;
    if (version & 0x4) l.Line2 = opisFirst ? oznText : opisText;
  }
  return l;
}

}  // namespace

// The two lines stand side by side, so the longer one sets the length. It goes through ChosenLines
// just as the drawing does; a different choice here would make callers reserve the wrong space.
double NodeDescriptionLength(const TProfileSheet& s, int style, std::string_view plainText, std::string_view oznText,
                             std::string_view opisText) {
  const TDescriptionLines l = ChosenLines(s, plainText, oznText, opisText);
  const auto& st = s.Style(style);
  return static_cast<double>(std::max(text::Utf8Length(l.Line1), text::Utf8Length(l.Line2))) * st.Height *
         st.WidthFactor;
}

// dx is the node's sheet x and x the running offset from it, which is moved on past the drawn
// lines only when advance is set. The layer is selected here, so callers need not restore it
// between labels.
void DrawNodeDescriptionLines(const TProfileSheet& s, uint8_t mode, bool advance, int group, int column, int layer,
                              int style, int justification, double dx, double y, double& x, std::string_view plainText,
                              std::string_view oznText, std::string_view opisText) {
  s.View.SelectLayer(mode, layer);
  const auto [line1, line2] = ChosenLines(s, plainText, oznText, opisText);

  const double h = s.Style(style).Height;
  // The second line follows the first even without advance, and takes the first column if line1 is
  // empty. At height 2.5 and x = -0.5 the lines stand at -0.5 and 2.8, and x ends at 6.1.
  double next = x;
  if (!line1.empty()) {
    s.View.DrawText(mode, group, column, 1, line1, x + dx, y, h, 0, 90, justification, style);
    next = x + 0.8 + h;
    if (advance) x = next;
  }
  if (!line2.empty()) {
    s.View.DrawText(mode, group, column, 1, line2, next + dx, y, h, 0, 90, justification, style);
    if (advance) x += 0.8 + h;
  }
}

// y is the centre of the section, already in sheet units, as are top and bottom; size and wall are
// turned into sheet units by divisor. top and bottom matter only for the riser lines.
void DrawConnectionSection(const TProfileSheet& s, uint8_t mode, bool riser, bool forceRiser, int group, int column,
                           int layer, double x, double y, double top, double bottom, double size, double wall,
                           double divisor) {
  tables::Cursor& project = s.DP().ProjektyPom;
  const bool twoPipes = WholeNumber(project.Fields(field::Mb).AsFloat()) == kHeatingNetwork;
  const bool rectangular = project.Fields(field::Obiekt).AsInteger() == kRectangularShape;

  // The sections belong on the given layer, not on the description layer selected before.
  s.View.SelectLayer(mode, layer);
  if (twoPipes) {
    // The centres lie 1.6 sizes apart, which leaves 0.6 of a size between the two inner outlines.
    // Size 0.2 with divisor 0.1 gives offsets of 1.6 either way.
    const double o = 0.8 * size / divisor;
    if (rectangular) {
      DrawRectSection(s, mode, group, column, layer, x - o, y, size, size, divisor);
      DrawRectSection(s, mode, group, column, layer, x + o, y, size, size, divisor);
      // The outer outline adds the wall on both sides: 0.2 with a wall of 0.01 becomes 0.22. The
      // round section takes the wall as an argument instead.
      DrawRectSection(s, mode, group, column, layer, x - o, y, size + 2 * wall, size + 2 * wall, divisor);
      DrawRectSection(s, mode, group, column, layer, x + o, y, size + 2 * wall, size + 2 * wall, divisor);
    } else {
      DrawRoundSection(s, mode, group, column, layer, x - o, y, size / 2, size / 2, wall, divisor);
      DrawRoundSection(s, mode, group, column, layer, x + o, y, size / 2, size / 2, wall, divisor);
    }
  } else if (rectangular) {
    DrawRectSection(s, mode, group, column, layer, x, y, size, size, divisor);
    DrawRectSection(s, mode, group, column, layer, x, y, size + 2 * wall, size + 2 * wall, divisor);
  } else {
    DrawRoundSection(s, mode, group, column, layer, x, y, size / 2, size / 2, wall, divisor);
  }

  if (!riser) return;
  if (!(s.DP().TrasaPom.Fields(field::Mb).AsFloat() > 0.5)) return;
  // forceRiser replaces only the test of the project's ODC; the route row's Mb must exceed 0.5 in
  // either case.
  if (!forceRiser && !(project.Fields(field::ODC).AsInteger() > 0)) return;
  double endY;
  // The riser ends at the nearer edge of the pipe: its top for a connection above it, its bottom
  // for one below.
  if (y > top)
    endY = top;
  else if (y < bottom)
    endY = bottom;
  else
    return;  // the connection lies within the pipe: nothing to lead to
  auto riserLine = [&](double rx) { s.View.DrawLine(mode, group, column, rx, y, rx, endY, 0, 0); };
  if (twoPipes) {
    const double sz = size / divisor;
    // These are the side edges of both pipes: the centre offset 0.8 plus and minus half a size
    // gives 1.3 and 0.3.
    for (double rx : {x - 1.3 * sz, x - 0.3 * sz, x + 1.3 * sz, x + 0.3 * sz}) riserLine(rx);
  } else {
    riserLine(x - size / 2 / divisor);
    riserLine(x + size / 2 / divisor);
  }
}

// The limits are tested from the largest down, and the tolerance keeps a size that equals a limit
// in the lower class: 1.15 gives 5.2 and 1.2 gives 5.6. At 0.35 the code decides: 1800 gives 2.1,
// while 1900 gives 3.2.
double StartShaftLengthMetres(int32_t code, long double size) {
  constexpr long double kTolerance = 0.0001L;
  if (size - 1.15L > kTolerance) return 5.6;
  if (size - 0.95L > kTolerance) return 5.2;
  if (size - 0.35L <= kTolerance && code < 1900) return 2.1;
  return 3.2;
}

// Dividing by the horizontal scale turns the metres into a sheet length.
double ProfileStartShaftLength(const TProfileSheet& s, int32_t code, long double size) {
  return StartShaftLengthMetres(code, size) / s.View.HorzScale;
}

// Only the upper end is limited: 0.05 and 0.12 give 0.12, 0.05 and 0.2 give 0.15, and two negative
// values give the larger one unchanged.
double CappedMax(double a, double b) {
  constexpr double kCap = 0.15;
  const double m = a > b ? a : b;
  return m > kCap ? kCap : m;
}

}  // namespace profile
