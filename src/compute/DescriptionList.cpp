// Vertical descriptions list: the builder of BAZA5.
#include "compute/DescriptionList.h"

#include <cmath>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "compute/LabelDictionary.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Table.h"

namespace compute {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Value;

// The computed type outranks the object's own kind: "uzbr" with "TORY" gives "droga", while "uzbr"
// with "KAN." stays "uzbr". AppendObjectDescriptions stores the result in the row's ID column.
std::string DescriptionKind(std::string_view objectKind, std::string_view computedType) {
  if (computedType == "DROGA" || computedType == "CHODNIK" || computedType == "TORY") return "droga";
  if (computedType == "ROW" || computedType == "NASYP") return "teren";
  return std::string(objectKind);
}

// Tests the computed type, not the result of DescriptionKind, because "droga" also covers "TORY",
// which keeps its entered Mb.
bool ShiftedToSurfaceMiddle(std::string_view t) {
  return t == "FUNDAMENT" || t == "TRAWKA" || t == "DROGA" || t == "CHODNIK" || t == "ROW" || t == "NASYP";
}

// Bit 0x400 decides what is shown: the angle between the two directions, 180 - |okt|, or the
// deflection itself with its sign. A deflection of -30 gives 150 with the bit and -30 without it.
// The 180 test works on the rounded value, so anything from 179.5 up to just under 180.5 yields no
// note.
std::optional<std::string> NodeAngleText(int32_t obiekt, double okt, int32_t word12) {
  const double a = std::fabs(okt);
  if (obiekt <= 0 || !(word12 & 0x80) || a < 0.1 || std::lround(a) == 180) return std::nullopt;
  const double shown = (word12 & 0x400) ? 180 - a : okt;
  return FormatFixedDot(shown, (word12 & 0x4000) ? 0 : 1) + "°";
}

// Works on its own copy of the texts, so the caller's stay as they were. Passing an empty
// TNodeTexts gives the bare notes that a separate angle row needs.
TNodeTexts JoinAngleNote(TNodeTexts t, const std::string (&prefixes)[3], const std::string& angle) {
  std::string* texts[] = {&t.T1, &t.T2, &t.T3};
  for (int i = 0; i < 3; ++i) {
    std::string& s = *texts[i];
    s = s.empty() ? prefixes[i] + angle : s + ", " + prefixes[i] + angle;
  }
  return t;
}

namespace {

// BAZA5 holds N0..N40, N43, N45 and N76..N93: the position of field Nn in its row.
constexpr int kRowWidth = 41 + 2 + derived::kCount;
// Fields 76 to 93 follow the two odd ones, so 76 lands on 43 and 93 on 60. Only fields the table
// holds may be passed: 41, for example, would give 8 and silently overwrite N8.
constexpr int Pos(int n) {
  return n <= 40 ? n : n == field::OtherEnd(field::Mb) ? 41 : n == field::OtherEnd(field::Nr) ? 42 : n - 33;
}
static_assert(Pos(derived::Dx) == 43 && Pos(derived::Opis2) == kRowWidth - 1);

// A level or size written to 4 decimals (the list stores the rounded text's value).
Value Fixed4(double v) { return std::round(v * 10000) / 10000; }

// Reads by field number, the overload below by column name; the underscored columns of the profile
// and node rows are fetched by name.
double Float(Cursor& c, int n) { return c.Fields(n).AsFloat(); }
double Float(Cursor& c, const char* name) { return c.FieldByName(name).AsFloat(); }
std::string Text(Cursor& c, const char* name) { return c.FieldByName(name).AsString(); }
// Null and empty text both count as not entered. The number itself is not examined, so this test
// does not turn down a level for being small or negative.
bool Filled(Cursor& c, const char* name) {
  const tables::Field& f = c.FieldByName(name);
  return !f.IsNull() && !f.AsString().empty();
}

// Settings shared by the append steps of one rebuild. The prefixes pair by index with T1, T2 and
// T3 of TNodeTexts.
struct Context {
  data::TDP& dp;
  bool axes = false;  // the project's level reference Kt, as a whole number, is not 0
  int32_t word12 = 0;
  std::string prefixes[3];
};

// Leaves the ObiektyPom cursor unfiltered and at its end; a caller that needs its former filter or
// row has to set it again.
void AppendObjectDescriptions(Context& c) {
  Cursor& objects = c.dp.ObiektyPom;
  Cursor& out = c.dp.OpisyPom;
  objects.SetFiltered(false);
  std::vector<Value> row(kRowWidth);
  for (objects.First(); !objects.Eof(); objects.Next()) {
    const std::string id = objects.Fields(field::ID).AsString();
    const bool fitting = id == "arm";
    if (!fitting && id != "uzbr" && id != "sk" && id != "ski") continue;
    // The vector is reused for each object, so it is blanked first; otherwise a column set in only
    // one branch would carry over from the previous object.
    std::fill(row.begin(), row.end(), Value{});
    auto copy = [&](int n) { row[Pos(n)] = objects.Fields(n).AsValue(); };
    for (int n : std::initializer_list<int>{field::Projekt, field::Kolektor, field::Profil, field::Trasa, field::Pkt, field::PZ, field::ODC,
                  field::Mb, field::Odl, field::OtherEnd(field::Mb), field::OtherEnd(field::Nr), derived::Dx,
                  derived::Dy, derived::Stat})
      copy(n);
    for (int n = field::Kt; n <= field::K4; ++n) copy(n);
    for (int n = field::RC3; n <= field::Opis2; ++n) copy(n);
    for (int n = derived::Rodz; n <= derived::Opis2; ++n) copy(n);
    const std::string typ = objects.Fields(derived::Typ).AsString();
    // The list's RC4 column carries the object's OMb value here, whereas rows made from nodes and
    // from the profile's own connection hold 0 in it.
    row[Pos(derived::RC4)] = objects.Fields(field::OtherEnd(field::Mb)).AsValue();
    if (fitting) {
      const bool building = typ == "BUDYNEK";
      row[Pos(field::ID)] = std::string("arm");
      if (!building) row[Pos(field::RC1)] = std::string("oś");
      // With axes on, the factor becomes 0 and the level is RN4 itself; otherwise half of RN2 is
      // added. RN4 = 100 and RN2 = 0.2 give 100.0 with axes and 100.1 without.
      const double offset = c.axes ? 0.5 : 0.0;
      row[Pos(derived::RC1)] = Fixed4(Float(objects, field::RN4) + Float(objects, field::RN2) * (0.5 - offset));
      if (building) row[Pos(derived::RC2)] = Fixed4(Float(objects, derived::RC2));
      row[Pos(derived::Typ)] = std::string(building ? "Budynek" : "Armatura");
    } else {
      row[Pos(field::ID)] = DescriptionKind(id, typ);
      copy(field::RC1);
      copy(field::RC2);
      row[Pos(derived::RC1)] = Fixed4(Float(objects, derived::RC1));
      row[Pos(derived::RC2)] = Fixed4(Float(objects, derived::RC2));
      row[Pos(derived::RC3)] = Fixed4(Float(objects, derived::RC3));
      copy(derived::Typ);
      if (ShiftedToSurfaceMiddle(typ)) {
        // Moves the description to the middle of the surface, so it must run after the plain
        // copies it overwrites. Mb = 12.5 and Dn = 6 give m = 15.5, and the seek, which takes
        // hundredths, gets 1550. If it stops at a node with Mb = 10, Odl becomes 5.5. The seek
        // moves the shared TrasaSpr cursor.
        const double m = Float(objects, field::Mb) + Float(objects, derived::Dn) / 2;
        c.dp.SeekTrasaSprAtOrBefore(static_cast<int32_t>(std::lround(m * 100)));
        Cursor& node = c.dp.TrasaSpr;
        row[Pos(field::PZ)] = node.Fields(field::PZ).AsValue();
        row[Pos(field::ODC)] = node.Fields(field::PZ).AsValue();
        row[Pos(field::Mb)] = m;
        row[Pos(field::Odl)] = m - Float(node, field::Mb);
      }
    }
    out.AppendRecord(row);
  }
}

// A node-derived row; the node is TrasaPom's current row.
void AppendNodeDescriptionRow(Context& c, const char* cls, const std::string& kind, const std::string& rc1,
                              double level, double size, const std::string& typ, const std::string& ptyp,
                              const TNodeTexts& x) {
  Cursor& node = c.dp.TrasaPom;
  std::vector<Value> row(kRowWidth);
  for (int n : std::initializer_list<int>{field::Projekt, field::Kolektor, field::Profil, field::Trasa, field::PZ, field::ODC, field::Mb,
                field::Pkt, field::RTi, field::RTp, field::RN4, field::Ozn1})
    row[Pos(n)] = node.Fields(n).AsValue();
  // A text row has no size and only one level: its caller passes size 0, so RC2 receives the level
  // unchanged, while RC1, RC3, Dn and Dw stay blank.
  const bool text = kind == "opis";
  row[Pos(field::ID)] = kind;
  row[Pos(field::Odl)] = 0.0;
  row[Pos(field::RN3)] = 0.0;
  row[Pos(derived::RC4)] = 0.0;
  row[Pos(field::RN2)] = node.FieldByName("_ODn").AsValue();
  row[Pos(field::RC1)] = rc1;
  row[Pos(field::Typ)] = typ;
  if (!text) row[Pos(derived::RC1)] = Fixed4(level);
  // The level passed in is the middle of the connection, so bottom and top lie half the size away:
  // level 100.1 with size 0.2 gives 100.0 and 100.2.
  row[Pos(derived::RC2)] = Fixed4(level - size / 2);
  if (!text) {
    row[Pos(derived::RC3)] = Fixed4(level + size / 2);
    row[Pos(derived::Dn)] = Fixed4(size);
    row[Pos(derived::Dw)] = Fixed4(size);
  }
  row[Pos(derived::Stat)] = std::string(cls);
  row[Pos(derived::Typ)] = ptyp;
  row[Pos(derived::Text1)] = x.T1;
  row[Pos(derived::Ozn1)] = x.T2;
  row[Pos(derived::Opis1)] = x.T3;
  c.dp.OpisyPom.AppendRecord(row);
}

// The profile's own connection at its first node.
void AppendOwnConnection(Context& c) {
  // Takes its levels and texts from the profile row but RTi and RTp from TrasaPom, so it has to be
  // called while that cursor still stands on the first node.
  Cursor& profile = c.dp.ProfilePom;
  Cursor& node = c.dp.TrasaPom;
  Cursor& project = c.dp.ProjektyPom;
  std::vector<Value> row(kRowWidth);
  for (int n : std::initializer_list<int>{field::Projekt, field::Kolektor, field::Profil, field::Trasa, field::Pkt})
    row[Pos(n)] = profile.Fields(n).AsValue();
  for (int n : std::initializer_list<int>{field::PZ, field::ODC, field::Mb, field::Odl, field::RN3, derived::RC4}) row[Pos(n)] = 0.0;
  // Replaces the floating-point zeros the loop above put into PZ and ODC with integer ones, so
  // these two lines must stay after it.
  row[Pos(field::PZ)] = Value{int64_t{0}};
  row[Pos(field::ODC)] = Value{int64_t{0}};
  row[Pos(field::ID)] = std::string("w0");
  row[Pos(field::RTi)] = node.Fields(field::RTi).AsValue();
  row[Pos(field::RTp)] = node.Fields(field::RTp).AsValue();
  row[Pos(field::RN2)] = profile.FieldByName("_D2").AsValue();
  row[Pos(field::RN4)] = profile.FieldByName("_RW2").AsValue();
  row[Pos(field::RC1)] = std::string(c.axes ? "oś" : "");
  row[Pos(field::Typ)] = std::string(c.axes ? "Połączenie z" : "Włączenie do");
  row[Pos(field::OtherEnd(field::Mb))] = project.Fields(field::Mb).AsValue();
  row[Pos(field::OtherEnd(field::Nr))] = project.Fields(field::Obiekt).AsValue();
  const double rw = Float(profile, "_RW1"), d = Float(profile, "_D1");
  // _RW1 is read as the axis when axes are on and as the bottom otherwise. With rw = 50 and d =
  // 0.3 the middle, bottom and top are 50.0, 49.85 and 50.15 with axes, and 50.15, 50.0 and 50.3
  // without.
  row[Pos(derived::RC1)] = Fixed4(c.axes ? rw : rw + d / 2);
  row[Pos(derived::RC2)] = Fixed4(c.axes ? rw - d / 2 : rw);
  row[Pos(derived::RC3)] = Fixed4(c.axes ? rw + d / 2 : rw + d);
  row[Pos(derived::Dn)] = profile.FieldByName("_D1").AsValue();
  row[Pos(derived::Dw)] = profile.FieldByName("_D1").AsValue();
  row[Pos(derived::Stat)] = std::string("512");
  row[Pos(derived::Typ)] = std::string("wl");
  row[Pos(derived::Text1)] = profile.FieldByName("_Opis").AsValue();
  row[Pos(derived::Ozn1)] = profile.FieldByName("_Opis1").AsValue();
  row[Pos(derived::Opis1)] = profile.FieldByName("_Opis2").AsValue();
  c.dp.OpisyPom.AppendRecord(row);
}

// Walks the route once and writes up to seven rows for a node, in the order text, separate angle,
// own connection, then connections 1 to 4.
void AppendNodeDescriptions(Context& c) {
  Cursor& node = c.dp.TrasaPom;
  Cursor& profile = c.dp.ProfilePom;
  const bool ownConnection = Float(profile, "_D1") > 0 || profile.Fields(field::Profil).AsInteger() >= 1;
  static const char* const kRW[] = {"_RW1", "_RW2", "_RW3", "_RW4"};
  static const char* const kD[] = {"_D1", "_D2", "_D3", "_D4"};
  for (node.First(); !node.Eof(); node.Next()) {
    const int32_t obiekt = node.Fields(field::Obiekt).AsInteger();
    const double okt = Float(node, field::OtherEnd(field::Kt));
    bool connections[4];
    bool anyConnection = false;
    // A connection counts only when both its level and its size are entered. The inner assignment
    // keeps the flag of each slot for the loop below, while the outer one records whether there
    // was one at all.
    for (int i = 0; i < 4; ++i) anyConnection |= connections[i] = Filled(node, kRW[i]) && Filled(node, kD[i]);
    const bool first = obiekt == 0;
    // A coarse filter: a deflection of 0.05 passes here although NodeAngleText gives no note for
    // it, which is why the texts and the angle are tested again before a row is written.
    const bool used = !node.Fields(derived::Text1).AsString().empty() ||
                      (obiekt > 0 && okt != 0 && (c.word12 & 0x80)) || (first && ownConnection) || anyConnection;
    if (!used) continue;
    TNodeTexts t{node.Fields(derived::Text1).AsString(), node.Fields(derived::Ozn1).AsString(),
                 node.Fields(derived::Opis1).AsString()};
    const std::optional<std::string> angle = NodeAngleText(obiekt, okt, c.word12);
    const bool separate = c.word12 & 0x100;
    // Without bit 0x100 the note joins the node's texts, and a node that has no text still gets a
    // row holding the note alone. With the bit, the note goes into a row of its own, marked "256".
    if (!separate && angle) t = JoinAngleNote(t, c.prefixes, *angle);
    const double rc2 = Float(node, derived::RC2);
    if (!t.T1.empty() || !t.T2.empty() || !t.T3.empty())
      AppendNodeDescriptionRow(c, "128", "opis", "", rc2, 0, "Opis", "Opis", t);
    if (separate && angle)
      AppendNodeDescriptionRow(c, "256", "opis", "", rc2, 0, "Opis", "Opis",
                               JoinAngleNote({}, c.prefixes, *angle));
    if (first && ownConnection) AppendOwnConnection(c);
    for (int i = 0; i < 4; ++i) {
      if (!connections[i]) continue;
      // Slot 0 becomes "1", which forms both the row kind "w1" and the column names OpisW1,
      // _OpisW1 and _OOpisW1 for the three text variants.
      const std::string n = std::to_string(i + 1);
      const double r = Float(node, kRW[i]), s = Float(node, kD[i]);
      const TNodeTexts x{Text(node, ("OpisW" + n).c_str()), Text(node, ("_OpisW" + n).c_str()),
                         Text(node, ("_OOpisW" + n).c_str())};
      // The row builder expects the middle level, so half the size is added when the entered level
      // is the bottom.
      AppendNodeDescriptionRow(c, "512", "w" + n, c.axes ? "oś" : "", c.axes ? r : r + s / 2, s,
                               c.axes ? "Połączenie z" : "Włączenie", "wl", x);
    }
  }
}

}  // namespace

namespace {

// What the last rebuild was made from: the tables it read and the one it wrote (each with its
// count of real changes), the profile and the settings it used. The drivers rebuild the list
// before every profile they draw, in every preview; when none of these changed, the table already
// holds exactly what a rebuild would write.
struct TDescriptionListSource {
  struct Read {
    // The pointer is compared as well as the count, so a cursor switched to another table counts
    // as a change even if both counts are equal.
    const tables::Table* table = nullptr;
    uint64_t changes = 0;
    bool operator==(const Read&) const = default;
  };
  // The list is included because a change made to it from elsewhere must also force a rebuild.
  std::array<Read, 5> tables{};  // project, profile, route, objects; the list itself
  // The first four fields of the current profile row, needed because moving to another profile
  // changes no table count.
  std::array<int64_t, 4> profile{};
  int32_t word12 = 0;
  std::array<std::string, 3> prefixes;
  // Stays false until the first rebuild has finished, so a fresh state never passes for an
  // up-to-date list.
  bool valid = false;
  bool operator==(const TDescriptionListSource&) const = default;
};

TDescriptionListSource CurrentSource(data::TDP& dp, int32_t word12, const std::array<std::string, 3>& prefixes) {
  TDescriptionListSource s;
  tables::Cursor* read[] = {&dp.ProjektyPom, &dp.ProfilePom, &dp.TrasaPom, &dp.ObiektyPom, &dp.OpisyPom};
  for (size_t i = 0; i < s.tables.size(); ++i) {
    const tables::Table* t = read[i]->GetTable();
    s.tables[i] = {t, t ? t->ChangeCount() : 0};
  }
  for (int i = 0; i < 4; ++i)
    s.profile[static_cast<size_t>(i)] = dp.ProfilePom.Eof() && dp.ProfilePom.Bof() ? -1 : dp.ProfilePom.Fields(i).AsInteger();
  s.word12 = word12;
  s.prefixes = prefixes;
  s.valid = true;
  return s;
}

}  // namespace

void RebuildDescriptionList(data::Program& p) {
  data::TDP& dp = *p.DP;
  // With no drawing configuration the options are 0; bit 0x80 is then missing and no angle notes
  // are made.
  const int32_t word12 = p.DrawingConfig ? p.DrawingConfig->OptionWords[12] : 0;
  const TLabelVariants& labels = LabelTexts(p).AngleLabel;
  // The first prefix must follow the same bit as NodeAngleText, since 0x400 changes which angle is
  // shown. The other two come from the label texts whatever the bit.
  const std::array<std::string, 3> prefixes{(word12 & 0x400) ? "Kąt = " : "Zał.= ", labels[1], labels[2]};
  TDescriptionListSource& last = p.LayerState<TDescriptionListSource>();
  if (last.valid && CurrentSource(dp, word12, prefixes) == last) return;

  Context c{dp};
  // Kt is rounded before the test, so 0.4 counts as 0 and leaves axes off, while 0.5 turns them
  // on.
  c.axes = std::lround(dp.ProjektyPom.Fields(field::Kt).AsFloat()) != 0;
  c.word12 = p.DrawingConfig ? p.DrawingConfig->OptionWords[12] : 0;
  const TLabelVariants& angle = LabelTexts(p).AngleLabel;
  c.prefixes[0] = (c.word12 & 0x400) ? "Kąt = " : "Zał.= ";
  c.prefixes[1] = angle[1];
  c.prefixes[2] = angle[2];
  // The table only ever holds one profile's rows: emptied whole, never row by row.
  dp.OpisyPom.EmptyTable();
  AppendObjectDescriptions(c);
  AppendNodeDescriptions(c);
  dp.OpisyPom.Refresh();
  // Taken anew after the writing, because emptying and filling the list moves its own change
  // count; a snapshot from before the rebuild would not match on the next call, and the list would
  // be rebuilt again for nothing.
  last = CurrentSource(dp, word12, prefixes);
}

}  // namespace compute
