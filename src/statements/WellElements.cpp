/*
 * Breaks the wells of each profile into parts, adds equal parts up and replaces one statement
 * table with the result. RefreshWellElements drives it: ComputeStatements calls back to read a
 * profile through the auxiliary cursors into plain nodes, and one TWellElements gathers them
 * across the calls. The table is written once, after the gathering has ended. Rows keep the order
 * in which they were first met, and the two maps of the bill hold positions in that row list.
 */
#include "statements/WellElements.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/StatementCursors.h"
#include "platform/tables/Database.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"
#include "statements/MaterialBalance.h"
#include "statements/StatementDriver.h"
#include "statements/StatementTable.h"

namespace statements {

namespace {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Field;

constexpr const char* kTable = "ZESTAW5.DB";

std::string Cut(const std::string& s, size_t width) { return text::Utf8Truncate(s, width); }

// The row as the table keeps it.
TWellElementRow Kept(TWellElementRow r) {
  r.Symbol = Cut(r.Symbol, 15);
  r.Ozn = Cut(r.Ozn, 15);
  r.Typ = Cut(r.Typ, 30);
  r.Rodz = Cut(r.Rodz, 30);
  r.Dn = Cut(r.Dn, 10);
  r.Dv = Cut(r.Dv, 10);
  r.SystemText = Cut(r.SystemText, 10);
  return r;
}

// The separator after each text keeps different splits apart: "ab" with "c" and "a" with "bc"
// would otherwise give the same key.
std::string Key(std::initializer_list<const std::string*> parts) {
  std::string k;
  for (const std::string* s : parts) {
    k += *s;
    k += '\x1f';
  }
  return k;
}

// Sizes in whole millimetres.
std::string Mm(double metres) { return MillimetreText(metres); }

// The whole rings and the rest of a ring count: the rest after a half ring (exactly one half
// leaves no rest).
struct TRings {
  int32_t Whole = 0;
  double Fraction = 0, Rest = 0;
};
// A count of 3.75 gives Whole 3, Fraction 0.75 and Rest 0.25, and 3.25 gives 3, 0.25 and 0.25. A
// count that is zero, negative or not finite leaves everything at zero.
TRings Rings(double count) {
  TRings r;
  if (!std::isfinite(count) || count <= 0) return r;
  const double whole = std::trunc(count);
  // Capped first, because casting a double beyond the int32_t range is undefined.
  r.Whole = whole < 2147483647.0 ? static_cast<int32_t>(whole) : 2147483647;
  r.Fraction = count - whole;
  r.Rest = WrapToStep(r.Fraction, 0.5);
  return r;
}

// Leaves System and SystemText at their defaults; WellParts sets both for all parts at its end.
TWellElementRow Part(int card, const char* typ, const char* rodz, std::string dn, std::string dv, std::string ozn,
                     int32_t count, std::string symbol = {}) {
  TWellElementRow r;
  r.Card = card;
  r.Typ = typ;
  r.Rodz = rodz;
  r.Dn = std::move(dn);
  r.Dv = std::move(dv);
  r.Ozn = std::move(ozn);
  r.Count = count;
  r.Symbol = std::move(symbol);
  return r;
}

}  // namespace

int32_t WellSystemCode(const std::string& system) {
  if (system == "Typowy") return 0;
  if (system == "Pref.") return 1;
  if (system == "BS") return 2;
  if (system == "BEWA") return 3;
  return -1;
}

// Fills numbered slots from the stored stack dimensions, then emits the filled ones in a fixed
// order. Numbers start at 1 as in the field names, so index 0 of the slot array stays unused, and
// w and sm shift the number to the array index.
std::vector<TWellElementRow> WellParts(const TWellNode& n) {
  const int32_t system = WellSystemCode(n.Stat);
  if (system != 0 && system != 1) return {};
  const bool precast = system == 1;
  const std::string dw = Mm(n.Dw);
  auto w = [&](int k) { return n.W[static_cast<size_t>(k - 1)]; };
  auto sm = [&](int k) { return n.Sm[static_cast<size_t>(k - 1)]; };
  // Twelve slots, each used when set.
  std::array<std::optional<TWellElementRow>, 13> slot;
  if (n.SK(11) > 0) slot[1] = Part(0, "Pokrywa", "żeliwna", "600", Mm(n.SK(11)), w(1), 1);
  if (!precast) {
    if (n.SK(12) > 0) slot[2] = Part(1, "Płyta", "pokrywowa", Mm(n.SK(32)), Mm(n.SK(12)), w(2), 1);
    if (n.SK(13) > 0) slot[3] = Part(2, "Pierscień", "odciążający", Mm(n.SK(33)), Mm(n.SK(13)), w(3), 1);
  } else {
    // The height in metres decides the part: 0.6 gives a reducer in slot 3, while 0.2 gives a
    // cover slab in slot 2. Exactly 0.3 is still a slab.
    if (n.SK(12) > 0.3) slot[3] = Part(2, "Zwężka", "betonowa", dw, Mm(n.SK(12)), w(3), 1, sm(3));
    else if (n.SK(12) > 0) slot[2] = Part(1, "Płyta", "pokrywowa", Mm(n.SK(32)), Mm(n.SK(12)), w(2), 1, sm(2));
    // A relief ring takes the reducer's place and keeps its symbol.
    if (n.SK(13) > 0) {
      const std::string symbol = slot[3] ? slot[3]->Symbol : std::string();
      slot[3] = Part(2, "Pierscień", "odciążający", Mm(n.SK(33)), Mm(n.SK(13)), w(3), 1, symbol);
    }
  }
  // Chimney rings: the whole ones, a half ring, a ring cut to the rest.
  if (n.SK(15) > 0) {
    const TRings rings = Rings(n.SK(15));
    // With SK(15) = 2.75 and SK(14) = 0.5 m this slot holds two rings of "500", slot 5 a half ring
    // of "250", and slot 11 a ring cut to 0.25 of the height, "125".
    slot[4] = Part(4, "Krąg", "komin", "1000", Mm(n.SK(14)), w(4), rings.Whole);
    if (rings.Fraction >= 0.5) {
      const std::string dv = Mm(n.SK(14) * 0.5);
      slot[5] = Part(4, "Krąg", "komin", "1000", dv, "1200/1000/" + dv, 1);
    }
    if (rings.Fraction > 0 && rings.Rest < 0.5) {
      const std::string dv = Mm(n.SK(14) * rings.Rest);
      slot[11] = Part(4, "Krąg", "komin", "1000", dv, "1200/1000/" + dv, 1);
    }
    // The intermediate slab is billed only together with a chimney, one for each well, with a
    // fixed thickness text.
    slot[10] = Part(3, "Płyta", "pośrednia", dw, "260", w(10), 1);
  }
  // Chamber rings, the same way in the well's own size.
  if (n.SK(17) > 0) {
    const TRings rings = Rings(n.SK(17));
    // Metres to millimetres and a fifth more for the wall: a well of 1 m gives 1200, the same
    // ratio as the fixed 1200/1000 of the chimney rings.
    const std::string outer = WholeNumberText(n.Dw * 1200);
    slot[6] = Part(4, "Krąg", "komora", dw, Mm(n.SK(16)), w(6), rings.Whole);
    if (rings.Fraction >= 0.5) {
      const std::string dv = Mm(n.SK(16) * 0.5);
      slot[7] = Part(4, "Krąg", "komora", dw, dv, outer + "/" + dw + "/" + dv, 1);
    }
    if (rings.Fraction > 0 && rings.Rest < 0.5) {
      const std::string dv = Mm(n.SK(16) * rings.Rest);
      slot[12] = Part(4, "Krąg", "komora", dw, dv, outer + "/" + dw + "/" + dv, 1);
    }
  }
  if (!precast) {
    if (n.SK(18) > 0) slot[8] = Part(6, "Fundament", "B15", dw, Mm(n.SK(18)), w(8), 1);
    if (n.SK(19) > 0) slot[9] = Part(6, "Fundament", "B10", dw, Mm(n.SK(19)), w(9), 1);
  } else {
    // Unlike the other slots this one has no size test, so every precast well yields a bottom.
    slot[8] = Part(5, "Dno", "studni", dw, Mm(n.SK(27)), w(8), 1, sm(8));
    if (n.SK(19) > 0) slot[9] = Part(6, "Fundament", "betonowy", dw, Mm(n.SK(19)), w(9), 1, sm(9));
  }
  std::vector<TWellElementRow> out;
  // The order the slots are matched and appended in.
  for (int k : {1, 2, 3, 4, 5, 11, 10, 6, 7, 12, 8, 9}) {
    auto& s = slot[static_cast<size_t>(k)];
    if (!s) continue;
    s->System = system;
    s->SystemText = n.Stat;
    out.push_back(std::move(*s));
  }
  return out;
}

// The row is cut to the stored widths before its key is built, so texts that differ only beyond
// the width fall into one row. Symbol, Ozn and Card are not part of the key: when a part is
// merged, the values of the first one stay and only Count grows.
void TWellElements::AddPart(TWellElementRow row) {
  row = Kept(std::move(row));
  const std::string key = Key({&row.SystemText, &row.Typ, &row.Rodz, &row.Dn, &row.Dv});
  if (const auto it = parts_.find(key); it != parts_.end()) {
    rows_[it->second].Count += row.Count;
    return;
  }
  const std::string shape = Key({&row.Typ, &row.Rodz});
  parts_.emplace(key, rows_.size());
  // Does nothing when the name and kind are already entered, so the map keeps pointing at the
  // first such row. Positions are stored rather than pointers, because the row list moves its
  // elements as it grows.
  wells_.emplace(shape, rows_.size());
  rows_.push_back(std::move(row));
}

void TWellElements::AddWell(const TWellNode& node) {
  const int32_t system = WellSystemCode(node.Stat);
  if (system == 0 || system == 1) {
    for (TWellElementRow& part : WellParts(node)) AddPart(std::move(part));
    return;
  }
  // Other systems count whole wells, by name and kind.
  if (node.Typ.empty()) return;
  TWellElementRow r;
  r.System = system;
  r.Card = -1;
  r.Symbol = "obiekt";
  r.Typ = node.Typ;
  r.Rodz = node.Rodz;
  r.Dn = "0";
  r.Dv = "0";
  r.SystemText = node.Stat;
  r.Count = 1;
  r = Kept(std::move(r));
  const std::string shape = Key({&r.Typ, &r.Rodz});
  // The system is left out of this search: a "BEWA" well with the name and kind of an earlier "BS"
  // row raises that row's count and does not get its own.
  if (const auto it = wells_.find(shape); it != wells_.end()) {
    ++rows_[it->second].Count;
    return;
  }
  // Every new row is entered in both maps, here as in AddPart. That keeps the first-row rule true
  // whichever way the row came in, so a change to one place needs the same change in the other.
  const std::string key = Key({&r.SystemText, &r.Typ, &r.Rodz, &r.Dn, &r.Dv});
  wells_.emplace(shape, rows_.size());
  parts_.emplace(key, rows_.size());
  rows_.push_back(std::move(r));
}

void TWellElements::AddProfile(const TWellElementsProfile& profile) {
  for (const TWellNode& n : profile.Nodes) {
    if (profile.HasOutlet && n.Obiekt < 1) continue;
    if (!n.Stat.empty()) AddWell(n);
  }
}

// ---------------------------------------------------------------- reader and writer

TWellElementsProfile ReadWellElementsProfile(data::Program& p) {
  data::TDP& dp = *p.DP;
  TWellElementsProfile out;
  out.HasOutlet = !dp.ProfilePom.Fields(field::Pkt).AsString().empty();
  Cursor& route = dp.TrasaPom;
  // The fields are looked up once before the loop and read again for each row, which spares a
  // search by name for more than fifty fields on every row.
  Field& obiekt = route.Fields(field::Obiekt);
  Field& stat = route.Fields(field::Stat);
  Field& typ = route.Fields(field::Typ);
  Field& rodz = route.Fields(field::Rodz);
  Field& dw = route.Fields(derived::Dw);
  std::array<Field*, 30> sk{};
  std::array<Field*, 10> w{}, sm{};
  // SK11 lands at index 0, the same shift by 11 that TWellNode::SK undoes.
  for (int n = 11; n <= 40; ++n) sk[static_cast<size_t>(n - 11)] = &route.FieldByName("SK" + std::to_string(n));
  for (int n = 1; n <= 10; ++n) {
    w[static_cast<size_t>(n - 1)] = &route.FieldByName("W" + std::to_string(n));
    sm[static_cast<size_t>(n - 1)] = &route.FieldByName("Sm" + std::to_string(n));
  }
  // Walks the program's own route cursor and leaves it at the end, so a caller cannot count on its
  // former position.
  for (route.First(); !route.Eof(); route.Next()) {
    TWellNode n;
    n.Stat = stat.AsString();
    if (n.Stat.empty()) continue;  // no well
    n.Obiekt = obiekt.AsInteger();
    n.Typ = typ.AsString();
    n.Rodz = rodz.AsString();
    n.Dw = dw.AsFloat();
    for (size_t i = 0; i < sk.size(); ++i) n.Sk[i] = sk[i]->AsFloat();
    for (size_t i = 0; i < w.size(); ++i) {
      n.W[i] = w[i]->AsString();
      n.Sm[i] = sm[i]->AsString();
    }
    out.Nodes.push_back(std::move(n));
  }
  return out;
}

// An empty row list is valid and empties the table, which is how ClearWellElements works.
void WriteWellElementRows(data::Program& p, int32_t project, const std::vector<TWellElementRow>& rows) {
  TStatementRecords out(p.StatementsDb().OpenTable(kTable));
  const int n0 = out.Slot("N0"), n4 = out.Slot("N4"), n5 = out.Slot("N5"), id = out.Slot("Identyfikator"),
            symbol = out.Slot("Symbol"), ozn = out.Slot("Ozn"), typ = out.Slot("Typ"), rodz = out.Slot("Rodz"),
            dn = out.Slot("Dn"), dv = out.Slot("Dv"), system = out.Slot("System"), li = out.Slot("Li"),
            lz = out.Slot("Lz");
  const int always1[] = {out.Slot("N1"), out.Slot("N2"), out.Slot("N3")};
  out.Reserve(rows.size());
  for (const TWellElementRow& r : rows) {
    out.Add();
    out.Whole(n0, project);
    for (int f : always1) out.Whole(f, 1);
    out.Whole(n4, r.System);
    out.Whole(n5, r.Card);
    out.Whole(id, 0);
    out.Text(symbol, r.Symbol);
    out.Text(ozn, r.Ozn);
    out.Text(typ, r.Typ);
    out.Text(rodz, r.Rodz);
    out.Text(dn, r.Dn);
    out.Text(dv, r.Dv);
    out.Text(system, r.SystemText);
    out.Whole(li, r.Count);
    // Writes a real zero; without this call the field would stay empty.
    out.Number(lz, 0);
  }
  out.Install({&p.DZ->Elementy, &p.DZ->ElementyPom});
}

std::string WellElementsFilterText(const TWellElementsFilter& f) {
  // The card counts only together with a system. System 1 with card 4 gives "(N4 = 1) and ((N5 =
  // 4) or (N5 < 0))", and the card without a system gives the empty text.
  if (!f.BySystem) return {};
  std::string s = "(N4 = " + std::to_string(f.System) + ")";
  if (f.ByCard) s += " and ((N5 = " + std::to_string(f.Card) + ") or (N5 < 0))";
  return s;
}

// The position in the array is the card number stored in N5, so the order must follow the numbers
// given in WellParts. Cards 2 and 5 differ between the two sets; any system but 1 gets the
// individual one.
const std::array<const char*, 7>& WellCardCaptions(int system) {
  static const std::array<const char*, 7> individual = {"Pokrywy", "Płyty pokrywowe", "Pierśc. odc.",
                                                        "Płyty pośrednie", "Kręgi", "Kinety", "Fundamenty"};
  static const std::array<const char*, 7> precast = {"Pokrywy", "Płyty pokrywowe", "Zwężki betonowe",
                                                     "Płyty pośrednie", "Kręgi", "Dno studz.", "Fundamenty"};
  return system == 1 ? precast : individual;
}

// ---------------------------------------------------------------- refresh

void ClearWellElements(data::Program& p) { WriteWellElementRows(p, 0, {}); }

void RefreshWellElements(data::Program& p) {
  TStatementBusy busy(p, TStatementKind::WellElements, kWellElementsTitle, kWellElementsWaitText, kWellElementsTitle);
  // Falls back to project number 0 when no project row is at hand.
  const int32_t project = p.DP->ProjektyPom.Active() && !p.DP->ProjektyPom.IsEmpty()
                              ? p.DP->ProjektyPom.Fields(field::Projekt).AsInteger()
                              : 0;
  TWellElements bill;
  const bool computed =
      ComputeStatements(p, TStatementKind::WellElements, [&] { bill.AddProfile(ReadWellElementsProfile(p)); });
  // Built whole before it replaces the last one; a list that names no profile leaves it empty.
  std::vector<TWellElementRow> rows;
  // The write below runs in either case, so a run that computed nothing empties the table. An
  // exception from the computation skips the write and the former rows stay.
  if (computed) rows = bill.TakeRows();
  WriteWellElementRows(p, project, rows);
}

}  // namespace statements
