#pragma once
// TFormDwg, the drawing-configuration window's logic: the project's 28 layers, profile and plan
// text styles and hatches (rows 1..28 of its drawing rows, two grids of 14 over CfgDwg1 and
// CfgDwg2) and the route colour of the plan. Cell edits go through the data module's handlers
// (edit/ConfigEvents); this holds the tabs' bindings, the route colour, the copies along a column
// and the transfers to and from the network kind's defaults.
#include <array>
#include <string>

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace shell {

enum class TDrawingTab : int { Layers = 0, Texts = 1, Hatches = 2 };
inline constexpr const char* kDrawingTabNames[] = {"WARSTWY", "TEKSTY", "KRESKOWANIE"};

// What the grids of a tab show: four fields (name first), the titles over the three value columns
// and the captions of the two boxes. On TEKSTY `planStyles` chooses the plan's styles.
struct TDrawingTabView {
  std::array<int, 4> Fields{};
  std::array<const char*, 4> Titles{};
  const char* Box1 = "";
  const char* Box2 = "";
  bool SecondGridFixedColumns = false;  // WARSTWY: line type and weight of the second grid read-only
};
TDrawingTabView DrawingTabView(TDrawingTab tab, bool planStyles);
// The caption of row 1..28 on a tab (TEKSTY by the style set shown) and whether it is greyed.
struct TDrawingRowCaption {
  const char* Text = "";
  bool Grey = false;
};
TDrawingRowCaption DrawingRowCaption(TDrawingTab tab, bool planStyles, int row);

// The route colour an edit's text gives: the whole absolute value of its number, 1..255, else 0;
// and what the edit then shows.
int RouteColourOf(std::string_view text);
std::string RouteColourText(int colour);

// The fields Ctrl with an arrow or page key copies down or up a column; a name column steps only.
bool CopiedDrawingField(int field);
enum class TCopyDirection { Down, Up, AllDown, AllUp };

class TFormDwg {
 public:
  explicit TFormDwg(data::Program& p) : p_(p) {}

  // The window shown (its tabs visible): the grids' filters on, the configuration loaded, the
  // controls filled.
  void FormShow();
  // The route colour and the colour strips shown from memory.
  void Refresh();
  // The route colour typed into EditNr: stored in the project row, the edit shows what was stored,
  // the plan of the current project drawn again.
  void EditNrChange();
  // Copies the grid's current row's `field` into the next or previous row, or every following or
  // preceding row (asked first), the program busy meanwhile; the configuration is loaded and the
  // views drawn once at the end. The grid stands on the last row written. The rows written.
  int CopyCell(tables::Cursor& grid, int field, TCopyDirection direction);
  // The tab's columns of rows 1..28 (and the route colour on WARSTWY) from or into the defaults,
  // asked first; false when declined.
  bool RestoreDefaults(TDrawingTab tab);
  bool SaveDefaults(TDrawingTab tab);
  // The window closed: the configuration loaded again and the grids' filters back to the table
  // rows.
  void FormClose();

 private:
  data::Program& p_;
};

}  // namespace shell
