#pragma once
// Unit GDR.
// The drawing generator's settings panel ("Ustawienia generatora rysunku") without a window: the
// controls' states per format and per sheet the panel is docked in, the settings it stores in
// CONFIG.DB and in the project row, the explicit profile list and its pick list, the scale labels
// of the plan. It reads and writes the control registry (ctl::FormGDR); a window binds its widgets
// to the same names and calls the handlers below with what the user did.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/OutputFormat.h"
#include "shell/sheetwindow/DockedPanels.h"

namespace data {
class Program;
}

namespace shell {

// F4 (kind 2, the profile) and Ctrl+F4 (kind 0, the plan): the drawing file written as the windows
// and the generator panel say, then the main window repainted.
void GenerateDrawingFile(data::Program& p, int kind);

// Which controls a format leaves enabled (DBFormatChange).
struct GeneratorControlStates {
  bool SectionMode = false;   // DBRodzKresk
  bool HatchLayer = false;    // DBWarstwyKresk
  bool HatchDensity = false;  // DBSkalaKresk
  bool Variant = false;       // RGWersja
  bool ScriptOptions = false; // CBErase, CBUCSWorld, EditLTscale, EditOSMOde, Label2..Label7
  bool HatchedItem = false;   // DBRodzKresk offers "kreskowane"
};
// Undocked the panel serves the profile, as it does docked in the profile view.
GeneratorControlStates GeneratorControlStatesFor(cad::TOutputFormat format, GeneratorDock dock);

// The items of "Przekroje": the third only for SCR-1.
std::vector<std::string> SectionModeItems(bool hatched);

// CONFIG G7 from the "LTscale" text: round(|x| * 100); nullopt when the text holds no number or
// the value does not fit the field.
std::optional<int> LinetypeScaleOf(std::string_view text);
// CONFIG G8 from the "OSMode:" text: |n| of the digits with an optional leading "-"; nullopt when
// there are none or the value does not fit.
std::optional<int> OsModeOf(std::string_view text);

// LabelSkala by the plan view's screen scale (CmBoxSkalaX item) and the output scale (RGSkala).
std::string PlanScaleLabel(int screenScale, int outputScale);
// Whether LabelOpis ("dostosowanie do wydruku") shows.
bool PlanScaleNoteVisible(int screenScale, int outputScale);

// A pick from the profile list added to the explicit list (project N38).
struct ExplicitListPick {
  enum class Outcome { Stored, TooLong, Duplicate } Result;
  std::string List;  // the new list when stored, else the old one
};
inline constexpr size_t kExplicitListLimit = 50;
ExplicitListPick AddToExplicitList(std::string_view list, std::string_view number);
// The number of a pick-list item: its text before the first blank.
std::string PickedNumber(std::string_view item);
// A pick-list item: the running number padded with blanks to 8 characters, then the profile's ID.
std::string ProfileListItem(int wersja, std::string_view id);

// The virtual-key code of Delete, as the key handlers take it.
inline constexpr int kDeleteKey = 46;

class TFormGDR final : public TSheetGenerator {
 public:
  explicit TFormGDR(data::Program& p);

  // The start-up fill of the undocked panel from CONFIG.DB, with its defaults for empty fields.
  void FillAtStartup();

  // The "Generator" button of a sheet pressed (docks the panel there and shows it) or released.
  void Dock(GeneratorDock where) override;
  GeneratorDock Docked() const override { return dock_; }
  bool Shown() const override;

  void FormShow();
  void FormClose() override;
  // Data-bound choices: CONFIG R1, R4, R5, R6, C8, C9.
  void DBFormatChange(int format);
  void DBRodzKreskChange(int item);
  void DBWarstwyKreskChange(int item);
  void DBSkalaKreskChange(int item);
  void DBCBKolorClick(bool checked);
  void DBCBFontyClick(bool checked);
  void RGWersjaClick(int item);
  // The file name (Txt4). A name that is no bare file name is refused with a box and the previous
  // name comes back into the edit; false then.
  bool Edit1Change(std::string_view text);
  // Whether the file name's edit swallows a key (by its virtual-key code): Delete deletes nothing
  // there.
  static bool Edit1KeyDown(int key);
  void EditLTscaleChange(std::string_view text);
  void EditOSMOdeChange(std::string_view text);
  void CBEraseClick(bool checked);
  void CBUCSWorldClick(bool checked);
  void CBWersjaPLClick(bool checked);
  void CBNazwaProjektuClick(bool checked);
  void CBLpProfil1Click(bool checked);
  // The explicit list typed into DBEdit1 (the project's N38); Enter regenerates the previews.
  void DBEdit1Change(std::string_view text);
  void DBEdit1Enter();
  void SBLBox1Click(bool down);
  void LBoxProfilClick(int item);
  void SBRysujClick();
  void SBPathClick();
  void LblPathClick();
  void RGSkalaClick() override;
  void RGSkalaChange(int item);
  void CBUzbrojenieClick(bool checked);
  void CBox3DClick(bool checked);

  // The generation commands of the main window (F4, Ctrl+F4) and the folder-locations window;
  // unset, F4 and Ctrl+F4 run the generation command directly.
  std::function<void()> RunF4, RunCtrlF4, OpenFolderLocations;

 private:
  int ConfigInt(const char* field, int fallback) const;
  std::string ConfigText(const char* field) const;
  // Stores CONFIG fields as one action.
  void StoreConfig(const char* field, int value);
  void StoreConfigText(const char* field, std::string_view value);
  void RegeneratePreviews();
  cad::TOutputFormat Format() const;

  data::Program& p_;
  GeneratorDock dock_ = GeneratorDock::Undocked;
  bool shown_ = false;
};

}  // namespace shell
