/*
 * Keeps each drawing call as a value and later turns the values back into calls on another target.
 * The drawing methods all pass through Add, which joins the copied arguments with the context of
 * the call and the current layer and appends them to calls_. Replay walks that list in order and
 * rebuilds a context for each call around the output it is given. Texts and vertices are copied,
 * but scales and sheets are held by address, so they must still exist when the recording is
 * replayed or its contexts are used.
 */
#include "cad/RecordingTarget.h"

#include <cstdlib>
#include <stdexcept>

#include "cad/DrawingOutput.h"

namespace cad {
namespace rec {

// Compares the cheap single fields first and the vertices last. Numbers are compared exactly,
// without a tolerance, so two outlines that differ only by rounding are unequal, and a NaN
// coordinate makes a polyline unequal even to itself.
bool Polyline::operator==(const Polyline& o) const {
  if (Hatch != o.Hatch || Closed != o.Closed || Colour != o.Colour || Width != o.Width) return false;
  if (Extremes.MinX != o.Extremes.MinX || Extremes.MaxX != o.Extremes.MaxX || Extremes.MinY != o.Extremes.MinY ||
      Extremes.MaxY != o.Extremes.MaxY) {
    return false;
  }
  // The sizes must match before the loop, which uses one index for both lists.
  if (Vertices.size() != o.Vertices.size()) return false;
  for (size_t i = 0; i < Vertices.size(); ++i) {
    const auto &a = Vertices[i], &b = o.Vertices[i];
    if (a.X != b.X || a.Y != b.Y || a.Tag != b.Tag || a.Extra != b.Extra) return false;
  }
  return true;
}

}  // namespace rec

namespace {

// Joins several lambdas into one object that has all their call operators, so std::visit picks the
// lambda by the type of the recorded call. A type in rec::Args without a lambda of its own fails
// to compile, which forces Replay to be extended along with the variant.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Deduces F from the lambdas passed in, as their types have no names that could be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

// A null `c` marks a call that has no drawing context: Scales then stays null, and Replay tests
// that before it builds a context. The arguments come by value and are moved on, so long texts and
// vertex lists are not copied a second time.
void RecordingTarget::Add(const DrawCtx* c, int32_t layer, rec::Args args) {
  TRecordedCall call;
  if (c) {
    // Only the address is kept. Two recorded calls therefore compare equal only when they used the
    // same scales object, not merely equal scales.
    call.Scales = &c->Scales;
    call.Sheet = c->Sheet;
    call.Group = c->Group;
    call.Column = c->Column;
  }
  call.Layer = layer;
  call.Args = std::move(args);
  calls_.push_back(std::move(call));
}

// N keeps the sign while CurrentLayer takes the absolute value: -5 sets layer 5 but is replayed as
// -5, since a target may treat a negative number differently, as the script writer does.
void RecordingTarget::SelectLayer(TDrawingOutput& out, int n) {
  out.CurrentLayer = std::abs(n);
  Add(nullptr, out.CurrentLayer, rec::SelectLayer{n});
}

void RecordingTarget::Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2,
                             double width, int colour) {
  Add(&c, c.Out.CurrentLayer, rec::Line3D{x1, y1, z1, x2, y2, z2, width, colour});
}

void RecordingTarget::RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width,
                                int colour, long double z1, long double z2) {
  // The elevations stay long double, so a replay passes on the same values as a direct call.
  Add(&c, c.Out.CurrentLayer, rec::RouteLine{x1, y1, x2, y2, width, colour, z1, z2});
}

void RecordingTarget::Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                               const TPolylineExtremes& extremes, int colour, double width) {
  // The span only views the caller's vertices, so they are copied into a vector that lives as long
  // as the recording.
  Add(&c, c.Out.CurrentLayer, rec::Polyline{hatch, closed, {vertices.begin(), vertices.end()}, extremes, colour, width});
}

void RecordingTarget::SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2,
                                       double y2) {
  Add(&c, c.Out.CurrentLayer, rec::SectionRectangle{hatch, kind, x1, y1, x2, y2});
}

void RecordingTarget::Bar(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                          double thickness, double step) {
  Add(&c, c.Out.CurrentLayer, rec::Bar{hatch, kind, x1, y1, x2, y2, thickness, step});
}

void RecordingTarget::SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                                  double width) {
  Add(&c, c.Out.CurrentLayer, rec::SlantedBand{hatch, kind, x1, y1, x2, y2, width});
}

void RecordingTarget::Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) {
  Add(&c, c.Out.CurrentLayer, rec::Circle{x, y, z, radius, scaleMode});
}

void RecordingTarget::Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle,
                          double endAngle, int colour, double width, uint8_t scaleMode) {
  Add(&c, c.Out.CurrentLayer, rec::Arc{x, y, z, radius, startAngle, endAngle, colour, width, scaleMode});
}

void RecordingTarget::ScaledArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double step,
                                double divisorX, double divisorY, int sign) {
  Add(&c, c.Out.CurrentLayer, rec::ScaledArc{startAngle, x, y, radius, step, divisorX, divisorY, sign});
}

void RecordingTarget::StepArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double limit,
                              double step, double enable, double divisorX, double divisorY, int sign) {
  Add(&c, c.Out.CurrentLayer, rec::StepArc{startAngle, x, y, radius, limit, step, enable, divisorX, divisorY, sign});
}

void RecordingTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  // The braces fill the record by position, so this order must follow the fields of rec::Text. The
  // last four are all int, and swapping two of them would still compile.
  Add(&c, c.Out.CurrentLayer, rec::Text{t.Convert, std::string(t.Text), t.X, t.Y, t.Height, t.Colour, t.Angle, t.Justification, t.Style});
}

void RecordingTarget::FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1,
                                 double x2, double y2, double height, int style) {
  Add(&c, c.Out.CurrentLayer, rec::FittedText{convert, std::string(text), x1, y1, x2, y2, height, style});
}

void RecordingTarget::UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x,
                                    double y, double angle, double lengthAfter, double lengthBefore,
                                    int justification, int style) {
  // Both texts are copied out of their views. The two lengths are doubles side by side, so their
  // order must match the record: after, then before.
  Add(&c, c.Out.CurrentLayer, rec::UtilitySymbol{std::string(kind), std::string(text), x, y, angle, lengthAfter, lengthBefore,
                             justification, style});
}

void RecordingTarget::InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y,
                                  double sx, double sy) {
  Add(&c, c.Out.CurrentLayer, rec::InsertBlock{scaleKind, std::string(name), x, y, sx, sy});
}

void RecordingTarget::InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) {
  Add(&c, c.Out.CurrentLayer, rec::InsertTitleBlock{std::string(name), x, y});
}

// Leaves the recording unchanged, so it can be played into several targets one after another.
// Drawing goes to `out`, not to the output the calls were recorded on, and an empty recording
// leaves `out` untouched.
void RecordingTarget::Replay(DrawingTarget& target, TDrawingOutput& out) const {
  // Replaying into itself would grow the list being walked.
  if (&target == this) throw std::logic_error("A recording cannot be replayed into its own recorder");
  // The layer the recording started on; from there the replayed layer selections, and any a target
  // makes itself (a file insert goes to layer "0"), move it as they did in a direct run.
  if (!calls_.empty()) out.CurrentLayer = calls_.front().Layer;
  // The Layer stored with the later calls is not applied again; from here on only layer selections
  // move the current layer.
  for (const TRecordedCall& call : calls_) {
    // Handled before the visit because it takes the output itself and has no scales from which to
    // build a context.
    if (const auto* s = std::get_if<rec::SelectLayer>(&call.Args)) {
      target.SelectLayer(out, s->N);
      continue;
    }
    if (!call.Scales) continue;
    // Sheet, group and column are those of the recorded call, so the entities land in the same
    // entry of the same sheet.
    const DrawCtx c{out, *call.Scales, call.Sheet, call.Group, call.Column};
    // The empty SelectLayer lambda is needed because the visit must accept each type of the
    // variant; those calls were already dealt with above.
    std::visit(Overloaded{
                   [](const rec::SelectLayer&) {},
                   [&](const rec::Line3D& a) {
                     target.Line3D(c, a.X1, a.Y1, a.Z1, a.X2, a.Y2, a.Z2, a.Width, a.Colour);
                   },
                   [&](const rec::RouteLine& a) {
                     target.RouteLine(c, a.X1, a.Y1, a.X2, a.Y2, a.Width, a.Colour, a.Z1, a.Z2);
                   },
                   [&](const rec::Polyline& a) {
                     // The vector is passed as a view into the recording, so the target gets the
                     // vertices without another copy.
                     target.Polyline(c, a.Hatch, a.Closed, a.Vertices, a.Extremes, a.Colour, a.Width);
                   },
                   [&](const rec::SectionRectangle& a) {
                     target.SectionRectangle(c, a.Hatch, a.Kind, a.X1, a.Y1, a.X2, a.Y2);
                   },
                   [&](const rec::Bar& a) {
                     target.Bar(c, a.Hatch, a.Kind, a.X1, a.Y1, a.X2, a.Y2, a.Thickness, a.Step);
                   },
                   [&](const rec::SlantedBand& a) {
                     target.SlantedBand(c, a.Hatch, a.Kind, a.X1, a.Y1, a.X2, a.Y2, a.Width);
                   },
                   [&](const rec::Circle& a) { target.Circle(c, a.X, a.Y, a.Z, a.Radius, a.ScaleMode); },
                   [&](const rec::Arc& a) {
                     target.Arc(c, a.X, a.Y, a.Z, a.Radius, a.StartAngle, a.EndAngle, a.Colour, a.Width, a.ScaleMode);
                   },
                   [&](const rec::ScaledArc& a) {
                     target.ScaledArc(c, a.StartAngle, a.X, a.Y, a.Radius, a.Step, a.DivisorX, a.DivisorY, a.Sign);
                   },
                   [&](const rec::StepArc& a) {
                     target.StepArc(c, a.StartAngle, a.X, a.Y, a.Radius, a.Limit, a.Step, a.Enable, a.DivisorX,
                                    a.DivisorY, a.Sign);
                   },
                   [&](const rec::Text& a) {
                     // Rebuilt field by field, as the target takes TTextArgs and not the stored
                     // record. The text belongs to the recording, which outlives the call.
                     TTextArgs t;
                     t.Convert = a.Convert;
                     t.Text = a.Value;
                     t.X = a.X;
                     t.Y = a.Y;
                     t.Height = a.Height;
                     t.Colour = a.Colour;
                     t.Angle = a.Angle;
                     t.Justification = a.Justification;
                     t.Style = a.Style;
                     target.Text(c, t);
                   },
                   [&](const rec::FittedText& a) {
                     target.FittedText(c, a.Convert, a.Value, a.X1, a.Y1, a.X2, a.Y2, a.Height, a.Style);
                   },
                   [&](const rec::UtilitySymbol& a) {
                     target.UtilitySymbol(c, a.Kind, a.Text, a.X, a.Y, a.Angle, a.LengthAfter, a.LengthBefore,
                                          a.Justification, a.Style);
                   },
                   [&](const rec::InsertBlock& a) {
                     target.InsertBlock(c, a.ScaleKind, a.Name, a.X, a.Y, a.Sx, a.Sy);
                   },
                   [&](const rec::InsertTitleBlock& a) { target.InsertTitleBlock(c, a.Name, a.X, a.Y); },
               },
               call.Args);
  }
}

}  // namespace cad
