#pragma once
// The numeric import window's handlers without a toolkit: its state lives in the control registry
// (ctl::FormGeoXY), the window mirrors it and calls these on the user's actions. The text page
// reads pasted coordinates into the work sheet; the file page runs the file commands.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/Controls.h"
#include "sheets/NumericRouteFiles.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace data {
class Program;
}

namespace sheets::numeric {

// The arrows beside the file-name boxes: of the first 9 characters, the number after the prefix
// steps by one, or one of the (at most two) characters after it does; the rest is dropped.
std::string StepFileName(std::string_view text, bool up);

// The paste buttons: "Kontrola nazw PZ" needs two points on the route item and is done once the
// names passed; terrain points carry no names, so "Wstaw do profilu" needs no check for them.
struct PasteButtons {
  bool Check = false, Insert = false;
};
PasteButtons PasteButtonsFor(size_t points, int item, bool namesChecked);

struct ImportFormLinks {
  // The routes folder the boxes' bare names live in (the folder settings' "Trasy numeryczne").
  std::function<std::filesystem::path()> RoutesFolder;
  // The wait notice, the clock and the profile a template appends; SetInfo is the form's own.
  FileLinks Files;
};

class ImportForm {
 public:
  explicit ImportForm(data::Program& p);
  ImportFormLinks Links;

  void Create();
  // Every show: the folder label, an empty information label, "Zapis do pliku" unchecked.
  void Show();
  void PageChanged(int page);
  // The window's caption of the page shown.
  std::string Caption() const;

  // ---- the text page
  // The text changed (also "Z separatorem" and the separator): the work sheet read again. Lines
  // left out are named in the hint strip.
  void TextChanged();
  void PointsChosen(int item);
  void ClearText();
  const PastedSheet& Sheet() const { return sheet_; }
  // A cell of the work sheet typed over (column 0 the name, then X, Y, Z).
  void EditCell(size_t row, int column, std::string text);
  // "Kontrola nazw PZ": every name that goes into the route, cut as the route keeps it, must be
  // unique among the rows and in the project; a failing one becomes "???", a passing one is shown
  // as it will be kept.
  void CheckNames();
  // "Wstaw do profilu": the route item inserts route points, the terrain items terrain points.
  void Insert();
  // A key in the work sheet at (row, column): Ctrl+Down gives the next row the name stepped up,
  // Ctrl+PgDn every row down to the last. Returns where the cursor goes and whether the key was
  // used up; a letter or digit typed in a name only brings the tip about renumbering.
  struct SheetMove {
    size_t Row = 0;
    int Column = 0;
    bool Used = false;
  };
  enum class SheetKey { Down, PageDown, Character, Other };
  SheetMove SheetKeyDown(size_t row, int column, SheetKey key, bool ctrl);

  // ---- the file page
  void ExportClicked(bool on);
  void SectionChanged();
  // "Odczyt danych z pliku" / "Zapis danych do pliku".
  void Execute();
  // "Według szablonu".
  void RunTemplate();
  // An arrow of Edit1, Edit2 or EditStart.
  void StepName(ui::ControlId edit, bool up);

  FileRequest Request() const;

 private:
  data::Program& p_;
  PastedSheet sheet_;
  bool namesChecked_ = false;
  void UpdatePasteButtons();
};

}  // namespace sheets::numeric
