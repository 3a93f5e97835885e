#pragma once
// The editor panel as its switches leave it: which controls show and which are enabled, the
// captions that follow the table, the headers of the route grid, the prompt line and the hint of a
// mode change. Pure rules over the switches and what the picks and the grids hold; the window sets
// its controls from the description.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "editor/EditorState.h"
#include "editor/PickSnapshot.h"
#include "editor/Picks.h"
#include "editor/PlacementGrid.h"

namespace editor {

// What the prompts read besides the switches.
struct TPromptInput {
  const TEditorState& Editor;
  const TPickSnapshot& Rows;
  const TPicks& Picks;
  const TRouteGrid& RouteGrid;
  const TItemGrid& ItemGrid;
  double ProfileOriginX = 0;  // the profile window's sheet x where the drawn profile begins
};

// The prompt of a mode: adding, moving, the level (down and enabled), the adjustment (down and
// enabled), then the data fields and no operation.
std::string ModePrompt(const TEditorState& e, const std::string& add, const std::string& move,
                       const std::string& adjust, const std::string& level);
// The route table's prompt line.
std::string RoutePrompt(const TPromptInput& in);
// The other tables' prompt line; `distance` is the pointer's distance from the route line on the
// plan (100 when none is known).
std::string ItemPrompt(const TPromptInput& in, double distance);

// The hint strip: left as it is, removed, or showing a text (kind 1, " Podpowiedź:").
struct THint {
  enum class TKind : uint8_t { Keep, Remove, Show } Kind = TKind::Keep;
  std::string Text;
  static THint Show(std::string text) { return {TKind::Show, std::move(text)}; }
  static THint Remove() { return {TKind::Remove, {}}; }
  bool operator==(const THint&) const = default;
};

// The hint of the modes without the search: how a record is chosen there.
inline constexpr const char* kDoubleClickHint = "W trybie bez wyszukiwania obiekt można wskazać podwójnym kliknięciem.";

struct TEditorPanel {
  // Enabled.
  bool LevelEnabled = false, LocationEnabled = false, AdjustEnabled = false;  // SBRzedna, SBLokalizacja, SBDostosuj
  bool TerrainLevelEnabled = false;  // RGRzedne
  bool SearchSwitchEnabled = false;  // CBOK1 (greyed when not, its check kept)
  bool LibraryEnabled = false;       // SBBiblioteka1, and PanelB1 shown
  // Shown.
  bool LevelFromPointerVisible = false;  // CBRzedna
  bool TerrainLevelVisible = false;      // RGRzedne
  bool OperationsVisible = false;        // PanelButton
  bool EntryVisible = false;             // PanelEdit
  bool PlacementVisible = false;         // PanelDodaj1
  bool RouteGridVisible = false;         // GBTrasa
  bool ItemGridVisible = false;          // GBUzbrojenie
  bool DataFieldsVisible = false;        // RGInne
  bool AzimuthVisible = false;           // LabelAzymut
  bool RoundingVisible = false;          // GBZaokr
  bool MoveFollowingVisible = false;     // PanelPrzesun ("Przesuń pozostałe")
  // The route grid's headers of columns 0 to 2 (tables 0 and 1 with the editor on).
  std::optional<std::array<std::string, 3>> RouteHeaders;
  // The captions that follow the table: the adjustment button's and the data fields'.
  std::string AdjustCaption;
  std::array<std::string, 6> DataFieldCaptions;
  // The entry to focus: 1 the route grid's entry, 2 the object grid's.
  int Focus = 1;
  std::string Prompt;
  // The data sheets follow the table: the route sheet's terrain view, the objects sheet's range.
  std::optional<bool> RouteSheetTerrain;
  std::optional<int> ObjectSheetRange;
};

// The panel for the switches, with the prompt of distance 100. The window also clears the feedback
// flags, writes the remembered object values into the object grid (RestoreItemDefaults), refreshes
// the entry panel and repaints the pane.
TEditorPanel RefreshEditorPanel(const TPromptInput& in);

// The data fields' captions of table `table` (0..4); the ones a table leaves unchanged keep
// `previous`.
std::array<std::string, 6> DataFieldCaptions(int table, const std::array<std::string, 6>& previous);

// A mode change: the panel, the entry emptied, the delete commands enabled while changing, the
// record under the pointer picked again (window active, changing with the location or the
// adjustment), and the hint that goes with the search switch.
struct TModeChange {
  TEditorPanel Panel;
  bool ClearEntry = true;
  bool DeleteEnabled = false;
  bool Repick = false;
  THint Hint;
};
TModeChange ChangeMode(const TPromptInput& in, bool viewActive);

// The window menu's items of the editor (Alt+1, Alt+2, Alt+L, Alt+R, Alt+W, Alt+I and the popup's
// "Edycja/Dodaj"): the switches after the item; ChangeMode follows.
enum class TEditorMenuItem : uint8_t { Edit, Add, Location, Level, Adjust, Data, EditAddToggle };
TEditorState ApplyMenuItem(TEditorState e, TEditorMenuItem item);
// The table shortcuts (Alt+P, N, U, A, E): only while the editor is on.
TEditorState SelectTable(TEditorState e, TEditTable table);

}  // namespace editor
