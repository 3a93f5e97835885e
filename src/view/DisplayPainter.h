#pragma once
// Painting a sheet window's display list through a small canvas interface: which entities are
// painted (culling by size and against the visible window), in which pen, and the pixels of each
// shape. The Qt widget implements TCanvas over a QPainter; tests record the calls.
//
// Culling uses each entity's true bounding box: an arc by its swept extent, not by its two end
// points, and a circle by its full radius, so a large arc or circle crossing the view is painted
// even when its end points or its centre lie far outside.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cad/DisplayList.h"
#include "cad/PreviewSheet.h"
#include "view/DxfMapReach.h"
#include "view/SheetTransform.h"

namespace view {

// Screen colours are 0x00BBGGRR.
enum class TBackground { White = 0, Grey = 1, Black = 2 };

// The screen colour of CAD colour number `aci`; with followBackground the numbers that mean "the
// drawing colour" (7, x8 and x9 from 18 to 249, 0 and above 255) and 9 follow the background.
uint32_t AciToColor(uint32_t aci, bool followBackground, TBackground background);

// A map layer number read from a file: accepted only when 0 <= value < count, else -1 (none).
int AcceptMapLayer(int64_t value, int count);

enum class TPenStyle : uint8_t { Solid, Dotted, Dashed, DashDot };

// The pen style of a layer's line type name in the drawing configuration: "DOTTED" dotted,
// "DASHED" and "DASHED2" dashed, "CENTER" and "CENTER2" dash-dot, any other solid.
TPenStyle LineTypeStyle(std::string_view name);

struct TPen {
  uint32_t Colour = 0;
  int Width = 0;  // pixels; 0 the thinnest line
  TPenStyle Style = TPenStyle::Solid;
  bool operator==(const TPen&) const = default;
};

struct TPixelPoint {
  int X = 0, Y = 0;
  bool operator==(const TPixelPoint&) const = default;
};
struct TPixelSegment {
  TPixelPoint A, B;
};

// One text: anchored at (X, Y) on its baseline, far end X2 for fitted texts. Rotated texts are laid
// out by the canvas (font height round(HeightPx x 1.65), width fitted to the nominal width);
// Boxed texts are written upright in a box at font height FontHeight.
struct TTextRun {
  std::string Text;
  int X = 0, Y = 0, X2 = 0;
  double HeightPx = 0, WidthFactor = 1;
  int AngleDeg = 0;
  uint32_t Colour = 0;
  int Justification = 0;  // 0 left, 1 centre, 2 right, 5 fitted
  bool Boxed = false;
  int FontHeight = 0;
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;
  virtual void SetPen(const TPen& pen) = 0;
  // Separate straight segments in the current pen (one call per run of one pen).
  virtual void Lines(std::span<const TPixelSegment> segments) = 0;
  // A connected outline; a closed shape repeats its first point at the end.
  virtual void Polyline(std::span<const TPixelPoint> points) = 0;
  // Outlines of the ellipse in the box, of its arc counter-clockwise from the ray through `from` to
  // the ray through `to`, of a rectangle.
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void Arc(int left, int top, int right, int bottom, TPixelPoint from, TPixelPoint to) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Text(const TTextRun& text) = 0;
};

// A canvas that keeps every call, for tests and for counting.
class TRecordingCanvas : public TCanvas {
 public:
  enum class Kind { Lines, Polyline, Ellipse, Arc, Rectangle, Text };
  struct Call {
    Kind What;
    TPen Pen;
    std::vector<TPixelPoint> Points;  // Lines: pairs; Ellipse, Rectangle: two corners; Arc: corners, from, to
    TTextRun Text;
  };
  std::vector<Call> Calls;

  void SetPen(const TPen& pen) override { pen_ = pen; }
  void Lines(std::span<const TPixelSegment> segments) override;
  void Polyline(std::span<const TPixelPoint> points) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void Arc(int left, int top, int right, int bottom, TPixelPoint from, TPixelPoint to) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Text(const TTextRun& text) override;
  size_t Count(Kind k) const;
  size_t SegmentCount() const;

 private:
  TPen pen_;
};

// A layer's style in the drawing configuration of the project being painted.
struct TLayerStyle {
  int32_t Colour = 7;
  double Weight = 0;  // display-list units (plan metres, profile mm)
  TPenStyle LineType = TPenStyle::Solid;
  bool operator==(const TLayerStyle&) const = default;
};

// A project's own drawing configuration as the plan paints its entries: its layers and its text
// styles' heights and width factors (by style number).
struct TProjectStyle {
  std::array<TLayerStyle, 29> Layers{};
  std::vector<double> TextStyleHeights, TextStyleWidths;
  bool operator==(const TProjectStyle&) const = default;
};

// The arc of a polyline bulge between two points: centre, radius, start and end angles (radians,
// counter-clockwise); BulgeToArc finds it.
struct TBulgeArc {
  double X = 0, Y = 0, Radius = 0, Start = 0, End = 0;
};

// What the painter reads of the window and its switches.
struct TPaintSettings {
  bool Printing = false, MonoPrint = false;
  TBackground Background = TBackground::White;
  int PaintWidth = 0, PaintHeight = 0;  // the surface painted: a pane or a printed page
  int DetailLevel = 2;                // "Schematowy" .. "Rzeczywisty"
  bool MarkVertices = false;          // "pokaż"
  bool Grid = false;                  // "Siatka 10cm" / "Siatka co 1m"
  bool CurrentLayerOnly = false;      // "bieżąca": project-size culling for the map too
  bool MapInColour = true;            // "kolor"
  // The map layer of the current import kind as read from the project file, and whether it keeps
  // its colour (editor or import shown); it counts only when it names one of the map's layers.
  int64_t ImportLayer = -1;
  int MapLayerCount = 0;
  bool ImportLayerKeepsColour = false;
  // Route highlighting: with it on, pipes outside the current project's current profile are dotted.
  bool HighlightCurrent = false;
  bool HighlightWholeProject = false;  // scope "Temat" with the editor up: the whole project solid
  int CurrentProject = 0, CurrentEntry = 0;
  bool TerrainMarks = false;           // the additional terrain points table is the editor's
  // What the plan paints of its groups: the map (group 0, "Mapa"), the projects' routes ("Trasa:"),
  // by the scope (0 "Profil": the current profile, 1 "Projekt": the current project, 2 "Temat":
  // all), the editor, "Z przyłączami" and the current profile's keys (Wersja is CurrentEntry).
  bool ShowMap = true, ShowRoutes = true;
  // "Filtry DXF" down: only the map's entity kinds checked in its boxes are painted (by kind
  // number; a kind without a box is never painted while the filters are on).
  bool MapFilters = false;
  std::array<bool, 16> MapKindShown{};
  int Scope = 2;
  bool EditorDown = false, WithConnections = false;
  int32_t CurrentKolektor = 0, CurrentProfil = 0, CurrentTrasa = 0;
  std::array<TLayerStyle, 29> Layers{};
  std::vector<double> TextStyleHeights, TextStyleWidths;  // by style number
  // On the plan, by group: the style of that group's project where it has one of its own; a group
  // without one (the current project's, the map's) is painted with Layers and the text styles above.
  std::vector<std::optional<TProjectStyle>> ProjectStyles;
  // Over the drawing on the screen, never printed: the plan's coordinate origin marker ("Układ
  // współrzędnych") with the labels of its upward and rightward arrows; the profile's grid range
  // (left, bottom, right, top in sheet mm) from its frame values, none to span its extents; and the
  // profile's entry framed dashed in group 0 (-1: none).
  bool OriginMarker = false;
  std::string OriginUpLabel, OriginRightLabel;
  std::optional<std::array<double, 4>> ProfileGridRange;
  int FramedEntry = -1;
  bool operator==(const TPaintSettings&) const = default;
};

// The placement of a block's contents: factors, then rotation (degrees), then the insertion
// point. Identity when not active.
struct TInsertTransform {
  bool Active = false;
  double X = 0, Y = 0, FactorX = 1, FactorY = 1, AngleDeg = 0;
};
void TransformByInsert(const TInsertTransform& t, double& x, double& y);

// The visible window in sheet mm.
struct TSheetWindow {
  double Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The boxes (sheet mm) of everything each entry of a display list draws that grows with the sheet:
// its entities, their pens' widths, its texts' whole extent and its blocks. An entry is culled by
// this box, not by its route nodes' box alone, which would leave out a label reaching into the
// view from an entry lying just outside. Kept by a window across paintings of one drawing.
class TDrawnBoxes {
 public:
  // Entities of one list of a layer (route lines, lines, polylines, arcs, texts, inserts) per box
  // of a part of the list.
  static constexpr size_t kChunk = 64;
  struct TEntry {
    std::array<double, 4> Box{};  // {xmin, ymin, xmax, ymax}
    // Layer by layer, list by list, one box per kChunk entities.
    std::vector<std::array<double, 4>> Chunks;
    // Beside each box, the largest width or height (sheet mm) that size culling sees of an entity
    // of the part; infinite for lists it does not judge by their stored points. A part below the
    // limit draws nothing, however much of it lies in the window.
    std::vector<double> Spans;
  };
  // Forgets the boxes when the drawing, the scales or the text styles changed since they were found.
  void Follow(uint64_t generation, const TSheetTransform& t, const TPaintSettings& s);
  // The same for a drawing whose list was laid out at `laidOut` and whose entries `changed` were
  // drawn again one by one since (TPreviewSheet::ChangedEntries): when the boxes were found on that
  // layout, only the entries drawn again after them lose theirs.
  void Follow(uint64_t generation, uint64_t laidOut, std::span<const cad::TPreviewSheet::TChangedEntry> changed,
              const TSheetTransform& t, const TPaintSettings& s);
  // The entry's boxes; nullptr when not found yet.
  const TEntry* Find(int group, int entry) const;
  const TEntry* Store(int group, int entry, TEntry&& boxes);
  // Only these entries changed since the boxes were found: theirs are forgotten, the others kept.
  void Forget(int group, int entry);
  void Advance(uint64_t generation) { generation_ = generation; }

 private:
  uint64_t generation_ = ~0ull;
  double scales_[5] = {};
  std::vector<double> heights_, widths_;
  std::vector<std::optional<TProjectStyle>> styles_;
  std::vector<std::vector<TEntry>> boxes_;
  std::vector<std::vector<uint8_t>> known_;
};

// Whether the plan paints entry `entry` (`e`) of group `group`: the map group only with "Mapa", a
// project's only with "Trasa:" and within the scope; in the scope "Profil" with the editor up only
// the current profile, and with "Z przyłączami" also its family (its branches and connections).
bool PlanEntryShown(const TPaintSettings& s, int group, int entry, const cad::EntycjeProfilu& e);

// Paints the entries of a display list into a canvas for one pane.
class TDisplayPainter {
 public:
  TDisplayPainter(const TSheetTransform& t, const TPaintSettings& s, TCanvas& canvas, double panY);

  // Entry `entry` of group `group` (plan group 0 the map, the others projects; profile group 0).
  void PaintEntry(const cad::EntycjeProfilu& e, int group, int entry);
  // Every entry of every group in order.
  void PaintList(const cad::TDisplayList& list);
  // Sends the batched lines; the destructor does it too.
  void Flush();
  ~TDisplayPainter() { Flush(); }

  const TSheetWindow& Window() const { return window_; }
  bool Culling() const { return cull_; }
  // What window culling tests against (sheet mm, left < right, bottom < top): the visible window
  // or the clip rectangle, widened by what shapes draw around them in pixels and by the layers' pens.
  const TSheetWindow& CullWindow() const { return cullWindow_; }
  // Size culling: an entity of group `group` whose box is at most this many sheet mm both ways is
  // not painted.
  double SizeCullMm(int group) const { return SizeCullPx(group) / z_; }

  // The entity painters, public for the tests of single shapes.
  void PaintRoute(const cad::EntycjaTr& r, int group, int entry, int layer);
  void PaintLine(const cad::TLineEntity& l, int group, int layer);
  void PaintPolyline(const cad::Entycja2& p, int group, int layer);
  void PaintCircle(const cad::TArcEntity& a, int group, int layer);
  void PaintText(const cad::Entycja5& t, int group, int layer);
  // The block of an insert under its transform; blocks come from SetBlocks. An insert whose block
  // cannot reach the culling window, or whose every entity is below size culling's limit, is passed
  // over before its contents are walked.
  void PaintInsert(const cad::TInsertEntity& insert, int group, int layer);
  void SetBlocks(std::span<const cad::TDxfBlock> blocks) {
    blocks_ = blocks;
    blockStates_.clear();
  }
  // A block's first painting costs what its records cost; every painting of a block after its
  // first is charged against this limit, and what is left of the inserts once it is spent is passed
  // over: a small file can insert a block of many entities many times at one place, and inserts x
  // entities, each painted, froze the window. The work of a record is kVisitWork (a polyline's for
  // each vertex) and what it hands to the canvas: kCallWork a shape, and the pixels stepped along
  // it (a line's longer axis within the surface, an outline's box, a text's characters times its
  // height). The limit is about a quarter of a second of painting; a survey map of 30,000 symbols
  // costs less than a tenth of it in any view.
  static constexpr uint64_t kBlockWork = 25'000'000, kVisitWork = 8, kCallWork = 10;
  void SetBlockWork(uint64_t limit) { blockWorkLimit_ = limit; }
  // Whether this painting passed inserts over for want of work left.
  bool BlockWorkSpent() const { return blockWorkSpent_; }
  // Lines go to the canvas in runs of at most this many, so a long run of one pen keeps little.
  static constexpr size_t kBatch = 16384;
  // On while the map is painted: its records keep a dashed line type as a negative colour, which
  // is then no mark of a line shown on the screen only. Its lines, polylines, arcs and circles are
  // painted dashed, in the colour's absolute value.
  void SetDashMarks(bool on) { dashMarks_ = on; }
  // Entry boxes kept across paintings (Follow called by the owner); without them each painting
  // finds the boxes it needs again.
  void SetDrawnBoxes(TDrawnBoxes* boxes) { boxes_ = boxes; }
  // The boxes of every entry painted are found and kept even when nothing is culled, so that an
  // entry drawn again later can be painted again where it lay.
  void FindEveryBox() { everyBox_ = true; }
  // The pixels (left, top, right, bottom, inclusive) that what lies in `box` (sheet mm) can paint,
  // the pens, crosses and marks drawn around shapes included.
  void PixelReach(const std::array<double, 4>& box, int out[4]) const;
  // Only the pixels of this rectangle of the surface are wanted (the canvas clips to it): what
  // cannot reach it is culled. Positions and clipping stay those of the whole surface, so the
  // rectangle gets the pixels a painting of the whole surface gives it.
  void ClipTo(int left, int top, int width, int height);
  // Where straight parts are cut, in pixels of a surface `size` long: 20 px outside the surface, or
  // `onTheDrawing`, given the pan's term of the pixel positions (the pan on the profile and on a plan
  // of equal scales), between 20 and 20 + kClipBlock px outside, at a place fixed on the drawing
  // while the pan stays inside one block of kClipBlock pixels, so that a pan inside the block moves
  // a cut part's pixels exactly as it moves everything else.
  static constexpr double kClipBlock = 16384;
  static void ClipRange(double pan, double size, bool onTheDrawing, double range[2]);
  // Straight parts cut at the places fixed on the drawing (for a picture that pans are moving).
  void CutOnTheDrawing();
  // The box (sheet mm) of what the entry draws that grows with the sheet, and of each part of its
  // lists.
  void EntryBox(const cad::EntycjeProfilu& e, int group, TDrawnBoxes::TEntry& boxes);

 private:
  double Px(double x) const;
  double Py(double y) const;
  // 1 pixel for the profile's and the projects' entities, 5 for the map's but with "bieżąca".
  double SizeCullPx(int group) const { return !plan_ || group > 0 || s_.CurrentLayerOnly ? 1 : 5; }
  bool SizeCulled(double x1, double y1, double x2, double y2, int group) const;
  bool Outside(double x1, double y1, double x2, double y2) const;
  bool OutsidePadded(double x1, double y1, double x2, double y2, double pad) const {
    return Outside(std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::max(x1, x2) + pad, std::max(y1, y2) + pad);
  }
  // A text as painted: its points after the block's transform (display-list units), its anchor,
  // height (sheet mm), width factor and angle. False when a value is not a number.
  struct TTextPlace {
    double X = 0, Y = 0, X2 = 0, Y2 = 0, Length = 0, Back = 0;  // Length, Back: the leader's
    double AnchorX = 0, AnchorY = 0, HeightMm = 0, WidthFactor = 1, Angle = 0;
  };
  bool TextPlace(const cad::Entycja5& t, int group, TTextPlace& at) const;
  // The box (sheet mm) the text may cover whatever its font, angle and justification.
  void TextBox(const cad::Entycja5& t, const TTextPlace& at, double box[4]) const;
  double RoutePad(double width) const {
    const double s = std::min(t_.HorzScale, t_.VertScale);
    return std::isfinite(width) && s > 0 ? 0.5 * std::fabs(width) / s : 0;
  }
  void WidenByEntity(const cad::WarstwaEntycji& L, int group, double box[4]);
  // Entities [from, to) of list `kind` (0 route lines, 1 lines, 2 polylines, 3 arcs, 4 texts,
  // 5 inserts) of the layer: widen the box, or are painted.
  void WidenByRange(const cad::WarstwaEntycji& L, int kind, size_t from, size_t to, int group, double box[4]);
  // TDrawnBoxes::TEntry::Spans of one part of a list.
  double SpanOfRange(const cad::WarstwaEntycji& L, int kind, size_t from, size_t to) const;
  void PaintRange(const cad::WarstwaEntycji& L, int kind, size_t from, size_t to, int group, int entry, int layer);
  static size_t ListSize(const cad::WarstwaEntycji& L, int kind);
  void Pen(const TPen& pen);
  // The style group `group` is painted with: its project's own on the plan, else the settings'.
  const TLayerStyle& LayerOf(int group, int layer) const;
  const std::vector<double>& TextHeightsOf(int group) const;
  const std::vector<double>& TextWidthsOf(int group) const;
  const TProjectStyle* OwnStyle(int group) const;
  uint32_t EntityColour(int group, int layer, int32_t colour) const;
  // The colour number and the pen style of a line, polyline or arc record (SetDashMarks).
  int32_t OwnColour(int32_t colour) const {
    return dashMarks_ && colour < 0 ? (colour == INT32_MIN ? INT32_MAX : -colour) : colour;
  }
  TPenStyle PenStyleOf(int32_t colour) const {
    return dashMarks_ && colour < 0 ? TPenStyle::Dashed : layerStyle_;
  }
  // A straight part between two display-list points; pipes (route kind, negative width) as outlines.
  void Segment(double ax, double ay, double bx, double by, int group, int entry, int layer, double width,
               uint8_t kind, int32_t colour, const TPen& pen);
  void PaintArc(double cx, double cy, double r, double start, double end, int mode, const TPen& pen,
                double factorX = 1, double factorY = 1);
  void Place(double& x, double& y) const {
    if (tr_.Active) TransformByInsert(tr_, x, y);
  }
  void Cross(int x, int y);
  int WidthPx(double worldWidth, double scale) const;
  void Emit(const TPixelSegment& segment) {
    Drew(Steps(segment.A, segment.B));
    batch_.push_back(segment);
    if (batch_.size() >= kBatch) Flush();
  }
  // The pixels stepped along from a to b within the surface and its margin.
  double Steps(TPixelPoint a, TPixelPoint b) const;
  // The work of a shape handed to the canvas, `steps` pixels long.
  void Drew(double steps);
  // Whether nothing of the block can show for this insert: out of reach of the culling window, or
  // every entity below size culling's limit.
  bool InsertUnseen(const cad::TInsertEntity& insert, const TBlockReach& block, int group) const;

  const TSheetTransform& t_;
  const TPaintSettings& s_;
  double panY_ = 0;
  TCanvas& canvas_;
  double x0_ = 0, y0_ = 0, z_ = 1;
  // Pixels = z x (list - ref) / scale + pan term: the pan enters by one addition, so a pan by whole
  // pixels shifts every position by exactly that many pixels.
  double refX_ = 0, refY_ = 0, panTermX_ = 0, panTermY_ = 0;
  double clipX_[2] = {}, clipY_[2] = {};
  TSheetWindow window_;
  // The window culling tests against: the visible window (or the clip rectangle) widened by what
  // is drawn in pixels around a shape (vertex crosses, marks, rounding) and the layers' pens.
  TSheetWindow cullWindow_;
  double cullPad_ = 0;  // sheet mm around the pixels of the culling window
  TDrawnBoxes* boxes_ = nullptr;
  TDrawnBoxes ownBoxes_;
  bool cull_ = false;
  bool everyBox_ = false;
  bool plan_ = true;
  TPenStyle layerStyle_ = TPenStyle::Solid;
  TPen pen_;
  bool penSet_ = false;
  std::vector<TPixelSegment> batch_;
  std::vector<TBulgeArc> arcs_;  // a polyline's, kept to spare the allocation
  TInsertTransform tr_;
  std::span<const cad::TDxfBlock> blocks_;
  // By block of blocks_: its reach, found when first inserted, and whether it was painted once.
  struct TBlockState {
    bool Found = false, Walked = false;
    TBlockReach Reach;
  };
  std::vector<TBlockState> blockStates_;
  uint64_t blockWork_ = 0, blockWorkLimit_ = kBlockWork;
  uint64_t drawn_ = 0;  // the work handed to the canvas so far
  bool blockWorkSpent_ = false;
  int importLayer_ = -1;
  bool dashMarks_ = false;
};

// How far from its anchor a text may paint at any angle and justification, in the units of
// `height`: its font is 1.65 heights tall, a glyph at most 1.2 font heights wide times the width
// factor (at least 1), the text from 0.5 font heights below its base line to 1.2 above it.
double TextReach(std::string_view text, double height, double widthFactor);

// The arc's extent (centre cx, cy, radius r, counter-clockwise from start to end, radians):
// {xmin, ymin, xmax, ymax}, the end points widened by every axis crossing swept.
void ArcBox(double cx, double cy, double rx, double ry, double start, double end, double box[4]);

// The arc of a polyline bulge between two points. False when the points are closer than 0.0001.
bool BulgeToArc(double x1, double y1, double x2, double y2, double bulge, TBulgeArc& arc);

}  // namespace view
