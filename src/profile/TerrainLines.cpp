// Unit RysProfil (terrain lines and texts).
#include "profile/TerrainLines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "cad/DrawingOutput.h"
#include "compute/ComparisonLevel.h"
#include "data/AuxCursorSet.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/AngleMarks.h"
#include "profile/HeaderAndTable.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace f = data::field;
namespace d = data::derived;

// ---------------------------------------------------------------- rules

TFeatureReach FeatureReach(const TSurfaceFeature& feature) {
  // For a width of 4 m a road reaches 3 m to each side with its inner points at 2 m, a terrain
  // strip 2 m with its inner points at 1 m.
  if (feature.Kind == "droga") return {0.75 * feature.Width, 0.5 * feature.Width};
  return {0.5 * feature.Width, 0.25 * feature.Width};
}

namespace {
bool ExistingStatus(std::string_view status) {
  // Upper-casing makes the test independent of case, but the full stop must be there: "istn."
  // matches and "istn" does not.
  const std::string s = text::PolishUpper(status);
  return s == "ISTN." || s == "LIKW." || s == "NIECZ.";
}
}  // namespace

// Returning Exit lets the caller stop early, which relies on the description rows coming in
// chainage order. A strip at Mb 50 with a width of 4 m spans 48 to 52. If the terrain rows stand
// at 45 and 60, the row at 60 meets it because 45 lies before 48; had the previous row been at 49,
// the strip was met there and 60 gives Next.
TSurfaceMatch MatchSurfaceFeature(const TSurfaceFeature& feature, bool useStatus, double chainage,
                                  double previousChainage, bool roads) {
  if (feature.Width > 10) return TSurfaceMatch::Next;
  const TFeatureReach r = FeatureReach(feature);
  const double lo = feature.Mb - r.Half, hi = feature.Mb + r.Half;
  const bool tested = feature.Kind == "teren" || (feature.Kind == "droga" && roads);
  // A feature the terrain points jumped over is met by the first point beyond it.
  if (tested && ((lo <= chainage && chainage <= hi) ||
                 (chainage > hi && (previousChainage <= lo || previousChainage == 0))))
    return useStatus && !ExistingStatus(feature.Status) ? TSurfaceMatch::Designed : TSurfaceMatch::Existing;
  return lo > chainage ? TSurfaceMatch::Exit : TSurfaceMatch::Next;
}

TTerrainTableValue TerrainTableValue(std::string_view id, std::string_view dw, double odl, double horzScale,
                                     double style2Height) {
  TTerrainTableValue out;
  if (id == "PZ" || id == "PW") return out;
  out.Force = text::PolishUpper(dw);
  if (out.Force == "NIE") return out;
  out.Write = true;
  // Dividing by the horizontal scale turns metres into sheet millimetres. With a scale of 0.5 m
  // per mm and a text height of 2.5 mm, 3 m gives 6 mm, above the limit of 5, so Kind is 1; 2 m
  // gives 4 mm and Kind -1.
  out.Kind = odl / horzScale > 2 * style2Height ? 1 : -1;
  return out;
}

TTaggedPoint MarkedVertex(double x, double y, double marker) {
  const auto bits = std::bit_cast<uint64_t>(marker);
  // The low word goes to Tag and the high word to Extra. A marker of 1.0 gives Tag 0 and Extra
  // 0x3FF00000; a marker of 0.0 gives two zeros, the same as a plain vertex.
  return TTaggedPoint{x, y, static_cast<int32_t>(static_cast<uint32_t>(bits)), static_cast<int32_t>(bits >> 32)};
}

double VertexMarker(const TTaggedPoint& p) {
  // Each word passes through uint32_t first; a negative Tag widened directly would be
  // sign-extended and overwrite the high half.
  const uint64_t bits = uint64_t(static_cast<uint32_t>(p.Tag)) | uint64_t(static_cast<uint32_t>(p.Extra)) << 32;
  return std::bit_cast<double>(bits);
}

// ---------------------------------------------------------------- cursors

// The profile's rows come in chainage order, so a key seek finds the row a walk from the first
// row would stop on (compute::ComparisonLevelAt), leaving the cursor and its flags as that walk.
int32_t ComparisonLevelAt(const TProfileSheet& s, double chainage) {
  return compute::ComparisonLevelAt(s.DP().TerenSpr, chainage);
}

namespace {

// The description table keeps its derived values at other positions than the route table: they
// are reached by name.
TSurfaceFeature ReadFeature(tables::Cursor& c) {
  TSurfaceFeature out;
  out.Kind = c.Fields(f::ID).AsString();
  out.Mb = c.Fields(f::Mb).AsFloat();
  out.Width = c.FieldByName("_Dn").AsFloat();
  out.Status = c.Fields(f::Stat).AsString();
  out.MiddleLevel = c.FieldByName("_RC1").AsFloat();
  out.LowEdgeLevel = c.FieldByName("_RC2").AsFloat();
  out.HighEdgeLevel = c.FieldByName("_RC3").AsFloat();
  return out;
}

bool Roads(const TProfileSheet& s) { return s.Word(13) & 0x8; }

}  // namespace

// The search starts at the cursor's present row, not at the first, and stops on the row that
// decided the answer. A caller that wants the next feature has to move the cursor on itself, or
// the same row is tested again. An empty result means that the rows ran out.
std::string NextSurfaceKind(const TProfileSheet& s, bool useStatus, double chainage, double previousChainage) {
  tables::Cursor& c = s.DP().OpisyPom;
  const bool roads = Roads(s);
  for (; !c.Eof(); c.Next()) {
    switch (MatchSurfaceFeature(ReadFeature(c), useStatus, chainage, previousChainage, roads)) {
      case TSurfaceMatch::Designed: return "TP";
      case TSurfaceMatch::Existing: return "TI";
      case TSurfaceMatch::Exit: return "EXIT";
      case TSurfaceMatch::Next: break;
    }
  }
  return {};
}

void DrawTerrainPolyline(const TProfileSheet& s, uint8_t mode, int group, int column, int count,
                         std::span<const TTaggedPoint> vertices, int layer) {
  if (count <= 1) return;
  view::TFormView& v = s.View;
  v.SelectLayer(mode, layer);
  // The call takes the index of the last vertex, not the number of vertices, so the span may be
  // longer than `count` and hold old vertices behind it.
  v.DrawPolyline(mode, group, column, 0, 0, vertices, count - 1, 0, 0);
}

// ---------------------------------------------------------------- the drivers

namespace {

constexpr int kGrey = -8;  // preview only

// The road and terrain filter of the description list while a line is drawn; put back as it was
// on every way out, so that a failing run leaves no filter for the next preview.
class DescriptionFilter {
 public:
  explicit DescriptionFilter(tables::Cursor& c) : c_(c), text_(c.FilterText()), on_(c.Filtered()) {
    c_.SetFilter("(N9 = 'droga') or (N9 = 'teren')");
    c_.SetFiltered(true);
  }
  ~DescriptionFilter() {
    // An exception must not leave a destructor, as the program would be terminated. The filter is
    // off while its text is replaced and is turned on again only if it was on before.
    try {
      c_.SetFiltered(false);
      c_.SetFilter(text_);
      if (on_) c_.SetFiltered(true);
    } catch (...) {
    }
  }
  DescriptionFilter(const DescriptionFilter&) = delete;
  DescriptionFilter& operator=(const DescriptionFilter&) = delete;

 private:
  tables::Cursor& c_;
  std::string text_;
  bool on_;
};

// One walk over the terrain rows for one of the two lines. Each row first cuts in the surface
// features it meets and then adds its own vertex, unless a feature has already carried the line
// past it. Vertices gather in a buffer owned by the sheet until Flush draws them. An object serves
// a single Draw, since its running state is set up by the initializers and never reset.
class TerrainLine {
 public:
  TerrainLine(TProfileSheet& s, bool designed, uint8_t mode, int group, int column)
      : designed_(designed),
        mode_(mode),
        group_(group),
        column_(column),
        layer_(designed ? 1 : 2),
        s_(s),
        st_(s_.State),
        v_(s_.View),
        buf_(designed ? s_.DesignedVertices : s_.ExistingVertices),
        t_(s_.DP().TerenSpr) {}

  void Draw();

 private:
  // In direction 1 distances count from StartMb, otherwise from EndMb, which mirrors the profile.
  // With a sheet start of 40, a range of 100 to 300 and a scale of 0.5, Mb 150 lies at 140
  // forwards and at 340 mirrored.
  double SheetX(double mb) const {
    return st_.Direction == 1 ? st_.SheetStartX + (mb - st_.StartMb) / v_.HorzScale
                              : st_.SheetStartX + (st_.EndMb - mb) / v_.HorzScale;
  }
  // "Before" means earlier along the walk. On a mirrored profile x falls as the chainage rises, so
  // multiplying by a Direction of -1 turns the comparison round. Equal positions are not before
  // each other.
  bool Before(double a, double b) const { return a * st_.Direction < b * st_.Direction; }
  void Add(double x, double y, double marker) {
    if (n_ >= buf_.size()) buf_.resize(std::max<size_t>(2 * buf_.size(), 64));
    buf_[n_++] = MarkedVertex(x, y, marker);
  }
  void Grey(double x1, double y1, double x2, double y2) {
    v_.Out().CurrentLayer = layer_;
    v_.DrawLine(mode_, group_, column_, x1, y1, x2, y2, 0, kGrey);
  }
  void Flush() {
    // With fewer than two vertices nothing is drawn, yet the count is still reset, so a single
    // vertex is dropped here.
    DrawTerrainPolyline(s_, mode_, group_, column_, static_cast<int>(n_), buf_, layer_);
    n_ = 0;
  }
  // CurrentDatum from the cursor's row on: the rows within 0.0001 m beyond `chainage` are passed
  // and the cursor stops on the last of them (Eof set when that is the last row), where the walk
  // from the first row of ComparisonLevelAt stops, since the rows come in chainage order. The
  // row's values are then read from there, so of several rows at one chainage only the last is
  // drawn, as the walk leaves it.
  int32_t CarriedComparisonLevel(double chainage) {
    for (;;) {
      t_.Next();
      if (t_.Eof()) break;
      if (!compute::ComparisonRowApplies(t_.Fields(f::Mb).AsFloat(), chainage)) {
        // The row just reached lies too far on. Stepping back keeps it for the next turn of the
        // loop in Draw, whose own Next would otherwise skip it.
        t_.Prior();
        break;
      }
    }
    return t_.Fields(f::OtherEnd(f::ODC)).AsInteger();
  }
  void SurfaceFeatures(double x, double mb);
  void CutFeature(const TSurfaceFeature& feature, double mb);
  void DesignedVertices(double x, double mb);
  void ExistingVertices(double x);
  void TableValueAndMarkers(double x);

  const bool designed_;
  const uint8_t mode_;
  const int group_, column_, layer_;
  // Must stay declared ahead of the references below, which are bound through it in the
  // constructor.
  TProfileSheet& s_;
  TProfileSheetState& st_;
  view::TFormView& v_;
  std::vector<TTaggedPoint>& buf_;
  tables::Cursor& t_;
  std::vector<TSurfaceFeature> features_;

  // Vertices in use; whatever buf_ holds from this index on is left over from earlier stretches.
  size_t n_ = 0;
  // The number of the current row among those inside the range, from 1. The first row is special:
  // it has no predecessor to draw a line from.
  int count_ = 1;
  // endX_ is how far the line has been drawn, which can be beyond the current row when a feature
  // reaches past it. Rows behind it add no vertex.
  double startX_ = 0, endX_ = 0, endY_ = 0;
  // The low starting chainage makes the first row count as having jumped over the features behind
  // it, so these are still met.
  double prevMb_ = -9999, prevRTp_ = 0, prevRTi_ = 0, prevX_ = 0, prevY_ = 0;
  // The current row.
  double rtp_ = 0, rti_ = 0;
  bool useStatus_ = false, roadFound_ = false;
  bool pending_ = false;
  TTaggedPoint p4_{};
};

void TerrainLine::Draw() {
  s_.LastTableValueX = st_.Direction == 1 ? 0 : v_.SheetCursorX;
  data::TDP& dp = s_.DP();
  // Sized for the usual data at once; Add grows it further when a profile needs more.
  const size_t wanted = 2 * static_cast<size_t>(dp.TrasaAll.RecordCount()) +
                        4 * static_cast<size_t>(dp.ObiektyPom.RecordCount());
  if (buf_.size() < wanted) buf_.resize(wanted);
  st_.CurrentDatum = st_.ProfileDatum;
  int32_t previousDatum = st_.CurrentDatum;

  startX_ = st_.Direction == 1 ? st_.SheetStartX : v_.SheetCursorX;
  endX_ = startX_;
  prevX_ = st_.SheetStartX;

  tables::Cursor& opisy = dp.OpisyPom;
  DescriptionFilter filter(opisy);
  // Read once: every terrain row scans the features from the first.
  features_.clear();
  for (opisy.First(); !opisy.Eof(); opisy.Next()) features_.push_back(ReadFeature(opisy));

  tables::Field& mbField = t_.Fields(f::Mb);
  tables::Field& rtpField = t_.Fields(f::RTp);
  tables::Field& rtiField = t_.Fields(f::RTi);
  t_.First();
  if (!t_.Eof()) {
    // The first row serves as its own predecessor, so its levels are compared with themselves and
    // give no false difference.
    prevRTp_ = rtpField.AsFloat();
    prevRTi_ = rtiField.AsFloat();
    endY_ = LevelToSheetY(s_, prevRTp_);
    prevY_ = LevelToSheetY(s_, designed_ ? prevRTp_ : prevRTi_);
  }

  for (; !t_.Eof(); t_.Next()) {
    const double x = SheetX(mbField.AsFloat());
    // The datum has to be settled before any level of this row is converted. If it goes from 100
    // to 105, DatumStep is 5 on that row and 0 on the next, provided the level stays at 105.
    if (st_.DatumVaries) {
      st_.CurrentDatum = CarriedComparisonLevel(mbField.AsFloat());
      st_.DatumStep = st_.CurrentDatum - previousDatum;
      previousDatum = st_.CurrentDatum;
    } else {
      st_.DatumStep = 0;
    }
    // Read again because the level lookup may have moved the cursor to a later row at the same
    // chainage. The levels below come from that row too.
    const double mb = mbField.AsFloat();
    rtp_ = rtpField.AsFloat();
    rti_ = rtiField.AsFloat();
    // The previous row counts as well, so that a stretch of designed terrain includes the point
    // where it returns to the existing one. For differences of 0, 0.5, 0 and 0 the four rows give
    // false, true, true and false.
    if (designed_)
      useStatus_ = std::fabs(rtp_ - rti_) > 0.0001 || std::fabs(prevRTp_ - prevRTi_) > 0.0001;
    else
      useStatus_ = !t_.Fields(f::OtherEnd(f::RTp)).IsNull() || rtp_ != rti_ || prevRTp_ != prevRTi_;

    const bool outside = (st_.StartFound && mb < st_.StartMb) || (st_.EndFound && mb > st_.EndMb);
    if (!outside) {
      roadFound_ = false;
      // Has to come before the vertex methods: it sets roadFound_ and moves endX_, and they read
      // both to decide whether the row still adds a vertex.
      SurfaceFeatures(x, mb);
      if (designed_)
        DesignedVertices(x, mb);
      else
        ExistingVertices(x);
      if (!designed_) TableValueAndMarkers(x);
      ++count_;
    }
    // Carried on for rows outside the range too, so that the first row inside is compared with its
    // real neighbour.
    prevMb_ = mb;
    prevRTp_ = rtp_;
    prevRTi_ = rti_;
    prevX_ = x;
    prevY_ = LevelToSheetY(s_, designed_ ? rtp_ : rti_);
  }
  Flush();
}

void TerrainLine::SurfaceFeatures(double x, double mb) {
  if (features_.empty() || (Before(x, endX_) && Before(x, startX_))) return;
  pending_ = false;
  const TSurfaceMatch wanted = designed_ ? TSurfaceMatch::Designed : TSurfaceMatch::Existing;
  const bool roads = Roads(s_);
  for (const TSurfaceFeature& feature : features_) {
    const TSurfaceMatch k = MatchSurfaceFeature(feature, useStatus_, mb, prevMb_, roads);
    if (k == TSurfaceMatch::Next) continue;
    if (k == TSurfaceMatch::Exit) break;
    if (k != wanted) continue;  // the other line's feature
    roadFound_ = true;
    // Set here because the grey lines in CutFeature are drawn without choosing a layer, unlike
    // those drawn through Grey.
    v_.Out().CurrentLayer = layer_;
    CutFeature(feature, mb);
  }
  // No later feature has taken over the far edge of the last road, so it now ends the
  // cross-section.
  if (pending_) {
    Add(p4_.X, p4_.Y, 0);
    endX_ = p4_.X;
    endY_ = p4_.Y;
    pending_ = false;
  }
}

// Cuts the four points of one feature into the line, lower chainage first in both directions. For
// a road 4 m wide at Mb 150 and a StartMb of 100, c is 50 and the offsets are 47, 48, 52 and 53.
// Mirrored with an EndMb of 200 they are 53, 52, 48 and 47, counted from the end.
void TerrainLine::CutFeature(const TSurfaceFeature& feature, double mb) {
  const int dir = st_.Direction;
  const TFeatureReach reach = FeatureReach(feature);
  const double h = reach.Half * dir, q = reach.Inner * dir;
  const double c = dir == 1 ? feature.Mb - st_.StartMb : st_.EndMb - feature.Mb;
  const double offsets[4] = {c - h, c - q, c + q, c + h};
  const double levels[4] = {feature.LowEdgeLevel, feature.MiddleLevel, feature.MiddleLevel, feature.HighEdgeLevel};
  double px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = st_.SheetStartX + offsets[i] / v_.HorzScale;
    // The datum step is added as the vertex methods add it to ys, so the feature joins the line
    // ahead of the step, which is drawn at the row itself.
    py[i] = LevelToSheetY(s_, levels[i] + st_.DatumStep);
  }
  // The designed line starts where it leaves the existing terrain.
  if (designed_ && n_ == 0 && mb > 0) Add(endX_, endY_, 0);
  // The waiting road edge is drawn only if it comes before this feature. Where the next road
  // starts earlier, the edge is left out and that road's own far edge takes its place.
  if (pending_ && Before(p4_.X, px[0])) {
    Add(p4_.X, p4_.Y, 0);
    endX_ = p4_.X;
    endY_ = p4_.Y;
    pending_ = false;
  }
  if (count_ == 1) endX_ = dir == 1 ? px[0] : px[3];
  // Keeps the last point that fell behind the line's end, since a grey segment needs two such
  // points in succession.
  bool hidden = false;
  double hx = 0, hy = 0;
  const bool road = feature.Kind == "droga";
  for (int i = 0; i < 4; ++i) {
    if (Before(px[i], endX_)) {
      // Points behind the line's end show in the preview only, joined by grey lines.
      if (mode_ == 0) {
        if (hidden) v_.DrawLine(mode_, group_, column_, hx, hy, px[i], py[i], 0, kGrey);
        hidden = true;
        hx = px[i];
        hy = py[i];
      }
    } else if (i == 3 && road) {
      // A road's far edge waits: the next feature may start before it.
      p4_ = TTaggedPoint{px[i], py[i], 0, 0};
      pending_ = true;
    } else {
      Add(px[i], py[i], 0);
      endX_ = px[i];
      endY_ = py[i];
    }
  }
}

void TerrainLine::DesignedVertices(double x, double mb) {
  const double y = LevelToSheetY(s_, rtp_);
  const double ys = y + st_.DatumStep / v_.VertScale;
  const double marker = t_.Fields(f::OtherEnd(f::RTp)).IsNull() ? 0 : 1;
  // The first row has no line leading to it. It leaves a vertex only where the two terrains
  // differ; otherwise a later row starts the line from endX_ and endY_.
  if (count_ == 1 && !roadFound_) {
    if (useStatus_) Add(x, y, marker);
    return;
  }
  if (!useStatus_) {
    // Fewer than two vertices are kept: they begin the next stretch.
    if (n_ > 1) Flush();
    endX_ = x;
    endY_ = y;
    return;
  }
  if (Before(x, endX_)) {
    if (mode_ == 0 && count_ > 1) Grey(prevX_, prevY_, x, ys);
    return;
  }
  // A new stretch begins at the last point where both terrains coincided, so the designed line
  // branches off the existing one instead of starting in mid-air.
  if (n_ == 0 && mb > 0 && y != LevelToSheetY(s_, rti_)) Add(endX_, endY_, 0);
  // Two vertices at the same x draw the datum step as a vertical line. With a step of 5 m and a
  // vertical scale of 0.1 the first lies 50 mm above the second.
  if (st_.DatumStep != 0) Add(x, ys, 0);
  Add(x, y, marker);
  // Tested before endX_ is updated: a difference from prevX_ shows that a feature moved the line's
  // end, and the preview then also shows the direct line between the two rows.
  if (mode_ == 0 && endX_ != prevX_ && count_ > 1) Grey(prevX_, prevY_, x, ys);
  endX_ = x;
  endY_ = y;
}

// Unlike the designed line this one is not broken where the terrains coincide, so all its vertices
// end up in one polyline, drawn at the end of Draw.
void TerrainLine::ExistingVertices(double x) {
  const double y = LevelToSheetY(s_, rti_);
  const double ys = y + st_.DatumStep / v_.VertScale;
  const double marker = t_.Fields(f::OtherEnd(f::RTi)).IsNull() ? 0 : 1;
  if (count_ == 1 && !roadFound_) {
    Add(x, y, marker);
    return;
  }
  if (Before(x, endX_)) {
    if (mode_ == 0 && count_ > 1) Grey(prevX_, prevY_, x, ys);
    return;
  }
  if (st_.DatumStep != 0) Add(x, ys, 0);
  Add(x, y, marker);
  if (mode_ == 0 && endX_ != prevX_ && count_ > 1) Grey(prevX_, prevY_, x, ys);
  endX_ = x;
}

void TerrainLine::TableValueAndMarkers(double x) {
  const std::string id = t_.Fields(f::ID).AsString();
  // Tested here as well as in TerrainTableValue, because these rows get no level markers either.
  if (id == "PZ" || id == "PW") return;
  const TTerrainTableValue value = TerrainTableValue(id, t_.Fields(f::Dw).AsString(), t_.Fields(f::Odl).AsFloat(),
                                                     v_.HorzScale, s_.Style(2).Height);
  if (value.Write) {
    tables::Field& k1 = t_.Fields(f::K1);
    const double bedding = k1.IsNull() ? s_.DP().AuxProfileOrProjectValue(f::K1) : k1.AsFloat();
    WriteTableValue(s_, mode_, group_, column_, value.Kind, value.Force, x, t_.Fields(d::OtherEnd(d::Dn)).AsFloat(),
                    t_.Fields(d::OtherEnd(d::RC4)).AsFloat(), bedding, t_, true);
  }
  const TCornerSides corner = LeaderCornerDirection(s_, 1);
  const bool levelEntered = !t_.Fields(f::OtherEnd(f::RTp)).IsNull();
  // With the difference option the marker stays at the designed level and only its number changes:
  // levels of 101.50 and 101.20 show 0.30.
  if (!Before(x, startX_) && levelEntered && (s_.Word(17) & 0x1) && rtp_ != rti_) {
    const bool asDifference = s_.Word(16) & 0x1;
    DrawLevelMarker(s_, mode_, group_, column_, asDifference ? 1 : 0, false, x, LevelToSheetY(s_, rtp_), 0, 0,
                    asDifference ? rtp_ - rti_ : rtp_, corner.Horizontal, corner.Vertical);
  }
  // Compared with endX_ and not startX_, so a row covered by a feature gets no marker for its
  // existing level. A row that added its vertex has just set endX_ to x and passes.
  if (!Before(x, endX_) && !t_.Fields(f::OtherEnd(f::RTi)).IsNull() && (s_.Word(17) & 0x2))
    DrawLevelMarker(s_, mode_, group_, column_, 0, false, x, LevelToSheetY(s_, rti_), 0, 0, rti_, corner.Horizontal,
                    corner.Vertical);
}

}  // namespace

// Afterwards TerenSpr stands at its end and the sheet's CurrentDatum is that of the last row, so a
// caller that needs either must set it again.
void DrawDesignedTerrain(TProfileSheet& s, uint8_t mode, int group, int column) {
  TerrainLine(s, true, mode, group, column).Draw();
}

void DrawExistingTerrain(TProfileSheet& s, uint8_t mode, int group, int column) {
  TerrainLine(s, false, mode, group, column).Draw();
}

}  // namespace profile
