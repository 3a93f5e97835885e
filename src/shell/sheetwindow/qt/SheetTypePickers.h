#pragma once
// The type pickers of a drawing sheet window: the editor's library button, the Ctrl keys of the
// placement grids' and the crossings grid's type and kind columns, and the window's grids as the pickers write them (the
// editor's two placement grids, the plan's crossings grid while "Import" is down). Registered with
// the pickers while the window lives.
#include <QObject>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sheets/ObjectTypePickers.h"
#include "sheets/SheetEntryPickers.h"

class QMenu;
class QTableWidget;

namespace data {
class Program;
}
namespace editor::qt {
class SheetEditor;
}


namespace shell::qt {

class MapImportPanel;
class SheetWindowHost;

class SheetTypePickers : public QObject, public sheets::TSheetEntryGrids {
 public:
  // `import`: the plan's import panel, none on the profile; a pick's failure is told through the
  // services of `host`.
  SheetTypePickers(data::Program& p, SheetWindowHost& host, editor::qt::SheetEditor& editor, MapImportPanel* import,
                   bool plan, QObject* parent);
  ~SheetTypePickers() override;

  bool ImportButtonDown() override;
  int TableChoice() override;
  void SetCell(int grid, int column, int row, std::string_view text) override;
  void ObjectEntryEdited() override;

 private:
  // The editor's library button: the table's picker, written where the editor's mode says.
  void OpenLibrary(QPoint at);
  // After a pick: the placement grids written tell the editor once; a picked record's row written
  // in the data operation is posted and picked again.
  void AfterPick();
  // The Ctrl keys of a grid's type and kind columns: `at` names the picker of the column the grid
  // stands in (none there) and the row's type as the grid holds it.
  struct TGridAt {
    std::optional<sheets::TGridPicker> Picker;
    std::string Type;
  };
  void WatchGridKeys(QTableWidget* grid, std::function<TGridAt()> at);

  data::Program& p_;
  SheetWindowHost& host_;
  editor::qt::SheetEditor& editor_;
  MapImportPanel* import_;
  bool plan_;
  std::array<bool, 2> written_{};  // route grid, object grid
  std::array<QMenu*, 3> menus_{};  // by family
};

}  // namespace shell::qt
