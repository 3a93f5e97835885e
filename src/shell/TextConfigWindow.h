#pragma once
// Unit CfgTxt.
// The descriptions, dictionary and default-set window without the toolkit: the project's text
// configuration (Baza12.db, one tab per category) beside the default-value sets of the settings
// folder, the transfers between the two, the project's dictionary switches, and the recalculation
// that the changed rows need when the window is left. The window on screen binds its controls to
// the state kept here and calls the handlers; the data modules read the tab, "Zestawy domyślne"
// and the direction from the control registry (ctl::FormTxt).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "data/ProgramListener.h"
#include "platform/ui/GridCells.h"
#include "sheets/ObjectTypes.h"

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace shell {

inline constexpr int kTextConfigGroup = 14;
inline constexpr int kTextTabCount = 6;
inline constexpr int kWellsTab = 5;
inline constexpr int kFirstTextHelpSheet = 31;
// RGStrona, RGZakres, RGDodaj items.
inline constexpr int kFromSetToProject = 0, kFromProjectToSet = 1;
inline constexpr int kScopeRow = 0, kScopeAll = 1;
inline constexpr int kPickAdd = 0, kPickReplace = 1;

inline constexpr const char* kTextConfigTitle = "Konfiguracja opisów i wartości domyślnych";
inline constexpr const char* kDefaultSetsTitle = "Konfiguracyjne zestawy wartości domyślnych";
inline constexpr int kTextWindowWidth = 1024, kTextWindowMinHeight = 400, kTextWindowHeight = 480,
                     kTextWindowCollapsedHeight = 250;

// ---- what a tab shows

// The grids lie on top of each other: one of them shows per tab.
enum class TextGrid { Dictionary = 1, Objects = 2, Pipes = 3, Wells = 4 };

struct TTextTabLayout {
  const char* Caption;
  int32_t Category;       // TTextCategory of the rows (N1)
  const char* Filter;     // DM.CfgTxt's filter
  const char* SetTable;   // the list of sets
  const char* RowTable;   // the rows of the sets
  TextGrid Grid;
  bool EditPanel;         // PanelEdycja and RGDodaj
  // "&Uzbrojenie", "&Armatura", "&Elementy" (each with its thin panel).
  std::array<bool, 3> LibraryButtons;
  const char* Heading;    // "" but on the catalogues
  bool SizeLabels;        // the three "[mm]" labels
  // DBGrid2's titles of ID, RC1, RC2, Dn, Opis1 (tabs 1 to 3 only).
  std::array<const char*, 5> Titles;
};
// Tab 0 to 5; tab 0 for anything outside.
const TTextTabLayout& TextTabLayout(int tab);

// Where the grids stand: project rows (white, or read-only clInfoBk while the project is the source
// of a transfer to a set) or the current set's rows (silver).
struct TTextGridMode {
  bool SetRows = false;
  ui::Rgb Colour = 0xffffff;
  bool ReadOnly = false;
  bool operator==(const TTextGridMode&) const = default;
};
inline constexpr ui::Rgb kInfoBk = 0xffffe1, kSilver = 0xc0c0c0, kWhite = 0xffffff;
TTextGridMode TextGridMode(bool defaultSets, int direction);

// ---- the project's dictionary switches (bits of the project's Wersja)

struct TDictionaryOptions {
  bool On = false;              // CB2501, the group shown
  std::string GroupCaption;     // GBoxUserSlownik
  int Method = 0;               // RG2502
  bool Basic = false, Second = false, Extra = false, Advanced = false;  // CB2503..CB2506
  bool AdvancedShown = false;   // CB2506 shown and enabled
  bool DetailShown = false;     // RG2502, CB2505, the label and GBoxOpisy shown
  bool DetailEnabled = false;   // RG2502, CB2503, CB2504 enabled
  std::string DescriptionsCaption;  // GBoxOpisy
  bool operator==(const TDictionaryOptions&) const = default;
};
TDictionaryOptions DictionaryOptionsOf(int32_t wersja);

// The switches as they stand after a click; `extraClick`: the click was on "Dodatkowe zastąpienie".
struct TDictionaryTicks {
  bool On = false;
  int Method = 0;
  bool Basic = false, Second = false, Extra = false, Advanced = false;
};
int32_t WersjaOfTicks(const TDictionaryTicks& t, bool extraClick);

// ---- the window

struct TTextConfigLinks {
  // Pops up the family's picker; true when an item was chosen (the pick has written the row).
  std::function<bool(sheets::TypeFamily)> PopupPicker;
  // The shown tab's grid takes the keyboard; the window closes itself.
  std::function<void()> FocusGrid, Close;
  // The state below changed: the window shows it again.
  std::function<void()> Changed;
  std::function<void(int exceptGroup)> CloseConfigWindows;
  // The drawing sheet windows get their keys back.
  std::function<void()> EnableViewShortcuts;
  // Moves the shown cursor to the row the grid shows next (down) or before it, where the grid
  // shows the rows in an order of its own (the dictionary's words alphabetically).
  std::function<void(bool down)> StepShownRow;
  // The main window's values.
  int* HelpSheet = nullptr;
  int* DescriptionsWindowTab = nullptr;
  int* ActiveGroup = nullptr;
  int* PreviousGroup = nullptr;
};

// The keys the grids hand over (with Ctrl alone).
enum class TextGridKey { CtrlLeft, CtrlRight, CtrlUp, CtrlDown };

class TFormTxt : public data::TProgramListener {
 public:
  explicit TFormTxt(data::Program& program);
  ~TFormTxt() override;
  TFormTxt(const TFormTxt&) = delete;
  TFormTxt& operator=(const TFormTxt&) = delete;

  TTextConfigLinks Links;

  // ---- what the window shows
  int Tab() const;
  bool DefaultSets() const;
  int Direction() const;
  int Scope = kScopeRow;
  int PickMode = kPickAdd;
  bool Collapsed = false;
  std::string Caption;
  TTextGridMode Mode;
  TDictionaryOptions Options;
  int DictionaryGridHeight = 298;
  // The cursor the grids show now (DM.CfgTxt or DMT.Dane).
  tables::Cursor& Shown();

  // ---- handlers
  void FormShow();
  void FormActivate();
  // The window left: pending rows posted, the recalculation the changed rows need.
  void FormDeactivate();
  void FormClose();
  void TabChange(int tab);
  void CBZestawClick(bool ticked);
  void RGStronaClick(int item);
  void AddClick();      // "Dodaj "
  void ReplaceClick();  // "Zastąp"
  void LibraryClick(sheets::TypeFamily family);
  void OptionClick(const TDictionaryTicks& ticks, bool extraClick);
  // True when the key was taken; `field` is the grid's selected field (N).
  bool GridKey(TextGridKey key, int field);
  // Ctrl+Enter: the selected field's value of the project row written into the row of the sheet
  // that stands open for it, as one edit; the window closes after the copy, and stays with a
  // message when no such sheet is open. True when the key was taken.
  bool CopyValueToSheet(int field);
  void SBTopClick();

  // The project's switches shown again from its Wersja.
  void ShowDictionaryOptions();
  // Bit 0 of the project's Wersja set when clear (the project row posted).
  void EnableProjectDictionary();

  // The switches follow the project: when they changed, and when the project summary is shown
  // while the window shows its tabs.
  void ProgramChanged(const data::TChanges& changes) override;
  void ProjectSummaryShown() override;

 private:
  void Notify();
  void SetTab(int tab);
  void ApplyGridMode();
  void ReopenSetCursors(int tab);
  std::string SetName();
  // The transfers; each returns how many rows reached the receiving side (or were deleted there).
  int AddSetToProject();
  int AddProjectToSet();
  // Every row of `from` ("całość") or its current one ("wiersz"), copied by `copyRow`; the rows copied.
  int CopyInScope(tables::Cursor& from, const std::function<int()>& copyRow);
  int ReplaceProjectFromSet();
  int ReplaceSetFromProject();
  bool CopySetRowToProject(bool ask);
  bool CopyProjectRowToSet(bool ask);
  bool SetListEmpty();
  void AfterTransferIntoProject(int copied);
  void AfterTransfer(bool wholeOrReplace);

  data::Program& p_;
  bool closed_ = false;
};

}  // namespace shell
