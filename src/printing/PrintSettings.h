#pragma once
// TFormPrint's rules without its window: the content groups and their boxes, which controls the
// chosen output and content offer, the preset from the window the user printed from, the table
// masks of a job, the job's content kind, and the settings in CONFIG.DB that the window keeps.
// What the window hands to the print job is one plain PrintWindowChoice.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "printing/PrintCanvas.h"
#include "printing/PrintLayouts.h"

namespace data {
class Program;
}

namespace printing {

// The output of a job: the RGZapis item.
enum TPrintOutput : int { kOutputPrinter = 0, kOutputCad = 1, kOutputText = 2 };

// ---- Settings in CONFIG.DB.

struct TPrintSettings {
  int A1 = 0;  // no page header on printed pages
  int A2 = 0;  // no cell grid (printer and CAD file)
  int A3 = 0;  // each profile's table starts a new printed page
  int A4 = 0;  // row spacing: 0 single, 1 one and a half
  int A7 = 1;  // TPrintValueKind: 0 absolute, 1 screen, 2 user
  int B1 = 0;  // no header lines in the text file
  int B2 = 0;  // cells separated by one blank instead of fixed-width columns
  int B3 = 0;  // texts of the text file enclosed in the delimiter
  int B4 = 0;  // the delimiter: 0 "'", 1 '"'
  int B5 = 0;  // one combined table per group in the text file
  std::array<int, 7> D{};  // D1..D7: the groups' content masks
  int D8 = 0;  // scope: 0 project, 1 collector, 2 branch, 3 current profile
  int D9 = 0;  // the project's exact profile list replaces the scope
};
// Zero (A7 one) while CONFIG is not open.
TPrintSettings ReadPrintSettings(data::Program& p);
// One user action: the field written and posted; nothing while CONFIG is not open.
void WritePrintSetting(data::Program& p, const char* field, int value);

// What "Wykonaj" hands to the job.
struct PrintWindowChoice {
  int Output = kOutputPrinter;
  int ContentKind = -1;  // 0..6, 8 descriptions, -1 all groups 0..6
  TPrintMasks Masks;
  TPrintSettings Settings;  // CONFIG as the job starts
  TPrintFont Font;          // the font dialog's choice for the printer
  std::string FileName;     // FileEdit: the text file's name without folder and extension
};

// ---- Content groups (RGZawartosc) and their boxes.

inline constexpr int kContentGroups = 7;

struct TContentBox {
  const char* Name;
  const char* Caption;
  int Bit;
};
struct TContentGroup {
  const char* Caption;  // the RGZawartosc item
  const char* Field;    // its mask in CONFIG.DB
  std::vector<TContentBox> Boxes;
};
// Groups 0 to 6 in item order.
const std::array<TContentGroup, kContentGroups>& ContentGroups();

// The group's mask: the sum of the bits of its checked boxes (`checked` in box order).
int GroupMask(int group, const std::vector<bool>& checked);

// ---- Enabling.

// What the output shows: the printer and CAD file options with the font button, or the text
// file options with the file name.
struct TOutputControls {
  bool PrinterOptions = false;  // GBOpcjePrint
  bool Font = false;            // BBFonty
  bool TextOptions = false;     // GBOpcjeTxt
  bool FileName = false;        // FileEdit and STxtEdit enabled
  bool operator==(const TOutputControls&) const = default;
};
TOutputControls PrintOutputControls(int output);
// The output chosen when the window comes up: the requested one for the CAD and text files, else
// the printer.
int OutputOnActivate(int requested);
// DBRadioOgranicznik: enabled exactly while "ograniczenie tekstu:" is ticked.
inline bool DelimiterEnabled(bool delimitTexts) { return delimitTexts; }
// RGZawartosc: enabled exactly while "Całość" is unticked.
inline bool ContentRadioEnabled(bool all) { return !all; }
// Which groups' boxes are enabled: all with "Całość" and no group chosen, else the chosen
// group's alone.
std::array<bool, kContentGroups> ContentBoxesEnabled(int item, bool all);

// ---- The windows the user prints from.

enum class TPrintOpener { Other, Network, Route, Segments, Objects, Earthworks, Balance, NodeList, Descriptions };

// A window of the program as the print window sees it: shown and its page (0-based, -1 none).
struct TOpenWindow {
  bool Exists = false;
  bool Visible = false;
  int Page = -1;
};

// What the caller reads of the open windows when the print window shows and when a job starts.
struct TPrintWindows {
  TPrintOpener Active = TPrintOpener::Other;  // the active and visible window
  TOpenWindow Network, Route, Segments, Objects;
  // The objects sheet's kind filter: CBObiektyAll and its RGZakres item.
  bool ObjectsAllKinds = true;
  int ObjectsKind = 0;
  TOpenWindow Earthworks, Balance, NodeList;
  // The node-list window's CBPrintCB, its field boxes (CBMb, CBPZ, CBXY, CBRTi, CBRTp, CBTypRodz,
  // CBDn, CBRz1, CBRz2 in this order) and its scope (0 nodes, 1 wells, 2 gullies).
  bool NodeListPrintFields = false;
  std::array<bool, 9> NodeListFields{};
  int NodeListScope = 0;
  bool DescriptionsExists = false;
  // The main window's "Wsp. geodezyjne": the X and Y columns swap their fields.
  bool GeodeticXY = false;
};

struct TContentPreset {
  std::optional<std::string> Caption;  // the window's caption, nullopt: unchanged
  int Item = -1;                       // RGZawartosc
  bool ContentPanel = false;           // PanelControl shown (printing from the desktop)
  std::vector<std::pair<int, int>> Check;  // (group, bit) boxes ticked, never unticked
  bool operator==(const TContentPreset&) const = default;
};
TContentPreset PresetPrintContent(const TPrintWindows& w);

// The masks of a job: the groups' stored masks (D1..D7), except where an open window decides.
TPrintMasks FillPrintMasks(const std::array<int, kContentGroups>& stored, int item, const TPrintWindows& w);

// The content kind a job runs: 8 while the descriptions window exists, else the chosen group;
// no group starts nothing unless "Całość" is ticked (then -1, all groups).
std::optional<int> JobContentKind(bool descriptionsExists, int item, bool all);

// Whether the print window shows its scope and content panels: not while a shown statement
// window holds the scope, nor for the descriptions window; then the printer panel alone.
bool ScopeShown(const TPrintWindows& w);
// Whether it shows the content panel: printed from the desktop, also while a statement window
// holds the scope (the choice of tables is the user's there too); never for the descriptions.
bool ContentShown(const TPrintWindows& w, const TContentPreset& preset);

// ---- Settings in CONFIG.DB.

// One user action: the group's mask into its D field.
void StoreGroupMask(data::Program& p, int group, int mask);

// What the program keeps of the window between its shows: the printer font the user chose.
struct TPrintWindowState {
  TPrintFont Font;
};
TPrintWindowState& PrintWindowState(data::Program& p);

// FileEdit: the auxiliary project's identifier, or "dane" when it is empty.
std::string PrintFileName(data::Program& p);

}  // namespace printing
