#pragma once
// TFormOpcje, the options window's logic: its controls mirror option groups 12, 13, 17 (bits 0
// and 1), 19, 20, 22, 23, 24, 27, 28, option numbers 1, 5, 6, 12, 13, 18, 23, 25 and the drawing
// frame values; every change is stored at once in the project's drawing rows and the profile is
// drawn again. Without Qt: the window binds its widgets to ctl::FormOpcje and calls Clicked or
// Edited with the control the user changed.
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"

namespace data {
class Program;
}

namespace shell {

// The enable rules and the dependent captions, from the states of the heads.
struct TOptionHeads {
  bool CB1202 = false, CB1204 = false, CB1206 = false, CB1208 = false, CB1214 = false, CB1304 = false,
       CB1308 = false;
  int RG1203 = 0, RG1205 = 0;
};
struct TOptionStates {
  bool RG1203 = false, RG1205 = false, RG1213 = false, CB1214 = false, RG1207 = false, RG1209 = false,
       RG1211 = false, RG1212 = false, CB1216 = false, Edit18 = false, CB1309 = false, Edit12 = false,
       Memo1 = false;
  const char* Label13Plus = "";
  const char* Label13Minus = "";
  bool operator==(const TOptionStates&) const = default;
};
TOptionStates OptionStates(const TOptionHeads& h);
// Reads the heads, applies the rules; the program busy meanwhile.
void UpdateOptionControlStates(data::Program& p);

// What a change of a control does after its store.
enum class TOptionRedraw : uint8_t {
  Plain,      // the profile without the crossing update
  Recalc,     // the whole project recalculated, then the profile
  Crossings,  // the profile with the crossing update
  Frame,      // the profile with its extents recomputed for the new frame
  Precision,  // the plan view's precision follows, the plan of every project, then the profile
};
struct TOptionHandler {
  std::vector<ui::ControlId> Controls;
  int Group = 0;   // option word stored (0: none)
  int Number = 0;  // option number stored (0: none)
  int Frame = 0;   // frame value stored (0: none)
  bool States = false;  // the enable rules applied again
  TOptionRedraw Redraw = TOptionRedraw::Plain;
  int HintKind = 0;  // shown when the control is ticked
  const char* Hint = "";
};
const std::vector<TOptionHandler>& OptionHandlers();
const TOptionHandler* OptionHandlerOf(std::string_view control);

class TFormOpcje {
 public:
  explicit TFormOpcje(data::Program& p) : p_(p) {}

  // The rows' words, numbers and frame values read again and every control set from them.
  void Refresh();
  // A control of the window changed by the user (clicked, chosen, typed into).
  void Changed(std::string_view control);
  // The frame value of row 1..7 (from its edit) or 10 (CBRamka10) stored; the profile's extents
  // follow the new frame.
  void StoreFrameValue(int row);
  // The page's "Przywróć ustawienia domyślne" and "Zapisz jako domyślne" (0 RYSUNEK "PARAMETRY",
  // 1 OPISY "OPISY"): asked first; false when declined.
  bool TransferDefaults(int page, bool restore);
  // A key in the title block's one-row grid: Up and Down end with a silent abort, so the grid
  // never moves to another project.
  enum class TPktGridKey { Up, Down, Other };
  static void DBGridPktKeyDown(TPktGridKey key);

 private:
  data::Program& p_;
};

}  // namespace shell
