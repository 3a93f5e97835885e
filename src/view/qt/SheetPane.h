#pragma once
// Pane 1 of a sheet window: paints the sheet's display list into a cached image and shows it,
// pans with the arrow keys (Ctrl: a fifth of the step) and by dragging, zooms with PgUp/PgDn
// (Ctrl: fine steps) and the wheel about the pointer, goes to the drawing's left and right edges
// (Home, End) and fits it whole (Shift+Ctrl+Enter), and reports the world position under the
// pointer or, measuring, the distance from a clicked base point. A zoom rectangle (the switch or
// Ctrl with the left button) is applied by the next click inside it. The pointer over pane 2 of
// the split view takes the same road with that pane's vertical offset. The list is painted again
// when the sheet's drawing changed (its generation moved) or the view moved; the rectangle and the
// measuring cross are drawn over the picture, never into it.
#include <QImage>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/SheetPointer.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetImageCache.h"

namespace view::qt {

class SecondSheetPane;

// What the pointer asks of its window: whether "Pomiar" and the geodetic axes are on, the current
// profile for the profile's read-out, and where the status texts, the caption and the zoom
// switch's state go.
struct TPointerHooks {
  std::function<bool()> Measuring;
  std::function<bool()> GeoAxes;
  // The plan's import: "Import" down, and the name of the map layer it reads when the map has it.
  std::function<bool()> ImportOn;
  std::function<std::optional<std::string>()> ImportLayer;
  std::function<void(TSheetTransform&)> Profile;
  std::function<void(const TStatusTexts&)> Status;
  std::function<void()> Caption;
  std::function<void(bool checked, bool enabled)> ZoomSwitch;
  // Every move: the window takes the keyboard from the main window, so that wheel and keys reach
  // the sheet as soon as the pointer is over it.
  std::function<void()> Hovered;
};

// A pointer event over pane 1 or 2, converted by the pane.
struct TPanePointer {
  int Pane = 1;
  TShiftState Shift;
  int X = 0, Y = 0;
  int PaneWidth = 0;
  TSheetPoint At;
};

// The on-sheet editor's part of the pane while it is on: the moves and presses run through it
// (it keeps the pane's pointer state as the pane's own road does and says what the pane pans or
// zooms), the release and the double click go to it, and its marks are painted over the picture.
struct TPaneEditorHooks {
  std::function<bool()> On;
  std::function<TMoveResult(const TPanePointer&, TPointerState&)> Move;
  // `taken`: the editor used the press; otherwise the result is the pointer's own click.
  std::function<TClickResult(const TPanePointer&, TPointerState&, bool& taken)> Down;
  std::function<void(const TPanePointer&)> Up;
  std::function<void(const TPanePointer&)> DoubleClick;
  std::function<void(QPainter&, int pane)> Paint;
};

// A part of the plan (its map, a project) smaller than this many pixels is marked where it lies,
// in this colour.
inline constexpr double kSmallPart = 6;
inline constexpr QRgb kSmallPartColour = 0xFFFF00FF;

// The pan direction of an arrow key: x to the right, y up; false for any other key.
bool ArrowDirection(int key, int& dx, int& dy);

class SheetPane : public QWidget, private cad::TSheetListener {
  Q_OBJECT

 public:
  // `settings` fills what the painter reads of the program (layers, background, detail level) for
  // each painting; `status` gets the read-out of the pointer's position.
  SheetPane(TFormView& sheet, std::function<void(TPaintSettings&)> settings,
            std::function<void(const std::string&)> status, QWidget* parent = nullptr);
  ~SheetPane() override;

  // The drawing's extents taken again from the sheet, and the whole drawing fitted into the pane.
  void ZoomAll();
  const TSheetTransform& Transform() const { return t_; }
  // Painted again from the display list (a switch changed what the picture shows), in both panes.
  void Repaint();
  // The window asked to be painted again as a whole. A drawing newer than the picture is followed
  // as every new drawing is (painted again only where its redrawn entries lay and lie, when that is
  // all that changed); the same drawing is painted again whole.
  void WindowRepaint();
  // A command's end: a drawing newer than the picture is painted now, not after the repaints
  // waiting in the event queue (the route grid's, asked before the command ran). Once per turn of
  // the event loop; a later drawing of the same turn is painted when the turn is over.
  void PaintNewDrawingNow();
  // What is painted under the drawing (the plan's bitmap map), in both panes, each with its own
  // view; the pictures are painted again.
  void SetUnderlay(std::function<void(QPainter&, const TSheetTransform&)> underlay);
  // Paintings of the display list so far (not the blits of the cached image).
  int Paintings() const { return paintings_; }
  // Frames that moved the cached image and painted only the strips a pan uncovered.
  int Shifts() const { return shifts_; }
  // The picture as the pane shows it.
  const QImage& Picture() const { return cache_.Image(); }
  // The read-out of a pixel of pane 1 as the status line shows it while not measuring.
  std::string ReadOut(int px, int py) const;

  void SetPointerHooks(TPointerHooks hooks) { hooks_ = std::move(hooks); }
  void SetEditorHooks(TPaneEditorHooks hooks) { editor_ = std::move(hooks); }
  // The marks over the picture changed: both panes shown again from their cached pictures.
  void UpdatePanes();
  // The transform as the pointer converts with it now (the profile's current profile taken).
  const TSheetTransform& PointerTransform() {
    TakeProfile();
    return t_;
  }
  // The points the pointer shares with the other sheet window (the sheet's, else the pane's own).
  TSheetPoints& Points() { return sheet_.Points ? *sheet_.Points : ownPoints_; }
  const TPointerState& Pointer() const { return ptr_; }
  // "zaznaczenie obszaru": on, a left drag draws the zoom rectangle; off, a rectangle drawn goes.
  void SetZoomSwitch(bool on);
  // "Pomiar" switched: the cross it left goes; the next move of the active window draws it again.
  void MeasuringChanged();
  // The window shown (on) or deactivated (off); a move over pane 1 of the active window sets it.
  void SetViewActive(bool on);
  bool ViewActive() const { return ptr_.ViewActive; }
  // The view's keys (pans, zooms, edges, whole drawing): off while a panel docked in the window
  // needs the keys.
  void EnableShortcuts(bool on) { shortcuts_ = on; }
  bool ShortcutsEnabled() const { return shortcuts_; }
  // The navigation commands of the keys and of the pane's menu: the drawing's left or right edge
  // to the pane's, scale kept; a zoom step (-1 PgUp, 1 PgDn, -50 and 50 the same with Ctrl).
  void LeftEdge();
  void RightEdge();
  void StepZoom(int n);
  // "Całość": the whole drawing centred and fitted, as the drawing is now.
  void Whole();
  // Pixels of the pane's left side that a panel of the window lies over: the whole drawing is
  // fitted right of them, and a view the user has not moved is fitted again when they change.
  void SetCoveredLeft(int px);
  // The working print: the display list alone (no grid, marks or editor feedback) painted on a
  // page or its preview of `size` pixels at z pixels per sheet millimetre, from the sheet point
  // at pixel (0, 0) of this pane; "mono" all in black.
  void PaintPage(QPainter& painter, QSize size, double z, bool mono) const;
  // The view moved by the caller (the print alignment), as the user moves it.
  void MoveView(const std::function<void(TSheetTransform&)>& move);
  // Whether the anchor cross of measuring is drawn over the picture.
  bool AnchorShown() const { return anchorShown_; }

  // ---- The lower pane of the split view ("Podziel"): the same drawing, zoom and horizontal
  // offset, its own vertical offset.
  void SetSecondPane(SecondSheetPane* pane);
  // The split switched; `first` tells the lower pane to continue the sheet below pane 1 (the
  // switch's first use), which the splitter's move also does.
  void SplitChanged(bool on, bool first);
  void SplitterMoved();
  const TFormView& Sheet() const { return sheet_; }
  void FillSettings(TPaintSettings& s) const;
  // The pointer over pane 1 or 2.
  void PaneMouseDown(int pane, QMouseEvent* e);
  void PaneMouseMove(int pane, QMouseEvent* e);
  void PaneMouseUp(int pane, QMouseEvent* e);
  void PaneDoubleClick(int pane, QMouseEvent* e);
  void PaneWheel(QWheelEvent* e);
  // The zoom rectangle and the measuring cross over pane 1 or 2, drawn over the picture.
  void DrawOverlays(QPainter& painter, int pane) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  TPaneSizes Panes() const;
  // The sheet's scales and extents into the transform; the first time, the drawing fitted.
  // The view taken from the sheet; `whole`: the picture painted whole, else it follows the view.
  void TakeSheet(bool whole = true);
  // The view a project file gave the sheet (or its reset), taken after the sheet's extents.
  void TakeStoredView();
  void ApplyHeldView();
  // The view moved: painted again, the sheet keeps the pan and the zoom.
  void Moved();
  void UserMoved();
  // The transform's pans, zoom and extents kept in the sheet.
  void Keep();
  void CheckGeneration();
  // The sheet told of a new drawing or a view to take: looked at once the event is over.
  void SheetChanged() override;
  // A zoom of any kind ends the zoom rectangle.
  void Zoomed();
  void SyncZoomSwitch();
  void ShowStatus();
  void TakeProfile();
  bool EditorOn() const { return editor_.On && editor_.On(); }
  TPanePointer PointerOf(int pane, QMouseEvent* e) const;
  // The drawing's parts (the plan's map and projects) in pixels of a pane with vertical offset panY.
  std::vector<QRectF> PartRects(double panY) const;
  // Whether any part of the drawing lies in or near pane 1 at least a few pixels large.
  bool ShowsDrawing() const;

  TFormView& sheet_;
  std::function<void(TPaintSettings&)> settings_;
  std::function<void(const std::string&)> status_;
  TSheetTransform t_;
  SheetImageCache cache_;
  bool dirty_ = true;
  bool fitted_ = false;
  bool userMoved_ = false;
  uint64_t painted_ = ~0ull;
  int paintings_ = 0;
  int shifts_ = 0;
  // Shown once: from then on the pane follows the sheet's notices.
  bool following_ = false;
  bool checkQueued_ = false;
  bool paintedNow_ = false;
  TPointerHooks hooks_;
  TPaneEditorHooks editor_;
  TPointerState ptr_;
  TSheetPoints ownPoints_;
  bool anchorShown_ = false;
  bool shortcuts_ = true;
  bool split_ = false;
  int coveredLeft_ = 0;
  SecondSheetPane* second_ = nullptr;
  std::function<void(QPainter&, const TSheetTransform&)> underlay_;
  // The view a project file gave, kept over the drawings that follow until the user moves it.
  std::optional<TStoredView> held_;
  // The drawing's parts at the sheet's generation partsOf_.
  mutable std::vector<std::array<double, 4>> parts_;
  mutable uint64_t partsOf_ = ~0ull;
};

}  // namespace view::qt
