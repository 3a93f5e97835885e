#include "compute/RouteLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "compute/NodeTypes.h"
#include "compute/PipeSizes.h"
#include "compute/RouteAccessors.h"
#include "compute/SegmentValues.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace field = data::field;
namespace derived = data::derived;

using tables::Cursor;
using tables::Field;

TRouteLevelState& RouteLevelState(data::Program& p) { return p.LayerState<TRouteLevelState>(); }

void SetLevelFractions(data::Program& p, bool axisLevels) {
  TRouteLevelState& s = RouteLevelState(p);
  s.LevelTopFraction = axisLevels ? 0.5f : 1.0f;
  s.LevelAxisFraction = axisLevels ? 0.5f : 0.0f;
}

double MinSlopeLimit(data::Program& p) { return RouteLevelState(p).Limits.MinSlope; }
double MaxSlopeLimit(data::Program& p) { return RouteLevelState(p).Limits.MaxSlope; }
double MinCoverLimit(data::Program& p) { return RouteLevelState(p).Limits.MinCover; }
double MaxDepthLimit(data::Program& p) { return RouteLevelState(p).Limits.MaxDepth; }

// ---------------------------------------------------------------- joining offset

namespace {

// The n-th character (from 0) of a code, as a code point; 0 past its end.
char32_t CodeChar(std::string_view code, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < code.size(); ++k) {
    ++i;
    while (i < code.size() && (static_cast<unsigned char>(code[i]) & 0xC0) == 0x80) ++i;
  }
  if (i >= code.size()) return 0;
  return static_cast<unsigned char>(code[i]) < 0x80 ? static_cast<char32_t>(code[i]) : 0xFFFD;
}

bool IsLetter(char32_t c, char lower) { return c == static_cast<char32_t>(lower) || c == static_cast<char32_t>(lower - 32); }

bool ContainsNoCase(std::string_view text, std::string_view lowerPart) {
  for (size_t i = 0; i + lowerPart.size() <= text.size(); ++i) {
    bool match = true;
    for (size_t k = 0; k < lowerPart.size() && match; ++k) {
      char c = text[i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      match = c == lowerPart[k];
    }
    if (match) return true;
  }
  return false;
}

}  // namespace

double ComputePipeJoinOffset(const JoinSettings& s, std::string_view code, std::string_view startType,
                             double arriving, double own, std::string_view liftHeightText) {
  const double A = arriving, B = own;
  const bool axis = s.AxisLevels;
  const char32_t c1 = CodeChar(code, 0), c2 = CodeChar(code, 1);
  if (code.empty() && axis) return 0;
  if (code.empty() && startType == "LIFT") {
    double h = LeadingNumber(liftHeightText);
    if (h > 10) h /= ContainsNoCase(liftHeightText, "cm") ? 100 : 1000;
    return -h;
  }
  if (!code.empty() && IsLetter(c2, 'p')) return axis ? A / 2 + B / 2 : A;
  if (IsLetter(c1, 'o') || (code.empty() && s.DefaultJoin == "O")) return axis ? 0 : (A - B) / 2;
  if (IsLetter(c2, 't') || (code.empty() && s.DefaultJoin == "S")) return axis ? (A - B) / 2 : A - B;
  if (IsLetter(c1, 'd') || (code.empty() && s.DefaultJoin == "D")) return axis ? (B - A) / 2 : 0;
  return LeadingNumber(code);
}

// ---------------------------------------------------------------- the walk

namespace {

// A run's summed length is never below a tenth of a millimetre.
double RunLength(double length) { return length <= 0.00001 ? 0.0001 : length; }

class LevelWalk {
 public:
  explicit LevelWalk(const RouteLevelInput& in) : in_(in), lim_(in.Slopes.Limits), n_(in.Nodes.size()) {
    out_.Nodes.resize(n_);
    rn1_.resize(n_);
    rn2_.resize(n_);
    rn4_.resize(n_);
    free_.assign(n_, 0);
    for (size_t i = 0; i < n_; ++i) {
      rn1_[i] = N(i).RN1.value_or(0);
      rn2_[i] = N(i).RN2.value_or(0);
      rn4_[i] = N(i).RN4.value_or(0);
    }
  }

  RouteLevelResult Run() {
    if (n_ == 0) return std::move(out_);
    lastKey_ = in_.Nodes.back().PZ;
    if (in_.Backward) Backward();
    else Forward();
    return std::move(out_);
  }

 private:
  // The open run: the chain of marker segments that will get one slope when it closes.
  struct RunState {
    bool open = false;
    double firstRowChainage = 0, startLevel = 0, length = 0, drops = 0;
  };
  // What the backward walk carries from a row to the row before it.
  struct Carried {
    double terrain = 0, half = 0, level = 0, join = 0, pipe = 0, deflection = 0;
    std::string label;
    std::array<std::string, 3> texts;
  };

  const LevelNode& N(size_t i) const { return in_.Nodes[i]; }
  double Round(double v) const { return RoundLevel(v, in_.RoundLevels); }
  double Parse(std::string_view entry, double reference) const {
    return ParseLevelValue(entry, reference, in_.RelativeOnlyWithAt);
  }
  void SetRN1(size_t i, double v) { out_.Nodes[i].RN1 = rn1_[i] = v; }
  void SetRN2(size_t i, double v) { out_.Nodes[i].RN2 = rn2_[i] = v; }
  void SetRN3(size_t i, double v) { out_.Nodes[i].RN3 = v; }
  void SetRN4(size_t i, double v) { out_.Nodes[i].RN4 = rn4_[i] = v; }

  // The node at the segment's start: the one before, or the node itself on a first point.
  const LevelNode& Start(size_t i) const { return i > 0 && !N(i).FirstPoint ? N(i - 1) : N(i); }
  static RouteNodeValues Values(const LevelNode& n) {
    RouteNodeValues v;
    v.FirstPoint = n.FirstPoint;
    v.Size = n.Pipe;
    v.Type = n.Type;
    v.Kind = n.Kind;
    return v;
  }
  SegmentPipe PipeAt(size_t i) const {
    if (i == 0 || N(i).FirstPoint) return SegmentPipeOf(Values(N(i)), std::nullopt, false);
    return SegmentPipeOf(Values(N(i)), Values(N(i - 1)), in_.ConnectedBranch);
  }
  double Join(std::string_view code, std::string_view type, double arriving, double own,
              std::string_view lift) const {
    return ComputePipeJoinOffset(in_.Joins, code, type, arriving, own, lift);
  }

  void FirstSegment(double level, double pipe, double deflection, const std::string& label,
                    const std::array<std::string, 3>& texts) {
    out_.FirstSegment = FirstSegmentValues{level, pipe, deflection, label, texts};
  }

  void OldVersionWarning() {
    const int minor = in_.LoadedMinorVersion;
    out_.Warnings.push_back({"Uwaga! Odczyt z wersji 7." + std::to_string(minor),
                             "Projekt nr: " + std::to_string(in_.Project) + ", Profil nr: " +
                                 std::to_string(in_.ProfileNumber) + "   " + in_.ProfileId,
                             "Należy sprawdzić rzędną \"zerowego\" odcinka i rzędną dna pierwszej studni"});
  }

  // One segment, the row's own (ComputeSegmentLevels): the near node is the one whose level the
  // walk knows, `base` the level of the arriving pipe there.
  void SegmentLevels(size_t i, const std::string& nearEntry, const std::string& slopeEntry,
                     const std::string& farEntry, double farOffset, double nearOffset, double farTerrain,
                     double nearTerrain, double base, double pipe, double farHalf, double nearHalf, int dir) {
    const LevelNode& node = N(i);
    const bool first = i == 0;
    const double L = node.Odl - farHalf - nearHalf;
    double drop = nearOffset;
    double near;
    if (!first && nearEntry.empty()) {
      near = base + dir * nearOffset;
    } else if (!nearEntry.empty()) {
      near = Parse(nearEntry, nearTerrain);
      drop = dir * (near - base);
    } else if (in_.ConnectedBranch) {
      near = rn4_[i];  // the parent's point: its level stays
      drop = base - near;
    } else if (std::fabs(nearOffset) >= 0.0001) {
      near = base - nearOffset;
    } else {
      near = base;
      if (!node.RC2.empty()) {
        // A well bottom entered below the pipe lowers it on gravity networks; a relative entry in
        // a file of an older version is only reported.
        const double v = Parse(node.RC2, base);
        if (std::fabs(v - base) > 0.0001) {
          if (LeadingNumber(node.RC2) > 10) {
            if (v < near && in_.Slopes.Gravity) {
              near = v;
              drop = base - v;
            }
          } else if (in_.LoadedMinorVersion < 30) {
            OldVersionWarning();
          }
        }
      }
    }

    double w = 0, s = 0;
    if (!first) {
      if (!farEntry.empty()) {
        w = Parse(farEntry, farTerrain);
        s = L < 0.001 ? 0 : dir * (w - near) / L;
        // An entered far level overrides an entered slope; a run marker stays.
        if (!IsRunMarker(slopeEntry)) out_.Nodes[i].ClearSlopeEntry = true;
      } else if (dir < 0 && slopeEntry.empty() && Start(i).Mb == 0 &&
                 (in_.Branch || !N(0).Entries[3].empty())) {
        // The first segment, walking back towards a start level that is known: the branch's
        // connection level or the entered level of the first node.
        const LevelNode& f = N(0);
        w = (in_.Branch && f.Entries[3].empty() ? rn4_[0] : Parse(f.Entries[3], f.RTp)) + farOffset;
        s = L < 0.001 ? 0 : dir * (w - near) / L;
      } else {
        s = ComputeSegmentSlope(in_.Slopes, slopeEntry, dir, L, pipe, nearTerrain, farTerrain, near);
        w = near + dir * s * L;
      }
    }

    if (dir > 0) {
      SetRN1(i, Round(drop));
      SetRN2(i, Round(near));
      if (!first) {
        SetRN3(i, s);
        SetRN4(i, Round(w));
      }
    } else {
      if (!first) {
        SetRN2(i, Round(w));
        SetRN3(i, s);
      }
      SetRN4(i, Round(near));
    }
    free_[i] = L;
    out_.Nodes[i].FreeLength = L;
    out_.Nodes[i].ResolvePipe = i + in_.FirstIndex < in_.PipesResolvedFrom;
    if (dir < 0 && i + 1 < n_) SetRN1(i + 1, drop);  // the drop belongs to the segment that starts here
  }

  // ---- backward ("K"): from the last node, whose default level is the minimum cover.

  void Backward() {
    size_t i = n_ - 1;
    const LevelNode& last = N(i);
    const std::array<std::string, 4>& e = last.Entries;
    double farTerrain = Start(i).RTp, farHalf = Start(i).Dx / 2;
    const SegmentPipe startPipe = PipeAt(i);
    double pipe = last.Pipe;
    double join = Join(e[0], startPipe.Type, startPipe.Size, pipe, startPipe.Kind);
    const double base = e[3].empty() ? last.RTp - lim_.MinCover : Parse(e[3], last.RTp);
    SegmentLevels(i, e[3], e[2], e[1], join, 0, farTerrain, last.RTp, base, pipe, farHalf, last.Dx / 2, -1);
    RunState run;
    if (IsRunMarker(e[2])) {
      run = {true, last.Mb, rn4_[i], free_[i], 0};
      if (!e[1].empty()) {
        SetRN3(i, (rn4_[i] - rn2_[i]) / RunLength(run.length));
        run.open = false;
      }
    }
    Carried c{farTerrain, farHalf, rn2_[i], join, pipe, last.Kt, last.SizeLabel, last.Texts};

    while (i-- > 0) {
      const LevelNode& node = N(i);
      const std::array<std::string, 4>& en = node.Entries;
      if (i == 0) {
        FirstSegment(c.level, c.pipe, c.deflection, c.label, c.texts);
        if (!in_.ConnectedBranch) SetRN2(0, Round(c.level));
      }
      farTerrain = Start(i).RTp;
      farHalf = Start(i).Dx / 2;
      const SegmentPipe p = PipeAt(i);
      pipe = node.Pipe;
      join = Join(en[0], p.Type, p.Size, pipe, p.Kind);
      SegmentLevels(i, en[3], en[2], en[1], join, c.join, farTerrain, c.terrain, c.level, pipe, farHalf, c.half, -1);
      const double level = i == 0 ? rn4_[0] : rn2_[i];
      if (i == 0 || IsRunMarker(en[2])) BackwardRun(run, i, level, c);
      else run.open = false;  // a segment without a marker drops the run as it stands
      c = {farTerrain, farHalf, rn2_[i], join, pipe, node.Kt, node.SizeLabel, node.Texts};
    }
  }

  void BackwardRun(RunState& run, size_t i, double level, const Carried& c) {
    const LevelNode& node = N(i);
    const std::array<std::string, 4>& e = node.Entries;
    if (i > 0 && (!run.open || !e[3].empty())) {
      run = {true, node.Mb, rn4_[i], free_[i], 0};
    } else {
      run.length += free_[i];
      if (c.join != 0) run.drops += c.join;
    }
    if (!run.open || (e[1].empty() && i > 0)) return;
    const LevelNode& f = N(0);
    double low = level;
    if (i == 0 && !in_.ConnectedBranch && !f.Entries[3].empty()) low = Parse(f.Entries[3], f.RTp);
    const double slope = (run.startLevel - low - run.drops) / RunLength(run.length);
    const int32_t endKey = node.PZ;
    // Forward to the row where the run began, then back down to here, laying the levels again.
    size_t r = i;
    while (r + 1 < n_ && N(r).Mb != run.firstRowChainage) ++r;
    while (N(r).PZ > endKey && r > 0) {
      SetRN3(r, slope);
      SetRN2(r, Round(rn4_[r] - free_[r] * slope));
      const double laid = rn2_[r];
      const double drop = rn1_[r];
      --r;
      if (r > 0) {
        SetRN4(r, Round(laid - drop));
        SetRN3(r, slope);
      } else {
        if (N(1).Entries[0].empty()) SetRN1(1, Round(rn2_[1] - rn4_[0]));
        FirstSegment(laid, c.pipe, c.deflection, c.label, c.texts);
        if (!in_.ConnectedBranch) SetRN2(0, Round(laid));
      }
    }
    run.open = false;
  }

  // ---- forward: from the first node, whose default level is the maximum depth.

  void Forward() {
    const LevelNode& f = N(0);
    double nearTerrain = f.RTp, nearHalf = f.Dx / 2;
    double level;
    if (in_.FirstIndex > 0) {
      // A tail: the node before it holds the level the whole walk leaves there.
      level = rn4_[0];
    } else if (in_.ConnectedBranch) {
      level = rn4_[0];
    } else {
      if (!f.Entries[3].empty()) level = Parse(f.Entries[3], f.RTp);
      else if (n_ > 1 && !N(1).Entries[1].empty()) level = Parse(N(1).Entries[1], f.RTp);
      else level = f.RTp - lim_.MaxDepth;
      SetRN4(0, Round(level));
      SetRN2(0, Round(level));
      level = rn4_[0];
    }
    if (n_ < 2) return;
    double arriving = f.Pipe;
    std::string type = f.Type, lift = f.Dn;
    if (in_.FirstIndex == 0 && arriving == 0 && !in_.ConnectedBranch) arriving = N(1).Pipe;
    RunState run;
    for (size_t i = 1; i < n_; ++i) {
      const LevelNode& node = N(i);
      const std::array<std::string, 4>& e = node.Entries;
      const double farTerrain = node.RTp, farHalf = node.Dx / 2, pipe = node.Pipe;
      const double join = Join(e[0], type, arriving, pipe, lift);
      SegmentLevels(i, e[1], e[2], e[3], 0, join, farTerrain, nearTerrain, level, pipe, farHalf, nearHalf, +1);
      if (i + in_.FirstIndex == 1) FirstSegment(rn2_[1], pipe, node.Kt, node.SizeLabel, node.Texts);
      if (IsRunMarker(e[2])) ForwardRun(run, i, join);
      else run.open = false;
      nearTerrain = farTerrain;
      nearHalf = farHalf;
      arriving = pipe;
      level = rn4_[i];
      type = node.Type;
      lift = node.Dn;
    }
  }

  void ForwardRun(RunState& run, size_t i, double join) {
    const LevelNode& node = N(i);
    const std::array<std::string, 4>& e = node.Entries;
    if (!run.open || !e[1].empty()) {
      run = {true, node.Mb, rn2_[i], free_[i], 0};
    } else {
      run.length += free_[i];
      if (join != 0) run.drops += join;
    }
    const bool last = node.PZ == lastKey_;
    if (!run.open || (e[3].empty() && !last)) return;
    const double high = last && e[3].empty() ? node.RTp - lim_.MinCover : rn4_[i];
    const double slope = (high - run.startLevel - run.drops) / RunLength(run.length);
    const int32_t endKey = node.PZ;
    // Back to the row where the run began, then forward to here, laying the levels again.
    size_t r = i;
    while (r > 0 && N(r).Mb != run.firstRowChainage) --r;
    if (N(r).PZ == endKey && e[3].empty()) {
      // A run of the last segment alone ends at the minimum cover as a longer one does: the
      // laying below never reaches a run that begins at its end row, and the segment would stay
      // flat.
      SetRN3(r, slope);
      SetRN4(r, Round(rn2_[r] + free_[r] * slope));
    }
    while (N(r).PZ < endKey && r + 1 < n_) {
      SetRN3(r, slope);
      SetRN4(r, Round(rn2_[r] + free_[r] * slope));
      const double laid = rn4_[r];
      ++r;
      SetRN2(r, Round(rn1_[r] + laid));
      SetRN3(r, slope);
      if (N(r).PZ == endKey && N(r).Entries[3].empty()) SetRN4(r, Round(rn2_[r] + free_[r] * slope));
    }
    run.open = false;
  }

  const RouteLevelInput& in_;
  const SlopeLimits& lim_;
  size_t n_;
  int32_t lastKey_ = 0;
  RouteLevelResult out_;
  std::vector<double> rn1_, rn2_, rn4_, free_;  // the levels as the rows hold them so far
};

}  // namespace

RouteLevelResult ComputeRouteLevels(const RouteLevelInput& in) { return LevelWalk(in).Run(); }

// ---------------------------------------------------------------- on the cursors

namespace {

std::string Trimmed(std::string s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::optional<double> Stored(Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

bool ProjectSwitch(data::Program& p, int fieldIndex, bool integer, double above) {
  Cursor& project = ProfileProjectRow(p);
  if (!project.Active() || project.IsEmpty()) return false;
  Field& f = project.Fields(fieldIndex);
  return integer ? f.AsInteger() > above : f.AsFloat() > above;
}

// The number formed by characters 4 and 5 of the version text ("{7.33c}" gives 33); 0 without.
int MinorVersion(std::string_view version) {
  if (version.size() <= 3) return 0;
  try {
    return SignedDigitsToInt(version.substr(3, 2));
  } catch (const ConversionError&) {
    return 0;
  }
}

bool GravityFlow(data::Program& p) {
  Cursor& project = ProfileProjectRow(p);
  return !project.Active() || project.IsEmpty() || project.Fields(field::ODC).AsInteger() <= 0;
}

}  // namespace

Cursor& ProfileProjectRow(data::Program& p) {
  Cursor& main = p.DM->Projekty;
  Cursor& aux = p.DP->ProjektyPom;
  if (main.Active() && !main.IsEmpty() && aux.Active() && !aux.IsEmpty() &&
      main.Fields(field::Projekt).AsInteger() == aux.Fields(field::Projekt).AsInteger())
    return main;
  return aux;
}

SlopeLimits ReadSlopeLimits(data::Program& p) {
  Cursor& profile = p.DP->ProfilePom;
  Cursor& project = ProfileProjectRow(p);
  LimitTexts own, inherited;
  auto read = [](Cursor& c, LimitTexts& t) {
    if (!c.Active() || c.IsEmpty()) return;
    t.MinSlope = c.Fields(field::RC1).AsString();
    t.MaxSlope = c.Fields(field::RC2).AsString();
    t.MinCover = c.Fields(field::RC3).AsString();
    t.MaxDepth = c.Fields(field::RC4).AsString();
  };
  read(profile, own);
  read(project, inherited);
  // Whether the project switches a slope limit off is read at ProjektyPom, on the same project.
  Cursor& aux = p.DP->ProjektyPom;
  if (aux.Active() && !aux.IsEmpty()) {
    for (auto [index, text] : {std::pair{field::RC1, &inherited.MinSlope}, std::pair{field::RC2, &inherited.MaxSlope}})
      if (aux.Fields(index).AsString().find('/') != std::string::npos) *text = "/";
  }
  return SlopeLimitsOf(own, inherited);
}

double ComputeSegmentSlope(data::Program& p, char decimalSeparator, std::string_view entry, int dir, double length,
                           double pipeDiameter, double nearTerrain, double farTerrain, double startLevel) {
  SlopeSettings s;
  s.Limits = RouteLevelState(p).Limits;
  s.Gravity = GravityFlow(p);
  s.RoundSlopes = p.DrawingConfig->Option(11, 11);
  s.DecimalMark = decimalSeparator;
  return ComputeSegmentSlope(s, entry, dir, length, pipeDiameter, nearTerrain, farTerrain, startLevel);
}

double ComputePipeJoinOffset(data::Program& p, std::string_view code, std::string_view startType, double arrivingPipe,
                             double ownPipe, std::string_view liftHeightText) {
  JoinSettings s;
  s.AxisLevels = ProjectSwitch(p, field::Kt, false, 0);
  s.DefaultJoin = p.DP->NetworkLevelReferenceCode();
  return ComputePipeJoinOffset(s, code, startType, arrivingPipe, ownPipe, liftHeightText);
}

RouteLevelInput ReadRouteLevelInput(data::Program& p, size_t tailRows, size_t nodeCount) {
  data::TDP& dp = *p.DP;
  Cursor& profile = dp.ProfilePom;
  RouteLevelInput in;
  in.Backward = dp.AuxProfileCalcDirection() == "K";
  const int32_t branch = profile.Fields(field::Profil).AsInteger();
  in.Branch = branch > 0;
  in.ConnectedBranch = !profile.Fields(field::Pkt).AsString().empty() && branch != 0;
  in.Slopes.Limits = ReadSlopeLimits(p);
  in.Slopes.Gravity = GravityFlow(p);
  in.Slopes.RoundSlopes = p.DrawingConfig->Option(11, 11);
  in.Slopes.DecimalMark = DecimalSeparator;
  in.Joins.AxisLevels = ProjectSwitch(p, field::Kt, false, 0);
  in.Joins.DefaultJoin = dp.NetworkLevelReferenceCode();
  in.RoundLevels = ProjectSwitch(p, field::Az, true, 0);
  in.RelativeOnlyWithAt = p.DrawingConfig->Option(11, 1);
  in.LoadedMinorVersion = MinorVersion(p.File.LoadedVersion);
  in.Project = profile.Fields(field::Projekt).AsInteger();
  in.ProfileNumber = profile.Fields(field::Wersja).AsInteger();
  in.ProfileId = profile.Fields(field::ID).AsString();
  const std::string defaultSize = dp.AuxProfileOrProjectText(field::Dn, field::Dn);

  Cursor& c = dp.TrasaPom;
  Field &object = c.Fields(field::Obiekt), &pz = c.Fields(field::PZ), &mb = c.Fields(field::Mb),
        &odl = c.Fields(field::Odl), &kt = c.Fields(field::Kt), &rtp = c.Fields(field::RTp),
        &rc2 = c.Fields(field::RC2), &dn = c.Fields(field::Dn), &rn1 = c.Fields(field::RN1),
        &rn2 = c.Fields(field::RN2), &rn3 = c.Fields(field::RN3), &rn4 = c.Fields(field::RN4),
        &dx = c.Fields(derived::Dx), &pipe = c.Fields(derived::OtherEnd(derived::Dn)),
        &type = c.Fields(derived::Typ), &kind = c.Fields(derived::Rodz), &size = c.Fields(field::OtherEnd(field::Dn)),
        &text2 = c.Fields(derived::Text2), &ozn2 = c.Fields(derived::Ozn2), &opis2 = c.Fields(derived::Opis2);
  Field* entries[4] = {&c.Fields(field::OtherEnd(field::RC1)), &c.Fields(field::OtherEnd(field::RC2)),
                       &c.Fields(field::OtherEnd(field::RC3)), &c.Fields(field::OtherEnd(field::RC4))};
  if (tailRows > 0) {
    in.FirstIndex = nodeCount - tailRows;
    in.Nodes.reserve(tailRows);
    c.Last();
    c.MoveBy(-static_cast<int>(tailRows - 1));
  } else {
    in.Nodes.reserve(static_cast<size_t>(c.RecordCount()));
    c.First();
  }
  for (; !c.Eof(); c.Next()) {
    LevelNode& n = in.Nodes.emplace_back();
    n.FirstPoint = object.AsInteger() <= 0;
    n.PZ = pz.AsInteger();
    n.Mb = mb.AsFloat();
    n.Odl = odl.AsFloat();
    n.Kt = kt.AsFloat();
    n.RTp = rtp.AsFloat();
    n.RC2 = rc2.AsString();
    n.Dn = dn.AsString();
    for (size_t k = 0; k < 4; ++k) n.Entries[k] = Trimmed(entries[k]->AsString());
    n.RN1 = Stored(rn1);
    n.RN2 = Stored(rn2);
    n.RN3 = Stored(rn3);
    n.RN4 = Stored(rn4);
    n.Dx = dx.AsFloat();
    n.Pipe = pipe.AsFloat();
    n.Type = type.AsString();
    n.Kind = kind.AsString();
    const std::string entry = size.AsString();
    n.SizeLabel = DiameterLabel(entry, entry.empty() ? defaultSize : std::string(), DecimalSeparator);
    n.Texts = {text2.AsString(), ozn2.AsString(), opis2.AsString()};
  }
  return in;
}

size_t WriteRouteLevels(data::Program& p, ui::Reporter& report, const RouteLevelResult& r, size_t firstIndex) {
  size_t firstWritten = static_cast<size_t>(-1);
  Cursor& c = p.DP->TrasaPom;
  Field &rn1 = c.Fields(field::RN1), &rn2 = c.Fields(field::RN2), &rn3 = c.Fields(field::RN3),
        &rn4 = c.Fields(field::RN4), &free = c.Fields(field::OtherEnd(field::Odl)),
        &slope = c.Fields(field::OtherEnd(field::RC3));
  // A value the row holds already needs no post (its post would change nothing).
  auto differs = [](Field& f, const std::optional<double>& v) { return v && (f.IsNull() || f.AsFloat() != *v); };
  size_t i = 0;
  if (firstIndex > 0 && !r.Nodes.empty()) {
    c.Last();
    c.MoveBy(-static_cast<int>(r.Nodes.size() - 1));
  } else {
    c.First();
  }
  for (; !c.Eof() && i < r.Nodes.size(); c.Next(), ++i) {
    const LevelNodeResult& v = r.Nodes[i];
    if (!differs(rn1, v.RN1) && !differs(rn2, v.RN2) && !differs(rn3, v.RN3) && !differs(rn4, v.RN4) &&
        !differs(free, v.FreeLength) && !(v.ClearSlopeEntry && !slope.AsString().empty()) && !v.ResolvePipe)
      continue;
    firstWritten = std::min(firstWritten, firstIndex + i);
    if (TRouteLevelState& s = RouteLevelState(p); s.WatchLevels)
      s.LevelsBeforePosts.try_emplace(firstIndex + i, std::array{Stored(rn2), Stored(rn3), Stored(rn4)});
    c.Edit();
    try {
      // Stored without a sign on zero: a later equal value is not written again, so a "-0" from
      // a passing state would stay in the row.
      auto set = [](Field& f, double x) { f.SetFloat(x + 0.0); };
      if (v.RN1) set(rn1, *v.RN1);
      if (v.RN2) set(rn2, *v.RN2);
      if (v.RN3) set(rn3, *v.RN3);
      if (v.RN4) set(rn4, *v.RN4);
      if (v.FreeLength) set(free, *v.FreeLength);
      if (v.ClearSlopeEntry) slope.SetString("");
      if (v.ResolvePipe) ResolvePipeDimensions(p);
      c.Post();
    } catch (...) {
      if (c.State() == tables::DataSetState::Edit) c.Cancel();
      throw;
    }
  }
  if (r.FirstSegment) {
    Cursor& profile = p.DP->ProfilePom;
    const FirstSegmentValues& f = *r.FirstSegment;
    profile.Edit();
    try {
      profile.FieldByName("_RW2").SetFloat(f.StartLevel);
      profile.FieldByName("_D2").SetFloat(f.Pipe);
      profile.FieldByName("_Kt2").SetFloat(f.Deflection);
      profile.FieldByName("_Rodz2").SetString(f.SizeLabel);
      profile.FieldByName("_Mat").SetString(f.Texts[0]);
      profile.FieldByName("_Mat1").SetString(f.Texts[1]);
      profile.FieldByName("_Mat2").SetString(f.Texts[2]);
      profile.Post();
    } catch (...) {
      if (profile.State() == tables::DataSetState::Edit) profile.Cancel();
      throw;
    }
  }
  for (const LevelWarning& w : r.Warnings) report.Show(ui::Message::Box(w.Caption, w.Line1, w.Line2, true));
  return firstWritten;
}

namespace {

// The key bytes of the cursor's current row; empty without one.
std::vector<uint8_t> CurrentKey(Cursor& c) {
  if (!c.Active() || c.IsEmpty()) return {};
  const tables::Table* t = c.GetTable();
  const size_t at = c.RowIndex();
  if (!t || at >= t->RowCount()) return {};
  const uint8_t* row = t->Row(at);
  return std::vector<uint8_t>(row, row + (t->Keyed() ? t->KeySize() : t->RecordSize()));
}

// The route nodes whose description left the route as it was, with what it read: the node's row
// and the next one (the segment after the node). A description reads nothing else of the route, so
// while those rows, the profile, the project rows, every other table and the settings stay, a
// description of the node would leave it as it is again, and a pass passes it over. Kept by the
// row's place in TrasaPom; a row whose bytes moved on no longer matches.
//
// A description reads neither end's chainage, position nor segment start (Mb, X, Y, ODC), and the
// node's key only as none, below or above zero (and as the last key, kept apart): a longer segment
// shifts every node after it in these alone, and those nodes are passed over. Each row is kept
// once, as it looks to a description (RowLook), and read by the node before it as its next row:
// a pass reads each row and its copy once, not twice, as both outweigh the processor's caches on a
// long route.
struct DescribedRows {
  struct Node {
    bool valid = false;  // the description left the route as it was, with rows i and i + 1 as kept
    bool last = false;   // the row was the last node (its key was the pass's last key)
  };
  std::vector<Node> nodes;
  std::vector<uint8_t> looks;  // row j as a description saw it, at j * size
  std::vector<uint8_t> seen;   // whether looks holds row j
  size_t size = 0;
  // What every description reads besides the route: the tables (through the listener), the current
  // project and profile rows by key, and the settings in memory.
  struct Context {
    const tables::Table* route = nullptr;
    const tables::Table* profiles = nullptr;
    uint32_t recordSize = 0;
    std::vector<uint8_t> project, auxProject, profile;
    std::array<int32_t, data::kDrawingConfigRows> options{};
    char decimalMark = 0;
    float top = 0, axis = 0;
    bool operator==(const Context&) const = default;
  } context;
  bool changedElsewhere = true;
  tables::Session::RowListening listening;
  bool listened = false;

  // The memory is kept for the next pass: a pass after any other table changed starts here, and
  // allocating it again was a seventh of its time.
  void Forget() {
    std::fill(nodes.begin(), nodes.end(), Node{});
    std::fill(seen.begin(), seen.end(), uint8_t{0});
    changedElsewhere = false;
  }
  void Fit(size_t count, size_t recordSize) {
    if (size != recordSize) {
      size = recordSize;
      looks.clear();
      std::fill(seen.begin(), seen.end(), uint8_t{0});
    }
    nodes.resize(count);
    seen.resize(count);
    looks.resize(count * size);
  }
  const uint8_t* Look(size_t j) const { return looks.data() + j * size; }
};

DescribedRows& Described(data::Program& p) { return p.LayerState<DescribedRows>(); }

// Whether only the profile's extent (Kt, Az, X, Y: its box, kept for the crossings) differs
// between two rows of the profile table: no description reads it.
bool OnlyExtentDiffers(const tables::Table& t, const uint8_t* before, const uint8_t* after) {
  const auto& at = t.Offsets();
  if (at.size() <= static_cast<size_t>(field::Y) + 1) return false;
  const size_t from = at[field::Kt], to = at[field::Y + 1], size = t.RecordSize();
  return std::memcmp(before, after, from) == 0 && std::memcmp(before + to, after + to, size - to) == 0;
}

// A route row as a description sees it: the fields it does not read blanked, the node's key
// (either end's) reduced to its sign.
class RowLook {
 public:
  explicit RowLook(const tables::Table& t) : size_(t.RecordSize()) {
    const auto& at = t.Offsets();
    const auto& defs = t.Schema().fields;
    std::vector<std::pair<uint32_t, uint32_t>> skipped;  // [from, to) of the fields compared apart
    auto span = [&](int f) -> std::pair<uint32_t, uint32_t> {
      const size_t i = static_cast<size_t>(f);
      if (i >= defs.size() || i >= at.size() || at[i] + defs[i].size > size_) return {0, 0};
      return {at[i], at[i] + defs[i].size};
    };
    for (int f : {field::Mb, field::X, field::Y, field::ODC})
      for (int g : {f, field::OtherEnd(f)})
        if (auto s = span(g); s.second > s.first) {
          blank_.push_back(s);
          skipped.push_back(s);
        }
    for (int g : {int(field::PZ), field::OtherEnd(field::PZ)})
      if (auto s = span(g); s.second == s.first + 4 && defs[static_cast<size_t>(g)].type == tables::FieldType::Long) {
        keys_.push_back(s.first);
        skipped.push_back(s);
      }
    std::sort(skipped.begin(), skipped.end());
    uint32_t from = 0;
    for (auto [a, b] : skipped) {
      if (a > from) same_.push_back({from, a});
      from = std::max(from, b);
    }
    if (from < size_) same_.push_back({from, static_cast<uint32_t>(size_)});
  }
  void Write(const uint8_t* row, uint8_t* out) const {
    std::memcpy(out, row, size_);
    for (auto [a, b] : blank_) std::memset(out + a, 0, b - a);
    for (uint32_t off : keys_) {
      const uint8_t sign = Sign(row + off);
      std::memset(out + off, 0, 4);
      out[off] = sign;
    }
  }
  // Whether `row` looks as `kept` (written by Write) does.
  bool Same(const uint8_t* kept, const uint8_t* row) const {
    for (auto [a, b] : same_)
      if (std::memcmp(kept + a, row + a, b - a) != 0) return false;
    for (uint32_t off : keys_)
      if (kept[off] != Sign(row + off)) return false;
    return true;
  }

 private:
  static uint8_t Sign(const uint8_t* key) {
    if (tables::IsNullField(key, 4)) return 0;
    const int32_t k = tables::DecodeLong(key);
    return k < 0 ? 1 : k > 0 ? 2 : 0;
  }

  size_t size_;
  std::vector<std::pair<uint32_t, uint32_t>> blank_, same_;
  std::vector<uint32_t> keys_;
};

// Brought up to date for a pass over the current profile: forgotten when anything a description
// reads outside the route changed since the last pass.
DescribedRows& DescribedForPass(data::Program& p) {
  DescribedRows& d = Described(p);
  DescribedRows::Context now;
  now.route = p.DP->TrasaPom.GetTable();
  now.profiles = p.DP->ProfilePom.GetTable();
  now.recordSize = now.route ? now.route->RecordSize() : 0;
  now.project = CurrentKey(p.DM->Projekty);
  now.auxProject = CurrentKey(p.DP->ProjektyPom);
  now.profile = CurrentKey(p.DP->ProfilePom);
  if (p.DrawingConfig) now.options = p.DrawingConfig->OptionWords;
  now.decimalMark = DecimalSeparator;
  now.top = RouteLevelState(p).LevelTopFraction;
  now.axis = RouteLevelState(p).LevelAxisFraction;
  if (!d.listened) {
    // The route's own rows are compared byte for byte; the description list is drawn from the
    // descriptions and read by none.
    d.listening = p.Session.ListenToRows([&d](const tables::Table& t, const uint8_t* before, const uint8_t* after) {
      if (&t == d.context.route) return;
      if (&t == d.context.profiles && before && after && OnlyExtentDiffers(t, before, after)) return;
      if (text::EqualsIgnoreCase(t.FileName(), "BAZA5.DB")) return;
      d.changedElsewhere = true;
    });
    d.listened = true;
  }
  if (d.changedElsewhere || !(now == d.context)) {
    d.Forget();
    d.context = std::move(now);
  }
  return d;
}

// The node description pass: every node from the first, except the first node of a branch
// unless it is a fitting of the connection. Gives the index of the first node described. The
// nodes before `from` are taken as described already: the pass skips them, and so it does every
// node after them whose description would leave it as it is (DescribedRows), the last node always
// described. `changed`, when given, takes the first node whose description changed the route
// table.
size_t DescribeNodes(data::Program& p, int32_t lastKey, size_t from = 0, size_t* changed = nullptr) {
  Cursor& c = p.DP->TrasaPom;
  c.First();
  if (c.Eof()) return 0;
  size_t first = 0;
  if (p.DP->ProfilePom.Fields(field::Profil).AsInteger() > 0) {
    const std::string type = c.Fields(derived::Typ).AsString();
    if (type != "ZLACZKA" && type != "LIFT" && type != "TROJNIK" && type != "OBEJMA") {
      c.Next();
      first = 1;
    }
  }
  size_t i = first;
  if (from > i && !c.Eof()) {
    // Straight to the row `from` (past the last row when the profile is shorter), where stepping
    // would arrive.
    const size_t count = static_cast<size_t>(c.RecordCount());
    if (from < count) {
      c.SetRecNo(static_cast<int>(from) + 1);
      i = from;
    } else {
      c.Last();
      c.Next();
      i = count;
    }
  }
  const tables::Table* table = c.GetTable();
  const bool memo = table && !RouteLevelState(p).WholeDescriptionPasses;
  DescribedRows* described = memo ? &DescribedForPass(p) : nullptr;
  const size_t size = table ? table->RecordSize() : 0;
  const int32_t count = c.RecordCount();
  std::optional<RowLook> look;
  if (described) {
    look.emplace(*table);
    described->Fit(static_cast<size_t>(std::max(count, 0)), size);
  }
  Field& key = c.Fields(field::PZ);
  // Keeps row j's look; a look other than the one kept unties the nodes that read the old one.
  auto keep = [&](size_t j, const uint8_t* row) {
    uint8_t* at = described->looks.data() + j * size;
    if (described->seen[j] && look->Same(at, row)) return;
    look->Write(row, at);
    described->seen[j] = 1;
    described->nodes[j].valid = false;
    if (j > 0) described->nodes[j - 1].valid = false;
  };
  // Whether the current row looks as kept: known without reading it when the node before was
  // passed over or kept it, as nothing has written it since.
  bool ownMatches = false;
  // Whether the current row and the next one hold what they held when a description left the
  // route as it was (seen as a description sees them); if so, the cursor is on the next row.
  auto passedOver = [&] {
    const bool own = std::exchange(ownMatches, false);
    if (!described || i + 1 >= static_cast<size_t>(std::max(count, 0))) return false;
    const DescribedRows::Node& n = described->nodes[i];
    if (!n.valid || !described->seen[i + 1] || n.last != (key.AsInteger() == lastKey)) return false;
    if (!own && !look->Same(described->Look(i), table->Row(c.RowIndex()))) return false;
    c.Next();
    if (!c.Eof() && look->Same(described->Look(i + 1), table->Row(c.RowIndex()))) return ownMatches = true;
    c.Prior();
    return false;
  };
  NodeDescriptionPass pass(p);
  PipeDimensionMemo pipes(p);
  try {
    for (; !c.Eof(); ++i) {
      if (passedOver()) continue;
      const uint64_t changes = table ? table->ChangeCount() : 0;
      const size_t own = described ? c.RowIndex() : 0;
      const bool last = described && key.AsInteger() == lastKey;
      UpdateNodeDescription(p, lastKey);
      c.Next();  // posts the row it leaves
      const bool kept = table && table->ChangeCount() == changes;
      if (changed && !kept) *changed = std::min(*changed, i);
      if (described && i < described->nodes.size()) {
        if (kept && !c.Eof() && i + 1 < described->nodes.size()) {
          keep(i, table->Row(own));
          keep(i + 1, table->Row(c.RowIndex()));
          described->nodes[i] = {true, last};
          ownMatches = true;
        } else {
          described->nodes[i].valid = false;
        }
      }
    }
  } catch (...) {
    if (c.State() == tables::DataSetState::Edit) c.Cancel();
    throw;
  }
  return first;
}

// How many nodes from the end a forward walk after an appended point must read: from the node
// before the first segment whose levels can change. That is the old last node's segment, or the
// start of the run ("->") it closes, which the new point may carry on; the node before that start
// holds the level the whole walk leaves there, as no later run reaches back over it. 0 (the whole
// walk) when that node would be the first.
size_t AppendedTailRows(Cursor& nodes, size_t count) {
  if (count < 4) return 0;
  Field& startEntry = nodes.Fields(field::OtherEnd(field::RC2));
  Field& slopeEntry = nodes.Fields(field::OtherEnd(field::RC3));
  Field& endEntry = nodes.Fields(field::OtherEnd(field::RC4));
  nodes.Last();
  nodes.Prior();  // the old last node
  size_t start = count - 2;
  // A run is open on reaching a node when the segment before has a marker and no end level.
  while (IsRunMarker(Trimmed(slopeEntry.AsString())) && Trimmed(startEntry.AsString()).empty()) {
    nodes.Prior();
    if (nodes.Bof() || start < 2) return 0;
    if (!IsRunMarker(Trimmed(slopeEntry.AsString())) || !Trimmed(endEntry.AsString()).empty()) break;
    --start;
  }
  return start >= 2 ? count - start + 1 : 0;
}

// Gives BusyFlag back the state it had before the guard, however the recalculation ends: a call
// without it must not leave every later edit ignored.
class GuardScope {
 public:
  explicit GuardScope(data::Program& p) : p_(p), was_(p.BusyFlag) {}
  ~GuardScope() { p_.BusyFlag = was_; }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;

 private:
  data::Program& p_;
  bool was_;
};

}  // namespace

void RecalculateRouteLevels(data::Program& p, ui::Reporter& report, int callerTag) {
  data::TDP& dp = *p.DP;
  Cursor& nodes = dp.TrasaPom;
  if (!nodes.Active() || nodes.IsEmpty()) return;
  GuardScope guard(p);
  if (const auto box = ui::CallConditionsBox("Przebieg Trasy - " + std::to_string(callerTag), p.BusyFlag))
    report.Show(*box);

  Cursor& project = ProfileProjectRow(p);
  SetLevelFractions(p, project.Active() && !project.IsEmpty() && project.Fields(field::Kt).AsFloat() != 0);
  RouteLevelState(p).Limits = ReadSlopeLimits(p);
  nodes.Last();
  const int32_t lastKey = nodes.Fields(field::PZ).AsInteger();
  // A point appended after the last node of a profile computed from its start: the nodes before
  // the old last one were described for the levels they hold, and a description reads its own row
  // and the segments on either side, so the passes start at the old last node (no longer the last)
  // and next to the first row the walk wrote. Computed from the end, every level hangs on the new
  // point.
  const bool appended = p.CarryOver.AppendAtEnd && dp.AuxProfileCalcDirection() != "K" && nodes.RecordCount() >= 2;
  const size_t tail = appended ? static_cast<size_t>(nodes.RecordCount() - 2) : 0;
  size_t describedChanged = static_cast<size_t>(-1);
  const size_t described = DescribeNodes(p, lastKey, tail, &describedChanged);
  // The forward walk warns of nothing (an old file's well bottom is read walking backward only),
  // so the nodes it leaves out would show no box.
  const size_t tailRows = appended && !RouteLevelState(p).WholeLevelWalks
                              ? AppendedTailRows(nodes, static_cast<size_t>(nodes.RecordCount()))
                              : 0;
  RouteLevelInput in = ReadRouteLevelInput(p, tailRows, tailRows ? static_cast<size_t>(nodes.RecordCount()) : 0);
  in.PipesResolvedFrom = described;
  const size_t written = WriteRouteLevels(p, report, ComputeRouteLevels(in), in.FirstIndex);
  const size_t changed = std::min(tail, written);
  const size_t segmentsChanged = UpdateSegmentDerivedValuesFrom(p, changed > 0 ? changed - 1 : 0);
  const TRouteLevelState& state = RouteLevelState(p);
  if (state.RecalculatedAgain == 0 || state.DescribeAfterEveryRecalculation) {
    // A description reads its own row: the closing pass starts next to the first row that changed
    // since the opening pass described it (by that pass, the walk or the segment pass). A row the
    // opening pass changed is described again, as a description need not leave its own result
    // as it found it. Nothing changed: the pass would repeat the opening one.
    size_t from = changed > 0 ? changed - 1 : 0;
    if (!state.WholeDescriptionPasses) {
      const size_t first = std::min({describedChanged, written, segmentsChanged});
      from = first == static_cast<size_t>(-1) ? first : first > 0 ? first - 1 : 0;
    }
    if (from != static_cast<size_t>(-1)) DescribeNodes(p, lastKey, from);
  }
  nodes.First();
  dp.TrasaSpr.Refresh();
}

}  // namespace compute
