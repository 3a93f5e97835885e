#pragma once
// The vertical descriptions window without the toolkit: the list's columns, its kind filter, the
// collision band of the utilities' type cells and the window's handlers over the list table
// (DM.Opisy), which compute/DescriptionList fills for the profile at the auxiliary cursors.
#include <array>
#include <functional>
#include <string_view>

#include "sheets/SheetColours.h"

namespace data {
class Program;
}

namespace sheets {

inline constexpr const char* kDescriptionsCaptionWord = "OPISY PIONOWE";
inline constexpr int kDescriptionsGroup = 15;
// The build waits this long after the window shows, so the window appears first.
inline constexpr int kDescriptionsTimerMs = 100;

// RGOpis's items, in order; the filter text of each ("" for "Całość", every row, and for an item
// outside the group). "Włączenia" leaves connections 3 and 4 out: see the note in the .cpp.
inline constexpr std::array<const char*, 5> kDescriptionFilterItems{"Całość", "Uzbrojenie", "Armatura", "Włączenia",
                                                                    "Skrzyżowania"};
std::string_view DescriptionFilterText(int item);

// DBGrid1's columns: the field's name in the list table, title, width in pixels, centred text.
struct DescriptionColumn {
  const char* Field;
  const char* Title;
  int Width;
  bool Centred;
};
inline constexpr int kDescriptionColumnCount = 7;
inline constexpr int kDescriptionTypeColumn = 3;  // "Typ": the only cell the band paints
inline constexpr int kDescriptionTextColumn = 5;  // "Opis1": bound by the dictionary mode
// The columns for the project's dictionary bits (its Wersja): "Opis1" shows the basic text N88
// with the dictionary off, the meaning N90 with it on, the translation N92 with bit 1 too.
std::array<DescriptionColumn, kDescriptionColumnCount> DescriptionColumns(int dictionaryBits);

// ---- the pipe's band and a utility crossing it

struct DescriptionBand {
  double PipeSize = 0;        // the row's RN2
  double NetworkLevel = 0;    // the row's RN4
  bool LevelsAtAxis = false;  // the project's Kt, as a whole number, above 0
  double Clearance = 0;       // metres: the profile's RN4 / 1000, else the project's
};
// The clearance in metres: the profile's RN4 (mm) unless it is empty, else the project's.
double DescriptionClearance(bool profileRN4Empty, double profileRN4, double projectRN4);
// A utility of axis level `axis` (_RC1) and height `height` (_Dw) meets the band when its top or
// bottom lies strictly inside it, or it encloses the band strictly on both sides. The band's wall
// is always a twentieth of the pipe size.
bool DescriptionCollides(const DescriptionBand& band, double axis, double height);

// Whether the band paints the type cell of a row of this kind ("uzbr", "sk", "ski"); roads,
// surfaces, fittings and node rows keep the grid's drawing.
bool BandPaintedKind(std::string_view kind);

struct DescriptionTypeCell {
  Rgb Fill, Font;
  friend bool operator==(const DescriptionTypeCell&, const DescriptionTypeCell&) = default;
};
// The type cell of a band-painted row: the focused current cell navy (gray while another window
// is active) in white; else red with yellow on collision, yellow with black without.
DescriptionTypeCell PaintDescriptionTypeCell(bool selectedAndFocused, bool windowActive, bool collides);

// ---- the window's handlers

struct TDescriptionsLinks {
  // Whether the objects sheet or the profile view's panel is shown: they keep crossings current.
  std::function<bool()> ObjectsSheetVisible, ProfileViewVisible;
  std::function<void()> RefreshWindowCaptions;
  std::function<bool()> HelpCalloutsOpen;
  std::function<void(int exceptGroup)> CloseConfigWindows;
  // Makes the grid the window's active control (the filter's first step).
  std::function<void()> FocusGrid;
  int* ActiveGroup = nullptr;
  int* PreviousGroup = nullptr;
};

class TDescriptionsList {
 public:
  explicit TDescriptionsList(data::Program& program);
  TDescriptionsLinks Links;

  // The window shows: the table stands empty until the timer builds it.
  void Shown();
  // The timer's single run: crossings updated unless a shown window keeps them current, the list
  // built for the profile at the auxiliary cursors, the filter applied.
  void TimerFired();
  // RGOpis chosen: ignored while the program is busy.
  void FilterClicked(int item);
  void ApplyFilter(int item);
  void Activated();
  // The list names the profile at the auxiliary cursors again when a run over several profiles
  // (a whole-project drawing) left it holding the last one drawn; true when it was rebuilt.
  bool FollowAuxProfile();
  // The field "Opis1" shows by the current project's dictionary bits.
  int DictionaryBits() const;

 private:
  data::Program& p_;
};

}  // namespace sheets
