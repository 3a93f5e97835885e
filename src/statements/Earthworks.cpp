#include "statements/Earthworks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <numbers>
#include <string_view>

#include "data/AuxCursorSet.h"
#include "data/LevelRange.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"
#include "statements/StatementDriver.h"
#include "statements/StatementTable.h"

namespace statements {

namespace {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Field;

constexpr const char* kTable = "ZESTAW3.DB";

// Levels beyond the program's range count as damaged (NaN) wherever the rule reads one.
double Level(const TTerrainSample& s, bool design) { return data::UsableLevel(design ? s.Design : s.Existing); }

// The level of the pipe's bottom bedding face below a pipe level: the pipe's axis is the level
// plus (0.5 - B) x Dn (B 0 for inverts, 0.5 for axes), the trench bottom lies half the outer size
// and the bedding below it.
double TrenchBottom(double pipeLevel, double levelRef, double inner, double outer, double bedding) {
  return pipeLevel + (0.5 - levelRef) * inner - outer / 2 - bedding;
}

}  // namespace

double TerrainLevelAt(const std::vector<TTerrainSample>& terrain, bool design, double x) {
  if (terrain.empty()) return 0;
  if (terrain.size() == 1 || !(x > terrain.front().Mb)) return Level(terrain.front(), design);
  if (x > terrain.back().Mb) return Level(terrain.back(), design);
  // The first row at or past x; an exact chainage gives that row's level.
  const auto at = std::partition_point(terrain.begin() + 1, terrain.end(),
                                       [x](const TTerrainSample& s) { return s.Mb < x; });
  const double l = at->Mb, a = Level(*at, design);
  if (l == x) return a;
  const TTerrainSample& before = *(at - 1);
  const double f = before.Mb, g = Level(before, design);
  // Two rows at one chainage give the later row's level instead of a division by nothing.
  if (l - f > 0.0001) return g + (a - g) * (x - f) / (l - f);
  return a;
}

double NetworkLevelAt(const std::vector<TNetworkNode>& nodes, double x) {
  if (nodes.empty()) return 0;
  // The node that ends the segment holding x, by chainage key: the first node whose key is above
  // x's, the first node when none is below, the last when none is above.
  const long double key = std::nearbyintl(static_cast<long double>(x) * 100.0L);
  size_t i = 0;
  if (nodes.front().PZ <= key) {
    if (nodes.back().PZ <= key) {
      i = nodes.size() - 1;
    } else {
      while (nodes[i].PZ <= key) ++i;
    }
  }
  const TNetworkNode& c = nodes[i];
  const double end = data::UsableLevel(c.EndLevel);
  if (!(c.Mb > x)) return end;
  const TNetworkNode& previous = i > 0 ? nodes[i - 1] : c;
  // A rectangular chamber takes half its size off the segment at its side.
  const double e = c.Chamber ? c.Mb - c.Size / 2 : c.Mb;
  const double c0 = previous.Chamber ? previous.Mb + previous.Size / 2 : previous.Mb;
  const double start = data::UsableLevel(c.StartLevel);
  if (e - c0 > 0.0001) return start + (end - start) * (x - c0) / (e - c0);
  return end;
}

double TrenchArea(double b, double w, double h) {
  // A depth of a damaged level is no depth at all: the area is unknown, not nothing.
  if (!std::isfinite(h)) return std::numeric_limits<double>::quiet_NaN();
  if (h <= 0) return 0;
  const double top = w > 0 ? b + 2 * h / w : b;
  return (top + b) / 2 * h;
}

std::vector<TEarthworksRow> ComputeEarthworksProfile(const TEarthworksProfile& profile, const TEarthworksChoice& choice,
                                                     TEarthworksTotals& totals) {
  std::vector<TEarthworksRow> rows;
  rows.reserve(profile.Lengths.size());
  const double levelRef = choice.AxisLevels ? 0.5 : 0.0;
  double s = profile.StartMb;
  double t0 = data::UsableLevel(choice.Design ? profile.StartDesign : profile.StartExisting);
  for (const TTrenchLength& in : profile.Lengths) {
    const double t1 = data::UsableLevel(choice.Design ? in.Design : in.Existing);
    const double e = in.Mb, len = in.Length, b = in.Width;
    const double inner = in.InnerSize, outer = in.OuterSize, bedding = in.Bedding, cover = in.Cover;
    struct Next {
      double& s;
      double& t0;
      double e, t1;
      ~Next() {
        s = e;
        t0 = t1;
      }
    } next{s, t0, e, t1};

    TEarthworksRow r;
    r.Lp = profile.Number;
    r.Mb = s;
    r.LR = len;
    r.OID = in.Id;
    r.DR = b;
    r.Pods = bedding;
    r.Obs = cover;
    if (!(b > 0)) {
      r.Typ = "brak";
      r.Rodz = "wykopu";
      r.NP = 0;
      r.NoTrench = true;
      rows.push_back(std::move(r));
      continue;
    }
    const double w = in.WallSlope > 0 ? in.WallSlope : 0;
    if ((choice.Range == 1 && w != 0) || (choice.Range == 2 && w <= 0)) continue;
    r.Typ = in.Type;
    r.Rodz = in.Kind;
    r.NP = w == 0 ? 90 : std::atan(w) * 180 / std::numbers::pi;

    const double z1 = TrenchBottom(data::UsableLevel(in.PipeLevel), levelRef, inner, outer, bedding);
    const double h1 = t1 - z1;
    // A damaged slope puts the start's bottom out of range: unknown as well.
    const double z0 = data::UsableLevel(z1 - in.Slope * len);
    const double h0 = t0 - z0;
    const double hp = cover > 0 ? bedding + outer + cover : bedding;
    // A top width of an unknown depth is unknown too.
    auto top = [&](double h) {
      if (!std::isfinite(h)) return std::numeric_limits<double>::quiet_NaN();
      return h > 0 && w > 0 ? b + 2 * h / w : b;
    };
    const double a0 = TrenchArea(b, w, h0), a1 = TrenchArea(b, w, h1);
    const double ap = (top(hp) + b) / 2 * hp;

    // The depth runs straight along the length; where it crosses zero only the part below the
    // terrain is dug, and the prismoidal formula is taken over that part alone (its middle section
    // at its middle), which is exact for a depth that varies linearly. A depth of a damaged level
    // or terrain at either end leaves the volume unknown.
    double vr = std::numeric_limits<double>::quiet_NaN();
    if (std::isfinite(h0) && std::isfinite(h1)) {
      double wet = 0, middle = 0, endAreas = 0;
      if (h0 > 0 && h1 > 0) {
        wet = len;
        middle = s + len / 2;
        endAreas = a0 + a1;
      } else if (h0 > 0) {
        wet = len * h0 / (h0 - h1);
        middle = s + wet / 2;
        endAreas = a0;
      } else if (h1 > 0) {
        wet = len * h1 / (h1 - h0);
        middle = s + len - wet / 2;
        endAreas = a1;
      }
      vr = 0;
      if (wet > 0) {
        const double tm = TerrainLevelAt(profile.Terrain, choice.Design, middle);
        double zm = TrenchBottom(NetworkLevelAt(profile.Nodes, middle), levelRef, inner, outer, bedding);
        // A damaged level at the segment's node is not this length's: its bottom runs straight
        // between its own ends.
        if (!std::isfinite(zm)) zm = z0 + (z1 - z0) * (middle - s) / len;
        vr = (endAreas + 4 * TrenchArea(b, w, tm - zm)) * wet / 6;
      }
    }
    const double vk = std::numbers::pi * outer * outer / 4 * len;
    const double vp = ap * len;
    // A volume of values that are not finite (a damaged row) is shown empty and left out of the
    // totals, which go on over the other lengths.
    if (std::isfinite(vr)) totals.Trench += vr;
    if (std::isfinite(vk)) totals.Pipe += vk;
    if (std::isfinite(vp)) totals.Bedding += vp;

    r.S1 = top(h0);
    r.S2 = top(h1);
    r.Z1 = h0;
    r.Z2 = h1;
    r.Vr = vr;
    r.Vc = static_cast<double>(totals.Trench);
    r.Dzkan = outer;
    r.Vk = vk;
    r.Vck = static_cast<double>(totals.Pipe);
    r.Hp = hp;
    r.Vp = vp;
    r.Vcp = static_cast<double>(totals.Bedding);
    r.Opis1 = in.Text1;
    r.Opis2 = in.Text2;
    rows.push_back(std::move(r));
  }
  return rows;
}

// ---------------------------------------------------------------- reader

TEarthworksProfile ReadEarthworksProfile(data::Program& p) {
  data::TDP& dp = *p.DP;
  TEarthworksProfile out;
  out.Number = dp.AuxProfileId();
  auto design = [](Cursor& c) {
    // Where no design terrain is given, the existing terrain stands for it.
    Field& f = c.Fields(field::RTp);
    return f.IsNull() ? c.Fields(field::RTi).AsFloat() : f.AsFloat();
  };

  Cursor& nodes = dp.TrasaPom;
  nodes.First();
  if (!nodes.IsEmpty()) {
    out.StartMb = nodes.Fields(field::Mb).AsFloat();
    out.StartExisting = nodes.Fields(field::RTi).AsFloat();
    out.StartDesign = design(nodes);
  }

  const int32_t bits = dp.ProjektyPom.Fields(field::Wersja).AsInteger();
  int text1 = derived::OtherEnd(derived::Text1), text2 = derived::OtherEnd(derived::Text2);
  if (bits & 1) {
    text1 = derived::OtherEnd((bits & 2) ? derived::Opis1 : derived::Ozn1);
    text2 = derived::OtherEnd((bits & 2) ? derived::Opis2 : derived::Ozn2);
  }
  const double beddingDefault = dp.AuxProfileOrProjectValue(field::K1);
  const double coverDefault = dp.AuxProfileOrProjectValue(field::K2);
  const double wallDefault = dp.AuxProfileOrProjectValue(field::K4);
  Cursor& trench = dp.WykopyAll;
  Field& mb = trench.Fields(field::Mb);
  Field& rti = trench.Fields(field::RTi);
  Field& rn3 = trench.Fields(field::RN3);
  Field& rn4 = trench.Fields(field::RN4);
  Field& k1 = trench.Fields(field::K1);
  Field& k2 = trench.Fields(field::K2);
  Field& k4 = trench.Fields(field::K4);
  Field& omb = trench.Fields(field::OtherEnd(field::Mb));
  Field& oid = trench.Fields(field::OtherEnd(field::ID));
  Field& orc4 = trench.Fields(derived::OtherEnd(derived::RC4));
  Field& otyp = trench.Fields(derived::OtherEnd(derived::Typ));
  Field& orodz = trench.Fields(derived::OtherEnd(derived::Rodz));
  Field& odn = trench.Fields(derived::OtherEnd(derived::Dn));
  Field& odw = trench.Fields(derived::OtherEnd(derived::Dw));
  Field& t1 = trench.Fields(text1);
  Field& t2 = trench.Fields(text2);
  auto orDefault = [](Field& f, double fallback) { return f.IsNull() ? fallback : f.AsFloat(); };
  for (trench.First(); !trench.Eof(); trench.Next()) {
    TTrenchLength l;
    l.Mb = mb.AsFloat();
    l.Existing = rti.AsFloat();
    l.Design = design(trench);
    l.Slope = rn3.AsFloat();
    l.PipeLevel = rn4.AsFloat();
    l.Bedding = orDefault(k1, beddingDefault);
    l.Cover = orDefault(k2, coverDefault);
    l.WallSlope = orDefault(k4, wallDefault);
    l.Length = omb.AsFloat();
    l.Id = oid.AsString();
    l.OuterSize = orc4.AsFloat();
    l.Type = otyp.AsString();
    l.Kind = orodz.AsString();
    l.InnerSize = odn.AsFloat();
    l.Width = odw.AsFloat();
    l.Text1 = t1.AsString();
    l.Text2 = t2.AsString();
    out.Lengths.push_back(std::move(l));
  }

  Cursor& terrain = dp.TerenSpr;
  Field& tmb = terrain.Fields(field::Mb);
  Field& tri = terrain.Fields(field::RTi);
  for (terrain.First(); !terrain.Eof(); terrain.Next())
    out.Terrain.push_back({tmb.AsFloat(), tri.AsFloat(), design(terrain)});

  Cursor& route = dp.TrasaSpr;
  Field& pz = route.Fields(field::PZ);
  Field& nmb = route.Fields(field::Mb);
  Field& rn2 = route.Fields(field::RN2);
  Field& nrn4 = route.Fields(field::RN4);
  Field& dn = route.Fields(field::Dn);
  Field& size = route.Fields(derived::Dn);
  for (route.First(); !route.Eof(); route.Next()) {
    const std::string d = dn.AsString();
    out.Nodes.push_back({pz.AsInteger(), nmb.AsFloat(), rn2.AsFloat(), nrn4.AsFloat(),
                         !d.empty() && (d.front() == 'B' || d.front() == 'b'), size.AsFloat()});
  }
  return out;
}

TEarthworksChoice ReadEarthworksChoice(data::Program& p) {
  TEarthworksChoice c;
  const TStatementState& state = StatementState(p);
  if (state.Windows[static_cast<size_t>(TStatementKind::Earthworks)].Exists) {
    c.Range = state.EarthworksRange;
    c.Design = state.EarthworksTerrain == 1;
  }
  Cursor& project = p.DP->ProjektyPom;
  c.AxisLevels = project.Active() && !project.IsEmpty() && project.Fields(field::Kt).AsFloat() != 0;
  return c;
}

// ---------------------------------------------------------------- writer

void WriteEarthworksRows(data::Program& p, const std::vector<TEarthworksRow>& rows) {
  TStatementRecords out(p.StatementsDb().OpenTable(kTable));
  auto slot = [&](std::string_view name) { return out.Slot(name); };
  struct Text {
    int field;
    const std::string TEarthworksRow::*value;
  };
  struct Number {
    int field;
    double TEarthworksRow::*value;
  };
  const Text texts[] = {{slot("Lp"), &TEarthworksRow::Lp},       {slot("OID"), &TEarthworksRow::OID},
                        {slot("Typ"), &TEarthworksRow::Typ},     {slot("Rodz"), &TEarthworksRow::Rodz},
                        {slot("Opis1"), &TEarthworksRow::Opis1}, {slot("Opis2"), &TEarthworksRow::Opis2}};
  const Number always[] = {{slot("Mb"), &TEarthworksRow::Mb}, {slot("LR"), &TEarthworksRow::LR},
                           {slot("DR"), &TEarthworksRow::DR}, {slot("NP"), &TEarthworksRow::NP},
                           {slot("Pods"), &TEarthworksRow::Pods}, {slot("Obs"), &TEarthworksRow::Obs}};
  const Number trench[] = {{slot("S1"), &TEarthworksRow::S1},       {slot("S2"), &TEarthworksRow::S2},
                           {slot("Z1"), &TEarthworksRow::Z1},       {slot("Z2"), &TEarthworksRow::Z2},
                           {slot("Vr"), &TEarthworksRow::Vr},       {slot("Vc"), &TEarthworksRow::Vc},
                           {slot("Dzkan"), &TEarthworksRow::Dzkan}, {slot("Vk"), &TEarthworksRow::Vk},
                           {slot("Vck"), &TEarthworksRow::Vck},     {slot("Hp"), &TEarthworksRow::Hp},
                           {slot("Vp"), &TEarthworksRow::Vp},       {slot("Vcp"), &TEarthworksRow::Vcp}};
  out.Reserve(rows.size());
  for (const TEarthworksRow& r : rows) {
    out.Add();
    for (const Text& x : texts) out.Text(x.field, r.*x.value);
    for (const Number& n : always) out.Number(n.field, r.*n.value);
    if (!r.NoTrench)
      for (const Number& n : trench) out.Number(n.field, r.*n.value);
  }
  out.Install({&p.DZ->Roboty, &p.DZ->RobotyPom});
}

// ---------------------------------------------------------------- refresh

void ClearEarthworks(data::Program& p) {
  TStatementState& state = StatementState(p);
  state.TrenchVolume = state.PipeVolume = state.BeddingVolume = 0;
  WriteEarthworksRows(p, {});
}

void RefreshEarthworks(data::Program& p) {
  TStatementState& state = StatementState(p);
  TStatementBusy busy(p, TStatementKind::Earthworks, kEarthworksBusyTitle, kEarthworksWaitText, kEarthworksTitle);
  const TEarthworksChoice choice = ReadEarthworksChoice(p);
  std::vector<TEarthworksRow> rows;
  TEarthworksTotals totals;
  const bool computed = ComputeStatements(p, TStatementKind::Earthworks, [&] {
    std::vector<TEarthworksRow> profile = ComputeEarthworksProfile(ReadEarthworksProfile(p), choice, totals);
    rows.insert(rows.end(), std::make_move_iterator(profile.begin()), std::make_move_iterator(profile.end()));
  });
  // The statement is built whole before it replaces the last one; a list that names no profile
  // leaves it empty.
  if (!computed) {
    rows.clear();
    totals = {};
  }
  WriteEarthworksRows(p, rows);
  state.TrenchVolume = totals.Trench;
  state.PipeVolume = totals.Pipe;
  state.BeddingVolume = totals.Bedding;
}

}  // namespace statements
