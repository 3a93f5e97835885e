// Unit DataKol (crossing detection).
#include "compute/CrossingDetection.h"

#include <algorithm>
#include <cmath>

#include "compute/LabelDictionary.h"
#include "compute/ObjectTextHelpers.h"
#include "compute/RouteLengthChange.h"
#include "compute/RouteLevels.h"
#include "data/AuxCursorSet.h"
#include "data/CrossingCursors.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/TextParts.h"
#include "data/PlaneGeometry.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/ui/Reporter.h"

namespace compute {

using tables::Cursor;
namespace f = data::field;
namespace d = data::derived;

// ---- rules ------------------------------------------------------------------------------------

double OuterPipeSize(const CrossingSegment& s) { return s.ORC1 - s.ORC4 <= 0.0001 ? s.ORC3 : s.ORC4; }

// A leading "|" is dropped from a given id, so "|K2" gives "K2". With no id the numbers form the
// name, and a zero branch or connection is left out: 2, 0, 4 gives "Profil: 2.4".
std::string OtherProfileLabel(std::string_view id, int32_t k, int32_t b, int32_t t) {
  if (!id.empty()) return std::string(id[0] == '|' ? id.substr(1) : id);
  std::string out = "Profil: " + FormatInt(k);
  if (b > 0) out += "." + FormatInt(b);
  if (t > 0) out += "." + FormatInt(t);
  return out;
}

// The first text that is not empty wins, from the segment to the profile to the project. Only a
// text that reads as a number above 0 gets the diameter sign; any other, an empty one included,
// comes back unchanged.
std::string CrossingSizeText(std::string_view segment, std::string_view profile, std::string_view project) {
  const std::string_view size = !segment.empty() ? segment : !profile.empty() ? profile : project;
  if (!(objtext::Num(size) > 0)) return std::string(size);
  return "¤" + CharToDot(size, DecimalSeparator);
}

namespace {

// For example 12.3456 becomes 12.346.
double RoundToMillimetre(double v) { return std::nearbyint(v * 1000) / 1000; }

// A segment as the search sees it: its line and its widened box, with the coordinates rounded to
// 1 mm within the own project.
struct Prepared {
  // Runs through the segment's own ends, not the widened ones, so the widening does not shift the
  // intersection point.
  TLine2D Line;
  TSegment2D Box;
};
// The box keeps the segment's direction, so x1 may be greater than x2 when the segment runs
// towards smaller x. Rounding is meant for the own project, where segments share nodes and tiny
// coordinate differences would matter.
Prepared Prepare(const CrossingSegment& s, bool round) {
  double x1 = s.OX, y1 = s.OY, x2 = s.X, y2 = s.Y;
  if (round) {
    x1 = RoundToMillimetre(x1);
    y1 = RoundToMillimetre(y1);
    x2 = RoundToMillimetre(x2);
    y2 = RoundToMillimetre(y2);
  }
  Prepared p;
  p.Line = LineThroughPoints({x1, y1}, {x2, y2});
  // A nearly vertical segment would have a box with almost no width, and a computed intersection
  // could miss it by a rounding error. It gets 1 m on either side: ends at x 5.05 and 5.00 become
  // 4.05 and 6.00. Because of this the box alone does not prove that a point lies on the segment.
  if (std::fabs(x2 - x1) < 0.1) {
    x1 -= 1;
    x2 += 1;
  }
  if (std::fabs(y2 - y1) < 0.1) {
    y1 -= 1;
    y2 += 1;
  }
  p.Box = {x1, y1, x2, y2};
  return p;
}

// A box that holds a segment's widened box however it is rounded, with room for the tolerances of
// the tests: two segments whose search boxes meet always have meeting bounds.
struct Bounds {
  // Ordered ends, x1 <= x2 and y1 <= y2, unlike the box in Prepared; Meet relies on that order.
  double x1, y1, x2, y2;
};
// The widening starts at 0.11 here instead of 0.1, so a segment 0.105 wide is widened though
// Prepare leaves it alone. Bounds that are too large only cost an extra pair to test, while bounds
// that are too small would lose a crossing. A change to the widths in Prepare has to be followed
// here.
Bounds BoundsOf(const CrossingSegment& s) {
  Bounds b{std::min(s.OX, s.X), std::min(s.OY, s.Y), std::max(s.OX, s.X), std::max(s.OY, s.Y)};
  constexpr double kSlack = 0.01;
  const double wx = b.x2 - b.x1 < 0.1 + kSlack ? 1 : 0, wy = b.y2 - b.y1 < 0.1 + kSlack ? 1 : 0;
  return {b.x1 - wx - kSlack, b.y1 - wy - kSlack, b.x2 + wx + kSlack, b.y2 + wy + kSlack};
}
// Touching edges count as meeting.
bool Meet(const Bounds& a, const Bounds& b) { return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2; }

// A uniform grid over the current profile's segments.
class SegmentGrid {
 public:
  // Enters each box in every cell it covers. The boxes are kept by reference, so the vector must
  // outlive the grid and stay unchanged. With no boxes there are no cells, and Candidates then
  // finds nothing.
  explicit SegmentGrid(const std::vector<Bounds>& boxes) : boxes_(boxes) {
    if (boxes.empty()) return;
    all_ = boxes.front();
    for (const Bounds& b : boxes) {
      all_.x1 = std::min(all_.x1, b.x1);
      all_.y1 = std::min(all_.y1, b.y1);
      all_.x2 = std::max(all_.x2, b.x2);
      all_.y2 = std::max(all_.y2, b.y2);
    }
    // About as many cells as boxes: 100 boxes give a 10 x 10 grid. The limit of 256 a side bounds
    // the memory.
    const int side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(boxes.size()))), 1, 256);
    nx_ = ny_ = side;
    // The lower limit keeps the divisions in ForCells away from zero.
    cw_ = std::max((all_.x2 - all_.x1) / nx_, 1e-6);
    ch_ = std::max((all_.y2 - all_.y1) / ny_, 1e-6);
    cells_.resize(static_cast<size_t>(nx_ * ny_));
    for (size_t i = 0; i < boxes.size(); ++i) ForCells(boxes[i], [&](std::vector<size_t>& cell) { cell.push_back(i); });
    seen_.assign(boxes.size(), 0);
  }
  // The segments whose bounds meet `b`, in no particular order.
  void Candidates(const Bounds& b, std::vector<size_t>& out) {
    out.clear();
    if (cells_.empty() || !Meet(b, all_)) return;
    // A new stamp for each query marks the segments already reported, so one that lies in several
    // cells is returned once and seen_ need not be cleared between queries. The stamp is raised
    // before use, so the initial 0 in seen_ means not reported yet.
    ++stamp_;
    ForCells(b, [&](std::vector<size_t>& cell) {
      for (size_t i : cell)
        if (seen_[i] != stamp_ && Meet(boxes_[i], b)) {
          seen_[i] = stamp_;
          out.push_back(i);
        }
    });
  }

 private:
  template <class Fn>
  void ForCells(const Bounds& b, Fn fn) {
    // Coordinates outside the extent fall into the border cells. The same mapping serves entering
    // and querying, and it keeps the order of coordinates, so two boxes that meet share at least
    // one cell.
    auto cx = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - all_.x1) / cw_)), 0, nx_ - 1); };
    auto cy = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - all_.y1) / ch_)), 0, ny_ - 1); };
    for (int j = cy(b.y1); j <= cy(b.y2); ++j)
      for (int i = cx(b.x1); i <= cx(b.x2); ++i) fn(cells_[static_cast<size_t>(j * nx_ + i)]);
  }
  const std::vector<Bounds>& boxes_;
  Bounds all_{};
  int nx_ = 0, ny_ = 0;
  double cw_ = 1, ch_ = 1;
  std::vector<std::vector<size_t>> cells_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};

// The crossing of S (index s, the k-th segment) with T (the i-th segment of its profile), when
// there is one.
bool TestPair(const CrossingSegment& S, const Prepared& ps, size_t s, const CrossingSegment& T, const Prepared& pt,
              size_t t, const CrossingProject& project, const CrossingProfile& profile,
              const CrossingTextOptions& options, CrossingHit& hit) {
  // Counted from 1, so k or i equal to 1 means the first segment of a route.
  const size_t k = s + 1, i = t + 1;
  // Mb is the chainage at a segment's end and Odl its length, so S.Mb - S.Odl is where S starts.
  // Two segments leaving the same point are passed over unless S starts at chainage 0, the
  // beginning of the current route.
  if (S.OX == T.OX && S.OY == T.OY && !(std::fabs(S.Mb - S.Odl) < 0.001)) return false;
  if (project.Current) {
    // Within one project, a T that ends where S starts is passed over. A T that begins at S's end
    // is kept only when it starts its own profile (Mb equals Odl), as a branch leaving that node
    // does. The comparisons are exact, on the coordinates as stored.
    if (S.OX == T.X && S.OY == T.Y) return false;
    if (S.X == T.OX && S.Y == T.OY && T.Mb != T.Odl) return false;
  }
  // The cheap box test comes first. The lines have no ends, so their intersection must then lie in
  // both boxes.
  if (!SegmentBoxesOverlap(ps.Box, pt.Box)) return false;
  const TIntersectionResult p = IntersectLines(pt.Line, ps.Line).Result;
  if (!p.Found) return false;
  const TPoint2D P{p.X, p.Y};
  if (!PointInSegmentBox(ps.Box, P) || !PointInSegmentBox(pt.Box, P)) return false;
  const double dT = PointDistance(T.OX, T.OY, P.X, P.Y);
  // The widened box can let in a point past the end of T. With Odl 20, a dT of 20.005 still passes
  // and 20.02 does not.
  if (T.Odl < dT && std::fabs(T.Odl - dT) >= 0.01) return false;

  // RN2 is the level at the start of T and RN3 its change per metre. With RN2 100, RN3 -0.01, a
  // pipe of 0.2 and dT 10, the invert E is 99.90 when the levels are inverts. When they are axis
  // levels, half the pipe is taken off first and E is 99.80.
  const double dnT = T.PipeSize, wT = OuterPipeSize(T);
  double E;
  // The caller passes the same hit for many pairs, so the texts of an earlier pair must go. On a
  // false return the hit may be partly filled and must not be read.
  hit.RC1.clear();
  hit.RC2.clear();
  if (!project.AxisLevels) {
    E = T.RN2 + T.RN3 * dT;
    hit.RC2 = FormatFixed8(E, 2);
  } else {
    E = T.RN2 - dnT / 2 + T.RN3 * dT;
  }
  const double F = E + 0.5 * dnT, G = E + dnT;
  if (project.AxisLevels) hit.RC1 = FormatFixed8(F, 2);
  hit.Invert = E;
  hit.Axis = F;
  hit.Crown = G;
  // Half the difference between outer and inner size is the wall: 0.24 around 0.20 puts the outer
  // bottom 0.02 below the invert and the outer top 0.02 above the crown.
  hit.OuterBottom = E - (wT - dnT) / 2;
  hit.OuterTop = G + (wT - dnT) / 2;

  const double dS = PointDistance(S.OX, S.OY, P.X, P.Y);
  if (S.Odl < dS && std::fabs(S.Odl - dS) >= 0.01) return false;
  // True when the point is within 1 cm of an end on both segments. The description then speaks of
  // a connection instead of a crossing.
  hit.AtNodes = (dT < 0.01 || std::fabs(T.Odl - dT) < 0.01) && (dS < 0.01 || std::fabs(S.Odl - dS) < 0.01);
  // Within the own project, a meeting of nodes on the first segment of the current route counts
  // only when T is the first segment of its profile too.
  if (project.Current && hit.AtNodes && k <= 1 && i != 1) return false;

  // Segments begin at the route's second node, so the start of the first one is named by FirstPkt
  // and that of a later one by the entry before it.
  const std::string& prev = t == 0 ? profile.FirstPkt : profile.Segments[t - 1].Pkt;
  const std::string size = options.SizeOnly ? CrossingSizeText(T.ODn, profile.Dn, project.Dn) : std::string();
  for (size_t v = 0; v < 3; ++v) {
    // A part that is empty (a partner named only after "|", a segment without a text of its own)
    // leaves no blank behind.
    std::string desc;
    if (hit.AtNodes) {
      desc = project.State[v];
      data::AppendPart(desc, " ", project.Connection[v]);
      // Empty crossing words mark a project without a name of its own. Its partner text is a
      // general short label, which is left out at a connection.
      if (!project.CrossingWords[0].empty()) data::AppendPart(desc, " ", project.Partner[v]);
    } else {
      desc = project.CrossingWords[v].empty() ? project.State[v] : project.CrossingWords[v] + " " + project.State[v];
      data::AppendPart(desc, " ", project.Partner[v]);
    }
    if (options.ProfileLabel) data::AppendPart(desc, " ", profile.Label);
    if (options.SegmentName) data::AppendPart(desc, "  ", prev + "-" + T.Pkt);
    data::AppendPart(desc, " ", options.SizeOnly ? size : T.Texts[v]);
    if (!options.NoLevel) data::AppendPart(desc, ", ", project.LevelLabel[v] + FormatFixedDot(project.AxisLevels ? F : E, 2));
    hit.Description[v] = data::WithoutTrailingBlanks(std::move(desc));
  }
  hit.S = s;
  hit.T = t;
  hit.dS = dS;
  hit.dT = dT;
  // With Mb 50, Odl 20 and dS 5 the segment starts at 30 and the crossing lies at 35.
  hit.Chainage = S.Mb - S.Odl + dS;
  // The position is laid off from the start of S along its stored azimuth, in degrees with 0 along
  // X, instead of being taken from the intersection point.
  const double a = DegreesToRadians(S.Az);
  hit.X = S.OX + std::cos(a) * dS;
  hit.Y = S.OY + std::sin(a) * dS;
  return true;
}

}  // namespace

// What the search keeps between calls. Cells refers to Boxes and is declared after it, so it is
// destroyed first.
struct CrossingSearch::Grid {
  // Entry 0 serves other projects and entry 1 the own project; Find picks by
  // CrossingProject::Current.
  std::array<std::vector<Prepared>, 2> Lines;  // as stored, rounded
  std::vector<Bounds> Boxes;
  std::unique_ptr<SegmentGrid> Cells;
  // A buffer shared by MayCross and Find; each query overwrites it.
  std::vector<size_t> Candidates;
};

CrossingSearch::CrossingSearch(const std::vector<CrossingSegment>& current)
    : current_(current), grid_(std::make_unique<Grid>()) {
  for (int r = 0; r < 2; ++r)
    for (const CrossingSegment& s : current) grid_->Lines[size_t(r)].push_back(Prepare(s, r == 1));
  // All boxes must be in place before the grid is built, as it reads them once in its constructor
  // and then refers to them.
  for (const CrossingSegment& s : current) grid_->Boxes.push_back(BoundsOf(s));
  grid_->Cells = std::make_unique<SegmentGrid>(grid_->Boxes);
}

// Defined here because the unique_ptr needs the complete Grid to delete it.
CrossingSearch::~CrossingSearch() = default;

// False rules out a crossing; true only says that the bounds meet and the exact tests are needed.
// Only the four end coordinates of `other` are used, so it may be asked before the rest of the
// segment is read.
bool CrossingSearch::MayCross(const CrossingSegment& other) {
  grid_->Cells->Candidates(BoundsOf(other), grid_->Candidates);
  return !grid_->Candidates.empty();
}

std::vector<CrossingHit> FindCrossings(const std::vector<CrossingSegment>& current,
                                       const std::vector<CrossingProject>& projects,
                                       const CrossingTextOptions& options, bool allPairs) {
  CrossingSearch search(current);
  return search.Find(projects, options, allPairs);
}

// For each profile, the grid proposes pairs, TestPair decides on each one, and repeats are
// dropped. The hits come out by project, then by profile, then by current segment. An empty
// current route gives no hits.
std::vector<CrossingHit> CrossingSearch::Find(const std::vector<CrossingProject>& projects,
                                              const CrossingTextOptions& options, bool allPairs) {
  const std::vector<CrossingSegment>& current = current_;
  std::vector<CrossingHit> hits;
  if (current.empty()) return hits;
  SegmentGrid& grid = *grid_->Cells;
  std::vector<size_t>& candidates = grid_->Candidates;
  std::vector<std::pair<size_t, size_t>> pairs;
  std::vector<Prepared> preparedT;
  for (size_t pj = 0; pj < projects.size(); ++pj) {
    const CrossingProject& project = projects[pj];
    const std::vector<Prepared>& ps = grid_->Lines[project.Current ? 1 : 0];
    for (size_t pf = 0; pf < project.Profiles.size(); ++pf) {
      const CrossingProfile& profile = project.Profiles[pf];
      preparedT.clear();
      for (const CrossingSegment& t : profile.Segments) preparedT.push_back(Prepare(t, project.Current));
      pairs.clear();
      for (size_t t = 0; t < profile.Segments.size(); ++t) {
        // Skips the grid and tests each segment against each other one, so the segments must have
        // been read in full.
        if (allPairs) {
          for (size_t s = 0; s < current.size(); ++s) pairs.emplace_back(s, t);
          continue;
        }
        grid.Candidates(BoundsOf(profile.Segments[t]), candidates);
        for (size_t s : candidates) pairs.emplace_back(s, t);
      }
      // The grid returns candidates in no set order. Sorting by s, then t, makes the result
      // repeatable and settles which of two hits at the same chainage is kept: the first.
      std::sort(pairs.begin(), pairs.end());
      // Repeats are looked for from here on, within this profile only. Two profiles that cross at
      // the same chainage both keep their hit.
      const size_t first = hits.size();
      CrossingHit hit;
      hit.Project = pj;
      hit.Profile = pf;
      for (const auto& [s, t] : pairs) {
        if (!TestPair(current[s], ps[s], s, profile.Segments[t], preparedT[t], t, project, profile, options, hit))
          continue;
        // Two segments that meet at a node give the crossing there twice: it is one crossing.
        const bool again = std::any_of(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end(),
                                       [&](const CrossingHit& h) { return std::fabs(h.Chainage - hit.Chainage) < 0.01; });
        if (!again) hits.push_back(hit);
      }
    }
  }
  return hits;
}

// The gap between the outer walls, negative when the pipes overlap. With Size 0.2, Outer 0.24,
// Level 100, TopFraction 1 and AxisFraction 0, the current pipe reaches from 99.98 to 100.22 with
// its axis at 100.10. A pipe whose axis is higher and whose outer bottom is at 100.88 clears it by
// 0.66. Equal axes are treated as the other pipe lying below.
double CrossingClearance(const CrossingHit& hit, const CurrentPipe& pipe) {
  const double margin = (pipe.Outer - pipe.Size) / 2;
  const double top = pipe.TopFraction * pipe.Size + pipe.Level + margin;
  const double axis = (0.5 - pipe.AxisFraction) * pipe.Size + pipe.Level;
  const double bottom = pipe.Level - pipe.AxisFraction * pipe.Size - margin;
  return hit.Axis > axis ? hit.OuterBottom - top : bottom - hit.OuterTop;
}

// ---- on the cursors ---------------------------------------------------------------------------

namespace {

// Without a drawing configuration every option reads as off.
bool Option(data::Program& p, int group, int bit) {
  return p.DrawingConfig && p.DrawingConfig->Option(group, bit);
}

// A route node's segment: its ends and end name, and the rest of it unless `search` shows that it
// cannot cross the current route (its long texts need not be read then).
CrossingSegment ReadSegment(Cursor& c, bool full, CrossingSearch* search = nullptr) {
  CrossingSegment s;
  auto num = [&](int field) { return c.Fields(field).AsFloat(); };
  s.X = num(f::X);
  s.Y = num(f::Y);
  s.OX = num(f::OtherEnd(f::X));
  s.OY = num(f::OtherEnd(f::Y));
  // Read before the early return because TestPair names the next segment's start by it. A segment
  // returned early still takes its place in the list, so the indices match the route; its lengths
  // and levels stay at their defaults, so it suits only a search that takes its pairs from the
  // grid.
  s.Pkt = c.Fields(f::Pkt).AsString();
  if (search && !search->MayCross(s)) return s;
  s.Mb = num(f::Mb);
  s.Odl = num(f::Odl);
  s.Az = num(f::Az);
  s.OPkt = c.Fields(f::OtherEnd(f::Pkt)).AsString();
  s.ODC = static_cast<int32_t>(c.Fields(f::ODC).AsInteger());
  s.RN2 = num(f::RN2);
  s.RN3 = num(f::RN3);
  s.ODn = c.Fields(f::OtherEnd(f::Dn)).AsString();
  s.PipeSize = num(d::OtherEnd(d::Dn));
  s.ORC1 = num(d::OtherEnd(d::RC1));
  s.ORC3 = num(d::OtherEnd(d::RC3));
  s.ORC4 = num(d::OtherEnd(d::RC4));
  s.Texts = {c.Fields(d::Text2).AsString(), c.Fields(d::Ozn2).AsString(), c.Fields(d::Opis2).AsString()};
  if (full) {
    s.Kt = num(f::Kt);
    // A null stays unset, which differs from an entered 0: the crossing row then takes the
    // profile's or project's value.
    if (!c.Fields(f::K1).IsNull()) s.K1 = num(f::K1);
    if (!c.Fields(f::K2).IsNull()) s.K2 = num(f::K2);
  }
  return s;
}

// The texts of one project of the walk, as its crossings are described.
void ProjectTexts(data::Program& p, Cursor& project, CrossingProject& out) {
  const TLabelTexts& labels = LabelTexts(p);
  const std::string stat = project.Fields(f::Stat).AsString();
  const std::string id = project.Fields(f::ID).AsString();
  const std::string opis2 = project.Fields(f::Opis2).AsString();
  // The project's own state text serves the first variant as it stands and is translated for the
  // other two.
  if (!stat.empty())
    out.State = {stat, TranslateLabel(p, stat, 1, false), TranslateLabel(p, stat, 2, true)};
  else
    out.State = labels.StateLabel;
  // A project with neither ID nor Opis2 leaves CrossingWords empty, and TestPair reads that as a
  // project without a name.
  const bool named = !id.empty() || !opis2.empty();
  if (named) out.CrossingWords = labels.CrossingLabel;
  if (!named) {
    out.Partner = labels.CrossingShortLabel;
  } else if (!opis2.empty()) {
    // "A|B" gives "A" to the first two variants and "B", cut to 50, to the third. "|B" leaves the
    // first two empty.
    const size_t bar = opis2.find('|');
    if (bar != std::string::npos) {
      const std::string before = opis2.substr(0, bar);
      out.Partner = {before, before, text::Utf8Truncate(std::string_view(opis2).substr(bar + 1), 50)};
    } else {
      out.Partner = {opis2, opis2, opis2};
    }
  } else {
    out.Partner = {id, id, id};
  }
  // The option puts state and crossing words in capitals. Without it only the state is lowered,
  // and only for a project with an ID; one named by Opis2 alone keeps its case.
  if (Option(p, 28, 6)) {
    for (std::string& s : out.State) s = text::PolishUpper(s);
    for (std::string& s : out.CrossingWords) s = text::PolishUpper(s);
  } else if (!id.empty()) {
    for (std::string& s : out.State) s = text::PolishLower(s);
  }
  out.AxisLevels = project.Fields(f::Kt).AsInteger() != 0;
  out.Connection = out.AxisLevels ? labels.PipeConnectionLabel : labels.SewerInletLabel;
  out.LevelLabel = out.AxisLevels ? labels.AxisLevelLabel : labels.InvertLevelLabel;
  out.Dn = project.Fields(f::Dn).AsString();
}

// What the row of a crossing takes from the other project besides the hit.
struct ProjectRowValues {
  // Kept in step with the list of projects: entry n belongs to project n.
  int32_t Kind = 0, CrossSection = 0;
};

}  // namespace

// Collects the current route and the candidate profiles, runs the search, then appends one row per
// hit to ObiektyPom. It does not remove earlier rows and it reads the level fractions as they
// stand, so UpdateCrossings deletes the old rows and sets the fractions first.
void FindCrossingsInAllProjects(data::Program& p, ui::Reporter& report) {
  data::TDP& dp = *p.DP;
  data::TDTK& dtk = *p.DTK;
  LoadLabelDictionary(p);

  int terrainRows = dp.TerenSpr.RecordCount();
  Cursor& profile = dp.ProfilePom;
  // In a profile row these four fields hold the corners of the route's extent, used below to pass
  // over distant profiles.
  const TSegment2D extent{profile.Fields(f::Kt).AsFloat(), profile.Fields(f::Az).AsFloat(),
                          profile.Fields(f::X).AsFloat(), profile.Fields(f::Y).AsFloat()};
  const int64_t cur = dp.ProjektyPom.Fields(f::Projekt).AsInteger();
  const int64_t version = profile.Fields(f::Wersja).AsInteger();
  const bool external = p.Controls.Checked(ctl::ProfileView.CBKolizje);
  const bool internal = p.Controls.Checked(ctl::ProfileView.CBKolizjeWewn);

  std::vector<CrossingSegment> current;
  Cursor& nodes = dp.TrasaPom;
  nodes.First();
  // Each row describes the segment that ends at it, so the first row has none and is skipped.
  for (nodes.Next(); !nodes.Eof(); nodes.Next()) current.push_back(ReadSegment(nodes, true));
  if (current.empty()) return;
  CrossingSearch search(current);

  std::vector<CrossingProject> projects;
  std::vector<ProjectRowValues> rowValues;
  for (dtk.ProjektyPlan.First(); !dtk.ProjektyPlan.Eof(); dtk.ProjektyPlan.Next()) {
    CrossingProject project;
    project.Projekt = static_cast<int32_t>(dtk.ProjektyPlan.Fields(f::Projekt).AsInteger());
    project.Current = project.Projekt == cur;
    ProjectTexts(p, dtk.ProjektyPlan, project);
    Cursor& profiles = dtk.ProfilePlan;
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      // In the own project, Wersja tells the current profile from the others, so it is not tested
      // against itself.
      const bool take = project.Current ? internal && profiles.Fields(f::Wersja).AsInteger() != version : external;
      if (!take) continue;
      const TSegment2D box{profiles.Fields(f::Kt).AsFloat(), profiles.Fields(f::Az).AsFloat(),
                           profiles.Fields(f::X).AsFloat(), profiles.Fields(f::Y).AsFloat()};
      if (!SegmentBoxesOverlap(extent, box)) continue;
      CrossingProfile other;
      other.Kolektor = static_cast<int32_t>(profiles.Fields(f::Kolektor).AsInteger());
      other.Profil = static_cast<int32_t>(profiles.Fields(f::Profil).AsInteger());
      other.Trasa = static_cast<int32_t>(profiles.Fields(f::Trasa).AsInteger());
      other.Label = OtherProfileLabel(profiles.Fields(f::ID).AsString(), other.Kolektor, other.Profil, other.Trasa);
      other.Dn = profiles.Fields(f::Dn).AsString();
      report.ShowWaitNotice("-", "-", "Projekt: " + FormatInt(project.Projekt) + "  " + other.Label);
      Cursor& route = dtk.TrasaPlan;
      // No key is set here: the walk relies on TrasaPlan showing the rows of the profile at
      // ProfilePlan, and ProfilePlan those of the project at ProjektyPlan.
      route.First();
      if (route.Eof()) continue;
      other.FirstPkt = route.Fields(f::Pkt).AsString();
      for (route.Next(); !route.Eof(); route.Next()) other.Segments.push_back(ReadSegment(route, false, &search));
      if (!other.Segments.empty()) project.Profiles.push_back(std::move(other));
    }
    // Skipped before either list grows, so that rowValues and projects keep the same indices.
    if (project.Profiles.empty()) continue;
    rowValues.push_back({static_cast<int32_t>(dtk.ProjektyPlan.Fields(f::Mb).AsInteger()),
                         static_cast<int32_t>(dtk.ProjektyPlan.Fields(f::Obiekt).AsInteger())});
    projects.push_back(std::move(project));
  }

  CrossingTextOptions options;
  options.ProfileLabel = Option(p, 11, 5);
  options.SegmentName = Option(p, 11, 6);
  options.SizeOnly = Option(p, 11, 3);
  options.NoLevel = Option(p, 20, 6);
  const std::vector<CrossingHit> hits = search.Find(projects, options);

  const TRouteLevelState& fractions = RouteLevelState(p);
  const int32_t projectNo = static_cast<int32_t>(cur);
  const double k1Default = dp.AuxProfileOrProjectValue(f::K1);
  const double k2Default = dp.AuxProfileOrProjectValue(f::K2);
  Cursor& rows = dp.ObiektyPom;
  for (const CrossingHit& hit : hits) {
    const CrossingSegment& S = current[hit.S];
    const CrossingSegment& T = projects[hit.Project].Profiles[hit.Profile].Segments[hit.T];
    const CrossingProject& project = projects[hit.Project];
    const double c = hit.Chainage;
    const double rti = dp.InterpolateTerrainLevel(terrainRows, "TI", c);
    const double rtp = dp.InterpolateTerrainLevel(terrainRows, "TP", c);
    dp.SeekTrasaSprAfter(ChainageKeyOf(c));
    CurrentPipe pipe;
    pipe.Level = dp.InterpolateNetworkLevel(c);
    pipe.Size = S.PipeSize;
    pipe.TopFraction = fractions.LevelTopFraction;
    pipe.AxisFraction = fractions.LevelAxisFraction;
    pipe.Outer = OuterPipeSize(S);

    rows.Append();
    // RN1 is the level as printed, to two decimals, less the design terrain: "99.90" under terrain
    // at 102 gives -2.1. The ID "sk" is what UpdateCrossings later finds these rows by.
    auto set = [&](int field, tables::Value v) { rows.Fields(field).SetValue(std::move(v)); };
    set(f::Projekt, int64_t(projectNo));
    set(f::Kolektor, profile.Fields(f::Kolektor).AsValue());
    set(f::Profil, profile.Fields(f::Profil).AsValue());
    set(f::Trasa, profile.Fields(f::Trasa).AsValue());
    set(f::Wersja, int64_t(1));
    set(f::Obiekt, int64_t(1));
    set(f::PZ, int64_t(S.ODC));
    set(f::ODC, int64_t(S.ODC));
    set(f::Mb, c);
    set(f::ID, std::string("sk"));
    set(f::Pkt, S.OPkt);
    set(f::Odl, hit.dS);
    set(f::Kt, S.Kt);
    set(f::Az, S.Az);
    set(f::X, hit.X);
    set(f::Y, hit.Y);
    set(f::RTi, rti);
    set(f::RTp, rtp);
    set(f::RN1, LeadingNumber(project.AxisLevels ? hit.RC1 : hit.RC2) - rtp);
    set(f::RN2, S.PipeSize);
    set(f::RN4, pipe.Level);
    set(f::K1, S.K1 ? *S.K1 : k1Default);
    set(f::K2, S.K2 ? *S.K2 : k2Default);
    set(f::K3, CrossingClearance(hit, pipe));
    set(f::K4, S.ORC4);
    // TestPair fills only one of the two texts, RC1 for axis levels and RC2 for inverts; the other
    // field is not written.
    if (!hit.RC1.empty()) set(f::RC1, hit.RC1);
    if (!hit.RC2.empty()) set(f::RC2, hit.RC2);
    set(f::Stat, project.State[0]);
    set(f::Typ, std::string("Skrzyżowanie"));
    set(f::OtherEnd(f::Mb), double(rowValues[hit.Project].Kind));
    set(f::OtherEnd(f::Nr), int64_t(rowValues[hit.Project].CrossSection));
    set(d::RC1, hit.Axis);
    set(d::RC2, hit.Invert);
    set(d::RC3, hit.Crown);
    set(d::RC4, 0.0);
    set(d::Stat, std::string("64"));
    set(d::Typ, std::string("Kolizja"));
    set(d::Dn, T.PipeSize);
    set(d::Dw, OuterPipeSize(T));
    set(d::Text1, hit.Description[0]);
    set(d::Ozn1, hit.Description[1]);
    set(d::Opis1, hit.Description[2]);
    rows.Post();
  }
}

void UpdateCrossings(data::Program& p, ui::Reporter& report, bool quiet) {
  data::TDP& dp = *p.DP;
  // Must come before the search, which uses the fractions to place the current pipe's top and axis
  // for the clearance.
  SetLevelFractions(p, dp.ProjektyPom.Fields(f::Kt).AsInteger() != 0);

  Cursor& rows = dp.ObiektyPom;
  rows.First();
  // Deleting brings the next row under the cursor, so only a row that is kept needs a Next;
  // stepping after a Delete would pass over a neighbouring "sk" row.
  while (!rows.Eof()) {
    if (rows.Fields(f::ID).AsString() == "sk")
      rows.Delete();
    else
      rows.Next();
  }
  const bool external = p.Controls.Checked(ctl::ProfileView.CBKolizje);
  const bool internal = p.Controls.Checked(ctl::ProfileView.CBKolizjeWewn);
  // Checked after the deletion, so switching both options off clears the crossings of the profile.
  if (!external && !internal) return;

  data::TDTK& dtk = *p.DTK;
  // Rereads the plan cursors so that the search works on the current rows.
  for (Cursor* c : {&dtk.ProjektyPlan, &dtk.ProfilePlan, &dtk.TrasaPlan})
    if (c->Active()) c->Refresh();
  if (!dtk.ProjektyPlan.Active()) return;
  if (p.Controls.Checked(ctl::FormObiekty.Showing) || p.Controls.Checked(ctl::ProfileView.Showing) ||
      p.Controls.Checked(ctl::FormOpisy.exists))
    report.ShowWaitNotice(quiet ? "" : "Profil nr: " + dp.AuxProfileId(), "Aktualizacja skrzyżowań", "");
  FindCrossingsInAllProjects(p, report);
  // Leaves TrasaPom on its last row after a search; the early returns above leave it where it
  // stood.
  dp.TrasaPom.Last();
}

}  // namespace compute
