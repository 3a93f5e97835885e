// The object-type pickers (TFormMenu: UzbrMenu, WezlyMenu, ElementyMenu, the six choosers).
#include "sheets/ObjectTypePickers.h"

#include <functional>
#include <string>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "edit/Commit.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace sheets {

namespace {

using data::App;
using data::BusyScope;
using data::Program;
using tables::Cursor;
using tables::DataSetState;
namespace field = data::field;

// The grids' columns a pick writes.
constexpr int kRouteGrid = 1, kObjectGrid = 2, kImportGrid = 3;

// The word kept in the ID field of an object row. ChooseType compares it with the row's ID to see
// whether a pick would move the object to another table.
std::string_view ObjectKindWord(TypeFamily family) {
  switch (family) {
    case TypeFamily::Utility: return "uzbr";
    case TypeFamily::Node: return "arm";
    case TypeFamily::Element: return "elem";
  }
  return {};
}

// Takes the ID as the row holds it, so an empty or unknown one has a text too. It completes the
// first line of the question in ChooseType, and ReplaceQuestion gives the second.
std::string_view TableSuffix(std::string_view id) {
  if (id == "uzbr") return " należy do tabeli UZBROJENIE";
  if (id == "arm") return " należy do tabeli ARMATURA";
  if (id == "elem") return " należy do tabeli ELEMENTY";
  return " nie należy do żadnej tabeli";
}

// `family` is the one being picked, not the one the row has now.
std::string_view ReplaceQuestion(TypeFamily family) {
  switch (family) {
    case TypeFamily::Utility: return "Czy zamienić go na obiekt należący do tabeli UZBROJENIE?";
    case TypeFamily::Node: return "Czy zamienić go na obiekt należący do tabeli ARMATURA?";
    case TypeFamily::Element: return "Czy zamienić go na obiekt należący do tabeli ELEMENTY?";
  }
  return {};
}

// A row a pick can write: an open cursor standing on a row, or one being inserted.
bool HasRow(Cursor& c) {
  if (!c.Active()) return false;
  // A row being inserted counts even where the cursor has no other rows, so the emptiness test
  // applies only in Browse state.
  return c.State() != DataSetState::Browse || !c.IsEmpty();
}

void EnsureEditing(Cursor& c) {
  // A row already being edited or inserted is left as it is, so values entered so far stay
  // pending.
  if (c.State() == DataSetState::Browse) c.Edit();
}

// A write of the current route row: with the user's edit it belongs to, else on its own.
void WriteRouteRow(Cursor& c, edit::TCommit* commit, const std::function<void(Cursor&)>& write) {
  if (commit) {
    // The commit takes over the write, so edit mode is not entered here in that case.
    edit::WriteInCommit(*commit, c, write);
  } else {
    EnsureEditing(c);
    write(c);
  }
}

// A write the change handlers must not see.
void QuietWrite(Cursor& c, int field, std::string_view text) {
  // The scope must be a named object: it has to last until the write below is done.
  BusyScope busy(App());
  c.Fields(field).SetString(text);
}

// The field a kind goes into: the cable's kinds 2 to 4 into Mat, the lift's into Dn, else Rodz.
int KindTargetField(TypeFamily family, int row, int kind) {
  // Row numbers are counted per family and overlap, so the family is tested along with the row.
  // Row 7 is the cable among the utilities but the building among the nodes.
  if (family == TypeFamily::Utility && IsCableKindToMaterial(row, kind)) return field::Mat;
  if (family == TypeFamily::Node && row == kLiftRow) return field::Dn;
  return field::Rodz;
}

// Rodz is emptied quietly first when the kind goes elsewhere: only the kind's own write reaches the
// change handlers.
void WriteKind(Cursor& c, TypeFamily family, int row, int kind, std::string_view k) {
  // For a low-voltage cable Rodz becomes "" quietly and then Mat becomes the kind, which the
  // handlers see. Without the clearing, an earlier kind would remain in Rodz beside the new one.
  const int target = KindTargetField(family, row, kind);
  if (target != field::Rodz) QuietWrite(c, field::Rodz, "");
  c.Fields(target).SetString(k);
}

Cursor& DictionaryTarget(Program& p) {
  // Read again at each pick, so the box in FormTxt decides at that moment which of the two tables
  // is written.
  return p.Controls.Checked(ctl::FormTxt.CBZestaw) ? p.DMT->Dane : p.DM->CfgTxt;
}

// Returns nullptr for the other contexts, which lets the chains in ChooseType and ChooseSubtype go
// on to their next branch.
TSheetEntryGrids* SheetGrids(const TPickerState& s) {
  if (s.PickerContext == "Plan") return s.PlanGrids;
  if (s.PickerContext == "Profil") return s.ProfileGrids;
  return nullptr;
}

// The sheet window's grids: which grid and which columns take type, kind and size.
struct GridTarget {
  // The braces below fill these by position: {kObjectGrid, 1, 4, 5, 9} is row 1 with type in
  // column 4, kind in 5 and size in 9. Here the row precedes the columns, while SetCell takes the
  // column first.
  int grid, row, typeColumn, kindColumn, sizeColumn;
};
GridTarget SheetGridTarget(TSheetEntryGrids& g, TypeFamily family) {
  // Comes first, so a pressed import button wins over the table choice. Elements skip both tests
  // and land in the object grid.
  if (family != TypeFamily::Element && g.ImportButtonDown()) return {kImportGrid, -1, 6, 7, 11};
  if (family == TypeFamily::Node && g.TableChoice() == 0) return {kRouteGrid, 1, 6, 7, 8};
  return {kObjectGrid, 1, 4, 5, 9};
}

}  // namespace

// Returned by reference: the PickerContext set in this shared state decides where the next pick is
// written.
TPickerState& Pickers() { return App().LayerState<TPickerState>(); }

// The context selects one target, and the type, the kind and where present the size are written
// there. If the family does not suit the context, or there is no row to write, nothing changes.
void ChooseType(TypeFamily family, int row, int kind, edit::TCommit* commit) {
  Program& p = App();
  const std::string context = Pickers().PickerContext;
  const TObjectTypeRow& r = ObjectTypeRow(family, row);
  const std::string_view T = r.Typ, K = ObjectTypeKind(family, row, kind), D = r.Dn;

  if (context == "Obiekty") {
    Cursor& c = p.DM->Obiekty;
    if (!HasRow(c)) return;
    const std::string_view word = ObjectKindWord(family);
    const std::string id = c.Fields(field::ID).AsString();
    // A row that already belongs to the picked table is changed without a question.
    if (id != word) {
      const std::string line1 = "Obiekt: " + c.Fields(field::Typ).AsString() + " " + c.Fields(field::Rodz).AsString() +
                                std::string(TableSuffix(id));
      // Asked before edit mode is entered, so any answer but Yes leaves the row untouched.
      if (ui::Shell().AskYesNo("Uwaga!", line1, ReplaceQuestion(family)) != ui::TModalAnswer::Yes) return;
    }
    EnsureEditing(c);
    {
      // The inner block ends the busy state before WriteKind. The handlers then react once, to the
      // kind, when ID and Typ already hold their new values.
      BusyScope busy(p);
      c.Fields(field::ID).SetString(word);
      c.Fields(field::Typ).SetString(T);
    }
    WriteKind(c, family, row, kind, K);
  } else if (context == "Trasa") {
    if (family != TypeFamily::Node) return;
    Cursor& c = p.DM->Trasa;
    if (!HasRow(c)) return;
    // The writing is passed as a function because WriteRouteRow decides whether it runs inside the
    // user's commit or directly on the cursor.
    WriteRouteRow(c, commit, [&](Cursor& c) {
      {
        BusyScope busy(p);
        c.Fields(field::Typ).SetString(T);
        // A type without a size of its own keeps the row's Dn. This has to come before WriteKind,
        // because the lift's kind goes into Dn as well and must be the value that stays.
        if (!D.empty()) c.Fields(field::Dn).SetString(D);
      }
      WriteKind(c, family, row, kind, K);
    });
  } else if (context == "Projekt") {
    if (family != TypeFamily::Node) return;
    Cursor& c = p.DM->Projekty;
    if (!HasRow(c)) return;
    EnsureEditing(c);
    // A project row takes the type only; the picked kind is not used.
    c.Fields(field::Typ).SetString(T);
  } else if (context == "Slownik") {
    Cursor& c = DictionaryTarget(p);
    if (!HasRow(c)) return;
    EnsureEditing(c);
    // The dictionary has one field for the pick, so a type chosen alone gives its name and a type
    // with a kind gives just the kind.
    c.FieldByName("N9").SetString(kind <= 0 ? T : K);
  } else if (TSheetEntryGrids* g = SheetGrids(Pickers())) {
    const GridTarget t = SheetGridTarget(*g, family);
    g->SetCell(t.grid, t.typeColumn, t.row, T);
    g->SetCell(t.grid, t.kindColumn, t.row, K);
    if (!D.empty()) g->SetCell(t.grid, t.sizeColumn, t.row, D);
    // Called after the cells are filled, so the grid's reaction finds the complete entry. The
    // route and import grids get no such call.
    if (t.grid == kObjectGrid) g->ObjectEntryEdited();
  } else if (context == "Elementy") {
    if (family != TypeFamily::Element) return;
    Cursor& c = p.DM->Obiekty;
    if (!HasRow(c)) return;
    EnsureEditing(c);
    // The same order as for an object's own fields: the type quietly, then the kind as the one
    // write the handlers see.
    QuietWrite(c, field::OtherEnd(field::Typ), T);
    c.Fields(field::OtherEnd(field::Rodz)).SetString(K);
  }
}

// Writes the kind alone and leaves the type and ID as they are, so there is no question about
// changing tables. The "Projekt" context has no branch here, and neither has a route row with a
// family other than Node.
void ChooseSubtype(TypeFamily family, int row, int kind, edit::TCommit* commit) {
  Program& p = App();
  const std::string context = Pickers().PickerContext;
  const std::string_view K = ObjectTypeKind(family, row, kind);

  // Writes `field` only when its value differs, entering edit mode only then.
  auto writeWhenDiffers = [](Cursor& c, int n, std::string_view k) {
    if (c.Fields(n).AsString() == k) return;
    EnsureEditing(c);
    c.Fields(n).SetString(k);
  };

  if (context == "Obiekty" || (context == "Trasa" && family == TypeFamily::Node)) {
    Cursor& c = context == "Obiekty" ? p.DM->Obiekty : p.DM->Trasa;
    if (!HasRow(c)) return;
    // Elements are written only on a real change. The other families go on to WriteKind, which
    // writes even an equal value, since their kind may belong in Mat or Dn instead of Rodz.
    if (family == TypeFamily::Element) return writeWhenDiffers(c, field::Rodz, K);
    if (context == "Trasa") return WriteRouteRow(c, commit, [&](Cursor& c) { WriteKind(c, family, row, kind, K); });
    EnsureEditing(c);
    WriteKind(c, family, row, kind, K);
  } else if (context == "Elementy") {
    if (family != TypeFamily::Element) return;
    Cursor& c = p.DM->Obiekty;
    if (!HasRow(c)) return;
    writeWhenDiffers(c, field::OtherEnd(field::Rodz), K);
  } else if (context == "Slownik") {
    Cursor& c = DictionaryTarget(p);
    if (!HasRow(c)) return;
    EnsureEditing(c);
    // Unlike in ChooseType, kind 0 does not fall back to the type's name here.
    c.FieldByName("N9").SetString(K);
  } else if (TSheetEntryGrids* g = SheetGrids(Pickers())) {
    const GridTarget t = SheetGridTarget(*g, family);
    g->SetCell(t.grid, t.kindColumn, t.row, K);
    if (t.grid == kObjectGrid) g->ObjectEntryEdited();
  }
}

// ---- the menus

namespace {

using Item = TPickerMenuItem;

// A leaf that picks (row, kind).
Item Pick(std::string_view caption, int row, int kind, bool hidden = false) {
  Item i;
  i.Caption = caption;
  i.Row = row;
  i.Kind = kind;
  i.Hidden = hidden;
  return i;
}

// A top-level item; with `typeAlone` its submenu starts with the empty item of kind 0.
Item Type(std::string_view component, std::string_view caption, int row, std::vector<Item> kinds,
          bool typeAlone = true) {
  // For example Type with the two captions of row 2 gives three items: an empty one of kind 0,
  // then kinds 1 and 2. With `typeAlone` false the submenu holds just the given kinds, so the type
  // cannot be picked without one.
  Item i;
  i.Component = component;
  i.Caption = caption;
  i.Row = row;
  if (typeAlone) i.Items.push_back(Pick("", row, 0));
  for (Item& k : kinds) i.Items.push_back(std::move(k));
  return i;
}

// A top-level item that picks at once.
Item Single(std::string_view component, std::string_view caption, int row, int kind = 0) {
  // Has no submenu, so the item itself carries the row and kind.
  Item i = Pick(caption, row, kind);
  i.Component = component;
  return i;
}

// The submenu's kinds, kind k = 1, 2, ... in caption order.
std::vector<Item> Kinds(int row, std::initializer_list<std::string_view> captions) {
  // The kind is the position in the list, so a caption inserted in the middle renumbers all that
  // follow, and picks would then write other kinds. Where the display order differs from the kind
  // order, the items are made with Pick instead.
  std::vector<Item> v;
  int k = 1;
  for (std::string_view c : captions) v.push_back(Pick(c, row, k++));
  return v;
}

// The group sets no row or kind of its own; its items carry them.
Item Group(std::string_view caption, std::vector<Item> items) {
  Item i;
  i.Caption = caption;
  i.Items = std::move(items);
  return i;
}

// The order here is only the display order, so Trawka with row 18 can stand between rows 11 and
// 12. The row and kind numbers must match what ObjectTypeRow and ObjectTypeKind expect, because
// the written texts come from there and not from the captions.
std::vector<Item> BuildUtilityMenu() {
  return {
      Type("Kanalizacja1", "&Kanalizacja", 1,
           Kinds(1, {"&Sanitarna", "&Deszczowa", "&Ogólnospławna", "Dre&nażowa", "&Teletechniczna"})),
      Type("Rurocig1", "R&urociąg", 2, Kinds(2, {"&Tłoczny", "Spręż. &powietrza"})),
      Type("Siecieplna1", "&Sieć cieplna", 3, Kinds(3, {"Po&jedyncza", "Po&dwójna"})),
      Type("Obudowa1", "&Obudowa", 4, Kinds(4, {"&Prostokątna", "&Okrągła"})),
      Type("Wodocig1", "&Wodociąg", 5,
           Kinds(5, {"&Miejski", "&Przył.", "&Dosyłowy", "&Z-P. poż", "Przemysło&wy", "Wiejski"})),
      Type("Gazocig1", "&Gazociąg", 6, Kinds(6, {"&Niskoprężny", "&S-Średniopręzny", "&Wysokoprężny"})),
      Type("Kabel1", "Kab&el", 7, Kinds(7, {"&Energetyczny", "&NN", "&SN", "&WN", "&Telekomunik."})),
      Type("Linia1", "&Linia", 8, Kinds(8, {"&Energetyczna", "&Telekomunik.", "&Napowietrzna"})),
      Type("Droga1", "&Droga", 9, Kinds(9, {"&Asfaltowa", "Be&tonowa", "&Gruntowa", "&Z-Żwirowa"})),
      Type("Chodnik1", "&Chodnik", 10, Kinds(10, {"&Asfaltowy", "Be&tonowy", "&Gruntowy", "&Z-Żwirowy"})),
      Single("Tory1", "&Tory", 11),
      Single("Trawka1", "Tr&awka", 18),
      Single("Nasyp1", "&Nasyp", 12),
      Single("Rw1", "&Rów", 13),
      Single("Ogrodzenie1", "Ogrod&zenie", 14),
      Single("Fund1", "&Fundament", 15),
      Type("Wczenie1", "Włączen&ie", 16,
           Kinds(16, {"&Kanału", "Prze&wodu", "&Przykanalika", "Prz&yłącza", "&Odgałęzienia"}), false),
      Type("Przycze1", "Prz&yłącze", 17,
           Kinds(17, {"&Kanalizacyjne", "&Wodociągowe", "&Cieplne", "&Gazowe", "&Elektryczne"}), false),
  };
}

// Kinds of most types count from 1 with 0 for the type alone, but the well versions and classes
// count from 0.
std::vector<Item> BuildNodeMenu() {
  // Takes and returns a copy, so the wrappers can be nested: nodeOnly(hidden(bs)) sets both marks
  // and leaves `bs` itself unchanged.
  auto nodeOnly = [](Item i) {
    i.NodeOnly = true;
    return i;
  };
  auto hidden = [](Item i) {
    i.Hidden = true;
    return i;
  };
  // Differs from Kinds in starting at 0: "Wersja B" of row 21 is kind 1, where Kinds would make it
  // 2.
  auto versions = [](int row, std::initializer_list<std::string_view> captions) {
    std::vector<Item> v;
    int k = 0;
    for (std::string_view c : captions) v.push_back(Pick(c, row, k++));
    return v;
  };
  // Classes B and C share one item, so class D is kind 2, not 3.
  auto classes = [](std::string_view caption, int row) {
    return Group(caption, {Pick("Klasa A", row, 0), Pick("Klasa B, C", row, 1), Pick("Klasa D", row, 2)});
  };
  Item bs = Group("Studnia BS", {Group("BS 1000", versions(21, {"Wersja A", "Wersja B", "Wersja C"})),
                                 Group("BS 1200", versions(22, {"Wersja D1", "Wersja D2", "Wersja D3", "Wersja D4"})),
                                 Group("BS 1500", versions(23, {"Wersja E1", "Wersja E2", "Wersja E3", "Wersja E4"}))});
  bs.Component = "StudniaBS1";
  Item wavin = Group("Studnia Wavin", {Group("Wavin 315", {classes("Kineta PP", 24), classes("Kineta PE", 25)}),
                                       Group("Wavin 425", {classes("Kineta PP", 26), classes("Kineta PE", 27)}),
                                       Group("Tegra", {})});
  wavin.Component = "StudniaWavin1";
  std::vector<Item> wells = Kinds(1, {"&Typowa", "&Spadowa", "&Przelewowa", "&Kaskadowa", "P&omiarowa", "&Wodomierz",
                                      "St&artowa", "Ka&mionkowa"});
  // The indexes count from 0, so these are kinds 7 and 8.
  wells[6].Hidden = wells[7].Hidden = true;
  std::vector<Item> gullies = Kinds(5, {"&Uliczny", "&Koryto", "&ACO", "Typ S", "Typ Z"});
  // Hidden rather than removed, because the numbers depend on position: without "&Koryto" the
  // visible "&ACO" would turn from kind 3 into kind 2.
  gullies[1].Hidden = gullies[3].Hidden = gullies[4].Hidden = true;
  return {
      nodeOnly(hidden(bs)),
      nodeOnly(Type("Studnia1", "&Studnia", 1, wells)),
      nodeOnly(Single("Studzienka1", "St&udzienka", 20)),
      nodeOnly(hidden(wavin)),
      nodeOnly(Type("Komora1", "&Komora", 2, Kinds(2, {"&Zasuw", "&Pomp", "&C.o."}))),
      nodeOnly(Type("Zbiornik1", "&Zbiornik", 3, Kinds(3, {"&Podziemny"}))),
      nodeOnly(Type("Osadnik1", "&Osadnik", 4, Kinds(4, {"Pio&nowy", "Po&ziomy"}))),
      nodeOnly(Type("Wpust1", "&Wpust", 5, gullies)),
      Type("Armatura1", "&Armatura", 6, Kinds(6, {"&Pompa", "&Zasuwa", "Za&wór", "&Odwadn.", "O&dpow."})),
      Type("Row1", "Rów", 31, Kinds(31, {"Lewy", "Prawy"})),
      Type("Wylot1", "Wylot", 28, Kinds(28, {"Lewy", "Prawy"})),
      Type("Budynek1", "&Budynek", 7,
           Kinds(7, {"&Lewy", "&Prawy", "Ściana -&S", "Instalacja - &C.O.", "Instalacja - &Gaz."})),
      Type("Rynna1", "&Rynna", 8, Kinds(8, {"&Przy bud."})),
      Type("Zczka1", "Złą&czka", 9, Kinds(9, {"&Prostka", "&Redukcja", "&Kompens.", "K&ołnierz", "Kie&lich"})),
      Type("Lift", "Li&ft", 30, Kinds(30, {"&20cm", "&30cm", "&45cm"})),
      nodeOnly(Type("Podpora1", "&Podpora", 10, Kinds(10, {"&Przesuwna", "&Stała"}))),
      Type("Skrzynka1", "Skrzy&nka", 11,
           Kinds(11, {"&Uliczna", "&Przy bud.", "&Naścienna", "&Ścienna", "&Wolnostojąca"})),
      Type("Kolumna1", "Kolu&mna", 12, Kinds(12, {"&Wydmuchowa"})),
      Type("Hydrant1", "H&ydrant", 13,
           {Pick("&Nadziemny", 13, 1), Pick("&Bez zasuwy", 13, 3), Pick("&Podziemny", 13, 2), Pick("&Z zasuwą", 13, 4)}),
      Type("uk1", "&Łuk", 14, Kinds(14, {"&Gięty", "&Segmentowy"})),
      Type("Trjnik1", "&Trójnik", 15, Kinds(15, {"&Równoprzelotowy", "Re&dukcyjny", "&Siodłowy"})),
      Type("Zalepka1", "Zaśl&epka", 16, Kinds(16, {"&PE", "&Kołnierzowa", "&Z odpowietrzeniem"})),
      Type("Obejma1", "Obe&jma", 17, Kinds(17, {"&Z nawiertką", "&Naprawcza"})),
      Type("Znacznik1", "Znaczn&ik", 18, Kinds(18, {"&Słupek", "&Tabliczka"})),
      Single("Redukcja1", "Re&dukcja", 19),
      Single("Granica1", "Granica działki", 29, 1),
  };
}

std::vector<Item> BuildElementMenu() {
  Item separator;
  separator.Separator = true;
  // The kinds run 1, 2, 5, 3, 4, 6 in display order, which is why they are written out with Pick.
  // The separator stands among them but picks nothing.
  Item pipe = Type("Rura1", "&Rura", 1,
                   {Pick("&Ochronna", 1, 1), Pick("&Przewiertowa", 1, 2), Pick("Prze&ciskowa", 1, 5),
                    Pick("&Sączek", 1, 3), Pick("O&dwodnienie", 1, 4), separator, Pick("&AROT", 1, 6)},
                   false);
  Item bedding = Type("Podsypka1", "&Podsypka", 3, Kinds(3, {"&Piaskowa", "&Żwirowa"}), false);
  Item cover = Type("Obsypka1", "O&bsypka", 4, Kinds(4, {"&Piaskowa", "&Żwirowa"}), false);
  // The two items stay in the menu with their rows 3 and 4 and are only marked as hidden.
  bedding.Hidden = cover.Hidden = true;
  return {
      pipe,
      Type("Sczek1", "&Sączek", 2, Kinds(2, {"&Liniowy"}), false),
      bedding,
      cover,
      Type("Tucze1", "Tłu&czeń", 5, Kinds(5, {"&Ceglany"}), false),
      Type("Fundament1", "&Fundament", 6, Kinds(6, {"&Betonowy"}), false),
      Type("Blok1", "B&lok", 11, Kinds(11, {"&Oporowy"}), false),
      Type("Odnonik1", "&Odnośnik", 7, Kinds(7, {"Pio&nowy", "Po&ziomy"}), false),
      Type("Wymiar1", "&Wymiar", 8, Kinds(8, {"Pio&nowy", "Po&ziomy"}), false),
      Type("Tekst1", "&Tekst", 9, Kinds(9, {"Pio&nowy", "Po&ziomy"}), false),
      Type("Wektor1", "We&ktor", 10, Kinds(10, {"Pio&nowy", "Po&ziomy"}), false),
  };
}

}  // namespace

const std::vector<TPickerMenuItem>& PickerMenu(TypeFamily family) {
  // All three menus are built at the first call, whichever family is asked for, and then kept, so
  // the returned reference stays valid between calls.
  static const std::vector<Item> utility = BuildUtilityMenu();
  static const std::vector<Item> node = BuildNodeMenu();
  static const std::vector<Item> element = BuildElementMenu();
  switch (family) {
    case TypeFamily::Utility: return utility;
    case TypeFamily::Node: return node;
    case TypeFamily::Element: return element;
  }
  // Reached only by a value outside the enumeration; a reference must refer to something, so there
  // is no empty result as in PickerMenuName.
  return utility;
}

std::string_view PickerMenuName(TypeFamily family) {
  switch (family) {
    case TypeFamily::Utility: return "UzbrMenu";
    case TypeFamily::Node: return "WezlyMenu";
    case TypeFamily::Element: return "ElementyMenu";
  }
  return {};
}

}  // namespace sheets
