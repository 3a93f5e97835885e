// The object-type pickers over the real cursors: every item of the three popups writes the words
// its caption stands for, into the fields each context names; the contexts a family refuses and a
// context that names no target write nothing; the question before an object changes its table;
// only the last write of a pick reaches the change handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "../compute/RouteFixture.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Errors.h"
#include "platform/ui/HeadlessShell.h"
#include "sheets/ObjectTypePickers.h"
#include "sheets/TypeShortcuts.h"

namespace {

namespace f = data::field;
using computetest::Str;
using sheets::TypeFamily;
using tables::Cursor;

// Every leaf of a popup with its caption path ("&Kanalizacja>&Sanitarna").
struct Leaf {
  // The caption path is the key into the expectation tables. Row and kind are the numbers handed
  // to ChooseType, so a leaf can be picked without opening a menu.
  std::string path;
  int row, kind;
  bool hidden, nodeOnly;
};
// Walks the menu depth first and appends leaves in menu order. An item with an empty caption
// inside a submenu gives a path that ends in ">", such as "&Kanalizacja>", which stands for the
// type without a kind.
void Collect(const std::vector<sheets::TPickerMenuItem>& items, const std::string& prefix, bool hidden, bool nodeOnly,
             std::vector<Leaf>& out) {
  for (const auto& i : items) {
    if (i.Separator) continue;
    const std::string path = prefix.empty() ? std::string(i.Caption) : prefix + ">" + std::string(i.Caption);
    // This test must come before the leaf test below: a submenu without items also has an empty
    // Items list and would otherwise be listed as a leaf with row 0.
    if (i.Items.empty() && i.Row == 0) continue;  // an empty submenu
    // Both flags are inherited: a leaf counts as hidden or node-only when it or a submenu above it
    // is marked so. The recursive call passes the combined flags down for the same reason.
    if (i.Items.empty())
      out.push_back({path, i.Row, i.Kind, hidden || i.Hidden, nodeOnly || i.NodeOnly});
    else
      Collect(i.Items, path, hidden || i.Hidden, nodeOnly || i.NodeOnly, out);
  }
}
std::vector<Leaf> Leaves(TypeFamily family) {
  std::vector<Leaf> out;
  Collect(sheets::PickerMenu(family), "", false, false, out);
  return out;
}

// What an item stands for: its type word, kind word and size, and where the kind goes in a row
// ("Rodz", "Mat" for the cable's voltages, "Dn" for the lift).
struct Expect {
  // The defaults cover the common entry, whose kind goes into Rodz and which has no size. The
  // empty dn is tested later through its first character, so it must stay an empty string and not
  // become a null pointer.
  const char* typ;
  const char* kind;
  const char* kindField = "Rodz";
  const char* dn = "";
};
using Table = std::map<std::string, Expect>;

// Keys must match the captions letter for letter, ampersands included. A trailing ">" marks the
// bare type inside a submenu, while a type without a submenu, such as "&Tory", has none. The map
// is built on the first call and returned by reference.
const Table& UtilityItems() {
  static const Table t = {
      {"&Kanalizacja>", {"Kan.", ""}},          {"&Kanalizacja>&Sanitarna", {"Kan.", "San."}},
      {"&Kanalizacja>&Deszczowa", {"Kan.", "Deszcz."}},
      {"&Kanalizacja>&Ogólnospławna", {"Kan.", "Ogólnospławna"}},
      {"&Kanalizacja>Dre&nażowa", {"Kan.", "Drenażowa"}}, {"&Kanalizacja>&Teletechniczna", {"Kan.", "Telet."}},
      {"R&urociąg>", {"Rur.", ""}},             {"R&urociąg>&Tłoczny", {"Rur.", "Tłoczny"}},
      {"R&urociąg>Spręż. &powietrza", {"Rur.", "Spr. Pow."}},
      {"&Sieć cieplna>", {"S.Cieplna", ""}},    {"&Sieć cieplna>Po&jedyncza", {"S.Cieplna", "x1"}},
      {"&Sieć cieplna>Po&dwójna", {"S.Cieplna", "x2"}},
      {"&Obudowa>", {"Obudowa", ""}},           {"&Obudowa>&Prostokątna", {"Obudowa", "Prost."}},
      {"&Obudowa>&Okrągła", {"Obudowa", "Okrąg."}},
      {"&Wodociąg>", {"Wod.", ""}},             {"&Wodociąg>&Miejski", {"Wod.", "Miejski"}},
      {"&Wodociąg>&Przył.", {"Wod.", "Przył."}}, {"&Wodociąg>&Dosyłowy", {"Wod.", "Dosyłowy"}},
      {"&Wodociąg>&Z-P. poż", {"Wod.", "P. Poż."}}, {"&Wodociąg>Przemysło&wy", {"Wod.", "Przem."}},
      {"&Wodociąg>Wiejski", {"Wod.", "Wiejski"}},
      {"&Gazociąg>", {"Gaz.", ""}},             {"&Gazociąg>&Niskoprężny", {"Gaz.", "N/PR"}},
      {"&Gazociąg>&S-Średniopręzny", {"Gaz.", "ŚR/PR"}}, {"&Gazociąg>&Wysokoprężny", {"Gaz.", "W/PR"}},
      {"Kab&el>", {"Kabel", ""}},               {"Kab&el>&Energetyczny", {"Kabel", "Energ."}},
      {"Kab&el>&NN", {"Kabel", "NN", "Mat"}},   {"Kab&el>&SN", {"Kabel", "SN", "Mat"}},
      {"Kab&el>&WN", {"Kabel", "WN", "Mat"}},   {"Kab&el>&Telekomunik.", {"Kabel", "Telek."}},
      {"&Linia>", {"Linia", ""}},               {"&Linia>&Energetyczna", {"Linia", "Energ."}},
      {"&Linia>&Telekomunik.", {"Linia", "Telek."}}, {"&Linia>&Napowietrzna", {"Linia", "Napow."}},
      {"&Droga>", {"Droga", ""}},               {"&Droga>&Asfaltowa", {"Droga", "Asfalt."}},
      {"&Droga>Be&tonowa", {"Droga", "Bet."}},  {"&Droga>&Gruntowa", {"Droga", "Grunt."}},
      {"&Droga>&Z-Żwirowa", {"Droga", "Żwirowa"}},
      {"&Chodnik>", {"Chodnik", ""}},           {"&Chodnik>&Asfaltowy", {"Chodnik", "Asfalt."}},
      {"&Chodnik>Be&tonowy", {"Chodnik", "Bet."}}, {"&Chodnik>&Gruntowy", {"Chodnik", "Grunt."}},
      {"&Chodnik>&Z-Żwirowy", {"Chodnik", "Żwirowy"}},
      {"&Tory", {"Tory", ""}},                  {"Tr&awka", {"Trawka", ""}},
      {"&Nasyp", {"Nasyp", ""}},                {"&Rów", {"Rów", ""}},
      {"Ogrod&zenie", {"Ogrodzenie", ""}},      {"&Fundament", {"Fundament", ""}},
      {"Włączen&ie>&Kanału", {"Włączenie", "Kanału"}}, {"Włączen&ie>Prze&wodu", {"Włączenie", "Przewodu"}},
      {"Włączen&ie>&Przykanalika", {"Włączenie", "Przykanalika"}},
      {"Włączen&ie>Prz&yłącza", {"Włączenie", "Przyłącza"}},
      {"Włączen&ie>&Odgałęzienia", {"Włączenie", "Odgałęzienia"}},
      {"Prz&yłącze>&Kanalizacyjne", {"Przyłącze", "Kanalizacyjne"}},
      {"Prz&yłącze>&Wodociągowe", {"Przyłącze", "Wodociągowe"}},
      {"Prz&yłącze>&Cieplne", {"Przyłącze", "Cieplne"}}, {"Prz&yłącze>&Gazowe", {"Przyłącze", "Gazowe"}},
      {"Prz&yłącze>&Elektryczne", {"Przyłącze", "Elektryczne"}},
  };
  return t;
}

// Words often differ from captions, so they are spelled out here: "&Wodomierz" writes
// "Wodomierzowa", and "Klasa B, C" under "Kineta PP" writes "Klasa B,C/PP" with the size 315 or
// 425 apart from it. The bare lift also names Dn, since its empty kind goes there.
const Table& NodeItems() {
  static const Table t = {
      {"Studnia BS>BS 1000>Wersja A", {"BS", "A"}},   {"Studnia BS>BS 1000>Wersja B", {"BS", "B"}},
      {"Studnia BS>BS 1000>Wersja C", {"BS", "C"}},   {"Studnia BS>BS 1200>Wersja D1", {"BS", "D1"}},
      {"Studnia BS>BS 1200>Wersja D2", {"BS", "D2"}}, {"Studnia BS>BS 1200>Wersja D3", {"BS", "D3"}},
      {"Studnia BS>BS 1200>Wersja D4", {"BS", "D4"}}, {"Studnia BS>BS 1500>Wersja E1", {"BS", "E1"}},
      {"Studnia BS>BS 1500>Wersja E2", {"BS", "E2"}}, {"Studnia BS>BS 1500>Wersja E3", {"BS", "E3"}},
      {"Studnia BS>BS 1500>Wersja E4", {"BS", "E4"}},
      {"&Studnia>", {"Studnia", ""}},                 {"&Studnia>&Typowa", {"Studnia", "Typowa"}},
      {"&Studnia>&Spadowa", {"Studnia", "Spadowa"}},  {"&Studnia>&Przelewowa", {"Studnia", "Przelewowa"}},
      {"&Studnia>&Kaskadowa", {"Studnia", "Kaskadowa"}}, {"&Studnia>P&omiarowa", {"Studnia", "Pomiarowa"}},
      {"&Studnia>&Wodomierz", {"Studnia", "Wodomierzowa"}}, {"&Studnia>St&artowa", {"Studnia", "Startowa"}},
      {"&Studnia>Ka&mionkowa", {"Studnia", "Kamionkowa"}},
      {"St&udzienka", {"Studzienka", ""}},
      {"Studnia Wavin>Wavin 315>Kineta PP>Klasa A", {"Wavin", "Klasa A/PP", "Rodz", "315"}},
      {"Studnia Wavin>Wavin 315>Kineta PP>Klasa B, C", {"Wavin", "Klasa B,C/PP", "Rodz", "315"}},
      {"Studnia Wavin>Wavin 315>Kineta PP>Klasa D", {"Wavin", "Klasa D/PP", "Rodz", "315"}},
      {"Studnia Wavin>Wavin 315>Kineta PE>Klasa A", {"Wavin", "Klasa A/PE", "Rodz", "315"}},
      {"Studnia Wavin>Wavin 315>Kineta PE>Klasa B, C", {"Wavin", "Klasa B,C/PE", "Rodz", "315"}},
      {"Studnia Wavin>Wavin 315>Kineta PE>Klasa D", {"Wavin", "Klasa D/PE", "Rodz", "315"}},
      {"Studnia Wavin>Wavin 425>Kineta PP>Klasa A", {"Wavin", "Klasa A/PP", "Rodz", "425"}},
      {"Studnia Wavin>Wavin 425>Kineta PP>Klasa B, C", {"Wavin", "Klasa B,C/PP", "Rodz", "425"}},
      {"Studnia Wavin>Wavin 425>Kineta PP>Klasa D", {"Wavin", "Klasa D/PP", "Rodz", "425"}},
      {"Studnia Wavin>Wavin 425>Kineta PE>Klasa A", {"Wavin", "Klasa A/PE", "Rodz", "425"}},
      {"Studnia Wavin>Wavin 425>Kineta PE>Klasa B, C", {"Wavin", "Klasa B,C/PE", "Rodz", "425"}},
      {"Studnia Wavin>Wavin 425>Kineta PE>Klasa D", {"Wavin", "Klasa D/PE", "Rodz", "425"}},
      {"&Komora>", {"Komora", ""}},                   {"&Komora>&Zasuw", {"Komora", "Zasuw"}},
      {"&Komora>&Pomp", {"Komora", "Pomp"}},          {"&Komora>&C.o.", {"Komora", "C.O."}},
      {"&Zbiornik>", {"Zbiornik", ""}},               {"&Zbiornik>&Podziemny", {"Zbiornik", "Podziemny"}},
      {"&Osadnik>", {"Osadnik", ""}},                 {"&Osadnik>Pio&nowy", {"Osadnik", "Pionowy"}},
      {"&Osadnik>Po&ziomy", {"Osadnik", "Poziomy"}},
      {"&Wpust>", {"Wpust", ""}},                     {"&Wpust>&Uliczny", {"Wpust", "Uliczny"}},
      {"&Wpust>&Koryto", {"Wpust", "Koryto"}},        {"&Wpust>&ACO", {"Wpust", "ACO"}},
      {"&Wpust>Typ S", {"Wpust", "Typ S"}},           {"&Wpust>Typ Z", {"Wpust", "Typ Z"}},
      {"&Armatura>", {"Armatura", ""}},               {"&Armatura>&Pompa", {"Armatura", "Pompa"}},
      {"&Armatura>&Zasuwa", {"Armatura", "Zasuwa"}},  {"&Armatura>Za&wór", {"Armatura", "Zawór"}},
      {"&Armatura>&Odwadn.", {"Armatura", "Odwadniacz"}}, {"&Armatura>O&dpow.", {"Armatura", "Odpowietrznik"}},
      {"Rów>", {"Rów", ""}},                          {"Rów>Lewy", {"Rów", "Lewy"}},
      {"Rów>Prawy", {"Rów", "Prawy"}},
      {"Wylot>", {"Wylot", ""}},                      {"Wylot>Lewy", {"Wylot", "Lewy"}},
      {"Wylot>Prawy", {"Wylot", "Prawy"}},
      {"&Budynek>", {"Budynek", ""}},                 {"&Budynek>&Lewy", {"Budynek", "Lewy"}},
      {"&Budynek>&Prawy", {"Budynek", "Prawy"}},      {"&Budynek>Ściana -&S", {"Budynek", "Ściana"}},
      {"&Budynek>Instalacja - &C.O.", {"Budynek", "Inst. C.O."}},
      {"&Budynek>Instalacja - &Gaz.", {"Budynek", "Inst. Gaz."}},
      {"&Rynna>", {"Rynna", ""}},                     {"&Rynna>&Przy bud.", {"Rynna", "Przy Bud."}},
      {"Złą&czka>", {"Złączka", ""}},                 {"Złą&czka>&Prostka", {"Złączka", "Prostka"}},
      {"Złą&czka>&Redukcja", {"Złączka", "Redukcja"}}, {"Złą&czka>&Kompens.", {"Złączka", "Kompensator"}},
      {"Złą&czka>K&ołnierz", {"Złączka", "Kołnierzowa"}}, {"Złą&czka>Kie&lich", {"Złączka", "Kielichowa"}},
      {"Li&ft>", {"Lift", "", "Dn"}},                 {"Li&ft>&20cm", {"Lift", "20 cm", "Dn"}},
      {"Li&ft>&30cm", {"Lift", "30 cm", "Dn"}},       {"Li&ft>&45cm", {"Lift", "45 cm", "Dn"}},
      {"&Podpora>", {"Podpora", ""}},                 {"&Podpora>&Przesuwna", {"Podpora", "Przesuwna"}},
      {"&Podpora>&Stała", {"Podpora", "Stała"}},
      {"Skrzy&nka>", {"Skrzynka", ""}},               {"Skrzy&nka>&Uliczna", {"Skrzynka", "Uliczna"}},
      {"Skrzy&nka>&Przy bud.", {"Skrzynka", "Przy Bud."}}, {"Skrzy&nka>&Naścienna", {"Skrzynka", "Naścienna"}},
      {"Skrzy&nka>&Ścienna", {"Skrzynka", "Ścienna"}}, {"Skrzy&nka>&Wolnostojąca", {"Skrzynka", "Wolnostojąca"}},
      {"Kolu&mna>", {"Kolumna", ""}},                 {"Kolu&mna>&Wydmuchowa", {"Kolumna", "Wydmuchowa"}},
      {"H&ydrant>", {"Hydrant", ""}},                 {"H&ydrant>&Nadziemny", {"Hydrant", "Nadziemny"}},
      {"H&ydrant>&Bez zasuwy", {"Hydrant", "Bez zasuwy"}}, {"H&ydrant>&Podziemny", {"Hydrant", "Podziemny"}},
      {"H&ydrant>&Z zasuwą", {"Hydrant", "Z zasuwą"}},
      {"&Łuk>", {"Łuk", ""}},                         {"&Łuk>&Gięty", {"Łuk", "Gięty"}},
      {"&Łuk>&Segmentowy", {"Łuk", "Segmentowy"}},
      {"&Trójnik>", {"Trójnik", ""}},                 {"&Trójnik>&Równoprzelotowy", {"Trójnik", "Równoprzelotowy"}},
      {"&Trójnik>Re&dukcyjny", {"Trójnik", "Redukcyjny"}}, {"&Trójnik>&Siodłowy", {"Trójnik", "Siodłowy"}},
      {"Zaśl&epka>", {"Zaślepka", ""}},               {"Zaśl&epka>&PE", {"Zaślepka", "PE"}},
      {"Zaśl&epka>&Kołnierzowa", {"Zaślepka", "Kołnierzowa"}},
      {"Zaśl&epka>&Z odpowietrzeniem", {"Zaślepka", "Z odpowietrz."}},
      {"Obe&jma>", {"Obejma", ""}},                   {"Obe&jma>&Z nawiertką", {"Obejma", "Z nawiertką"}},
      {"Obe&jma>&Naprawcza", {"Obejma", "Naprawcza"}},
      {"Znaczn&ik>", {"Znacznik", ""}},               {"Znaczn&ik>&Słupek", {"Znacznik", "Słupek"}},
      {"Znaczn&ik>&Tabliczka", {"Znacznik", "Tabliczka"}},
      {"Re&dukcja", {"Redukcja", ""}},                {"Granica działki", {"Granica", "działki"}},
  };
  return t;
}

// Each element entry has a kind, unlike the other two tables, which also hold bare types.
// "Fundament" occurs among the utilities as well, so a lookup must use the table of its own
// family.
const Table& ElementItems() {
  static const Table t = {
      {"&Rura>&Ochronna", {"Rura", "Ochronna"}},       {"&Rura>&Przewiertowa", {"Rura", "Przewiertowa"}},
      {"&Rura>Prze&ciskowa", {"Rura", "Przeciskowa"}}, {"&Rura>&Sączek", {"Rura", "Sączek"}},
      {"&Rura>O&dwodnienie", {"Rura", "Odwodn."}},     {"&Rura>&AROT", {"Rura", "AROT"}},
      {"&Sączek>&Liniowy", {"Sączek", "Liniowy"}},
      {"&Podsypka>&Piaskowa", {"Podsypka", "Piaskowa"}}, {"&Podsypka>&Żwirowa", {"Podsypka", "Żwirowa"}},
      {"O&bsypka>&Piaskowa", {"Obsypka", "Piaskowa"}}, {"O&bsypka>&Żwirowa", {"Obsypka", "Żwirowa"}},
      {"Tłu&czeń>&Ceglany", {"Tłuczeń", "Ceglany"}},   {"&Fundament>&Betonowy", {"Fundament", "Betonowy"}},
      {"B&lok>&Oporowy", {"Blok", "Oporowy"}},
      {"&Odnośnik>Pio&nowy", {"Odnośnik", "Pionowy"}}, {"&Odnośnik>Po&ziomy", {"Odnośnik", "Poziomy"}},
      {"&Wymiar>Pio&nowy", {"Wymiar", "Pionowy"}},     {"&Wymiar>Po&ziomy", {"Wymiar", "Poziomy"}},
      {"&Tekst>Pio&nowy", {"Tekst", "Pionowy"}},       {"&Tekst>Po&ziomy", {"Tekst", "Poziomy"}},
      {"We&ktor>Pio&nowy", {"Wektor", "Pionowy"}},     {"We&ktor>Po&ziomy", {"Wektor", "Poziomy"}},
  };
  return t;
}

const Table& TableOf(TypeFamily family) {
  return family == TypeFamily::Utility ? UtilityItems() : family == TypeFamily::Node ? NodeItems() : ElementItems();
}
// These are the words a pick writes into the ID field, by which a row is assigned to one of the
// three object tables.
const char* NameOf(TypeFamily family) {
  return family == TypeFamily::Utility ? "uzbr" : family == TypeFamily::Node ? "arm" : "elem";
}
constexpr TypeFamily kFamilies[] = {TypeFamily::Utility, TypeFamily::Node, TypeFamily::Element};

// A drawing sheet window's grids as a pick writes them.
class RecordingGrids : public sheets::TSheetEntryGrids {
 public:
  // The defaults lead a pick to the object grid: no import is under way and the table choice is
  // not 0. A test changes them to reach the other grids.
  bool importDown = false;
  int tableChoice = 1;
  std::map<std::string, std::string> cells;  // "grid:column:row"
  int objectEdits = 0;
  bool ImportButtonDown() override { return importDown; }
  int TableChoice() override { return tableChoice; }
  void SetCell(int grid, int column, int row, std::string_view text) override {
    // Builds a text key, so the type cell of the object grid becomes "2:4:1". A second write to
    // the same cell replaces the first, and the map therefore holds the final texts, not the
    // number of writes.
    cells[std::to_string(grid) + ":" + std::to_string(column) + ":" + std::to_string(row)] = std::string(text);
  }
  void ObjectEntryEdited() override { ++objectEdits; }
};

class PickerTest : public computetest::RouteFixture {
 protected:
  // Prepares one project, one profile with two nodes, and one object for each kind of ID the
  // pickers tell apart. The tags in N39 are what OnObject and OnNode search for.
  void SetUp() override {
    RouteFixture::SetUp();
    AddProject(1, {{"N32", Str("Studnia")}});
    AddProfile(1, 1, 0, 0);
    // P2 starts as "Komora" with "Pomp", so a refused pick can be recognised by what is still
    // there. On o-elem, N67 holds the type of the second part, which the "Elementy" context writes
    // apart from the first.
    AddRouteAt(1, 1, 0, 0, {{"P1", 0, 0}, {"P2", 50, 0, "PZ", {{"N32", Str("Komora")}, {"N33", Str("Pomp")}}}},
               {{"o-uzbr", 10, "uzbr", {{"N32", Str("Gaz.")}, {"N33", Str("N/PR")}}},
                {"o-arm", 20, "arm", {{"N32", Str("Studnia")}, {"N33", Str("Typowa")}}},
                {"o-elem", 30, "elem", {{"N32", Str("Rura")}, {"N33", Str("Ochronna")}, {"N67", Str("Blok")}}},
                {"o-sk", 40, "sk", {{"N32", Str("Kan.")}}},
                {"o-other", 45, "opis", {{"N32", Str("Kan.")}}}});
    Select(1);
    P().Controls.SetChecked(ctl::FormObiekty.CBTrasa, false);
    // The setup's own action is closed and its shell calls dropped, so tests can demand an empty
    // list or exactly one question.
    EndTestAction();
    shell.ClearCalls();
    // The pickers reach the sheet windows through these pointers, so each test points them at the
    // recorders of its own fixture object.
    sheets::Pickers().PlanGrids = &plan;
    sheets::Pickers().ProfileGrids = &profile;
  }

  Cursor& Objects() { return P().DM->Obiekty; }
  // Leaves the cursor on the object with the tag. CheckBrowseMode comes first, to end an edit
  // still open before the cursor moves. A missing tag fails the test, but FAIL leaves just this
  // helper, and the caller goes on.
  void OnObject(const std::string& tag) {
    Objects().CheckBrowseMode();
    for (Objects().First(); !Objects().Eof(); Objects().Next())
      if (Objects().FieldByName("N39").AsString() == tag) return;
    FAIL() << tag;
  }
  // Does the same for the route's nodes, searched by their own tags.
  void OnNode(const std::string& tag) {
    Route().CheckBrowseMode();
    for (Route().First(); !Route().Eof(); Route().Next())
      if (Route().FieldByName("N39").AsString() == tag) return;
    FAIL() << tag;
  }

  // The change handlers of the picked fields replaced by a recorder of what reaches them.
  void Listen(Cursor& c) {
    // Assigning OnChange replaces the real handlers, so the recomputation they start stays out of
    // the tests. The list covers the fields of both parts of an object row.
    const std::pair<int, const char*> fields[] = {{f::ID, "ID"},   {f::Typ, "Typ"}, {f::Rodz, "Rodz"},
                                                  {f::Dn, "Dn"},   {f::Mat, "Mat"}, {f::OtherEnd(f::Typ), "OTyp"},
                                                  {f::OtherEnd(f::Rodz), "ORodz"}};
    // One list serves cursors of different tables. A field number beyond the cursor's field count
    // is skipped, since it would address a field the table lacks.
    for (const auto& [n, name] : fields)
      if (n < c.FieldCount())
        c.Fields(n).OnChange = [this, name = std::string(name)](tables::Field&) {
          // Writes made while the busy flag is up are quiet and not recorded. What remains is what
          // real handlers would react to, so the list shows which write of a pick was made aloud.
          if (!P().BusyFlag) heard.push_back(name);
        };
  }

  std::string Text(Cursor& c, int n) { return c.Fields(n).AsString(); }
  // Turns the field word of an Expect entry into a column: Rodz is N33, Mat is N36, and anything
  // else is read as the size column N34. The comparison goes through std::string, because
  // comparing two char pointers would compare addresses.
  std::string Text(Cursor& c, const char* kindField) { return c.FieldByName(kindField == std::string("Rodz") ? "N33" : kindField == std::string("Mat") ? "N36" : "N34").AsString(); }

  // Sets the context before choosing, because the choosers take their target from it and not from
  // an argument. It stays set afterwards, and some tests rely on that for several picks in a row.
  void Pick(const char* context, TypeFamily family, const Leaf& leaf) {
    sheets::Pickers().PickerContext = context;
    sheets::ChooseType(family, leaf.row, leaf.kind);
  }

  RecordingGrids plan, profile;
  // Listen does not empty this list, so a test clears it before a pick whose writes it wants to
  // see alone.
  std::vector<std::string> heard;
};

// The size check catches a catalogue entry with no menu item, and the lookup catches a menu item
// with no entry. The words are read directly from the type tables here, without a cursor or a
// context.
TEST_F(PickerTest, EveryMenuItemStandsForItsCataloguedWords) {
  for (TypeFamily family : kFamilies) {
    const Table& table = TableOf(family);
    const std::vector<Leaf> leaves = Leaves(family);
    EXPECT_EQ(leaves.size(), table.size());
    for (const Leaf& leaf : leaves) {
      SCOPED_TRACE(leaf.path);
      auto it = table.find(leaf.path);
      // Has to be an ASSERT: the lines below dereference the iterator, which is not allowed at the
      // end of the map.
      ASSERT_NE(it, table.end());
      EXPECT_EQ(sheets::ObjectTypeRow(family, leaf.row).Typ, it->second.typ);
      EXPECT_EQ(sheets::ObjectTypeKind(family, leaf.row, leaf.kind), it->second.kind);
      EXPECT_EQ(sheets::ObjectTypeRow(family, leaf.row).Dn, it->second.dn);
    }
  }
}

TEST_F(PickerTest, HiddenAndNodeOnlyItems) {
  // Entries are prefixes of caption paths. One ending in ">" hides a whole submenu, the others
  // name a single item. The ampersand keeps them apart: "Studnia BS>" does not match paths that
  // start with "&Studnia>".
  const std::vector<std::string> hiddenRoots = {"Studnia BS>",     "Studnia Wavin>", "&Studnia>St&artowa",
                                                "&Studnia>Ka&mionkowa", "&Wpust>&Koryto", "&Wpust>Typ S",
                                                "&Wpust>Typ Z",    "&Podsypka>",     "O&bsypka>"};
  int hidden = 0;
  std::vector<std::string> nodeOnly;
  for (TypeFamily family : kFamilies)
    for (const Leaf& l : Leaves(family)) {
      bool underHidden = false;
      // rfind with position 0 can match only at the start of the path, so this is a prefix test.
      for (const std::string& r : hiddenRoots) underHidden |= l.path.rfind(r, 0) == 0;
      EXPECT_EQ(l.hidden, underHidden) << l.path;
      hidden += l.hidden;
      EXPECT_TRUE(!l.nodeOnly || family == TypeFamily::Node) << l.path;
      // Keeps the root caption. For a path without ">", such as "St&udzienka", find returns npos
      // and substr takes the whole text.
      if (l.nodeOnly && !l.hidden) nodeOnly.push_back(l.path.substr(0, l.path.find('>')));
    }
  // The terms are the BS versions, two items of "&Studnia", the Wavin classes, three items of
  // "&Wpust", and the bedding and surround elements, 32 together. The fixed number would expose a
  // prefix that no longer matches anything.
  EXPECT_EQ(hidden, 11 + 2 + 12 + 3 + 4);
  // unique removes neighbouring repeats, which is enough because the leaves of one root follow
  // each other. Without a sort, the comparison below also checks the order of the roots in the
  // menu.
  nodeOnly.erase(std::unique(nodeOnly.begin(), nodeOnly.end()), nodeOnly.end());
  EXPECT_EQ(nodeOnly, (std::vector<std::string>{"&Studnia", "St&udzienka", "&Komora", "&Zbiornik", "&Osadnik",
                                                "&Wpust", "&Podpora"}));
  EXPECT_EQ(sheets::PickerMenuName(TypeFamily::Node), "WezlyMenu");
}

// "Obiekty": an object of the family's own table takes type and kind with no question; the
// kind goes into Rodz, Mat (cable voltages) or Dn (lift), the others emptied.
TEST_F(PickerTest, ObjectsContextEveryItem) {
  Listen(Objects());
  for (TypeFamily family : kFamilies) {
    // The object already belongs to the family's table, so the pick must go through without a
    // question, as the empty call list confirms.
    const std::string own = family == TypeFamily::Utility ? "o-uzbr" : family == TypeFamily::Node ? "o-arm" : "o-elem";
    for (const Leaf& leaf : Leaves(family)) {
      SCOPED_TRACE(leaf.path);
      const Expect& e = TableOf(family).at(leaf.path);
      OnObject(own);
      {
        // The marker "old" separates a field that was emptied from one left alone. It is written
        // in a busy scope, so these preparations are not heard.
        data::BusyScope busy(P());
        Objects().Edit();
        for (int n : {f::Rodz, f::Mat, f::Dn}) Objects().Fields(n).SetString("old");
      }
      heard.clear();
      Pick("Obiekty", family, leaf);
      EXPECT_TRUE(shell.Calls().empty());
      // The pick leaves the row in edit and does not post it, so the decision to save or cancel
      // stays with the sheet.
      EXPECT_EQ(Objects().State(), tables::DataSetState::Edit);
      EXPECT_EQ(Text(Objects(), f::ID), NameOf(family));
      EXPECT_EQ(Text(Objects(), f::Typ), e.typ);
      EXPECT_EQ(Text(Objects(), e.kindField), e.kind);
      const std::string kindField = e.kindField;
      // Rodz is emptied when the kind goes elsewhere, while Mat and Dn keep their text unless they
      // are the target. Cable "SN" gives Rodz "", Mat "SN", Dn "old"; lift "20 cm" gives Rodz "",
      // Mat "old", Dn "20 cm".
      EXPECT_EQ(Text(Objects(), f::Rodz), kindField == "Rodz" ? e.kind : "");
      EXPECT_EQ(Text(Objects(), f::Mat), kindField == "Mat" ? e.kind : "old");
      EXPECT_EQ(Text(Objects(), f::Dn), kindField == "Dn" ? e.kind : "old");  // a size is not written here
      // One entry means that ID, type and an emptied Rodz were written quietly, and that the
      // handlers run once, when the row is complete.
      EXPECT_EQ(heard, std::vector<std::string>{kindField});
      // Drops both the markers and the pick, so the next item starts again from the stored row.
      Objects().Cancel();
    }
  }
}

// The question before an object moves to another table, by the row's present ID.
TEST_F(PickerTest, ObjectOfAnotherTableAsksFirst) {
  struct Case {
    const char* object;
    TypeFamily family;
    int row, kind;
    ui::TModalAnswer answer;
    const char* line1;
    const char* line2;
    const char* rodz = "";  // after "&Tak"
    const char* mat = "";
  } cases[] = {
      {"o-arm", TypeFamily::Utility, 1, 1, ui::TModalAnswer::Yes, "Obiekt: Studnia Typowa należy do tabeli ARMATURA",
       "Czy zamienić go na obiekt należący do tabeli UZBROJENIE?", "San."},
      {"o-uzbr", TypeFamily::Node, 9, 2, ui::TModalAnswer::No, "Obiekt: Gaz. N/PR należy do tabeli UZBROJENIE",
       "Czy zamienić go na obiekt należący do tabeli ARMATURA?"},
      {"o-uzbr", TypeFamily::Element, 1, 6, ui::TModalAnswer::Yes, "Obiekt: Gaz. N/PR należy do tabeli UZBROJENIE",
       "Czy zamienić go na obiekt należący do tabeli ELEMENTY?", "AROT"},
      {"o-elem", TypeFamily::Node, 1, 1, ui::TModalAnswer::No, "Obiekt: Rura Ochronna należy do tabeli ELEMENTY",
       "Czy zamienić go na obiekt należący do tabeli ARMATURA?"},
      {"o-other", TypeFamily::Utility, 7, 3, ui::TModalAnswer::Yes, "Obiekt: Kan.  nie należy do żadnej tabeli",
       "Czy zamienić go na obiekt należący do tabeli UZBROJENIE?", "", "SN"},
  };
  Listen(Objects());  // the row's own recomputation stays out of this
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1);
    OnObject(c.object);
    // The values are kept before the pick so that the "No" branch can compare with what the row
    // really held, whichever object the case uses.
    const std::string idBefore = Text(Objects(), f::ID), typBefore = Text(Objects(), f::Typ);
    shell.ClearCalls();
    shell.QueueAnswer(c.answer);
    sheets::Pickers().PickerContext = "Obiekty";
    sheets::ChooseType(c.family, c.row, c.kind);
    ASSERT_EQ(shell.Calls().size(), 1u);
    EXPECT_EQ(shell.Calls()[0].kind, ui::ShellCall::Kind::AskYesNo);
    EXPECT_EQ(shell.Calls()[0].caption, "Uwaga!");
    EXPECT_EQ(shell.Calls()[0].line1, c.line1);
    EXPECT_EQ(shell.Calls()[0].line2, c.line2);
    if (c.answer == ui::TModalAnswer::No) {
      // Browse state shows that the question comes before the edit is opened: after a "No" there
      // is nothing to cancel.
      EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
      EXPECT_EQ(Text(Objects(), f::ID), idBefore);
      EXPECT_EQ(Text(Objects(), f::Typ), typBefore);
    } else {
      // After "Yes" the ID moves to the chosen family together with type and kind. The last case
      // picks cable kind 3, so "SN" lands in Mat and Rodz ends empty.
      EXPECT_EQ(Text(Objects(), f::ID), NameOf(c.family));
      EXPECT_EQ(Text(Objects(), f::Typ), std::string(sheets::ObjectTypeRow(c.family, c.row).Typ));
      EXPECT_EQ(Text(Objects(), f::Rodz), c.rodz);
      EXPECT_EQ(Text(Objects(), f::Mat), c.mat);
      Objects().Cancel();
    }
  }
  // A crossing found by the program keeps its guard: after the answer its edit is refused silently.
  OnObject("o-sk");
  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  // The context is still "Obiekty" from the loop. The refusal arrives as a SilentAbort, so the
  // single shell call is the question itself and no error box follows it.
  EXPECT_THROW(sheets::ChooseUtilityType(1, 1), tables::SilentAbort);
  EXPECT_EQ(shell.Calls().size(), 1u);
  EXPECT_EQ(Text(Objects(), f::ID), "sk");
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  // Closing the box answers as "&Nie" does.
  OnObject("o-arm");
  shell.ClearCalls();
  // Queues the closing of the box in place of an answer. The pick must treat it as a refusal,
  // since otherwise an object could change its table without consent.
  shell.QueueExit(ui::BoxExit::Closed);
  sheets::Pickers().PickerContext = "Obiekty";
  sheets::ChooseUtilityType(1, 1);
  EXPECT_EQ(Text(Objects(), f::ID), "arm");
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
}

// "Trasa" (nodes only): type and size quietly, then the kind; utilities and elements write nothing.
TEST_F(PickerTest, RouteContextEveryNodeItem) {
  // Listening replaces the route's own handlers, so the fields hold exactly what the pick wrote,
  // with no recomputed values among them.
  Listen(Route());
  for (const Leaf& leaf : Leaves(TypeFamily::Node)) {
    SCOPED_TRACE(leaf.path);
    const Expect& e = NodeItems().at(leaf.path);
    OnNode("P2");
    {
      // Dn and Rodz get markers, because a node pick can write either of them. The busy scope
      // keeps the markers out of the record.
      data::BusyScope busy(P());
      Route().Edit();
      Route().Fields(f::Dn).SetString("old");
      Route().Fields(f::Rodz).SetString("old");
    }
    heard.clear();
    Pick("Trasa", TypeFamily::Node, leaf);
    const std::string kindField = e.kindField;
    EXPECT_EQ(Text(Route(), f::Typ), e.typ);
    EXPECT_EQ(Text(Route(), f::Rodz), kindField == "Rodz" ? e.kind : "");
    // Unlike in the objects context, a size is written here. Lift "30 cm" puts its kind into Dn, a
    // Wavin 425 item puts "425" there, and an item without a size, such as BS version A, leaves
    // "old".
    EXPECT_EQ(Text(Route(), f::Dn), kindField == "Dn" ? e.kind : *e.dn ? e.dn : "old");
    EXPECT_EQ(heard, std::vector<std::string>{kindField});
    Route().Cancel();
  }
  // The other families must not even open the row for editing. The unchanged "Komora" confirms
  // that nothing reached the type.
  for (TypeFamily family : {TypeFamily::Utility, TypeFamily::Element})
    for (const Leaf& leaf : Leaves(family)) {
      OnNode("P2");
      Pick("Trasa", family, leaf);
      EXPECT_EQ(Route().State(), tables::DataSetState::Browse) << leaf.path;
      EXPECT_EQ(Text(Route(), f::Typ), "Komora");
    }
}

// "Projekt" (node type only): the project's default type, the kind never; the single write is
// heard. The others refuse it.
TEST_F(PickerTest, ProjectContextTakesTheNodeTypeOnly) {
  Cursor& project = P().DM->Projekty;
  Listen(project);
  for (TypeFamily family : kFamilies)
    for (const Leaf& leaf : Leaves(family)) {
      SCOPED_TRACE(leaf.path);
      heard.clear();
      // Rodz is read before the pick and compared afterwards for each family, so items that do
      // carry a kind are shown to leave it alone here as well.
      const std::string rodz = Text(project, f::Rodz);
      Pick("Projekt", family, leaf);
      if (family == TypeFamily::Node) {
        EXPECT_EQ(Text(project, f::Typ), NodeItems().at(leaf.path).typ);
        // The type is the sole write in this context, so it is the one made aloud. In the other
        // contexts the type is quiet and the kind is heard.
        EXPECT_EQ(heard, std::vector<std::string>{"Typ"});
        project.Cancel();
      } else {
        EXPECT_EQ(project.State(), tables::DataSetState::Browse);
        EXPECT_TRUE(heard.empty());
      }
      EXPECT_EQ(Text(project, f::Rodz), rodz);
    }
}

// "Slownik": the ID of the row being edited takes the type word for kind 0, else the kind word;
// the open default set's row while "Zestawy domyślne" is ticked, else the text-configuration row.
TEST_F(PickerTest, DictionaryContextEveryItem) {
  // One new row serves for all picks. Each pick overwrites N9, and because none of them posts, the
  // row is still in insert state after the loop.
  Cursor& cfg = P().DM->CfgTxt;
  {
    data::BusyScope busy(P());
    cfg.Append();
    cfg.FieldByName("N0").SetInteger(1);
    cfg.FieldByName("N9").SetString("x");
  }
  sheets::Pickers().PickerContext = "Slownik";
  for (TypeFamily family : kFamilies)
    for (const Leaf& leaf : Leaves(family)) {
      const Expect& e = TableOf(family).at(leaf.path);
      sheets::ChooseType(family, leaf.row, leaf.kind);
      // The word depends on the kind number alone: "&Tory" with kind 0 writes "Tory", while
      // "&Kanalizacja>&Sanitarna" writes "San.". Sizes and the choice between Rodz, Mat and Dn
      // play no part here.
      EXPECT_EQ(cfg.FieldByName("N9").AsString(), leaf.kind <= 0 ? e.typ : e.kind) << leaf.path;
    }
  EXPECT_EQ(cfg.State(), tables::DataSetState::Insert);
  cfg.Cancel();

  // The tick redirects the same context to the open default set. The text-configuration row has
  // been cancelled before this, so its browse state at the end shows that no pick went there.
  P().Controls.SetChecked(ctl::FormTxt.CBZestaw, true);
  Cursor& set = P().DMT->Dane;
  if (!set.Active()) set.Open();
  {
    data::BusyScope busy(P());
    set.Append();
  }
  // Covers both rules on the new target: a kind above 0 gives the kind word, and kind 0 below
  // gives the type word.
  sheets::ChooseNodeType(13, 4);
  EXPECT_EQ(set.FieldByName("N9").AsString(), "Z zasuwą");
  sheets::ChooseUtilityType(11, 0);
  EXPECT_EQ(set.FieldByName("N9").AsString(), "Tory");
  EXPECT_EQ(cfg.State(), tables::DataSetState::Browse);
  set.Cancel();
}

// "Plan" and "Profil": the import grid while the import button is down (utilities and nodes), the
// route-point grid for nodes while the table choice is 0, else the object grid with its own edit
// handler called.
TEST_F(PickerTest, SheetWindowContextsEveryItem) {
  struct Case {
    const char* context;
    bool importDown;
    // The table choice matters for nodes with the import button up: 1 sends them to the object
    // grid and 0 to the route points. The runs with the button down show that the import grid goes
    // first for utilities and nodes under both choices.
    int tableChoice;
  } cases[] = {{"Plan", false, 1}, {"Plan", true, 1}, {"Profil", false, 0}, {"Profil", true, 0}};
  for (const Case& c : cases)
    for (TypeFamily family : kFamilies)
      for (const Leaf& leaf : Leaves(family)) {
        SCOPED_TRACE(std::string(c.context) + " " + leaf.path);
        // Each window has its own recorder. The other one must stay empty, which shows that the
        // context picks the window and not just the grid in it.
        RecordingGrids& g = std::string(c.context) == "Plan" ? plan : profile;
        RecordingGrids& other = &g == &plan ? profile : plan;
        // Assigning a fresh recorder clears cells and counter but keeps the object's address, so
        // the pointer held by the pickers stays good. The two settings must follow it, because the
        // assignment resets them too.
        g = RecordingGrids{};
        g.importDown = c.importDown;
        g.tableChoice = c.tableChoice;
        other.cells.clear();
        const Expect& e = TableOf(family).at(leaf.path);
        Pick(c.context, family, leaf);
        std::map<std::string, std::string> want;
        int edits = 0;
        // The branches follow the order of precedence: import grid, route points, object grid.
        // Elements skip the first two, so they reach the object grid even with the import button
        // down.
        if (family != TypeFamily::Element && c.importDown) {
          // The kind always has the column after the type here, also for cable voltages and lifts,
          // so kindField is not consulted. The size has a column of its own and is written just
          // for items that have one.
          want = {{"3:6:-1", e.typ}, {"3:7:-1", e.kind}};
          if (*e.dn) want["3:11:-1"] = e.dn;
        } else if (family == TypeFamily::Node && c.tableChoice == 0) {
          want = {{"1:6:1", e.typ}, {"1:7:1", e.kind}};
          if (*e.dn) want["1:8:1"] = e.dn;
        } else {
          want = {{"2:4:1", e.typ}, {"2:5:1", e.kind}};
          if (*e.dn) want["2:9:1"] = e.dn;
          // The object grid alone has its edit handler called. Picks into the other two grids must
          // leave the counter at 0.
          edits = 1;
        }
        EXPECT_EQ(g.cells, want);
        EXPECT_EQ(g.objectEdits, edits);
        EXPECT_TRUE(other.cells.empty());
      }
}

// "Elementy" (elements only): the second part of the object row, OTyp quietly, then ORodz.
TEST_F(PickerTest, SecondPartContextEveryElementItem) {
  // The same cursor holds both parts of an element row, so the recorder can tell ORodz from Rodz.
  Listen(Objects());
  for (const Leaf& leaf : Leaves(TypeFamily::Element)) {
    SCOPED_TRACE(leaf.path);
    OnObject("o-elem");
    heard.clear();
    Pick("Elementy", TypeFamily::Element, leaf);
    EXPECT_EQ(Text(Objects(), f::OtherEnd(f::Typ)), ElementItems().at(leaf.path).typ);
    EXPECT_EQ(Text(Objects(), f::OtherEnd(f::Rodz)), ElementItems().at(leaf.path).kind);
    // The first part must keep its type: writing both ends at once would turn the object itself
    // into the element picked for its second part.
    EXPECT_EQ(Text(Objects(), f::Typ), "Rura");
    // The type of the second part is quiet and its kind is heard, the same order as for the first
    // part.
    EXPECT_EQ(heard, std::vector<std::string>{"ORodz"});
    Objects().Cancel();
  }
}

// A context that names no target, and contexts a family does not serve, write nothing anywhere.
TEST_F(PickerTest, RefusedContextsWriteNothing) {
  struct Case {
    const char* context;
    TypeFamily family;
  } cases[] = {{"xxx", TypeFamily::Utility},     {"xxx", TypeFamily::Node},        {"xxx", TypeFamily::Element},
               {"", TypeFamily::Node},           {"Trasa", TypeFamily::Utility},   {"Trasa", TypeFamily::Element},
               {"Projekt", TypeFamily::Utility}, {"Projekt", TypeFamily::Element}, {"Elementy", TypeFamily::Utility},
               {"Elementy", TypeFamily::Node}};
  OnObject("o-elem");
  // Both cursors are placed on real rows, so a write that slipped through would find a row to open
  // and would show in its state.
  OnNode("P2");
  for (const Case& c : cases)
    for (const Leaf& leaf : Leaves(c.family)) {
      SCOPED_TRACE(std::string(c.context) + " " + leaf.path);
      Pick(c.context, c.family, leaf);
      sheets::Pickers().PickerContext = c.context;
      // The kind chooser has its own way to the target, so each refused context is tried on it as
      // well as on the full pick.
      sheets::ChooseSubtype(c.family, leaf.row, leaf.kind);
      EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
      EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
      EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);
      // The recorders are not cleared between cases, so a stray cell from any pick would stay and
      // fail the checks that follow.
      EXPECT_TRUE(plan.cells.empty());
      EXPECT_TRUE(profile.cells.empty());
      EXPECT_TRUE(shell.Calls().empty());
    }
  // A sheet window that does not exist takes nothing either.
  sheets::Pickers().PlanGrids = nullptr;
  sheets::Pickers().PickerContext = "Plan";
  sheets::ChooseUtilityType(1, 1);
  EXPECT_TRUE(plan.cells.empty());
}

// The kind choosers: the kind alone, no question, the same fields as a type pick's kind; an
// element's kind written (and the row put into edit) only when it differs.
TEST_F(PickerTest, KindChoosers) {
  Listen(Objects());
  sheets::Pickers().PickerContext = "Obiekty";
  OnObject("o-arm");  // a fitting: no question even though a utility kind is written
  // Utility row 7 kind 3 is the cable voltage, so the word goes into Mat and the fitting's
  // "Typowa" in Rodz is emptied. The ID stays "arm", because a kind chooser does not move an
  // object between tables.
  sheets::ChooseUtilitySubtype(7, 3);
  EXPECT_TRUE(shell.Calls().empty());
  EXPECT_EQ(Text(Objects(), f::Mat), "SN");
  EXPECT_EQ(Text(Objects(), f::Rodz), "");
  EXPECT_EQ(Text(Objects(), f::ID), "arm");
  EXPECT_EQ(heard, std::vector<std::string>{"Mat"});
  Objects().Cancel();

  OnObject("o-arm");
  heard.clear();
  // The lift's kind goes into Dn, as it does in a full pick.
  sheets::ChooseNodeSubtype(30, 3);
  EXPECT_EQ(Text(Objects(), f::Dn), "45 cm");
  EXPECT_EQ(heard, std::vector<std::string>{"Dn"});
  Objects().Cancel();

  OnObject("o-elem");
  sheets::ChooseElementSubtype(1, 1);  // "Ochronna" already
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  // The stored kind is "Ochronna", so this choice differs and opens the row. Kind 5 is
  // "Przeciskowa", the third pipe in the catalogue: kind numbers need not follow the listed order.
  sheets::ChooseElementSubtype(1, 5);
  EXPECT_EQ(Text(Objects(), f::Rodz), "Przeciskowa");
  Objects().Cancel();

  sheets::Pickers().PickerContext = "Elementy";
  OnObject("o-elem");
  // Writes the kind of the second part. The type "Blok" comes from the fixture's N67, since a kind
  // chooser leaves the type as it is.
  sheets::ChooseElementSubtype(11, 1);
  EXPECT_EQ(Text(Objects(), f::OtherEnd(f::Rodz)), "Oporowy");
  EXPECT_EQ(Text(Objects(), f::OtherEnd(f::Typ)), "Blok");
  Objects().Cancel();

  sheets::Pickers().PickerContext = "Trasa";
  OnNode("P2");
  // Replaces "Pomp" with "C.O." and leaves the type "Komora" alone.
  sheets::ChooseNodeSubtype(2, 3);
  EXPECT_EQ(Text(Route(), f::Rodz), "C.O.");
  EXPECT_EQ(Text(Route(), f::Typ), "Komora");
  Route().Cancel();

  sheets::Pickers().PickerContext = "Projekt";
  // The project context takes no kind, so here a kind chooser has nothing to write and must not
  // open the row.
  sheets::ChooseNodeSubtype(2, 3);
  EXPECT_EQ(P().DM->Projekty.State(), tables::DataSetState::Browse);

  sheets::Pickers().PickerContext = "Profil";
  profile.tableChoice = 0;
  sheets::ChooseNodeSubtype(22, 1);
  // The whole map is compared, so a type cell written beside the kind would fail the test.
  EXPECT_EQ(profile.cells, (std::map<std::string, std::string>{{"1:7:1", "D2"}}));
  // Elements go to the object grid although the table choice is 0. The count of one edit comes
  // from this pick alone, as the node pick before it went to the route points.
  sheets::ChooseElementSubtype(7, 2);
  EXPECT_EQ(profile.cells["2:5:1"], "Poziomy");
  EXPECT_EQ(profile.objectEdits, 1);
}

// The shortcut dispatchers on the sheets' rows: what they write, and that a key they take is
// theirs (the grid then does not select, copy or undo).
TEST_F(PickerTest, ShortcutsWriteThroughTheChoosers) {
  const uint8_t ctrl = sheets::kCtrlState;
  Listen(Route());
  sheets::Pickers().PickerContext = "Trasa";
  OnNode("P2");
  // The first argument is the column: 32 chooses a type, 33 a kind of the type named in the text.
  // Shift held with Ctrl makes it a different key, so the dispatcher returns false and leaves it
  // to the grid.
  EXPECT_FALSE(sheets::NodeTypeShortcut(32, true, "KOMORA", ctrl | sheets::kShiftState, 'S'));
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
  EXPECT_TRUE(sheets::NodeTypeShortcut(32, true, "KOMORA", ctrl, 'S'));
  EXPECT_EQ(Text(Route(), f::Typ), "Studnia");
  EXPECT_EQ(Text(Route(), f::Rodz), "");
  // The kind is heard although it is empty. Dropping an empty write would leave the old kind in
  // place and the handlers uncalled.
  EXPECT_EQ(heard, std::vector<std::string>{"Rodz"});
  Route().Cancel();
  OnNode("P2");
  // The text carries the size, which decides what the digit means: '1' under BS-1200 is version
  // D1.
  EXPECT_TRUE(sheets::NodeTypeShortcut(33, true, "BS-1200", ctrl, '1'));
  EXPECT_EQ(Text(Route(), f::Rodz), "D1");
  Route().Cancel();
  OnNode("P2");
  // The keypad digit is a different key code and is not taken, so the row must stay untouched.
  EXPECT_FALSE(sheets::NodeTypeShortcut(33, true, "BS-1200", ctrl, sheets::kKeypad0 + 1));
  EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
  heard.clear();
  EXPECT_TRUE(sheets::NodeTypeShortcut(32, true, "KOMORA", ctrl, 'F'));  // the lift's kind goes into Dn
  EXPECT_EQ(Text(Route(), f::Typ), "Lift");
  EXPECT_EQ(Text(Route(), f::Rodz), "");
  EXPECT_EQ(heard, std::vector<std::string>{"Dn"});
  Route().Cancel();

  // Fittings in the objects sheet: the well letter is the route sheet's only.
  Listen(Objects());
  sheets::Pickers().PickerContext = "Obiekty";
  OnObject("o-arm");
  // The second argument is false for the objects sheet. With the same column and key, the route
  // sheet's call above picked a well.
  EXPECT_FALSE(sheets::NodeTypeShortcut(32, false, "STUDNIA", ctrl, 'S'));
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  EXPECT_TRUE(sheets::NodeTypeShortcut(32, false, "STUDNIA", ctrl, 'L'));
  EXPECT_EQ(Text(Objects(), f::Typ), "Łuk");
  Objects().Cancel();

  // A utility's kinds; a key the type has not is the grid's.
  OnObject("o-uzbr");
  // This dispatcher takes the key before the shift state, while NodeTypeShortcut takes the state
  // first. Both are small numbers, so swapped arguments may well compile.
  EXPECT_FALSE(sheets::UtilityTypeShortcut(33, "KAN.", 'K', ctrl));
  EXPECT_EQ(Objects().State(), tables::DataSetState::Browse);
  // 'N' is the marked letter of the caption "Dre&nażowa", not the first letter of the word
  // written.
  EXPECT_TRUE(sheets::UtilityTypeShortcut(33, "KAN.", 'N', ctrl));
  EXPECT_EQ(Text(Objects(), f::Rodz), "Drenażowa");
  Objects().Cancel();
  // The present type chosen again is written again and heard, as a menu pick is.
  OnObject("o-uzbr");
  heard.clear();
  EXPECT_TRUE(sheets::UtilityTypeShortcut(32, "GAZ.", 'G', ctrl));
  EXPECT_EQ(Text(Objects(), f::Typ), "Gaz.");
  EXPECT_EQ(heard, std::vector<std::string>{"Rodz"});
  Objects().Cancel();

  // Elements: leaders by the options window's choice; the second part in "Elementy".
  ASSERT_TRUE(P().DrawingConfig);
  // With this option at 1 the shortcut picks the "Pionowy" kind. The second part of the test sets
  // it to 0 and gets "Poziomy".
  P().DrawingConfig->OptionWords[22] = 1;
  OnObject("o-elem");
  EXPECT_TRUE(sheets::ElementTypeShortcut(32, "RURA", 'O', ctrl));
  EXPECT_EQ(Text(Objects(), f::Typ), "Odnośnik");
  EXPECT_EQ(Text(Objects(), f::Rodz), "Pionowy");
  Objects().Cancel();
  P().DrawingConfig->OptionWords[22] = 0;
  sheets::Pickers().PickerContext = "Elementy";
  OnObject("o-elem");
  // Column 67 holds the type of the second part, and the text passed is that part's present type.
  // The context must be "Elementy", because the column alone does not direct the write.
  EXPECT_TRUE(sheets::ElementTypeShortcut(67, "BLOK", 'W', ctrl));
  EXPECT_EQ(Text(Objects(), f::OtherEnd(f::Typ)), "Wymiar");
  EXPECT_EQ(Text(Objects(), f::OtherEnd(f::Rodz)), "Poziomy");
  Objects().Cancel();

  // The project's default node type: the type column only.
  Cursor& project = P().DM->Projekty;
  sheets::Pickers().PickerContext = "Projekt";
  // The kind key counts as taken although the project has no use for a kind. The grid therefore
  // does not act on it, and the row stays in browse state.
  EXPECT_TRUE(sheets::NodeTypeShortcut(33, true, "STUDNIA", ctrl, 'T'));
  EXPECT_EQ(project.State(), tables::DataSetState::Browse);
  // In the type column the same sheet does write, and the project row goes into edit with the new
  // default type.
  EXPECT_TRUE(sheets::NodeTypeShortcut(32, true, "STUDNIA", ctrl, 'K'));
  EXPECT_EQ(Text(project, f::Typ), "Komora");
  project.Cancel();
}

}  // namespace
