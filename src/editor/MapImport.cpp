// The import of points from a map layer: its reader and its rules.
#include "editor/MapImport.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "editor/EntryWrites.h"
#include "platform/tables/Cursor.h"

namespace editor {

namespace {

namespace f = data::field;
using tables::Cursor;
using tables::Field;

// Turns the current profile and the crossings found on a map layer into the import grid, then
// picks the grid rows to write. The profile is first copied from the cursors into plain vectors,
// and the later steps work on those alone. Crossings are joined to existing records by whole
// centimetre and sorted by chainage, which the grid builder relies on when it compares neighbours.
// The filters read the grid's cell texts, not the crossings, so what stands in a cell decides. The
// list of remembered kinds is the caller's and grows while the grid is built.
double Number(Field& field) {
  const double v = field.AsFloat();
  return std::isfinite(v) ? v : 0;
}

// An unfilled level becomes an empty text, not "0.00", so that the grid and the filters can tell a
// missing level from a level of zero.
std::string Level(Field& field) {
  const double v = field.AsFloat();
  return field.IsNull() || !std::isfinite(v) ? std::string() : FormatFixed8(v, 2);
}

// A chainage in whole centimetres, as the tables key it.
int64_t Centimetres(double mb) {
  // Rounding lets 12.3 and 12.299999 share the key 1230. The bound keeps the cast within int64_t
  // and the value where a double still holds whole numbers exactly.
  const double c = std::nearbyint(mb * 100);
  return std::isfinite(c) && std::fabs(c) < 9e15 ? static_cast<int64_t>(c) : INT64_MIN;
}

// Read as the import reads a cell: one number, or 0.
double CellNumber(const std::string& cell) { return ReadTypedNumber(cell).Or0(); }

// A difference in whole centimetres, rounded to the nearest; a difference beyond any chainage
// counts as far.
int64_t RoundCm(double metres) {
  // The fallback is the largest value, the opposite of the one for chainages, so a "less than the
  // limit" test fails and the row is not thinned out.
  const double c = std::nearbyint(metres * 100);
  return std::isfinite(c) && std::fabs(c) < 9e15 ? static_cast<int64_t>(c) : INT64_MAX;
}

bool Filled(const std::string& s) { return s.find_first_not_of(" \t") != std::string::npos; }

}  // namespace

TImportRoute ReadImportRoute(data::Program& p) {
  TImportRoute r;
  data::TDP& dp = *p.DP;
  if (Cursor& c = dp.TrasaSpr; c.Active()) {
    Field &mb = c.Fields(f::Mb), &odl = c.Fields(f::Odl), &x = c.Fields(f::X), &y = c.Fields(f::Y),
          &odc = c.Fields(f::ODC), &pkt = c.Fields(f::Pkt);
    bool first = true;
    double before = 0, bx = 0, by = 0;
    std::string name;
    // The values kept from one pass to the next describe the node before. They are replaced only
    // after the segment is built, so the segment gets its start point and name from that node and
    // its end point, length and key from the current one. Nodes at 0 and 12.50 without a stored
    // length give a segment of 12.50.
    for (c.First(); !c.Eof(); c.Next()) {
      const double chainage = Number(mb);
      // The first node ends no segment; a segment starts where the node before it stands.
      if (!first) {
        view::TCrossingSegment& s = r.Segments.emplace_back();
        s.OX = bx;
        s.OY = by;
        s.X = Number(x);
        s.Y = Number(y);
        s.Mb = chainage;
        // A route kept as coordinates stores no lengths: the chainage step is the segment's.
        s.Odl = odl.IsNull() ? chainage - before : Number(odl);
        s.Odc = odc.AsInteger();
        s.Pkt = name;
      }
      first = false;
      before = chainage;
      bx = Number(x);
      by = Number(y);
      name = pkt.AsString();
    }
  }
  if (Cursor& c = dp.TerenPom; c.Active()) {
    Field &mb = c.Fields(f::Mb), &rti = c.Fields(f::RTi), &rtp = c.Fields(f::RTp), &id = c.Fields(f::ID);
    // Only "punkt" rows count; a row with another ID never marks a crossing as existing.
    for (c.First(); !c.Eof(); c.Next())
      if (id.AsString() == "punkt") r.Terrain.push_back({Number(mb), Level(rti), Level(rtp)});
  }
  if (Cursor& c = dp.ObiektyPom; c.Active()) {
    Field &mb = c.Fields(f::Mb), &stat = c.Fields(f::Stat), &typ = c.Fields(f::Typ), &rodz = c.Fields(f::Rodz),
          &mat = c.Fields(f::Mat), &rc1 = c.Fields(f::RC1), &rc2 = c.Fields(f::RC2), &dn = c.Fields(f::Dn);
    for (c.First(); !c.Eof(); c.Next())
      r.Objects.push_back({Number(mb), stat.AsString(), typ.AsString(), rodz.AsString(), mat.AsString(),
                           rc1.AsString(), rc2.AsString(), dn.AsString()});
  }
  return r;
}

std::vector<TImportCrossing> MarkImportCrossings(const std::vector<view::TMapCrossing>& found, TImportKind kind,
                                                 const TImportRoute& route) {
  // The first record at each centimetre, as a walk from the first row finds it.
  std::unordered_map<int64_t, size_t> at;
  if (TerrainKind(kind)) {
    for (size_t i = 0; i < route.Terrain.size(); ++i) at.try_emplace(Centimetres(route.Terrain[i].Mb), i);
  } else {
    for (size_t i = 0; i < route.Objects.size(); ++i) at.try_emplace(Centimetres(route.Objects[i].Mb), i);
  }
  std::vector<TImportCrossing> out;
  out.reserve(found.size());
  for (const view::TMapCrossing& c : found) {
    TImportCrossing& x = out.emplace_back();
    // Copies just the base part. The levels found with the crossing stay unless a record at the
    // same centimetre replaces them below.
    static_cast<view::TMapCrossing&>(x) = c;
    const auto hit = at.find(Centimetres(c.Mb));
    if (hit == at.end()) continue;
    x.Exists = true;
    if (TerrainKind(kind)) {
      const TExistingTerrainPoint& t = route.Terrain[hit->second];
      x.Level1 = t.RTi;
      x.Level2 = t.RTp;
    } else {
      const TExistingObject& o = route.Objects[hit->second];
      x.Stat = o.Stat;
      x.Typ = o.Typ;
      x.Rodz = o.Rodz;
      x.Mat = o.Mat;
      x.Level1 = o.RC1;
      x.Level2 = o.RC2;
      x.Dn = o.Dn;
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const TImportCrossing& a, const TImportCrossing& b) { return a.Mb < b.Mb; });
  return out;
}

std::optional<size_t> FindOrAddImportKind(std::vector<data::TImportKindEntry>& kinds, int64_t handle) {
  // The handle 0x100000005 therefore finds an entry kept as 5, and a handle whose low half is zero
  // counts as none.
  const uint32_t key = static_cast<uint32_t>(handle & 0xFFFFFFFF);
  if (key == 0) return std::nullopt;
  for (size_t i = 0; i < kinds.size(); ++i)
    if (static_cast<uint32_t>(kinds[i].Key & 0xFFFFFFFF) == key) return i;
  data::TImportKindEntry& e = kinds.emplace_back();
  e.Key = handle;
  // An index is returned, not a pointer, because a later addition may move the entries in memory.
  return kinds.size() - 1;
}

std::vector<TImportRow> ImportGridRows(const std::vector<TImportCrossing>& sorted, TImportKind kind,
                                       std::vector<data::TImportKindEntry>& kinds, bool itemTextsOnly,
                                       const std::string& before6, const std::string& before7) {
  std::vector<TImportRow> rows;
  rows.reserve(sorted.size());
  for (size_t r = 0; r < sorted.size(); ++r) {
    const TImportCrossing& c = sorted[r];
    TImportRow& row = rows.emplace_back();
    row[0] = std::to_string(r + 1);
    // The empty key is what later keeps an existing record from being written again.
    row[1] = c.Exists ? std::string() : std::to_string(c.Odc);
    row[2] = FormatFixed8(c.Mb, 2);
    row[3] = c.Pkt;
    row[4] = FormatFixed8(c.Odl, 2);
    if (kind == TImportKind::PlotBoundaries) continue;
    // The chainage is compared as shown, so 12.341 and 12.339 are both "12.34". The level is
    // compared with the previous crossing, not its cell, because that cell may itself have been
    // blanked; a third equal row is thus blanked too.
    const bool dup = r > 0 && row[2] == rows[r - 1][2] && c.Level1 == sorted[r - 1].Level1;
    if (TerrainKind(kind)) {
      row[6] = dup ? std::string() : c.Level1;
      row[7] = c.Level2;
      continue;
    }
    row[5] = c.Stat;
    row[6] = c.Typ;
    row[7] = c.Rodz;
    row[8] = c.Mat;
    row[9] = c.Level1;
    row[10] = c.Level2;
    row[11] = c.Dn;
    // Columns 9 and 10 keep the levels that came with the crossing; only the status, type, kind,
    // marking and diameter come from the remembered entry, and they stay empty for a crossing
    // without a usable handle.
    if (!c.Exists) {
      // A row to import shows what was given to its map entity before.
      row[5] = row[6] = row[7] = row[8] = row[11] = std::string();
      if (const auto k = FindOrAddImportKind(kinds, c.Handle)) {
        const data::TImportKindEntry& e = kinds[*k];
        row[5] = e.Stat;
        row[6] = e.Typ;
        row[7] = e.Rodz;
        row[8] = e.Mat;
        row[11] = e.Dn;
      }
    } else if (!itemTextsOnly) {
      if (row[6].empty()) row[6] = before6;
      if (row[7].empty()) row[7] = before7;
    }
  }
  return rows;
}

std::vector<size_t> RowsToImport(const std::vector<TImportRow>& rows, TImportKind kind, const TImportFilters& f) {
  std::vector<size_t> out;
  const size_t n = rows.size();
  if (!TerrainKind(kind)) {
    for (size_t r = 0; r < n; ++r)
      if (Filled(rows[r][1]) && (f.All || Filled(rows[r][6]))) out.push_back(r);
    return out;
  }
  const size_t L = kind == TImportKind::Existing ? 6 : 7;
  // Start values far from real ones let the first row pass the spacing and jump tests: at chainage
  // 0 the distance is already 999900 cm.
  double lastMb = -9999, lastLevel = -9999;
  std::string lastName;
  for (size_t r = 0; r < n; ++r) {
    const TImportRow& row = rows[r];
    const double m = CellNumber(row[2]), b = CellNumber(row[L]);
    const std::string& name = row[3];
    // The next level and name: the next row's when it has a level, else the one after it.
    double c = -9999;
    std::string nextName;
    if (r + 1 < n && Filled(rows[r + 1][L])) {
      c = CellNumber(rows[r + 1][L]);
      nextName = rows[r + 1][3];
    } else if (r + 2 < n) {
      c = CellNumber(rows[r + 2][L]);
      nextName = rows[r + 2][3];
    }
    // A row skipped here or by the filters leaves the last kept values alone, yet it still serves
    // as the next neighbour of the row above it.
    if (!Filled(row[1]) || (!f.All && !Filled(row[6]) && !Filled(row[7]))) continue;
    if (!f.Construction) {
      // Distance runs from the last row kept, not the previous row. With a spacing of 500 cm, rows
      // at 0, 3 and 6 m keep 0 and 6.
      if (f.Spacing && RoundCm(m - lastMb) < f.SpacingCm) continue;
      // A row goes only when it is close to both the last kept level and the next one. With a
      // limit of 20 cm and levels 100.00, 100.05 and 100.50, the middle row stays, since the next
      // level is 45 cm away.
      if (f.Jump && RoundCm(std::fabs(b - lastLevel)) < f.JumpCm &&
          RoundCm(std::fabs(c - b)) < f.JumpCm)
        continue;
    } else if (name == lastName && nextName == name) {
      // For filled levels and names A, A, A, B the second row is dropped: the first differs from
      // the last kept name, the third from the next one.
      continue;
    }
    out.push_back(r);
    lastName = name;
    lastLevel = b;
    lastMb = m;
  }
  return out;
}

std::optional<size_t> StepImportGridRow(std::vector<TImportRow>& rows, size_t row, int column, bool down) {
  if (row >= rows.size() || column < 0 || column >= int(std::tuple_size_v<TImportRow>)) return std::nullopt;
  // The test for row 0 comes before the subtraction, which would wrap round on an unsigned index.
  if (down ? row + 1 >= rows.size() : row == 0) return std::nullopt;
  const size_t to = down ? row + 1 : row - 1;
  rows[to][size_t(column)] = rows[row][size_t(column)];
  if (column == 6) rows[to][7] = rows[row][7];
  return to;
}

std::optional<std::string> ChosenLayerName(const std::vector<view::TMapLayerRecord>& layers, int64_t index) {
  // Valid indices run from 0 to the count less one, so an empty layer list gives no name for any
  // index.
  if (index < 0 || uint64_t(index) >= layers.size()) return std::nullopt;
  return layers[size_t(index)].Name;
}

std::optional<std::string> CurrentLayerStatus(const std::vector<view::TMapLayerRecord>& layers, int64_t index) {
  const std::optional<std::string> name = ChosenLayerName(layers, index);
  if (!name) return std::nullopt;
  return "Bieżąca warstwa: " + *name + " (" + std::to_string(index) + ")";
}

}  // namespace editor

