/*
 * Turns a step number into the list of values to type, built from constant tables; nothing here
 * touches a window or a project. DemoStepEntries is the centre: short steps are spelled out in its
 * switch, boreholes and layers go through AppendGeology, and the other object steps are looked up
 * in kObjectSteps. Entries must be carried out in list order, because one that appends opens a row
 * and the following ones with row -1 fill that same row. The caller is expected to run the steps
 * from DemoPrerequisites and delete the rows named by the "Cleared" functions first, since later
 * entries address rows by fixed numbers.
 */
#include "shell/TrainingDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <ostream>
#include <span>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

// The speed is clamped before the arithmetic, so a setting such as 12 cannot make a pause
// negative. Speed 7 leaves slow = 3 and gives 400 and 700 ms; speed 10 still pauses 100 ms on both
// sides.
DemoDelays DemoSpeedDelays(int speed) {
  const int slow = kDemoSpeedMax - std::clamp(speed, 0, kDemoSpeedMax);
  return {slow * 100 + 100, slow * 200 + 100};
}

// The numbers have gaps (14, 15 and 20), so a step must be found by its Step value and not by its
// index. The list is built once and kept, which is why the pointers from FindDemoStep stay valid.
const std::vector<DemoStepInfo>& DemoSteps() {
  static const std::vector<DemoStepInfo> steps = {
      {1, "Trasa profilu", "Wytyczenie trasy profilu"},
      {2, "Teren istniejący", "Wprowadzenie rzędnych terenu istn."},
      {3, "Teren projektowany", "Wprowadzenie rzędnych terenu proj."},
      {4, "Węzły", "Zmiana typu i rodzaju węzła"},
      {5, "Przebieg profilu", "Określenie rzędnej początkowej i wymiaru sieci"},
      {6, "Opis odcinków", "Opis materiału odcinków"},
      {7, "Uzbrojenie terenu", "Określenie kolizji z uzbrojeniem terenu"},
      {8, "Opis uzbrojenia", "Określenie opisów uzbrojenia terenu"},
      {9, "Armatura sieci", "Określenie armatury sieci pomiędzy węzłami"},
      {10, "Rury ochronne", "Rury ochronne"},
      {11, "Podsypka, obsypka", "Podsypka i obsypka na odcinkach profilu"},
      {12, "Odwierty geologiczne", "Odwierty geologiczne"},
      {13, "Warstwy geologiczne", "Warstwy geologiczne"},
      {16, "Odnośniki", "Odnośniki"},
      {17, "Teksty", "Teksty"},
      {18, "Wymiary", "Wymiary"},
      {19, "Wektory", "Wektory"},
      {21, "Tabela opisowa", "Zawartość tabeli opisowej"},
      {22, "Tabelka firmowa", "Wprowadzenie tabelki zakładowej"},
  };
  return steps;
}

const DemoStepInfo* FindDemoStep(int step) {
  for (const DemoStepInfo& s : DemoSteps())
    if (s.Step == step) return &s;
  return nullptr;
}

// The result is in the order the steps must run: the route comes before the levels typed on it,
// and the utilities last. Step 8 with a short route and no objects gives 1, 2, 7. Step 22 needs
// nothing.
std::vector<int> DemoPrerequisites(int step, int routeRows, bool rtpNegative, int objectRows) {
  std::vector<int> first;
  // Seven is the number of levels step 2 types, one for each route row.
  const bool shortRoute = routeRows < 7;
  if (step == 2 || step == 3) {
    if (shortRoute) first.push_back(1);
    if (step == 3 && rtpNegative) first.push_back(2);
  } else if (step >= 4 && step <= 21 && step != 14 && step != 15 && step != 20) {
    if (shortRoute) first = {1, 2};
  }
  // Seven is the number of records in kUtilities. Step 8 only describes existing rows, so with
  // fewer of them some descriptions would have no row to go to. Changing the table means changing
  // this number.
  if (step == 8 && objectRows < 7) first.push_back(7);
  return first;
}

// Steps without entries, such as 14, are still passed through one by one; only the gap after 22 is
// jumped. So 22 gives 97, 97 gives 98, and 99 or anything above gives kDemoStop.
int NextDemoStep(int step) {
  if (step >= kDemoStop) return kDemoStop;
  const int next = step + 1;
  if (next >= 23 && next < 97) return 97;
  return next;
}

fs::path DemoFilePath(const fs::path& projectsFolder) { return projectsFolder / kDemoFileName; }

bool IsDemoFile(const fs::path& openFile, const fs::path& projectsFolder) {
  // With an empty projects folder the demonstration path would shrink to the bare file name, which
  // could then match a file in the current directory.
  if (openFile.empty() || projectsFolder.empty()) return false;
  std::error_code e1, e2;
  // weakly_canonical resolves links and dot parts and accepts a path whose last parts do not exist
  // yet, so two spellings of one file compare equal. An error on either side counts as "not the
  // demonstration file".
  const fs::path a = fs::weakly_canonical(openFile, e1), b = fs::weakly_canonical(DemoFilePath(projectsFolder), e2);
  if (e1 || e2) return false;
  return a == b;
}

std::ostream& operator<<(std::ostream& o, const DemoEntry& e) {
  return o << "{window " << static_cast<int>(e.Window) << " page " << e.Page << " row " << e.Row
           << (e.Append ? " append " : " ") << e.Field << "=\"" << e.Value << "\" kind " << static_cast<int>(e.Kind)
           << (e.OnlyIfEmpty ? " if empty}" : "}");
}

namespace {

// An object the demonstration enters: placed by chainage (`Pkt` empty) or by the route point
// found for it ("?") at the distance `Odl`; then the texts of columns 4 to 16 of the objects sheet.
struct DemoObject {
  double Mb = 0;
  // Only the text "?" asks for a point; it is never typed itself, as PlaceAppended puts the name
  // it finds in its place.
  const char* Pkt = "";
  double Odl = 0;
  // Indexed by sheet column minus kFirstColumn. Entries left out of a record are null, and Typed
  // treats them like empty text.
  const char* Columns[13] = {};
};
// Columns 4 to 16 of the objects sheet.
constexpr const char* kObjectColumnFields[13] = {"Stat", "Typ", "Rodz", "Mat",  "RC1", "RC2", "Dn",
                                                 "Dw",   "Ozn1", "Ozn2", "OMb", "RC3", "RC4"};
// Columns 4 to 10 are typed by AppendObjects and 11 to 16 by DescribeObjects; kDescriptionColumn
// is where the two meet, so moving it shifts fields from one pass to the other.
constexpr int kFirstColumn = 4, kDescriptionColumn = 11, kLastColumn = 16;

//                Stat     Typ   Rodz  Mat  RC1  RC2  Dn  | Dw  Ozn1  Ozn2  OMb  RC3  RC4
const DemoObject kUtilities[] = {
    {15, "", 0, {"Istn.", "Kan.", "", "", "", "224.82", "300"}},
    {22, "", 0, {"Proj.", "Wod.", "Dosyłowy", "wA150", "-1.7"}},
    {24, "?", 24, {"Proj.", "Gaz.", "", "", "-1.1"}},
    {43, "?", 15, {"Istn.", "Kabel", "", "", "", "", "", "", "+do likwidacji"}},
    {45, "", 0, {"Proj.", "Droga", "", "", "", "", "7", "", "Proj. droga osiedlowa"}},
    {60, "?", -11, {"Proj.", "Rów", "", "", "@-2", "", "3"}},
    {76, "?", 5, {"", "Ogrodzenie"}},
};
const DemoObject kFittings[] = {
    {3, "", 0, {"", "Armatura", "Zasuwa", "", "", "", "300"}},
    {90, "", 0, {"Proj.", "Trójnik"}},
};
const DemoObject kSleeves[] = {
    {13.5, "", 0, {"", "Rura", "Ochronna", "R1", "", "", "300", "", "", "", "-1", "-0.5"}},
    {20, "", 0, {"", "Rura", "Ochronna", "", "", "5", "", "", "+R2", "", "", "1.5", "-1"}},
    {45, "?", 17,
     {"", "Rura", "Ochronna", "", "", "8", "400", "", "przecisk pod drogą", "stal Dn400 L = 8m", "1", "|", "1.5"}},
    {58, "?", 30, {"", "Rura", "", "R12", "Dno", "7", "", "", "rura osłonowa", "", "", "-1", "-1"}},
};
const DemoObject kReferences[] = {
    {3, "", 0, {"", "Odnośnik", "Poziomy", "", "", "", "", "", "1 wiersz opisu", "2 wiersz opisu", "", "0.5"}},
    {3, "", 0, {"", "Odnośnik", "Pionowy", "", "Teren", "", "", "", "1 wiersz opisu", "2 wiersz opisu", "", "0.5", "2"}},
    {29, "?", 1, {"", "Odnośnik", "Poziomy", "", "-0.3", "", "3", "", "", "2 wiersz opisu", "", "0.0", "-0.4"}},
    {51, "?", 23, {"", "Odnośnik", "Pionowy", "", "Teren", "", "", "", "1 wiersz opisu", "", "", "0.0", "1.5"}},
};
const DemoObject kTexts[] = {
    {-15, "", 0, {"", "Tekst", "Poziomy", "", "", "", "", "", "1 wiersz tekstu", "2 wiersz tekstu"}},
    {12, "", 0, {"", "Tekst", "Pionowy", "", "Teren", "", "", "", "1 wiersz tekstu"}},
    {50, "?", 22, {"", "Tekst", "Poziomy", "", "2", "", "", "", "", "2 wiersz tekstu"}},
    {178, "?", 5, {"", "Tekst", "Poziomy", "", "", "", "", "", "1 wiersz tekstu", "2 wiersz tekstu"}},
};
const DemoObject kDimensions[] = {
    {0, "", 0, {"", "Wymiar", "Poziomy", "", "230", "28", "", "", "1 wiersz opisu", "2 wiersz opisu"}},
    {28, "", 0, {"", "Wymiar", "Poziomy", "", "230,5", "30", "", "", "1 wiersz opisu", "2 wiersz opisu"}},
    {45, "?", 17, {"", "Wymiar", "Poziomy", "", "229", "7", "3", "", "7m", "", "", "", "0,2"}},
    {58, "?", 30, {"", "Wymiar", "Pionowy", "", "226,92", "2", "", "", "2m", "", "", "-0,2"}},
};
const DemoObject kVectors[] = {
    {-5, "", 0, {"", "Wektor", "Poziomy", "", "", "-2", "0.0"}},
    {28, "", 0, {"", "Wektor", "Poziomy", "", "229", "-2", "-120"}},
    {61, "?", 33, {"", "Wektor", "Pionowy", "", "230", "-0.2", "0.0", "", "1 wiersz opisu", "2 wiersz opisu"}},
    {71, "?", 0, {"", "Wektor", "Poziomy", "", "231", "1.2", "-120"}},
};

struct DemoObjectStep {
  int Step;
  DemoObjectKind Kind;
  const DemoObject* Records;
  int Count;
  bool Append, Describe;  // columns 4 to 10 of appended rows; columns 11 to 16 into the first rows
};
// The count comes from the array's own size, so adding a record to a table needs no change in
// kObjectSteps.
template <size_t N>
constexpr DemoObjectStep ObjectStep(int step, DemoObjectKind kind, const DemoObject (&r)[N], bool append,
                                    bool describe) {
  return {step, kind, r, static_cast<int>(N), append, describe};
}
// Steps 7 and 8 share kUtilities: the first appends the rows with their leading columns, the
// second fills in the descriptions of the same rows. Reordering the table is harmless only because
// both read it in the same order.
const DemoObjectStep kObjectSteps[] = {
    ObjectStep(7, DemoObjectKind::Utilities, kUtilities, true, false),
    ObjectStep(8, DemoObjectKind::Utilities, kUtilities, false, true),
    ObjectStep(9, DemoObjectKind::Fittings, kFittings, true, false),
    ObjectStep(10, DemoObjectKind::Elements, kSleeves, true, true),
    ObjectStep(16, DemoObjectKind::Elements, kReferences, true, true),
    ObjectStep(17, DemoObjectKind::Elements, kTexts, true, true),
    ObjectStep(18, DemoObjectKind::Elements, kDimensions, true, true),
    ObjectStep(19, DemoObjectKind::Elements, kVectors, true, true),
};
const DemoObjectStep* FindObjectStep(int step) {
  for (const DemoObjectStep& s : kObjectSteps)
    if (s.Step == step) return &s;
  return nullptr;
}

// A chainage or distance as typed: no trailing zeros.
std::string Typed(double v) {
  char buf[32];
  // Two decimals put a decimal point in the text, which stops the stripping of zeros: 20 becomes
  // "20.00", then "20." and "20", never "2". 13.5 stays "13.5".
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative value prints as "-0.00" and would be left as "-0".
  return s == "-0" ? "0" : s;
}

// An empty value and "0" are not typed ("0.0" is).
bool Typed(const char* v) { return v && *v && std::string_view(v) != "0"; }

// A new row placed by its chainage, or by the route point found for `at` and the distance from it.
void PlaceAppended(DemoWindow w, int page, DemoObjectKind kind, double mb, bool byPoint, double at, double odl,
                   const DemoStepInput& in, std::vector<DemoEntry>& out) {
  std::string point;
  // The key is rounded and not truncated, because 0.29 * 100 falls just below 29 in floating point
  // and would give 28.
  if (byPoint && in.PointAtOrBefore) point = in.PointAtOrBefore(static_cast<int32_t>(std::lround(at * 100)));
  // Reached with an empty name in three cases: the record has a fixed chainage, no locator was
  // supplied, or the locator found no point. The record's own chainage `mb` is used then, not
  // `at`.
  if (point.empty()) {
    out.push_back({w, page, -1, true, "Mb", Typed(mb), kind});
  } else {
    out.push_back({w, page, -1, true, "Pkt", point, kind});
    // The first entry opened the row, so this one goes to the row being typed. The distance is
    // written even when it is "0", unlike the object columns.
    out.push_back({w, page, -1, false, "Odl", Typed(odl), kind});
  }
}

// Appends one row per record, placement first and then columns 4 to 10. In kUtilities the record
// at 60 has distance -11, so the point is sought from the next record's 76; on the route of step 1
// that is the point at 28 + 43 = 71, and 71 - 11 gives 60 again. The last record has no successor
// and uses its own chainage.
void AppendObjects(const DemoObjectStep& s, const DemoStepInput& in, std::vector<DemoEntry>& out) {
  for (int i = 0; i < s.Count; ++i) {
    const DemoObject& r = s.Records[i];
    auto add = [&](bool append, const char* field, std::string value, bool onlyIfEmpty = false) {
      out.push_back({DemoWindow::Objects, 0, -1, append, field, std::move(value), s.Kind, onlyIfEmpty});
    };
    // A negative distance is measured back from the point before the next object.
    const double at = r.Odl < 0 && i + 1 < s.Count ? s.Records[i + 1].Mb : r.Mb;
    PlaceAppended(DemoWindow::Objects, 0, s.Kind, r.Mb, std::string_view(r.Pkt) == "?", at, r.Odl, in, out);
    for (int c = kFirstColumn; c < kDescriptionColumn; ++c) {
      const char* v = r.Columns[c - kFirstColumn];
      // Column 5 is "Typ", which the sheet may already have filled in for the new row; the flag
      // keeps that value.
      if (Typed(v)) add(false, kObjectColumnFields[c - kFirstColumn], v, c == 5);
    }
  }
}

// Fills columns 11 to 16 by absolute row: record i goes to row i. This holds only when the rows of
// this kind are exactly those appended from the same table, starting at the first row.
void DescribeObjects(const DemoObjectStep& s, std::vector<DemoEntry>& out) {
  for (int i = 0; i < s.Count; ++i)
    for (int c = kDescriptionColumn; c <= kLastColumn; ++c) {
      const char* v = s.Records[i].Columns[c - kFirstColumn];
      if (Typed(v)) out.push_back({DemoWindow::Objects, 1, i, false, kObjectColumnFields[c - kFirstColumn], v, s.Kind});
    }
}

// A borehole or a layer: placed as an object, then its fields one by one (the joined ones, the
// depths and names, as the panel's pieces separated by "|").
struct DemoGeologyRecord {
  double Mb = 0;
  bool ByPoint = false;
  double Odl = 0;
  std::pair<const char*, const char*> Fields[3];
};
const DemoGeologyRecord kBoreholes[] = {
    {38, false, 0, {{"Opis1", "-1|-2|-3|-4"}, {"Opis2", "Pg|Gp|S|W"}, {"Mat", "T1"}}},
    {81, true, 9, {{"Opis1", "-1|-2|-3|-4"}, {"Opis2", "Pg|Gp|S|W"}, {"Mat", "T2"}}},
};
// An empty piece keeps its place between the separators: "|Gp|Gp" leaves the first piece blank,
// and "|W||w" the first and third. Dropping a separator would shift the later pieces.
const DemoGeologyRecord kLayers[] = {
    {5, false, 0, {{"Ozn2", "0|5|10|17"}, {"Opis2", "|Gp|Gp"}, {"RC1", "-1"}}},
    {54, true, 7, {{"Ozn2", "1|11|23|32"}, {"Opis2", "|W||w"}, {"RC1", "-6.5"}}},
};

// Any page other than the boreholes one takes the layers. The point is always sought from the
// record's own chainage, without the look-ahead AppendObjects has for negative distances, and
// every field is typed as it stands, with no skipping of empty or "0" values.
void AppendGeology(int page, const DemoStepInput& in, std::vector<DemoEntry>& out) {
  for (const DemoGeologyRecord& r : page == kDemoBoreholesPage ? std::span(kBoreholes) : std::span(kLayers)) {
    PlaceAppended(DemoWindow::Geology, page, DemoObjectKind::None, r.Mb, r.ByPoint, r.Mb, r.Odl, in, out);
    for (const auto& [field, value] : r.Fields) out.push_back({DemoWindow::Geology, page, -1, false, field, value});
  }
}

}  // namespace

// Step 8 gives None although it works on utilities, because deleting would remove the rows it is
// about to describe. Steps 10 and 16 to 19 all give Elements, so each starts from an empty kind
// and its descriptions can count from row 0.
DemoObjectKind DemoObjectKindCleared(int step) {
  const DemoObjectStep* s = FindObjectStep(step);
  return s && s->Append ? s->Kind : DemoObjectKind::None;
}

// None is -1 here because 0 is a real page, the boreholes.
int DemoGeologyPageCleared(int step) {
  return step == 12 ? kDemoBoreholesPage : step == 13 ? kDemoLayersPage : -1;
}

DemoAnnouncementPauses DemoPausesAroundAnnouncement(int step) {
  if (step == 21) return {true, true};
  if (step == 22) return {true, false};
  return {};
}

std::vector<DemoEntry> DemoStepEntries(int step, const DemoStepInput& in) {
  std::vector<DemoEntry> out;
  // Leaves Kind at None and OnlyIfEmpty false, so these entries always overwrite what the field
  // holds.
  auto add = [&](DemoWindow w, int page, int row, const char* field, std::string value, bool append = false) {
    out.push_back({w, page, row, append, field, std::move(value)});
  };
  constexpr DemoWindow R = DemoWindow::Route, S = DemoWindow::Segments;
  switch (step) {
    case 1:
      // Each distance opens its own row, six in all; the seven levels of step 2 therefore count on
      // one more row being there.
      for (const char* odl : {"28", "43", "14", "25", "36", "27"}) add(R, 0, -1, "Odl", odl, true);
      break;
    case 2: {
      const char* levels[] = {"227.32", "227.67", "228.89", "229.56", "229.76", "229.43", "229.12"};
      // Limited by the rows that exist: a route of 4 rows gets the first four levels and the rest
      // are dropped.
      for (int r = 0; r < 7 && r < in.RouteRows; ++r) add(R, 0, r, "ORTi", levels[r]);
      break;
    }
    case 3: {
      const char* levels[] = {"229.29", "229.86", "230.27"};
      // The levels belong to rows 2 to 4, hence the shift by 2: row 2 takes "229.29" and row 4
      // "230.27".
      for (int r = 2; r < 5 && r < in.RouteRows; ++r) add(R, 0, r, "ORTp", levels[r - 2]);
      break;
    }
    case 4:
      for (int r = 0; r < in.RouteRows; ++r) {
        // The fourth row is the one exception, and its "Rodz" is typed after its "Typ".
        add(R, 1, r, "Typ", r == 3 ? "Studnia" : "Komora");
        if (r == 3) add(R, 1, r, "Rodz", "Kaskadowa");
      }
      break;
    case 5: {
      const struct {
        int row;
        const char* field;
        const char* value;
      } entries[] = {{1, "ORC2", "222.76"}, {1, "ORC3", "2"},   {2, "ORC3", "2"}, {3, "ORC3", "2"},
                     {4, "ORC2", "-3.5"},   {4, "ORC3", "1.5"}, {5, "ORC3", "0.4"}};
      // Entries for missing segments are skipped one by one: with 3 segment rows only the three
      // entries for rows 1 and 2 are typed.
      for (const auto& e : entries)
        if (e.row < in.SegmentRows) add(S, 0, e.row, e.field, e.value);
      break;
    }
    case 6:
      for (int r = 0; r < in.SegmentRows; ++r) add(S, 1, r, "Ozn2", "+PEHD");
      break;
    case 11:
      for (int r = 0; r < in.SegmentRows; ++r) {
        add(S, 2, r, "K1", "0.2");
        add(S, 2, r, "K2", "0.3");
      }
      break;
    case 12: AppendGeology(kDemoBoreholesPage, in, out); break;
    case 13: AppendGeology(kDemoLayersPage, in, out); break;
    case 21:
      // "Strop sieci" and "Dno wykopu" of the levels ticked, then both cleared again.
      for (const char* value : {"1", "0"})
        for (const char* box : {"CheckBox4", "CheckBox7"}) add(DemoWindow::TableConfig, 0, 0, box, value);
      break;
    case 22: add(DemoWindow::Project, 0, 0, "Pkt", "tabdemo"); break;
    default:
      // Appending comes before describing, since the descriptions address rows that the first pass
      // creates. A step found in no table, such as 14 or 97, returns an empty list.
      if (const DemoObjectStep* s = FindObjectStep(step)) {
        if (s->Append) AppendObjects(*s, in, out);
        if (s->Describe) DescribeObjects(*s, out);
      }
      break;
  }
  return out;
}

}  // namespace shell
