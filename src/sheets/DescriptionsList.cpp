/*
 * Fills and filters the list of vertical descriptions for one profile and colours the utilities
 * that come too close to its pipe. Showing the window empties OpisyPom; the timer later brings the
 * crossings up to date, rebuilds the list and refreshes Opisy, the cursor that the filter works
 * on. FollowAuxProfile rebuilds again when the list holds another profile's rows. The free
 * functions keep no state: they derive columns, filter texts and colours from the values passed
 * in.
 */
#include "sheets/DescriptionsList.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "compute/CrossingDetection.h"
#include "compute/DescriptionList.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"

namespace sheets {

namespace field = data::field;

std::string_view DescriptionFilterText(int item) {
  switch (item) {
    case 1: return "(N9 = 'uzbr') or (N9 = 'droga') or (N9 = 'teren')";
    case 2: return "N9 = 'arm'";
    // Every connection the builder writes, 3 and 4 too: a list called "Włączenia" that hid some
    // of them would look complete while it is not.
    case 3: return "(N9 = 'w0') or (N9 = 'w1') or (N9 = 'w2') or (N9 = 'w3') or (N9 = 'w4')";
    case 4: return "(N9 = 'sk') or (N9 = 'ski')";
    default: return "";
  }
}

std::array<DescriptionColumn, kDescriptionColumnCount> DescriptionColumns(int dictionaryBits) {
  // Bit 1 counts only together with bit 0: 3 gives N92 and 1 gives N90, while 2 alone passes
  // neither test and stays at N88.
  const char* text = (dictionaryBits & 3) == 3 ? "N92" : (dictionaryBits & 1) ? "N90" : "N88";
  return {{{"N8", "[mb]", 60, false},
           {"N11", "PZ", 80, true},
           {"N12", "Odl", 50, false},
           {"N32", "Typ", 100, false},
           {"N25", "Odstęp", 50, false},
           {text, "Opis1", 350, false},
           {"N93", "Opis2", 270, false}}};
}

double DescriptionClearance(bool profileRN4Empty, double profileRN4, double projectRN4) {
  // Only an empty profile value falls back to the project's; a stored 0 is used as 0.
  return (profileRN4Empty ? projectRN4 : profileRN4) / 1000;
}

bool DescriptionCollides(const DescriptionBand& b, double axis, double height) {
  const double d = b.PipeSize;
  // p is the pipe's bottom. Size 0.2 at axis level 10 with clearance 0.1 gives p = 9.9, hi = 10.21
  // and lo = 9.79; a utility of height 0.1 at axis 10.25 has its bottom at 10.2, under hi, so it
  // collides.
  const double p = b.LevelsAtAxis ? b.NetworkLevel - d / 2 : b.NetworkLevel;
  const double hi = p + d + d / 20 + b.Clearance, lo = p - d / 20 - b.Clearance;
  const double top = axis + height / 2, bottom = axis - height / 2;
  return (lo < top && top < hi) || (lo < bottom && bottom < hi) || (top > hi && bottom < lo);
}

bool BandPaintedKind(std::string_view kind) { return kind == "uzbr" || kind == "sk" || kind == "ski"; }

DescriptionTypeCell PaintDescriptionTypeCell(bool selectedAndFocused, bool windowActive, bool collides) {
  // Selection outranks collision: the focused current cell shows no red even when its utility
  // collides.
  if (selectedAndFocused) return {windowActive ? colour::Navy : colour::Gray, colour::White};
  return collides ? DescriptionTypeCell{colour::Red, colour::Yellow} : DescriptionTypeCell{colour::Yellow, colour::Black};
}

// ---- handlers

TDescriptionsList::TDescriptionsList(data::Program& program) : p_(program) {}

int TDescriptionsList::DictionaryBits() const {
  // Without an open project row there is nothing to read, and 0 means the dictionary is off.
  tables::Cursor& projects = p_.DM->Projekty;
  if (!projects.Active() || projects.IsEmpty()) return 0;
  return static_cast<int>(projects.Fields(field::Wersja).AsInteger());
}

void TDescriptionsList::Shown() {
  tables::Cursor& list = p_.DP->OpisyPom;
  if (list.Active()) list.EmptyTable();
  if (p_.DM->Opisy.Active()) p_.DM->Opisy.Refresh();
}

void TDescriptionsList::TimerFired() {
  const bool kept = (Links.ObjectsSheetVisible && Links.ObjectsSheetVisible()) ||
                    (Links.ProfileViewVisible && Links.ProfileViewVisible());
  // Crossings are updated before the list is built, and the notice is hidden only after both
  // steps.
  if (!kept) compute::UpdateCrossings(p_, ui::Shell(), /*quiet=*/false);
  compute::RebuildDescriptionList(p_);
  ui::Shell().HideWaitNotice();
  if (p_.DM->Opisy.Active()) p_.DM->Opisy.Refresh();
  // Goes through the click handler, so a busy program skips the filter here as well.
  FilterClicked(p_.Controls.ItemIndex(ctl::FormOpisy.RGOpis));
}

void TDescriptionsList::FilterClicked(int item) {
  if (p_.BusyFlag) return;
  ApplyFilter(item);
  if (Links.RefreshWindowCaptions) Links.RefreshWindowCaptions();
}

void TDescriptionsList::ApplyFilter(int item) {
  if (Links.FocusGrid) Links.FocusGrid();
  tables::Cursor& list = p_.DM->Opisy;
  if (!list.Active()) return;
  const std::string_view text = DescriptionFilterText(item);
  list.SetFilter(std::string(text));
  // An empty text means every row, so filtering is switched off rather than left on with no
  // condition.
  list.SetFiltered(!text.empty());
  list.First();
}

// The help sheet (23) follows the active window in the shell's help strip.
void TDescriptionsList::Activated() {
  if (Links.HelpCalloutsOpen && Links.HelpCalloutsOpen() && Links.CloseConfigWindows)
    Links.CloseConfigWindows(kDescriptionsGroup);
  if (Links.ActiveGroup && Links.PreviousGroup) {
    *Links.PreviousGroup = *Links.ActiveGroup;
    *Links.ActiveGroup = kDescriptionsGroup;
  }
}

bool TDescriptionsList::FollowAuxProfile() {
  data::TDP& dp = *p_.DP;
  tables::Cursor& list = dp.OpisyPom;
  tables::Cursor& profile = dp.ProfilePom;
  if (!list.Active() || !profile.Active() || profile.IsEmpty()) return false;
  // Every row of the list carries its profile's number in N0..N3; an empty list names none, and
  // the builder itself skips a rebuild when nothing it reads changed.
  bool same = !list.IsEmpty();
  // The comparison below reads the current row, so the cursor must stand on one.
  if (same) list.First();
  for (int i = 0; i < 4 && same; ++i) same = list.Fields(i).AsInteger() == profile.Fields(i).AsInteger();
  if (same) return false;
  // The change count tells a real rebuild from one the builder skipped: if it is equal afterwards,
  // the grid needs no refresh and the caller gets false.
  const uint64_t before = list.GetTable() ? list.GetTable()->ChangeCount() : 0;
  compute::RebuildDescriptionList(p_);
  if (list.GetTable() && list.GetTable()->ChangeCount() == before) return false;
  if (p_.DM->Opisy.Active()) p_.DM->Opisy.Refresh();
  return true;
}

}  // namespace sheets
