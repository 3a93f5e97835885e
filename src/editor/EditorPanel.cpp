// The editor panel's rules: controls, captions, prompts and the mode change.
#include "editor/EditorPanel.h"

namespace editor {

namespace {

using E = TEditOperation;

// Gives null for a row outside the snapshot, a negative one included, and the plan's prompt then
// counts the diameter as 0. The sign is tested before the cast, since a negative int would become
// a huge size_t.
const TPickNode* NodeAt(const TPickSnapshot& rows, int row) {
  if (row < 0 || static_cast<size_t>(row) >= rows.Nodes.size()) return nullptr;
  return &rows.Nodes[static_cast<size_t>(row)];
}

// Scans by record number, not by row, and takes the first match. The pointer leads into
// rows.Nodes, so it holds only while that vector stays unchanged.
const TPickNode* NodeByNr(const TPickSnapshot& rows, int32_t nr) {
  for (const TPickNode& n : rows.Nodes)
    if (n.Nr == nr) return &n;
  return nullptr;
}

bool Filled(const std::string& s) { return !s.empty(); }

// "Dostawienie " right of the drawn profile's start, else "Wstawienie ".
std::string AddPrefix(const TPromptInput& in) {
  // The comparison is strict: a pointer exactly on the origin still gives "Wstawienie ". The
  // trailing space belongs to the prefix, as the callers append their text directly.
  return in.Picks.Points.Cursor.SheetX > in.ProfileOriginX ? "Dostawienie " : "Wstawienie ";
}

// One filled cell of the two is enough, and the text is not parsed: "0" counts as typed.
bool TerrainLevelTyped(const TRouteGrid& g) { return Filled(g.Values[4]) || Filled(g.Values[5]); }

std::string LevelSourcePrompt(TLevelSource s) {
  // The default takes the remaining sources, SegmentStart among them.
  switch (s) {
    case TLevelSource::UpperLevel: return "Zmiana rzędnej górnej.";
    case TLevelSource::PipeAtPointer: return "Zmiana rzędnej początkowej odcinka.";
    default: return "Zmiana rzędnej dolnej.";
  }
}

}  // namespace

std::string ModePrompt(const TEditorState& e, const std::string& add, const std::string& move,
                       const std::string& adjust, const std::string& level) {
  // Adding is tested first because an operation's button can stay down while adding; ApplyMenuItem
  // changes one switch and leaves the other.
  if (e.Adding) return add;
  // Taken without Enabled: the profile's route nodes are moved with this button greyed. The level
  // and the adjustment do need it, so a level button left down on the plan falls through to the
  // last prompt.
  if (e.Down(E::Location)) return move;
  if (e.Down(E::Level) && e.Enabled(E::Level)) return level;
  if (e.Down(E::Adjust) && e.Enabled(E::Adjust)) return adjust;
  if (e.Down(E::Data)) return "Wybierz pole edycji, wskaż obiekt i naciśnij prawy klawisz myszki.";
  return "Wybierz typ operacji edytora.";
}

std::string RoutePrompt(const TPromptInput& in) {
  const TEditorState& e = in.Editor;
  // The plan's level text is only a filler, since Enabled refuses the level operation there.
  if (e.Plan)
    return ModePrompt(e,
                      in.Picks.PickAfterLastRow ? "Dostawienie nowego punktu na końcu trasy"
                                                : "Dostawienie nowego punktu wewnątrz trasy",
                      "Zmiana lokalizacji punktu trasy.", "Zmiana położenia odnośnika opisowego.", "---");
  // On the profile the pointer's level outranks the typed cells, which are looked at only with
  // LevelFromPointer off.
  std::string add = AddPrefix(in);
  if (e.LevelFromPointer)
    add += e.TerrainLevel == 0 ? "punktu węzłowego (lokalizacja i rzędna terenu istn.)"
                               : "punktu węzłowego (lokalizacja i rzędna terenu proj.)";
  else if (TerrainLevelTyped(in.RouteGrid))
    add += "punktu węzłowego (rzędna z tabeli)";
  else
    add += "punktu węzłowego (bez rzędnej terenu)";
  // The node being moved keeps its terrain level when one of the chosen kind was entered.
  const TPickNode* node = NodeByNr(in.Rows, in.Picks.PickedRouteNr);
  // A node that is not found counts as having no level. With TerrainLevel 1 and a node holding
  // only HasORTi, the prompt speaks of interpolation.
  const bool entered = node && (e.TerrainLevel == 0 ? node->HasORTi : node->HasORTp);
  const std::string move = entered ? "Zmiana lokalizacji punktu węzłowego (bez zmiany rzędnej terenu)."
                                   : "Zmiana lokalizacji punktu węzłowego (z interpolacją rzędnej terenu).";
  const std::string adjust = in.Picks.LevelSource == TLevelSource::SegmentStart ? "Zmiana spadku odcinka." : "---";
  return ModePrompt(e, add, move, adjust, LevelSourcePrompt(in.Picks.LevelSource));
}

// The distance matters on the plan only; the profile's texts come from the switches, the grids and
// the picked object.
std::string ItemPrompt(const TPromptInput& in, double distance) {
  const TEditorState& e = in.Editor;
  const int t = e.TableIndex();
  if (e.Plan) {
    // Rows are indexed by the table's number, so the route's row 0 stays blank to keep the others
    // in place.
    static const char* const kTexts[5][3] = {
        {"", "", ""},
        {"Dostawienie nowego punktu terenu", "Zmiana lokalizacji punktu terenu", "Zmiana położenia odnośnika opisowego"},
        {"Dostawienie nowego uzbrojenia", "Zmiana lokalizacji uzbrojenia", "Dostosowanie przebiegu uzbrojenia"},
        {"Dostawienie nowej armatury", "Zmiana lokalizacji armatury", "Zmiana skali symbolu armatury"},
        {"Dostawienie nowego elementu", "Zmiana lokalizacji elementu", "Zmiana położenia opisu elementu"}};
    // Keeps table None (-1) and the route away from the array index below.
    if (t < 1 || t > 4) return ModePrompt(e, "", "", "", "---");
    const auto* texts = kTexts[t];
    const std::string base = ModePrompt(e, texts[0], texts[1], texts[2], "---");
    // Only the table's own texts take the ending; the data and no-operation prompts are whole.
    if (!e.Adding && !e.Down(E::Location) && !(e.Down(E::Adjust) && e.Enabled(E::Adjust))) return base;
    const TPickNode* node = NodeAt(in.Rows, in.Picks.NodeRow);
    const double odn = node ? node->ODn : 0;
    // The limit is half the node's ODn plus 0.2: with ODn 0.6 it is 0.5, so distance 0.4 ends in a
    // full stop and 0.8 gets the longer ending. Without a node the limit is 0.2.
    if (distance <= odn / 2 + 0.2 || e.Down(E::Adjust)) return base + ".";
    if (e.Down(E::Location)) return base + " (aktywna w obszarze odcinka sieci).";
    return base + " (aktywne w obszarze odcinka sieci).";
  }
  const bool proj = e.TerrainLevel == 1;
  switch (t) {
    case 1: {
      std::string add = AddPrefix(in);
      if (e.LevelFromPointer)
        add += proj ? "punktu terenu proj. (lokalizacja i rzędna z ekranu)"
                    : "punktu terenu istn. (lokalizacja i rzędna z ekranu)";
      else if (TerrainLevelTyped(in.RouteGrid))
        add += "dodatkowego punktu terenu (rzędna z tabeli)";
      else
        add += "dodatkowego punktu terenu (bez rzędnej)";
      return ModePrompt(e, add,
                        proj ? "Zmiana lokalizacji dodatkowego punktu terenu proj."
                             : "Zmiana lokalizacji dodatkowego punktu terenu istn.",
                        "---", proj ? "Zmiana rzędnej terenu proj." : "Zmiana rzędnej terenu istn.");
    }
    case 2: {
      std::string add;
      // The default level is announced only when neither the pointer nor cells 7 and 8 supply one;
      // the pointer again outranks typed values.
      if (!e.LevelFromPointer && !Filled(in.ItemGrid.Values[7]) && !Filled(in.ItemGrid.Values[8]))
        add = "Wstawienie nowego uzbrojenia (rzędna domyślna).";
      else if (e.LevelFromPointer)
        add = "Wstawienie nowego uzbrojenia (lokalizacja i rzędna).";
      else
        add = "Wstawienie nowego uzbrojenia (rzędna z tabeli).";
      return ModePrompt(e, add, "Zmiana lokalizacji uzbrojenia (bez zmiany rzędnej).", "---",
                        "Zmiana rzędnej uzbrojenia (bez zmiany lokalizacji)");
    }
    case 3:
      return ModePrompt(e, "Wstawienie nowej armatury.", "Zmiana lokalizacji armatury.",
                        "Dostosowanie szczegółów armatury", "Zmiana rzędnej armatury.");
    case 4: {
      const int row = in.Picks.ObjectRow;
      // The row is checked against both ends before indexing; a row outside the snapshot counts as
      // no pipe and gets the wording with the level.
      const bool pipe = row >= 0 && static_cast<size_t>(row) < in.Rows.Objects.size() &&
                        in.Rows.Objects[static_cast<size_t>(row)].Shape == TObjectShape::Pipe;
      if (pipe)
        return ModePrompt(e, "Wstawienie nowego elementu (lokalizacja).", "Zmiana lokalizacji elementu.",
                          "Dostosowanie położenia opisu.", "---");
      return ModePrompt(e, "Wstawienie nowego elementu (lokalizacja i rzędna).", "Zmiana lokalizacji elementu.",
                        "Dostosowanie położenia opisu.", "Zmiana rzędnej elementu.");
    }
    // Reached for table None: the four texts are empty, but the data and no-operation prompts
    // still come out whole.
    default: return ModePrompt(e, "", "", "", "---");
  }
}

// The order must match TEditorState::DataField: for the route, entries 3 and 5 are the segment's
// captions, as kDataFieldDimension and kDataFieldSecondText expect.
std::array<std::string, 6> DataFieldCaptions(int table, const std::array<std::string, 6>& previous) {
  switch (table) {
    case 0: return {"Ozn węzła", "Opis w tabeli", "Wymiar węzła", "Wymiar odcinka", "Opis węzła", "Opis odcinka"};
    case 1: {
      // Only the first caption changes for terrain points; with the list RefreshEditorPanel
      // passes, "Mb" becomes "Opis w tabeli" and "Status" and the rest stay.
      std::array<std::string, 6> c = previous;
      c[0] = "Opis w tabeli";
      return c;
    }
    case 2:
    case 3: return {"Stat", "Ozn", "Wymiar", "Opis w tabeli", "Opis1", "Opis2"};
    case 4: return {"Stat", "Ozn", "Wymiar", "Długość", "Opis1", "Opis2"};
    default: return previous;
  }
}

TEditorPanel RefreshEditorPanel(const TPromptInput& in) {
  const TEditorState& e = in.Editor;
  const int t = e.TableIndex();
  TEditorPanel p;
  p.LevelEnabled = e.Enabled(E::Level);
  p.LocationEnabled = e.Enabled(E::Location);
  p.AdjustEnabled = e.Enabled(E::Adjust);
  // EditMode asks for an enabled button, so a greyed one left down does not unlock this group.
  p.TerrainLevelEnabled = e.LevelFromPointer || e.EditMode();
  p.SearchSwitchEnabled = e.SearchSwitchEnabled();
  p.LibraryEnabled = t != 1;
  p.LevelFromPointerVisible = !e.Plan && e.Adding;
  p.TerrainLevelVisible = !e.Plan && ((t == 0 && e.Adding) || t == 1);
  p.OperationsVisible = e.Editing();
  p.EntryVisible = e.On;
  p.PlacementVisible = e.Adding || (e.Down(E::Data) && t != 1);
  p.RouteGridVisible = t < 2 && e.Adding;
  p.ItemGridVisible = t > 1 && e.Adding;
  p.DataFieldsVisible = e.DataMode();
  p.AzimuthVisible = e.Plan && t == 0 && e.Adding;
  p.RoundingVisible = e.RoundingShown();
  // Moving a profile node: the button is down though greyed there, as the picks take it.
  p.MoveFollowingVisible = !e.Plan && t == 0 && e.Editing() && e.Down(E::Location);
  // Otherwise the headers stay unset, which leaves the window nothing to write.
  if (e.On && t >= 0 && t < 2) {
    if (!e.Plan) p.RouteHeaders = std::array<std::string, 3>{"Mb", "Odl.", "Rz. ter."};
    else if (e.Editing() && e.Down(E::Adjust)) p.RouteHeaders = std::array<std::string, 3>{"Mb", "Az odn.", "R  odn."};
    else p.RouteHeaders = std::array<std::string, 3>{"Odl.", "Wsp. X", "Wsp. Y"};
  }
  p.AdjustCaption = !e.Plan && t == 0 ? "Dostoso&wanie spadku" : "Dostoso&wanie opisu";
  p.DataFieldCaptions = DataFieldCaptions(t, {"Mb", "Status", "Ozn", "Wymiar", "Opis1", "Opis2"});
  p.Focus = t > 1 ? 2 : 1;
  // No pointer distance is known here, so 100 stands in; on the plan it exceeds the limit for
  // ordinary diameters and the prompt carries the longer ending.
  p.Prompt = t == 0 ? RoutePrompt(in) : ItemPrompt(in, 100);
  // Each sheet setting is filled only for its own tables and stays empty for the others: tables 2,
  // 3 and 4 give ranges 0, 1 and 2.
  if (t == 0) p.RouteSheetTerrain = false;
  if (t == 1) p.RouteSheetTerrain = true;
  if (t >= 2 && t <= 4) p.ObjectSheetRange = t - 2;
  return p;
}

TModeChange ChangeMode(const TPromptInput& in, bool viewActive) {
  const TEditorState& e = in.Editor;
  TModeChange c;
  c.Panel = RefreshEditorPanel(in);
  c.DeleteEnabled = e.Editing();
  // Down is used rather than Enabled, so moving a profile node picks again although its button is
  // greyed.
  c.Repick = viewActive && e.Editing() && (e.Down(E::Adjust) || e.Down(E::Location));
  // Searching is true while moving even with NoSearch checked, so the hint goes away then; in the
  // data mode it is false and the double-click hint appears.
  c.Hint = e.Searching() ? THint::Remove()
                         : THint::Show(kDoubleClickHint);
  return c;
}

// Works on a copy, so the caller must store the result before ChangeMode can see it. Choosing an
// operation does not leave adding: it takes effect once Adding is cleared.
TEditorState ApplyMenuItem(TEditorState e, TEditorMenuItem item) {
  switch (item) {
    case TEditorMenuItem::Edit: e.Adding = false; break;
    case TEditorMenuItem::Add: e.Adding = true; break;
    case TEditorMenuItem::Location: e.Operation = E::Location; break;
    case TEditorMenuItem::Level: e.Operation = E::Level; break;
    case TEditorMenuItem::Adjust: e.Operation = E::Adjust; break;
    case TEditorMenuItem::Data: e.Operation = E::Data; break;
    case TEditorMenuItem::EditAddToggle: e.Adding = !e.Adding; break;
  }
  return e;
}

// Adding and Operation are kept, so the operation may be disabled for the new table: on the
// profile, Adjust chosen for the elements stays down but unchosen after switching to utilities.
TEditorState SelectTable(TEditorState e, TEditTable table) {
  if (e.On) e.Table = table;
  return e;
}

}  // namespace editor
