#pragma once
// The plan window's import of points from a DXF map layer: "Import" shows the panel with the
// import kind, the map's layers, the grid of the current profile's crossings with the chosen layer
// and the filters; its OK writes the grid's rows into the project as one action, and its delete
// button takes the imported records away again after asking.
#include <QFrame>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cad/PreviewSheet.h"
#include "data/ProgramListener.h"
#include "editor/MapImport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/GridCells.h"
#include "view/SheetPointer.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace data {
class Program;
}
namespace view {
class TFormView;
namespace qt {
class SheetPane;
}
}  // namespace view

namespace shell::qt {

class SheetViewPanel;
class SheetWindowHost;

class MapImportPanel : public QFrame, private cad::TSheetListener, private data::TProgramListener {
 public:
  // `top`: the window's top panel, whose "Import" button shows this panel and whose switches
  // follow it.
  MapImportPanel(data::Program& p, view::TFormView& plan, SheetViewPanel& top, view::qt::SheetPane& pane,
                 SheetWindowHost& host, QWidget* parent);
  ~MapImportPanel() override;

  bool On() const;
  // The import kind chosen ("Typ").
  editor::TImportKind Kind() const;
  // "Import" down or up.
  void Switch(bool on);
  // The crossings searched again and the grid filled from them.
  void FindCrossings(bool itemTextsOnly);
  // The import kind (0 existing terrain, 1 design terrain, 2 utilities, 3 plot boundaries) chosen.
  void ChooseKind(int kind);
  // A type picker's choice written into the current row of the crossings' grid (its fields only).
  void SetCurrentRowCell(int column, const std::string& text);
  // A map layer chosen in the list for the current kind.
  void ChooseLayer(int layer);
  // "OK" and the delete button.
  void Confirm();
  void DeleteImported();

  // The profile's drawing: while "Import" is down, a new drawing of it (a regeneration after an
  // edit) or another current profile searches the crossings again.
  void FollowProfile(view::TFormView* profile);

  // The name of the map layer the current kind reads, when the map has it.
  std::optional<std::string> ChosenLayer() const;
  // The window's status line.
  std::function<void(const view::TStatusTexts&)> SetStatusTexts;

  QTableWidget& Grid() { return *grid_; }
  const std::vector<editor::TImportCrossing>& Crossings() const { return crossings_; }

 protected:
  // The grid's Ctrl keys: status words, copying a value to the next or previous row; Enter does
  // nothing there.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  editor::TImportFilters Filters() const;
  // The grid's data rows as they stand (the user may have typed into them).
  std::vector<editor::TImportRow> GridRows() const;
  void FillGrid(const std::vector<editor::TImportRow>& rows);
  // The look of a data cell of the grid (`selected`: the current cell with the keyboard).
  ui::CellLook CellLook(int row, int column, bool selected) const;
  void FillLayers();
  // The status line names the chosen layer, when the map has it.
  void ShowLayerStatus();
  void KindControls();
  // The kind's controls, headers and layers; `search`: the crossings searched again too.
  void ChooseKind(int kind, bool search);
  // "Biblioteka": the utilities' picker for the current row.
  void OpenLibrary();

  // The profile drawing's generation and the current profile the crossings were searched for.
  struct TSearchedFor {
    uint64_t Generation = 0;
    int64_t Kolektor = 0, Profil = 0, Trasa = 0;
    bool operator==(const TSearchedFor&) const = default;
  };
  TSearchedFor SearchedNow() const;
  // The profile's drawing moved on, or the current profile was applied: one check when the event
  // that did it is over.
  void SheetChanged() override;
  void CurrentProfileApplied() override;
  void QueueCheck(int delayMs = 0);
  void CheckProfile();

  data::Program& p_;
  SheetWindowHost& host_;
  view::TFormView& plan_;
  SheetViewPanel& top_;
  view::TFormView* profile_ = nullptr;
  TSearchedFor searched_;
  bool checkQueued_ = false;
  // A check put off while a command ran or the user typed in the grid.
  bool deferred_ = false;
  view::qt::SheetPane& pane_;
  QPushButton* button_ = nullptr;  // "Import"
  QLabel* label_ = nullptr;        // Label2
  QLabel* layerName_ = nullptr;    // STxtWarstwa
  QButtonGroup* kinds_ = nullptr;  // RGImport
  QListWidget* layers_ = nullptr;  // LBox1
  QTableWidget* grid_ = nullptr;   // SGrid3
  QCheckBox* all_ = nullptr;       // CBOK3
  QButtonGroup* range_ = nullptr;  // RGZakres
  QCheckBox* spacing_ = nullptr;   // CBOdstep
  QSpinBox* spacingCm_ = nullptr;  // SEDeltaMb
  QCheckBox* jump_ = nullptr;      // CBSkok
  QSpinBox* jumpCm_ = nullptr;     // SESkokRz
  QPushButton* ok_ = nullptr;      // BBOK2
  QPushButton* erase_ = nullptr;   // SBKasuj
  QWidget* library_ = nullptr;     // PanelB2
  QFrame* libraryStrip_ = nullptr;  // PanelBiblioteka2
  QMenu* libraryMenu_ = nullptr;   // UzbrMenu
  std::vector<editor::TImportCrossing> crossings_;
  bool filling_ = false;
  ui::Controls::ListenerId listener_ = 0;
};

}  // namespace shell::qt
