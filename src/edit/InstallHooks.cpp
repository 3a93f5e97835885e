#include "edit/InstallHooks.h"

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "compute/CrossingDetection.h"
#include "compute/CrossingObjects.h"
#include "compute/DescriptionList.h"
#include "compute/ElementObjects.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NetworkStructure.h"
#include "compute/NodeTypes.h"
#include "compute/ObjectAnchoring.h"
#include "compute/PipeSizes.h"
#include "compute/ProfileIndex.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/RouteLevels.h"
#include "compute/SegmentValues.h"
#include "compute/TerrainLevels.h"
#include "compute/TrenchRow.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/ProgramHooks.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "edit/ConfigEvents.h"
#include "edit/EditDispatcher.h"
#include "edit/ObjectEvents.h"
#include "edit/ProfileEvents.h"
#include "edit/ProfileRecalculation.h"
#include "edit/ProjectEvents.h"
#include "edit/RouteEvents.h"
#include "edit/SegmentEvents.h"
#include "platform/tables/Cursor.h"
#include "profile/Crossings.h"
#include "profile/ElementsOnProfile.h"
#include "profile/Fittings.h"
#include "profile/Geology.h"
#include "profile/PipeSegments.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/Trenches.h"

namespace edit {

using namespace compute;

void Install(data::Program& program) {
  AttachTableEvents(program);
  InstallHooks(program.Hooks);
}

void AttachTableEvents(data::Program& p) {
  data::TDM& dm = *p.DM;
  if (dm.EventsAttached) return;
  dm.EventsAttached = true;
  AttachProjectEvents(dm, p);
  AttachRouteEvents(dm, p);
  AttachSegmentEvents(dm, p);
  AttachObjectEvents(dm, p);
  AttachProfileEvents(dm, p);
  AttachConfigEvents(dm, p);
  // The field handlers come with a cursor's opening: one open already gets them now.
  for (tables::Cursor* c : {&dm.Projekty, &dm.Profile, &dm.Trasa, &dm.Wykopy, &dm.Obiekty, &dm.Odwierty, &dm.Warstwy,
                            &dm.CfgTxt, &dm.CfgDwg1, &dm.CfgDwg2})
    if (c->Active() && c->AfterOpen) c->AfterOpen(*c);
}

void InstallHooks(data::ProgramHooks& h) {
  h.UpdateNodeDescription = UpdateNodeDescription;
  h.LoadLabelDictionary = LoadLabelDictionary;
  h.NormaliseNodeType = NormaliseNodeType;
  h.ResolvePipeDimensions = ResolvePipeDimensions;
  h.LookUpFittingCatalogue = LookUpFittingCatalogue;
  h.ComputeNodeDimensions = ComputeNodeDimensions;
  h.UpdateSegmentDerivedValues = UpdateSegmentDerivedValues;
  h.UpdateComparisonLevel = UpdateComparisonLevel;
  h.RecalculateRouteLevels = RecalculateRouteLevels;
  h.LinkRouteSegments = LinkRouteSegments;
  h.ComputeSegmentFromCoordinates = ComputeSegmentFromCoordinates;
  h.RefreshPointDescriptions = RefreshPointDescriptions;
  h.UpdateRouteTerrainLevels = [](int& count, bool all) { UpdateRouteTerrainLevels(count, all); };
  h.UpdateTrenchRow = UpdateTrenchRow;
  h.UpdateObjectDescription = UpdateObjectDescription;
  h.RecalculateCurrentProfileAndRedraw = RecalculateCurrentProfileAndRedraw;
  h.RunPendingRecalculation = RunPendingRecalculation;
  h.RecalculateAllProfiles = RecalculateAllProfiles;
  h.RecalculateAfterSettingChange = RecalculateAfterSettingChange;
  h.LoadProjectDrawingConfig = data::LoadProjectDrawingConfig;
  h.TraceProfileRun = TraceProfileRun;
  h.AnalyseNetworkStructure = AnalyseNetworkStructure;
  h.OpenCrossingTables = OpenCrossingTables;
  h.CloseCrossingTables = CloseCrossingTables;
  h.SelectProfileByRecordNumber = SelectProfileByRecordNumber;
  // The drawings.
  h.RegenerateProfileView = [](bool updateCrossings, bool fitX, bool fitY) {
    if (profile::HasSheet()) drawing::RegenerateProfileView(updateCrossings, fitX, fitY);
  };
  h.DrawNodes = [](uint8_t mode, int group, int column, double& frameTop) {
    profile::DrawNodes(mode, group, column, frameTop);
  };
  h.DrawElements = [](uint8_t mode, int group, int column, double& frameTop) {
    profile::DrawElements(mode, group, column, frameTop);
  };
  h.DrawGeology = [](uint8_t mode, int group, int column) { profile::DrawGeology(mode, group, column); };
  h.RebuildDescriptionList = [] { compute::RebuildDescriptionList(); };
  h.DrawCrossings = [](uint8_t mode, int group, int column, double startOffset) {
    profile::DrawCrossings(mode, group, column, startOffset);
  };
  h.DrawPipeSegments = [](uint8_t mode, int group, int column) { profile::DrawPipeSegments(mode, group, column); };
  h.DrawFittings = [](uint8_t mode, int group, int column) { profile::DrawFittings(mode, group, column); };
  h.DrawTrenches = [](uint8_t mode, int group, int column) { profile::DrawTrenches(mode, group, column); };
  h.GeneratePlanDrawing = [](uint8_t mode, int project) {
    if (profile::HasSheet()) drawing::GeneratePlanDrawing(mode, project);
  };
  h.RegeneratePlanView = [](int project, bool force) {
    if (profile::HasSheet()) drawing::RegeneratePlanView(project, force);
  };
  h.PlanScale = [] { return profile::HasSheet() ? profile::Sheet().PlanView.PlanScale : 1.0; };
}

}  // namespace edit
