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

namespace data {
class Program;
}

namespace printing {

// The output of a job: the RGZapis item.
enum TPrintOutput : int { kOutputPrinter = 0, kOutputCad = 1, kOutputText = 2 };

// One mask per table kind 0..8 (kind 7 is never asked for; kinds 7 and 8 are always 1).
struct TPrintMasks {
  std::array<int, 9> Mask{};
  int operator[](int kind) const { return kind >= 0 && kind < 9 ? Mask[static_cast<size_t>(kind)] : 0; }
  bool operator==(const TPrintMasks&) const = default;
};

// The font the user chose for the printer; an empty family leaves the printer's default.
struct TPrintFont {
  std::string Family;
  double PointSize = 0;
  bool Bold = false, Italic = false;
  bool operator==(const TPrintFont&) const = default;
};

// What "Wykonaj" hands to the job.
struct PrintWindowChoice {
  int Output = kOutputPrinter;
  int ContentKind = -1;  // 0..6, 8 descriptions, -1 all groups 0..6
  TPrintMasks Masks;
  int NoHeader = 0;       // A1
  int NoGrid = 0;         // A2
  int SeparatePages = 0;  // A3
  int Spacing = 0;        // A4: 0 single, 1 one and a half
  int ValueKind = 1;      // A7: TPrintValueKind 0, 1, 2
  int OneLine = 0;        // B5: one combined table per group in the text file
  TPrintFont Font;
  std::string FileName;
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
  bool DescriptionsExists = false;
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

// ---- Settings in CONFIG.DB.

struct TPrintSettings {
  int A1 = 0, A2 = 0, A3 = 0, A4 = 0, A7 = 1;
  int B1 = 0, B2 = 0, B3 = 0, B4 = 0, B5 = 0;
  std::array<int, kContentGroups> D{};
};
// Zero (A7 one) while CONFIG is not open.
TPrintSettings ReadPrintSettings(data::Program& p);
// One user action: the field written and posted; nothing while CONFIG is not open.
void WritePrintSetting(data::Program& p, const char* field, int value);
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
