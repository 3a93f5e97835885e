#pragma once
// What the sheet pane benchmarks share: a 1600 x 900 pane over a preview sheet, its view fitted
// whole or at one pixel per sheet millimetre, painted whole through the pane's kept picture as the
// pane paints it; and a canvas that counts what the painter hands over.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QSize>

#include <cstddef>
#include <span>
#include <utility>

#include "data/DrawingConfig.h"
#include "shell/sheetwindow/SheetViewSwitches.h"
#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetImageCache.h"

namespace bench::qt {

inline constexpr int kPaneWidth = 1600, kPaneHeight = 900;

struct Pane {
  explicit Pane(const view::TFormView& v) : sheet(v) {
    cache.SetFont(QFont("DejaVu Sans"));
    s.PaintWidth = kPaneWidth;
    s.PaintHeight = kPaneHeight;
    s.CurrentProject = 1;
    for (auto& l : s.Layers) l.Weight = 0.1;
  }
  // The layers and text styles of the drawing configuration, as the sheet window hands them over.
  void SettleAsTheWindow(const data::TDrawingConfig& c) {
    s.DetailLevel = sheet.DetailLevel;
    view::TProjectStyle style = shell::PaintStyleOf(c);
    s.Layers = style.Layers;
    s.TextStyleHeights = std::move(style.TextStyleHeights);
    s.TextStyleWidths = std::move(style.TextStyleWidths);
  }
  void Fit() {
    sheet.TakeSheetInto(t);
    t.DrawingWidthPx = kPaneWidth;
    t.ApplyZoom();
    t.ZoomAll(panes);
  }
  // The drawing's extents taken again, the view kept where it was (a view the user moved).
  void Keep() {
    const view::TSheetTransform was = t;
    sheet.TakeSheetInto(t);
    t.Zoom = was.Zoom;
    t.PanX = was.PanX;
    t.PanY = was.PanY;
    t.Pane2PanY = was.Pane2PanY;
    t.DrawingWidthPx = was.DrawingWidthPx;
  }
  // One pixel per sheet millimetre, the drawing's left edge at the pane's.
  void OnePixelPerMm() {
    Fit();
    t.ZoomAt(1, kPaneWidth / 2, kPaneHeight / 2, t.Zoom, panes);
    t.ZoomAt(1, view::ToPixel(kPaneWidth / 2 + t.PanX), kPaneHeight / 2, 1.0, panes);
  }
  view::qt::SheetImageCache::Drawing Drawing() const {
    return {&sheet.DisplayList, sheet.Blocks, sheet.Generation, sheet.ChangedEntries, sheet.LaidOut};
  }
  void Paint() { cache.PaintWhole(t, s, Drawing(), QSize(kPaneWidth, kPaneHeight)); }
  // The picture brought to the sheet as the pane brings it after a change of the drawing.
  view::qt::SheetImageCache::Frame Follow() {
    return cache.Follow(t, s, Drawing(), QSize(kPaneWidth, kPaneHeight), true);
  }

  const view::TFormView& sheet;
  const view::TPaneSizes panes{kPaneWidth, kPaneHeight, kPaneHeight, kPaneHeight, false};
  view::TSheetTransform t;
  view::TPaintSettings s;
  view::qt::SheetImageCache cache;
};

class CountingCanvas : public view::TCanvas {
 public:
  size_t calls = 0, lines = 0, texts = 0;
  void SetPen(const view::TPen&) override {}
  void Lines(std::span<const view::TPixelSegment> s) override {
    ++calls;
    lines += s.size();
  }
  void Polyline(std::span<const view::TPixelPoint>) override { ++calls; }
  void Ellipse(int, int, int, int) override { ++calls; }
  void Arc(int, int, int, int, view::TPixelPoint, view::TPixelPoint) override { ++calls; }
  void Rectangle(int, int, int, int) override { ++calls; }
  void Text(const view::TTextRun&) override {
    ++calls;
    ++texts;
  }
  // What the pane's painter hands over for the whole list.
  static CountingCanvas Of(const Pane& pane) {
    CountingCanvas canvas;
    view::TDisplayPainter p(pane.t, pane.s, canvas, pane.t.PanY);
    p.PaintList(pane.sheet.DisplayList);
    return canvas;
  }
  // The counts of the pane's painting and its zoom as a benchmark's counters; an empty sheet is
  // the benchmark's error.
  static void Report(benchmark::State& state, const Pane& pane) {
    const CountingCanvas canvas = Of(pane);
    state.counters["calls"] = double(canvas.calls);
    state.counters["lines"] = double(canvas.lines);
    state.counters["texts"] = double(canvas.texts);
    if (canvas.calls == 0) state.SkipWithError("the sheet is empty");
    state.counters["zoom"] = pane.t.Zoom;
  }
};

// A fitted view zoomed in `zoom` times about the pane's centre.
inline view::TSheetTransform ZoomedIn(view::TSheetTransform fitted, int zoom, const view::TPaneSizes& panes) {
  if (zoom > 1) fitted.ZoomAt(1, panes.Width1 / 2, panes.Height1 / 2, 1.0 / zoom, panes);
  return fitted;
}

}  // namespace bench::qt
