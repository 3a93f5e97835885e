#pragma once
// The editor panel of a sheet window ("PanelEdycja"): the table, add or change, the change
// operation, the data field, the search, level and rounding switches, the prompt line, the entry
// panel with its confirm button and the two placement grids. The user's actions are read into the
// editor's switches and handed to the window's handlers; what the panel rules say is shown back.
#include <QFrame>
#include <QPoint>

#include <array>
#include <functional>
#include <string>

#include "editor/EditorPanel.h"
#include "editor/EditorState.h"
#include "editor/EntryPanel.h"
#include "editor/PlacementGridPaint.h"
#include "editor/Placements.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace editor::qt {

class EditorPanelWidget : public QFrame {
 public:
  EditorPanelWidget(bool plan, QWidget* parent);

  // The handlers of the user's actions, after the switches were read.
  std::function<void()> ModeClicked;     // the table, add/change, the operations, the data field
  std::function<void()> TableClicked;    // "&Przebieg" .. "&Elementy"
  std::function<void()> SearchClicked;   // "bez wyszukiwania"
  std::function<void()> LevelClicked;    // "Rzędna z ekranu", "istn." / "proj."
  std::function<void()> RoundingClicked; // "&Wskazanie zaokrąglone"
  std::function<void()> OkClicked;       // the confirm button
  std::function<void()> EnterPressed;    // Enter in the entry field
  std::function<void(bool itemGrid)> GridEdited;
  // The library button (or the strip under it) clicked: `at` is where its menu opens on screen.
  std::function<void(QPoint at)> LibraryClicked;
  // The project's defaults and the main window's highlighting, for the grids' painting.
  std::function<void(TPlacementCell& cell)> CellContext;

  // The switches as the controls stand (distance and angle steps are the window's).
  void ReadInto(TEditorState& e) const;
  // The controls set from the switches (a menu item or the program changed them).
  void ShowState(const TEditorState& e);
  void ShowPanel(const TEditorPanel& panel);
  void ShowPlacement(const TPlacement& placement);
  // The typed cells of row 1 into the placement.
  void ReadGrids(TPlacement& placement) const;
  void ShowEntry(const TEntryPanel& entry);
  void ShowPrompt(const std::string& prompt);
  void ShowAzimuth(const std::string& text);
  void ClearEntry();
  std::string EntryText() const;
  void SelectEntry();
  bool MoveFollowing() const;
  QLineEdit* Entry() const { return edit_; }
  QPushButton* OkButton() const { return ok_; }
  QTableWidget* RouteGrid() const { return grid1_; }
  QTableWidget* ItemGrid() const { return grid2_; }
  // The table radio as it stands (0 "&Przebieg" .. 4 "&Elementy").
  int TableChoice() const;
  // A cell of row 1 written by a pick, quietly: NotifyGridEdited tells the editor once the pick is
  // done.
  void SetGridCell(bool itemGrid, int column, const std::string& text);
  void NotifyGridEdited(bool itemGrid);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void OpenLibrary();
  // Ctrl+I, P, W, L, Y, N in the object grid's status column write the status.
  bool StatusKey(QEvent* e);
  QButtonGroup* Radios(QGroupBox* box, const char* name, const std::vector<const char*>& items, bool vertical);
  QPushButton* Button(const char* name, const char* caption, QButtonGroup* group);
  // The look of a data cell (row 1) of the route grid or the object grid (`itemGrid`).
  ui::CellLook GridCellLook(bool itemGrid, int column, bool selected) const;
  void FillGrid(QTableWidget* grid, const std::string* headers, const std::string* values, int columns);

  bool plan_;
  int syncing_ = 0;
  QButtonGroup* table_ = nullptr;
  QButtonGroup* addEdit_ = nullptr;
  QButtonGroup* operations_ = nullptr;
  QButtonGroup* dataFields_ = nullptr;
  QButtonGroup* terrainLevel_ = nullptr;
  QPushButton *edycja_ = nullptr, *dodaj_ = nullptr, *lokalizacja_ = nullptr, *rzedna_ = nullptr,
              *dostosuj_ = nullptr, *inne_ = nullptr;
  QWidget* panelButton_ = nullptr;
  QGroupBox* rgInne_ = nullptr;
  QCheckBox* ok1_ = nullptr;
  QCheckBox* levelFromPointer_ = nullptr;
  QGroupBox* rgRzedne_ = nullptr;
  QWidget* panelPrzesun_ = nullptr;
  QCheckBox* moveFollowing_ = nullptr;
  QGroupBox* gbZaokr_ = nullptr;
  QCheckBox* rounding_ = nullptr;
  QLabel* azimuth_ = nullptr;
  QLabel* info_ = nullptr;
  QWidget* panelEdit_ = nullptr;
  QLabel* caption_ = nullptr;
  QLabel* value_ = nullptr;
  QLineEdit* edit_ = nullptr;
  QPushButton* ok_ = nullptr;
  QWidget* panelDodaj_ = nullptr;
  QGroupBox* gbTrasa_ = nullptr;
  QGroupBox* gbUzbrojenie_ = nullptr;
  QTableWidget* grid1_ = nullptr;
  QTableWidget* grid2_ = nullptr;
  QWidget* panelB1_ = nullptr;
  QPushButton* library_ = nullptr;  // SBBiblioteka1
  QWidget* libraryStrip_ = nullptr;  // PanelBiblioteka1
};

}  // namespace editor::qt
