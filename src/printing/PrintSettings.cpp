// TFormPrint: the rules of the print settings window.
#include "printing/PrintSettings.h"

#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"

namespace printing {

namespace {

using tables::Cursor;

// The active test comes first, so a closed cursor is not asked whether it is empty. An active
// cursor without rows counts as not open, so callers may read or edit the current row after this
// test.
bool Open(Cursor& c) { return c.Active() && !c.IsEmpty(); }

bool Editing(Cursor& c) {
  return c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert);
}

// The bit of a page among the group's boxes; 0 for a page the group has no box for.
int PageBit(int group, int page) {
  // Relies on box i of a group carrying the bit 1 << i, the order kept in ContentGroups. In group
  // 0 with three boxes, page 2 gives 4, while page 3 and page -1 give 0. The group index is not
  // checked here, so callers must pass 0 to 6.
  const int boxes = static_cast<int>(ContentGroups()[static_cast<size_t>(group)].Boxes.size());
  return page >= 0 && page < boxes ? 1 << page : 0;
}

// The objects sheet's page: the whole list with every kind shown, else the kind's own table
// (RGZakres 0..3 give the bits 2, 4, 8, 16).
int ObjectsBit(const TPrintWindows& w) {
  // Bit 1 stands for the whole list, so the kinds start one bit higher: kind 0 gives 2 << 0 = 2
  // and kind 3 gives 2 << 3 = 16. A kind outside 0..3 gives 0, which leaves the stored mask in
  // force in FillPrintMasks.
  if (!w.ObjectsAllKinds) return 1;
  return w.ObjectsKind >= 0 && w.ObjectsKind <= 3 ? 2 << w.ObjectsKind : 0;
}

}  // namespace

const std::array<TContentGroup, kContentGroups>& ContentGroups() {
  // Built once, on the first call. The position of a group is also its radio item, its content
  // kind and its index in the stored masks, and the position of a box is its page number, so
  // reordering either changes which tables are printed.
  static const std::array<TContentGroup, kContentGroups> groups = {{
      {"Sieć", "D1", {{"CBProfile1", "Struktura", 1}, {"CBProfile2", "Wyloty", 2}, {"CBProfile3", "Parametry", 4}}},
      {"Trasa",
       "D2",
       {{"CBTrasa1", "Przebieg", 1},
        {"CBTrasa2", "Węzły", 2},
        {"CBTrasa3", "Wymiary", 4},
        {"CBTrasa4", "Włączenia", 8},
        {"CBTrasa5", "Uwagi", 16}}},
      {"Odcinki", "D3", {{"CBOdcinki1", "Spadek", 1}, {"CBOdcinki2", "Materiał", 2}, {"CBOdcinki3", "Wykopy", 4}}},
      {"Obiekty",
       "D4",
       {{"CBObiekty1", "Całość", 1},
        {"CBObiekty2", "Uzbrojenie", 2},
        {"CBObiekty3", "Armatura", 4},
        {"CBObiekty4", "Elementy", 8}}},
      {"Wykopy", "D5", {{"CBWykopy1", "Odcinki", 1}, {"CBWykopy2", "Wymiary", 2}, {"CBWykopy3", "Objętość", 4}}},
      {"Materiały",
       "D6",
       {{"CBBilans1", "Węzły, Armatura", 1},
        {"CBBilans2", "Odcinki", 2},
        {"CBBilans3", "Rury ochronne", 4},
        {"CBBilans4", "Uzbrojenie", 8}}},
      {"Zestawienia",
       "D7",
       {{"CBWykaz1", "Węzły", 1}, {"CBWykaz2", "Włączenia", 2}, {"CBWykaz3", "Uwagi", 4}, {"CBWykaz4", "wsp. X,Y", 8}}},
  }};
  return groups;
}

int GroupMask(int group, const std::vector<bool>& checked) {
  if (group < 0 || group >= kContentGroups) return 0;
  const auto& boxes = ContentGroups()[static_cast<size_t>(group)].Boxes;
  int mask = 0;
  // Boxes beyond the end of the shorter list count as unchecked. For three boxes, true, false,
  // true gives 1 + 4 = 5.
  for (size_t i = 0; i < boxes.size() && i < checked.size(); ++i)
    if (checked[i]) mask += boxes[i].Bit;
  return mask;
}

TOutputControls PrintOutputControls(int output) {
  const bool text = output == kOutputText;
  return {.PrinterOptions = !text, .Font = !text, .TextOptions = text, .FileName = text};
}

int OutputOnActivate(int requested) {
  return requested == kOutputCad || requested == kOutputText ? requested : kOutputPrinter;
}

std::array<bool, kContentGroups> ContentBoxesEnabled(int item, bool all) {
  std::array<bool, kContentGroups> on{};
  // A chosen group wins even when all is set; with no group chosen and all unset, every box stays
  // disabled.
  if (item < 0 && all) on.fill(true);
  else if (item >= 0 && item < kContentGroups) on[static_cast<size_t>(item)] = true;
  return on;
}

TContentPreset PresetPrintContent(const TPrintWindows& w) {
  TContentPreset out;
  // A page without a box adds no tick, so a window with no page chosen (-1) leaves the boxes as
  // they are.
  auto checkPage = [&](int group, int page) {
    if (const int bit = PageBit(group, page)) out.Check.emplace_back(group, bit);
  };
  switch (w.Active) {
    case TPrintOpener::Network:
      out.Caption = "Drukowanie danych z grupy SIEC";
      out.Item = 0;
      checkPage(0, w.Network.Page);
      break;
    case TPrintOpener::Route:
      out.Caption = "Drukowanie danych z grupy TRASA";
      out.Item = 1;
      checkPage(1, w.Route.Page);
      break;
    case TPrintOpener::Segments:
      out.Caption = "Drukowanie danych z grupy ODCINKI";
      out.Item = 2;
      checkPage(2, w.Segments.Page);
      break;
    case TPrintOpener::Objects: {
      out.Caption = "Drukowanie danych z grupy OBIEKTY";
      out.Item = 3;
      // The box of the kind on show: "Całość" for the whole list, the kinds 0..2 their own.
      if (!w.ObjectsAllKinds) out.Check.emplace_back(3, 1);
      else if (w.ObjectsKind >= 0 && w.ObjectsKind <= 2) out.Check.emplace_back(3, 2 << w.ObjectsKind);
      break;
    }
    case TPrintOpener::Earthworks:
      out.Caption = "Drukowanie: Roboty ziemne";
      out.Item = 4;
      break;
    case TPrintOpener::Balance:
      out.Caption = "Drukowanie: Bilans ilościowy";
      out.Item = 5;
      break;
    case TPrintOpener::NodeList:
      out.Caption = "Drukowanie: Zestawienie węzłów";
      out.Item = 6;
      break;
    // The descriptions window lands here too; ContentShown then rules the panel out for it.
    default: out.ContentPanel = true; break;
  }
  // The statement windows tick their page's box whenever they exist, shown or not.
  if (w.Earthworks.Exists) checkPage(4, w.Earthworks.Page);
  if (w.Balance.Exists) checkPage(5, w.Balance.Page);
  // The group has four boxes, so PageBit alone would accept pages 2 and 3; the limit keeps them
  // from ticking one.
  if (w.NodeList.Exists && w.NodeList.Page >= 0 && w.NodeList.Page <= 1) checkPage(6, w.NodeList.Page);
  return out;
}

TPrintMasks FillPrintMasks(const std::array<int, kContentGroups>& stored, int item, const TPrintWindows& w) {
  TPrintMasks m;
  for (int g = 0; g < kContentGroups; ++g) m.Mask[static_cast<size_t>(g)] = stored[static_cast<size_t>(g)];
  m.Mask[7] = 1;
  m.Mask[8] = 1;
  // A visible window replaces the stored mask with the single bit of its page. With item 0, a
  // stored mask of 3 and the network window on page 2, the mask becomes 4. A hidden window or a
  // page without a box keeps the stored value.
  auto page = [&](int group, const TOpenWindow& win, bool when) {
    if (!when || !win.Visible) return;
    if (const int bit = PageBit(group, win.Page)) m.Mask[static_cast<size_t>(group)] = bit;
  };
  page(0, w.Network, item == 0);
  page(1, w.Route, item == 1);
  page(2, w.Segments, item == 2);
  if (item == 3 && w.Objects.Visible)
    if (const int bit = ObjectsBit(w)) m.Mask[3] = bit;
  // Unlike the sheets above, the statement windows override their masks whichever group is chosen,
  // because a job over all groups reads these masks as well.
  page(4, w.Earthworks, true);
  page(5, w.Balance, true);
  // The node list prints its three pages, though only the first two preset a box.
  if (w.NodeList.Visible && w.NodeList.Page >= 0 && w.NodeList.Page <= 2) m.Mask[6] = 1 << w.NodeList.Page;
  return m;
}

std::optional<int> JobContentKind(bool descriptionsExists, int item, bool all) {
  // The order of the tests sets the priority: the descriptions window overrides any chosen group,
  // and a chosen group overrides all, so item 2 with all set still gives 2.
  if (descriptionsExists) return 8;
  if (item >= 0 && item < kContentGroups) return item;
  if (all) return -1;
  return std::nullopt;
}

bool ScopeShown(const TPrintWindows& w) {
  if (w.Active == TPrintOpener::Descriptions) return false;
  return !(w.Earthworks.Visible || w.Balance.Visible || w.NodeList.Visible);
}

bool ContentShown(const TPrintWindows& w, const TContentPreset& preset) {
  return preset.ContentPanel && w.Active != TPrintOpener::Descriptions;
}

TPrintSettings ReadPrintSettings(data::Program& p) {
  TPrintSettings s;
  Cursor& c = p.DMC->Config;
  // Returns the member defaults, so A7 is 1 and the rest are 0.
  if (!Open(c)) return s;
  auto get = [&](const char* name) { return static_cast<int>(c.FieldByName(name).AsInteger()); };
  s.A1 = get("A1");
  s.A2 = get("A2");
  s.A3 = get("A3");
  s.A4 = get("A4");
  s.A7 = get("A7");
  s.B1 = get("B1");
  s.B2 = get("B2");
  s.B3 = get("B3");
  s.B4 = get("B4");
  s.B5 = get("B5");
  for (int g = 0; g < kContentGroups; ++g) s.D[static_cast<size_t>(g)] = get(ContentGroups()[static_cast<size_t>(g)].Field);
  s.D8 = get("D8");
  s.D9 = get("D9");
  return s;
}

void WritePrintSetting(data::Program& p, const char* field, int value) {
  Cursor& c = p.DMC->Config;
  if (!Open(c)) return;
  // Opened only after the cursor check, so a closed or empty CONFIG starts no action. It encloses
  // both the edit and the post.
  tables::Session::ActionScope action(p.Session);
  // A row already being edited or inserted is continued; the post below then also writes whatever
  // was pending in it.
  if (!Editing(c)) c.Edit();
  c.FieldByName(field).SetInteger(value);
  c.Post();
}

void StoreGroupMask(data::Program& p, int group, int mask) {
  if (group < 0 || group >= kContentGroups) return;
  WritePrintSetting(p, ContentGroups()[static_cast<size_t>(group)].Field, mask);
}

TPrintWindowState& PrintWindowState(data::Program& p) { return p.LayerState<TPrintWindowState>(); }

std::string PrintFileName(data::Program& p) {
  Cursor& projects = p.DP->ProjektyPom;
  // A closed or empty cursor yields an empty identifier, so it takes the same fallback name as a
  // project whose identifier is blank.
  const std::string id = Open(projects) ? projects.Fields(data::field::ID).AsString() : std::string();
  return id.empty() ? "dane" : id;
}

}  // namespace printing
