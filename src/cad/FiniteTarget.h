#pragma once
// The one gate between the drawing code and its receivers: a primitive any of whose numbers is
// not finite (a NaN or an infinity read from a damaged file, or grown out of one) is left out, so
// that none reaches a CAD file (where "NAN" would throw a script's prompts out of step) or the
// preview. Each entity left out is counted, and the row that holds the bad number is named in the
// message log once and in the warning strip.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cad/DrawingTarget.h"

namespace cad {

class FiniteTarget final : public DrawingTarget {
 public:
  // Entities left out are counted and told in `out`.
  explicit FiniteTarget(TDrawingOutput& out) : out_(out) {}
  // Calls go on to `inner` from now on.
  void Bind(DrawingTarget& inner) { inner_ = &inner; }

  uint8_t Mode() const override { return inner_->Mode(); }
  void SelectLayer(TDrawingOutput& out, int n) override { inner_->SelectLayer(out, n); }
  void Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2, double width,
              int colour) override;
  void RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                 long double z1, long double z2) override;
  void Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                const TPolylineExtremes& extremes, int colour, double width) override;
  void SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2) override;
  void Bar(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2, double thickness,
           double step) override;
  void SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                   double width) override;
  void Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) override;
  void Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle, double endAngle,
           int colour, double width, uint8_t scaleMode) override;
  void ScaledArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double step, double divisorX,
                 double divisorY, int sign) override;
  void StepArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double limit, double step,
               double enable, double divisorX, double divisorY, int sign) override;
  void Text(const DrawCtx& c, const TTextArgs& t) override;
  void FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2, double y2,
                  double height, int style) override;
  void UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x, double y, double angle,
                     double lengthAfter, double lengthBefore, int justification, int style) override;
  void InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                   double sy) override;
  void InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) override;

 private:
  // False (and the entity reported) when one of the numbers is not finite.
  template <class... Numbers>
  bool Finite(Numbers... numbers) {
    if ((std::isfinite(static_cast<double>(numbers)) && ...)) return true;
    LeftOut();
    return false;
  }
  // False (and the entity reported) when a text holds the word a number that is not finite is
  // written as ("NAN", "INF") while a row of the data holds such a number.
  bool FiniteText(std::string_view text);
  void LeftOut();

  TDrawingOutput& out_;
  DrawingTarget* inner_ = nullptr;
};

// The row of the drawing's data whose number is not finite, as a person finds it ("projekt 1,
// profil 2.1, punkt S3 (wiersz nr 17), pole Y (N16)"): the first such row among the rows the
// drawing code stands on (the auxiliary cursors); nullopt when none holds one.
std::optional<std::string> NonFiniteRow();
// NonFiniteRow, or the project and profile drawn when no row holds such a number (one grown out of
// range on the way).
std::string DescribeNonFiniteRow();
// Whether a text holds "nan", "inf" or "infinity" (any case) as a word of its own: the forms a
// number that is not finite takes when it is written as a text.
bool HoldsNonFiniteWord(std::string_view text);

}  // namespace cad
