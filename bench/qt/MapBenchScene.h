#pragma once
// A DXF map read, tiled and installed as "Plik" installs it, under a pane of the given size with
// its view fitted to the map's extents, and the drawing the pane's kept picture paints from it.
#include <filesystem>
#include <utility>

#include "BenchPane.h"
#include "view/DisplayPainter.h"
#include "map/DxfMap.h"
#include "map/DxfMapInstall.h"
#include "view/FormView.h"
#include "view/SheetTransform.h"
#include "view/qt/SheetImageCache.h"

namespace bench::qt {

struct MapScene {
  view::TFormView plan{view::kPlanViewMode};
  view::TSheetTransform fitted;
  view::TPaintSettings s;
  view::TPaneSizes panes;
  view::qt::SheetImageCache::Drawing drawing;
  double fileBytes = 0;
  bool installed = false;

  MapScene(const std::filesystem::path& file, int width, int height) : panes{width, height, height, height, false} {
    fileBytes = double(std::filesystem::file_size(file));
    view::TDxfMapResult read = view::ReadDxfMapFile(file);
    const view::TDxfMap& m = read.Map;
    fitted.Plan = true;
    fitted.BaseHorzScale = fitted.HorzScale = fitted.VertScale = 1;
    fitted.SheetXMin = m.XMin;
    fitted.SheetXMax = m.XMax;
    fitted.SheetYMin = m.YMin;
    fitted.SheetYMax = m.YMax;
    installed = read.Status == view::TDxfMapStatus::Ok &&
                view::InstallDxfMap(plan, view::PrepareDxfMap(std::move(read.Map)));
    fitted.DrawingWidthPx = width;
    fitted.ApplyZoom();
    fitted.ZoomAll(panes);
    s.PaintWidth = width;
    s.PaintHeight = height;
    s.ShowMap = true;
    s.MapInColour = true;
    drawing.List = &plan.DisplayList;
    drawing.Blocks = plan.Blocks;
    drawing.Generation = plan.Generation;
    drawing.MapLayers = plan.MapLayerLists;
    drawing.MapBlocks = plan.MapBlocks;
    drawing.MapTileReach = plan.MapTileReach;
  }
  // The fitted view zoomed in `zoom` times about the pane's centre.
  view::TSheetTransform At(int zoom) const { return ZoomedIn(fitted, zoom, panes); }
};

}  // namespace bench::qt
