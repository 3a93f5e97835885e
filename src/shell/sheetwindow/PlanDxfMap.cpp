#include "shell/sheetwindow/PlanDxfMap.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "drawing/FoundMessages.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"
#include "map/DxfMapInstall.h"
#include "map/BitmapMapList.h"
#include "view/FormView.h"

namespace shell {

TDxfMapLoad LoadPlanDxfMap(data::Program& p, ui::ShellServices& sh, view::TFormView& plan,
                           const std::filesystem::path& mapsFolder, bool planShown) {
  TDxfMapLoad out;
  data::TRecordDXF& ref = p.PlanMaps.DxfMapRef;
  if (ref.FileName.empty()) return out;
  const view::TResolvedMap place = view::ResolveMapPath(ref.Folder, ref.FileName, {p.ProjectsFolder, mapsFolder});
  if (place.Path.empty() || text::PolishUpper(place.Path.extension().string()) != ".DXF") return out;
  if (!place.Note.empty() && planShown) sh.ShowHintStrip(ui::kHintMessage, place.Note);

  const std::string path = place.Path.string();
  view::TDxfMapResult read;
  view::TPreparedDxfMap prepared;
  const bool ended = sh.RunInBackground(path, "Odczyt pliku DXF", [&](ui::BackgroundProgress& progress) {
    std::atomic<bool> stop{false};
    view::TDxfMapReadOptions options;
    options.Cancel = &stop;
    options.FindReference = [folder = place.Path.parent_path()](std::string_view name) {
      return view::FindReferencedDxf(folder, name);
    };
    options.Progress = [&](uint64_t done, uint64_t total) {
      if (total > 0) progress.SetDone(double(done) / double(total));
      if (progress.StopAsked()) stop = true;
    };
    read = view::ReadDxfMapFile(place.Path, options);
    if (read.Status == view::TDxfMapStatus::Ok) prepared = view::PrepareDxfMap(std::move(read.Map));
  });
  if (!ended || read.Status == view::TDxfMapStatus::Cancelled) {
    out.Result = TDxfMapLoad::Stopped;
    if (planShown) sh.ShowHintStrip(ui::kHintMessage, "Odczyt mapy DXF przerwano - mapa bez zmian.");
    return out;
  }
  if (read.Status != view::TDxfMapStatus::Ok) {
    out.Result = TDxfMapLoad::Failed;
    sh.ShowMessageBox(read.Caption, read.Lines.size() > 0 ? read.Lines[0] : "", read.Lines.size() > 1 ? read.Lines[1] : "",
                      true);
    return out;
  }
  // A referenced drawing that could not be read is told; the map goes on without it.
  for (const view::TDxfMapNote& n : prepared.Map.ReferenceFailures)
    sh.ShowMessageBox(n.Caption, n.Lines.size() > 0 ? n.Lines[0] : "", n.Lines.size() > 1 ? n.Lines[1] : "", true);
  if (!prepared.Accepted()) {
    // Too large or empty an area: with no map shown the reference goes, so that the map is not
    // read again with the project.
    out.Result = TDxfMapLoad::Refused;
    if (plan.MapLayerLists.empty()) ref.FileName.clear();
    const auto& lines = prepared.Tiles.Lines;
    sh.ShowMessageBox(path, lines.size() > 0 ? lines[0] : "", lines.size() > 1 ? lines[1] : "", true);
    return out;
  }

  // What the window shows of the reading stays; the entities move to the plan.
  const double gridX = prepared.Tiles.GridX, gridY = prepared.Tiles.GridY;
  view::ShowDxfFilterCounts(prepared.Map.Counts, out.Boxes);
  const std::string summary = view::DxfSkippedSummary(prepared.Map);
  const bool polyFace = prepared.Map.PolyFaceMeshFound;
  // The install moves only the entities out: the counts and tallies stay in the prepared map.
  const bool installed = view::InstallDxfMap(plan, std::move(prepared));
  // A display list that could not be sized left its warning with the output the plan is bound to.
  drawing::ShowFound(sh, plan.Out());
  if (!installed) {
    out.Result = TDxfMapLoad::Refused;
    return out;
  }
  out.Reading = std::move(prepared.Map);
  out.Result = TDxfMapLoad::Installed;
  view::ClampMapLayerChoices(p.PlanMaps.MapLayerChoice.data(), int(p.PlanMaps.MapLayerChoice.size()),
                             plan.MapLayerCount);
  if (plan.OriginX == 0 && plan.OriginY == 0 && (gridX > 0 || gridY > 0)) {
    auto whole = [](double v) { return FormatInt(int32_t(std::clamp(v, -2147483648.0, 2147483647.0))); };
    p.Controls.SetText(ctl::PlanView.EditWX, whole(gridX));
    p.Controls.SetText(ctl::PlanView.EditWY, whole(gridY));
  }
  if (planShown && polyFace) sh.ShowHintStrip(ui::kHintMessage, view::kPolyFaceMeshHint);
  if (planShown && !summary.empty()) {
    sh.ShowHintStrip(ui::kHintMessage, summary);
    // Its title counts what was read.
    sh.RetitleHintStrip(view::DxfSummaryTitle(out.Reading));
  }
  return out;
}

view::TStatusTexts DxfMapFileStatus(const data::TRecordDXF& ref, bool loaded, const view::TMapFolders& folders) {
  if (!loaded || ref.FileName.empty()) return {"---", "---"};
  std::filesystem::path file = view::ResolveMapPath(ref.Folder, ref.FileName, folders).Path;
  if (file.empty()) {
    // Read, and gone from its folder since: where it was read from.
    const std::filesystem::path folder = ref.Folder == view::kProjectsFolderKey ? folders.Projects
                                         : ref.Folder == view::kMapsFolderKey   ? folders.Maps
                                                                                : std::filesystem::path(ref.Folder);
    file = folder / ref.FileName;
  }
  return {file.string(), "---"};
}

}  // namespace shell
