#pragma once
// TFormTab, the table-configuration window's logic: which of the 28 rows of the table under the
// profile are drawn, their captions and heights, the comparison-level line, option groups 1..10
// and option numbers 11 and 15. Every change is stored at once in the project's drawing rows
// (Baza11) or project row and the profile is drawn again. Without Qt: the window binds its widgets
// to ctl::FormTab and calls these handlers from the user's clicks and edits.
#include <string_view>

namespace data {
class Program;
}
namespace ui {
class Controls;
}

namespace shell {

// The 28 rows: the box each stands in and its caption.
struct TTableRowCaption {
  const char* Box;
  const char* Caption;
};
const TTableRowCaption& TableRowCaption(int row);  // 1..28

// The rounding items of CBox1 and CBox2.
inline constexpr const char* kRoundingItems[] = {"Auto (.1 lub .5)", "do 5 cm", "do 10 cm", "do 20 cm",
                                                  "do 25 cm",         "do 50 cm", "do 1 m"};
// The item an option number shows: 1..6 as itself, anything else "Auto".
int RoundingItem(double number);

// The enable rules of the rounding controls, from the ticks of CB104 ("odległości") and CB106
// ("współrzędnych").
struct TTableEnableStates {
  bool CBox1 = false, CBox2 = false, CB106 = false;
  bool operator==(const TTableEnableStates&) const = default;
};
TTableEnableStates TableEnableStates(bool cb104, bool cb106);
void ApplyTableEnableStates(ui::Controls& ui);

class TFormTab {
 public:
  explicit TFormTab(data::Program& p) : p_(p) {}

  // The window shown: the filters of the grids on, the layout of the captions, every control
  // filled, the grid on its first row.
  void FormShow();
  // Every control set from the configuration in memory, the program busy meanwhile.
  void Refresh();

  // CheckBox1..CheckBox28: the row drawn or not; the grid gains or loses it and stands on it.
  void CheckBoxClick(int row);
  // Any box of groups 1..10.
  void OptionBoxClick(int group);
  void CBox1Change();
  void CBox2Change();
  // "Opis dwuwierszowy": the project's two-line captions; the layout follows also while filling.
  void CBTabGridClick();
  void CBPoziomClick();
  // The comparison line's two captions; stored as typed, drawn at the next regeneration.
  void Edit1Change();
  void Edit2Change();
  // "Przywróć ustawienia domyślne" and "Zapisz jako domyślne" of the page shown (0 "TABELA
  // PROJEKTU", 1 "ZAWARTOŚĆ"): asked first; false when declined.
  bool RestoreDefaults(int page);
  bool SaveDefaults(int page);
  // The window closed: the configuration in memory reloaded, the page kept for the next opening.
  void FormClose();

 private:
  data::Program& p_;
};

// The layout of the caption edits by CBTabGrid: Edit1's width and whether Edit2 and the two-column
// grid show.
struct TTableCaptionLayout {
  int Edit1Width = 408;
  bool TwoColumns = false;
};
TTableCaptionLayout TableCaptionLayout(bool twoLines);

}  // namespace shell
