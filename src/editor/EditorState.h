#pragma once
// The on-sheet editor's switches as one plain value: which table it edits, whether it adds or
// changes, which change operation is chosen, the search and rounding switches. The window's panel
// fills it; the picks, the placements and the feedback read it. What a control's enabled state adds
// to a button being down follows the panel's own rules, so that a button left down while it is
// greyed (the level operation on the plan, say) counts as down but not as chosen.
#include <cstdint>

namespace editor {

// The editor's table ("&Przebieg", "Tere&n dod.", "&Uzbrojenie", "&Armatura", "&Elementy").
enum class TEditTable : int8_t { None = -1, Route = 0, Terrain = 1, Utilities = 2, Fittings = 3, Elements = 4 };

// The change operation button down in "&1. Edycja" ("&Lokalizacja", "&Rzędna", "Dostosowanie
// opisu", "Dane (&i)"), or none.
enum class TEditOperation : uint8_t { None, Location, Level, Adjust, Data };

// The data field of "Dane (&i)" (the items of RGInne): "Wymiar" and "Opis2" are the two that
// a route pick takes by segment.
inline constexpr int kDataFieldDimension = 3;
inline constexpr int kDataFieldSecondText = 5;

struct TEditorState {
  bool Plan = true;        // the plan window's editor, else the profile's
  bool On = false;         // "Vodura" down: the editor panel is shown
  bool Import = false;     // "Import" down: the map-layer import takes the pointer
  TEditTable Table = TEditTable::Route;
  bool Adding = false;     // "&2. Dodaj" down; up means "&1. Edycja"
  TEditOperation Operation = TEditOperation::None;
  int DataField = 0;       // RGInne
  bool NoSearch = false;   // "bez wyszukiwania" checked
  bool Rounding = false;   // "&Wskazanie zaokrąglone"
  int DistanceStep = 0;    // the distance step's item (CBox1): 0 "Auto", 1..6
  int AngleStep = 0;       // the angle step's item (CBox2): 0 none, 1..6
  bool LevelFromPointer = false;  // "Rzędna z ekranu" (profile, adding)
  int TerrainLevel = 0;    // RGRzedne: 0 "istn." (RTi), 1 "proj." (RTp)

  int TableIndex() const { return static_cast<int>(Table); }
  bool Editing() const { return !Adding; }
  // The button of `op` is down, whether or not it is enabled.
  bool Down(TEditOperation op) const { return Operation == op; }
  // Its enabled state as the panel sets it: "&Rzędna" on the profile only, "&Lokalizacja" on the
  // plan or for a table other than the route, "Dostosowanie opisu" on the plan, for the route and
  // for the elements; "Dane (&i)" always.
  bool Enabled(TEditOperation op) const;
  // "&1. Edycja" with the button of `op` down and enabled.
  bool Chosen(TEditOperation op) const { return Editing() && Down(op) && Enabled(op); }
  // An edit mode: "&1. Edycja" with "&Lokalizacja", "&Rzędna" or "Dostosowanie opisu" chosen.
  bool EditMode() const {
    return Chosen(TEditOperation::Location) || Chosen(TEditOperation::Level) || Chosen(TEditOperation::Adjust);
  }
  // The data operation: "&1. Edycja" with "Dane (&i)" down.
  bool DataMode() const { return Editing() && Down(TEditOperation::Data); }
  // "bez wyszukiwania" can be switched: always while adding; while changing, not for moving, the
  // data fields and the profile's adjustment.
  bool SearchSwitchEnabled() const;
  // Moving a record: "&1. Edycja" with "&Lokalizacja" down (the profile's route takes it by its key
  // while the button is greyed).
  bool Moving() const { return Editing() && Down(TEditOperation::Location); }
  // The pointer looks for a record: "bez wyszukiwania" unchecked and enabled, and always while
  // moving, whose greyed switch never turns the search off: the hover picks the record nearest the
  // pointer and a single click moves it.
  bool Searching() const { return Moving() || (!NoSearch && SearchSwitchEnabled()); }
  // The rounding group is shown: adding route nodes.
  bool RoundingShown() const { return Adding && Table == TEditTable::Route; }
  // Read-outs rounded to the distance step: the switch on, its group shown, adding.
  bool RoundedReadOut() const { return Rounding && RoundingShown(); }
  // Angles rounded to the angle step.
  bool AngleRounding() const { return Rounding && AngleStep > 0; }
};

}  // namespace editor
