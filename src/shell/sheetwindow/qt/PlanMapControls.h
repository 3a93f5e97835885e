#pragma once
// The plan window's bitmap maps: the map group's "DXF"/"BMP" choice, the selected map number and
// the "Mapa" switch, the "Lista" button and the map list window it docks (maps added, deleted,
// typed and calibrated from two points picked on the plan, moved by the pan keys), and the
// coordinate origin typed in the origin edits. Built by the plan window over its panel and pane.
#include <QFrame>
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Controls.h"
#include "shell/sheetwindow/PlanDxfMap.h"
#include "shell/sheetwindow/SheetViewSwitches.h"
#include "map/BitmapMapList.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QShortcut;
class QSpinBox;
class QTableWidget;

namespace data {
class Program;
}
namespace view {
class TFormView;
struct TPaintSettings;
namespace qt {
class SheetPane;
class MapPictureLayer;
}  // namespace qt
}  // namespace view

namespace shell::qt {

class PlanMapControls;
class SheetWindowHost;
class MapGridDelegate;

// TFormMapa: the docked map list.
class MapListWindow : public QFrame {
 public:
  MapListWindow(PlanMapControls& owner, QWidget* parent);
  ~MapListWindow() override;
  // The grid written from the list; the current row kept.
  void Fill();
  QTableWidget& Grid() { return *grid_; }
  // A point picked on the plan while "Punkt 1" or "Punkt 2" is down; false when neither is.
  bool TakePoint(double x, double y);
  bool Moving() const;
  // "Punkt 1" or "Punkt 2" is down: a click on the plan picks a calibration point.
  bool PickingPoint() const;
  void Calibrate();
  void SetRows(int rows);
  // The grid row whose cell editor is open (from 1; 0: none), marked "*" in place of ">".
  void SetEditingRow(int row);
  int EditingRow() const { return editingRow_; }

 protected:
  // Ctrl+Down and Ctrl+PgDn in the number columns copy the cell down; the point edits entered
  // and left.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CopyDown(bool toTheEnd);
  void CellEdited(int row, int column);
  void Add();
  void Delete();
  void DeleteAll();
  void UpdateDistance();
  // Edit2 or Edit3 entered: it writes in red, the other in black, and the point buttons go up.
  void PointEditEntered(QLineEdit* entered);
  // The marker of column 0: ">" on the current row, "*" while its cell editor is open.
  QString RowMarker(int row) const;

  PlanMapControls& owner_;
  QTableWidget* grid_ = nullptr;
  QSpinBox* rows_ = nullptr;
  QWidget* tools_ = nullptr;
  QGroupBox* calibration_ = nullptr;
  QCheckBox* calibrate_ = nullptr;
  QCheckBox* move_ = nullptr;
  QCheckBox* panel_ = nullptr;
  QPushButton* point1_ = nullptr;
  QPushButton* point2_ = nullptr;
  QLabel* labelXY_ = nullptr;
  QLineEdit* edit2_ = nullptr;
  QLabel* labelOdl_ = nullptr;
  QLineEdit* edit3_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool filling_ = false;
  int editingRow_ = 0;
  MapGridDelegate* delegate_ = nullptr;
  friend class PlanMapControls;
};

class PlanMapControls : public QObject {
 public:
  PlanMapControls(data::Program& p, view::TFormView& sheet, view::qt::SheetPane& pane, QWidget& panel,
                  SheetWindowHost& host, QWidget& window);
  ~PlanMapControls() override;

  // SNrMapaChange: map n selected (0: none), the origin read, the map read and placed.
  void SelectMap(int n);
  // "Odśwież": the selected map read again from its file and placed; a file no longer found, or
  // one that cannot be read, leaves the picture shown.
  void ReloadSelected();
  int Selected() const;
  // The window was shown: the origin from the edits, the selected map read again.
  void Shown();
  // "Lista" down or up.
  void ShowList(bool on);
  // "Filtry DXF" down (the window's other tool panels close first) or up.
  void FilterClicked(bool down);
  // The window's tool panels other than `keep` closed ("Filtry DXF" or "Lista" going down).
  std::function<void(shell::TToolGroup keep)> CloseOtherPanels;
  // A calibration point button went down or up, or the list with them closed.
  std::function<void()> PickingChanged;
  // A click on the plan picks a calibration point.
  bool PickingPoint() const { return list_ && list_->PickingPoint(); }
  MapListWindow* List() { return list_; }
  view::qt::MapPictureLayer& Layer() { return *layer_; }
  // The file "Dodaj" adds (empty: cancelled); by default the open dialog.
  std::function<std::string()> ChooseFile;
  // "Plik" with "DXF": a DXF map chosen and read under the plan.
  void ChooseDxfMap();
  // The DXF map the project names read again (after an open), or none shown.
  // `planShown` false: read with a project while the plan window is closed (no hints about it).
  void LoadDxfMap(bool planShown = true);
  // The filter boxes, "Filtry DXF" and "Mapa" after a DXF map reading.
  void ShowDxfReading(const TDxfMapLoad& load);
  // The DXF map file "Plik" reads (empty: cancelled); by default the open dialog.
  std::function<std::string()> ChooseDxfFile;
  // "Usuń" with "DXF": the DXF map taken off the plan when the user agrees.
  void RemoveDxfMap();
  // "Raport DXF": what the last reading read and left out, in the service report window.
  void ShowDxfReport();
  // What the painting takes from the map controls: "Filtry DXF" and its boxes, "kolor", "bieżąca"
  // with the import kind's layer, and the origin marker of "Układ współrzędnych".
  void FillPaint(view::TPaintSettings& s) const;
  // "kolor", "Usuń", "Filtry DXF", "Warstwa", "bieżąca" and "Import": enabled exactly while "DXF" is
  // chosen and a DXF map is named.
  void EnableDxfMapControls();
  // "Warstwa" down or up: the map's layers listed over the sheet, or the list hidden.
  void LayersClicked(bool down);
  // A layer picked in the list: the current import kind's layer.
  void LayerPicked(int row);
  // The layer list over the sheet (null while it was never shown).
  QListWidget* LayerList() { return layerList_; }
  // The last reason a map was not read (empty: read).
  const std::string& LastError() const { return lastError_; }

  // ---- For the list window.
  data::Program& P() { return p_; }
  // The boxes, hints and dialogs the map controls report to.
  ui::ShellServices& Services();
  view::qt::SheetPane& Pane() { return pane_; }
  view::TMapFolders Folders() const;
  // The list changed: the number's range, "Mapa", the grid; `reload` reads the selected map again.
  void ListChanged(bool reload);
  // The picture of the selected map is painted again where its cells now place it.
  void Replace();
  // The origin edits read into the origin (CBUCS2 checked, edits enabled).
  void OriginOn();
  // The origin edits emptied (the last map went): the origin 0, the plan drawn again.
  void ClearOrigin();
  void Regenerate();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OriginEdited(bool x);
  void OriginEntered();
  void OriginSwitch(bool on);
  void ReadOrigin();
  void ModeClicked(int mode);
  // Map n read from its file (found at `path`) and placed; a failed read keeps what was shown.
  void Load(int n, const std::filesystem::path& path);
  // The status line's two texts (STView1 shows both).
  void SetStatusTexts(const std::string& main, const std::string& detail);
  void SyncFromControls();
  void PlaceList();
  // The current import kind and its layer index.
  int ImportKind() const;
  int32_t& KindLayer();
  // The status line names the import kind's layer, when the map has it.
  void ShowLayerStatus();
  void FillLayerList();
  void PlaceLayerList();
  // "Warstwa" raised and the list hidden (the editor or the import switched off, Escape).
  void ReleaseLayers();

  data::Program& p_;
  SheetWindowHost& host_;
  view::TFormView& sheet_;
  view::qt::SheetPane& pane_;
  QWidget& window_;
  std::unique_ptr<view::qt::MapPictureLayer> layer_;
  MapListWindow* list_ = nullptr;
  QSpinBox* number_ = nullptr;
  QButtonGroup* mode_ = nullptr;
  QCheckBox* showMap_ = nullptr;
  QPushButton* listButton_ = nullptr;
  QPushButton* filterButton_ = nullptr;
  QCheckBox* colourBox_ = nullptr;
  QPushButton* removeButton_ = nullptr;
  QPushButton* reportButton_ = nullptr;
  QPushButton* layersButton_ = nullptr;  // SBWarstwy
  QCheckBox* currentLayerBox_ = nullptr;  // CBWarstwa
  QPushButton* importButton_ = nullptr;  // SBImport
  QListWidget* layerList_ = nullptr;
  // While the list is down, Escape raises "Warstwa" in place of closing the window's tool panels.
  QShortcut* layersEscape_ = nullptr;
  // The last reading's counts and tallies, for its report.
  view::TDxfMap lastReading_;
  std::array<QCheckBox*, view::kFilterCount> filterBoxes_{};
  QCheckBox* ucs_ = nullptr;
  QLineEdit* editX_ = nullptr;
  QLineEdit* editY_ = nullptr;
  bool busy_ = false;
  std::string lastError_;
  ui::Controls::ListenerId listener_ = 0;
  // A tool panel closed through the switches: the filters and the list follow.
  void FollowToolButtons(std::string_view control);
};

}  // namespace shell::qt
