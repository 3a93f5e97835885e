// Locators and interpolations of the auxiliary set along the route of its current profile.
//
// A profile's rows come in chainage order: the first row (Wersja and Obiekt 0) first, every other
// row after it by chainage key and chainage. The seeks below rely on that order: where a walk from
// the first row would stop on the first row past a chainage, a key seek lands near that row and a
// few steps either way find the same row, so a profile of ten thousand rows costs about what one of
// a hundred does.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace {

using tables::Cursor;
using tables::Field;
using tables::Value;

int32_t ClampToInt32(long double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<long double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (v <= static_cast<long double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The chainage key of x metres: x x 100 to the nearest integer, halves to even. The product is
// taken exactly, so the key is the integer that the true product lies nearest to.
int32_t ChainageKey(double x) { return ClampToInt32(std::nearbyintl(static_cast<long double>(x) * 100.0L)); }

// A key just at or below the chainage, where a seek starts looking for the row at x.
int32_t SeekKeyBelow(double x) { return ClampToInt32(std::floor(static_cast<long double>(x) * 100.0L)); }

// Moves `c` onto its first row (after the first row) for which `below` is false. The caller has
// made sure that the first row is below and the last row is not, and has left `c` on its last row:
// its leading key values (the profile, Wersja, Obiekt) and `pzKey` make the seek.
template <class Below>
void SeekBoundary(Cursor& c, int32_t pzKey, Below below) {
  std::vector<Value> key;
  key.reserve(7);
  for (int f = field::Projekt; f <= field::Obiekt; ++f) key.emplace_back(int64_t(c.Fields(f).AsInteger()));
  key.emplace_back(int64_t(pzKey));
  c.FindNearest(key);
  if (below()) {
    do {
      c.Next();
    } while (!c.Eof() && below());
    return;
  }
  for (;;) {
    c.Prior();
    if (c.Bof()) return;
    if (below()) {
      c.Next();
      return;
    }
  }
}

// After Last(): leaves the cursor where a walk from the first row that ran past the end leaves it,
// on the last row with Eof set (and Bof still set when the first row is the only one).
void EndOfWalk(Cursor& c, size_t firstRow) {
  if (c.RowIndex() != firstRow) return;
  c.First();
  c.Next();
}

// Where a scan from the first row for the row numbered `nr` stops: on that row, or on the last row
// past the end when none is.
void LocateByNr(Cursor& c, int32_t nr) {
  Field& number = c.Fields(field::Nr);
  if (!c.IsEmpty() && number.AsInteger() == nr) return;
  // A null number reads as 0 but is no stored 0: such a search walks.
  if (nr == 0 || (number.Type() != tables::FieldType::AutoInc && number.Type() != tables::FieldType::Long)) {
    for (c.First(); !c.Eof(); c.Next())
      if (number.AsInteger() == nr) return;
    return;
  }
  c.First();
  if (c.Eof() || number.AsInteger() == nr) return;
  const size_t first = c.RowIndex();
  // Nr is the last key field, behind the chainage and the kind: no key seek can find it, the
  // table's index on the field does.
  if (c.Locate("N10", int64_t(nr))) return;
  c.Last();
  EndOfWalk(c, first);
}

}  // namespace

// ---------------------------------------------------------------- by key or record number

void TDP::LocateTrasaPomRow(int32_t collector, int32_t branch, int32_t connection, int32_t version,
                            int32_t object, int32_t pz, int32_t odc, int32_t recordNumber) {
  const int64_t project = ProjektyPom.Fields(field::Projekt).AsInteger();
  if (TrasaPom.FindKey({project, int64_t(collector), int64_t(branch), int64_t(connection), int64_t(version),
                        int64_t(object), int64_t(pz), int64_t(odc)}))
    return;
  LocateTrasaPomByNr(recordNumber);
}

void TDP::LocateTrasaPomByNr(int32_t recordNumber) { LocateByNr(TrasaPom, recordNumber); }
void TDP::LocateTrasaAllByNr(int32_t recordNumber) { LocateByNr(TrasaAll, recordNumber); }
void TDP::LocateTerenPomByNr(int32_t recordNumber) { LocateByNr(TerenPom, recordNumber); }
void TDP::LocateObiektyPomByNr(int32_t recordNumber) { LocateByNr(ObiektyPom, recordNumber); }

// ---------------------------------------------------------------- by chainage and name

namespace {

// From the first row, the first row whose ScaledRoundKey(Mb) is not below that of x; the last row
// when there is none.
void SeekFirstAtOrAfterChainage(Cursor& c, double x) {
  const int64_t k = ScaledRoundKey(x);
  Field& mb = c.Fields(field::Mb);
  auto below = [&] { return ScaledRoundKey(mb.AsFloat()) < k; };
  c.First();
  if (c.IsEmpty() || !below()) return;
  const size_t first = c.RowIndex();
  c.Last();
  if (below()) return EndOfWalk(c, first);
  SeekBoundary(c, SeekKeyBelow(x), below);
}

// Nodes by their chainage key: moves to the first node whose PZ is above p, knowing that the first
// node's is not and the last node's is.
void SeekFirstKeyAbove(Cursor& c, int32_t p) {
  Field& pz = c.Fields(field::PZ);
  const int32_t next = p == std::numeric_limits<int32_t>::max() ? p : p + 1;
  SeekBoundary(c, next, [&] { return pz.AsInteger() <= p; });
}

}  // namespace

void TDP::SeekTrasaPomAtChainage(double x) {
  Cursor& c = TrasaPom;
  const int32_t key = ChainageKey(x);
  std::vector<Value> seek;
  for (int f = field::Projekt; f <= field::Obiekt; ++f) seek.emplace_back(int64_t(c.Fields(f).AsInteger()));
  seek.emplace_back(int64_t(key));
  c.FindKey(seek);
  if (c.Fields(field::PZ).AsInteger() == key) return;
  SeekFirstAtOrAfterChainage(c, x);
}

void TDP::SeekWykopyPomAtChainage(double x) {
  if (WykopyPom.Fields(field::PZ).AsInteger() == ChainageKey(x)) return;
  SeekFirstAtOrAfterChainage(WykopyPom, x);
}

void TDP::SeekTrasaSprAtOrBefore(int32_t p) {
  Cursor& c = TrasaSpr;
  Field& pz = c.Fields(field::PZ);
  c.Last();
  if (c.IsEmpty() || pz.AsInteger() <= p) return;
  const size_t last = c.RowIndex();
  c.First();
  if (pz.AsInteger() > p) {
    // Every node is above p: the walk back ends on the first node.
    if (c.RowIndex() == last) {
      c.Last();
      c.Prior();
    }
    return;
  }
  c.Last();
  SeekFirstKeyAbove(c, p);
  c.Prior();
}

void TDP::SeekTrasaSprAfter(int32_t p) {
  Cursor& c = TrasaSpr;
  Field& pz = c.Fields(field::PZ);
  c.First();
  if (c.IsEmpty() || pz.AsInteger() > p) return;
  const size_t first = c.RowIndex();
  c.Last();
  if (pz.AsInteger() <= p) return EndOfWalk(c, first);  // none is above p: the last node
  SeekFirstKeyAbove(c, p);
}

void TDP::SeekTrasaPomAtOrBefore(int32_t p) {
  Cursor& c = TrasaPom;
  Field& pz = c.Fields(field::PZ);
  c.First();
  if (c.IsEmpty()) return;
  if (pz.AsInteger() > p) {
    c.Prior();  // every node is above p: stays on the first
    return;
  }
  const size_t first = c.RowIndex();
  c.Last();
  if (pz.AsInteger() <= p) return EndOfWalk(c, first);  // none is above p: the last node
  SeekFirstKeyAbove(c, p);
  c.Prior();
}

bool TDP::LocateRoutePointByName(std::string name, bool report) {
  if (!name.empty() && (name.front() == '~' || name.front() == '?')) {
    // Characters 2 to 11, counted as characters.
    size_t start = 1, end = start, count = 0;
    while (end < name.size() && count < 10) {
      ++end;
      while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
      ++count;
    }
    name = name.substr(start, end - start);
  }
  Cursor& c = TrasaSpr;
  c.First();
  if (name.empty()) return true;
  Field& pkt = c.Fields(field::Pkt);
  for (; !c.Eof(); c.Next())
    if (pkt.AsString() == name) return true;
  if (report)
    ui::Shell().ShowMessageBox("Nieodpowiednia wartość!", "Brak danych o lokalizacji",
                                  "Podany punkt nie jest określony w trasie.", false);
  return false;
}

// ---------------------------------------------------------------- levels

double TDP::InterpolateTerrainLevel(int& terrainRows, std::string_view kind, double x) {
  Cursor& c = TerenSpr;
  Field& level = c.Fields(kind == "TP" ? field::RTp : field::RTi);
  if (terrainRows < 2) return level.AsFloat();
  Field& mb = c.Fields(field::Mb);
  c.First();
  if (c.IsEmpty()) return 0;
  // Chainages up to the first row take its level.
  if (!(x > mb.AsFloat())) return level.AsFloat();
  // Beyond the last row: the last row's level.
  const size_t first = c.RowIndex();
  c.Last();
  if (x > mb.AsFloat()) {
    EndOfWalk(c, first);
    return level.AsFloat();
  }
  // The first row at or past x; an exact chainage gives that row's level.
  SeekBoundary(c, SeekKeyBelow(x), [&] { return mb.AsFloat() < x; });
  const double l = mb.AsFloat();
  const double a = level.AsFloat();
  if (l == x) return a;
  c.Prior();
  const double f = mb.AsFloat();
  const double g = level.AsFloat();
  c.Next();
  // Two rows at one chainage give the later row's level instead of a division by nothing.
  if (l - f > 0.0001) return g + (a - g) * (x - f) / (l - f);
  return a;
}

double TDP::InterpolateNetworkLevel(double x) {
  Cursor& c = TrasaSpr;
  Field& mb = c.Fields(field::Mb);
  Field& dn = c.Fields(field::Dn);
  Field& dnValue = c.Fields(derived::Dn);
  Field& startLevel = c.Fields(field::RN2);
  Field& endLevel = c.Fields(field::RN4);
  const double currentMb = mb.AsFloat();
  const double rn4 = endLevel.AsFloat();
  if (!(currentMb > x)) return rn4;
  // A rectangular chamber ("B..." size) takes half its size off the segment at its side.
  auto chamber = [&] {
    const std::string s = dn.AsString();
    return !s.empty() && (s.front() == 'B' || s.front() == 'b');
  };
  const double e = chamber() ? currentMb - dnValue.AsFloat() / 2 : currentMb;
  const double rn2 = startLevel.AsFloat();
  c.Prior();
  const bool moved = !c.Bof();
  const double c0 = chamber() ? mb.AsFloat() + dnValue.AsFloat() / 2 : mb.AsFloat();
  if (moved) c.Next();
  if (e - c0 > 0.0001) return rn2 + (rn4 - rn2) * (x - c0) / (e - c0);
  return rn4;
}

bool TDP::HasDatumLevelChanges() {
  Cursor& c = TerenSpr;
  Field& datum = c.Fields(field::OtherEnd(field::PZ));
  for (c.First(); !c.Eof(); c.Next())
    if (datum.AsInteger() != 0) return true;
  return false;
}

}  // namespace data
