/*
 * Fills the table of callbacks through which the data modules reach the route computation: each
 * assignment stores a function, or a small lambda around one, in a field of data::ProgramHooks.
 * Nothing is computed while the table is being filled; control arrives later, when a caller goes
 * through one of the fields. Fields that are not assigned here keep what they held, and a second
 * call stores the same functions again.
 */
#include "compute/InstallHooks.h"

#include "compute/BranchConnections.h"
#include "compute/ComparisonLevel.h"
#include "compute/CrossingDetection.h"
#include "compute/CrossingObjects.h"
#include "compute/EditDispatcher.h"
#include "compute/ElementObjects.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NetworkStructure.h"
#include "compute/NodeTypes.h"
#include "compute/ObjectAnchoring.h"
#include "compute/PipeSizes.h"
#include "compute/ProfileIndex.h"
#include "compute/ProfileRecalculation.h"
#include "compute/ProfileTracing.h"
#include "compute/RouteChangeReport.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/RouteLevels.h"
#include "compute/SegmentValues.h"
#include "compute/TerrainLevels.h"
#include "compute/TrenchRow.h"
#include "data/DrawingConfig.h"
#include "data/ProgramHooks.h"

namespace compute {

// The table belongs to the caller and is changed in place. A function whose parameters change must
// still fit the type of its field, or be wrapped in a lambda as four of them are.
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
  // RouteLevelState() is asked when the hook is called, so the caller gets the fraction as it
  // stands then, not as it was at installation.
  h.LevelAxisFraction = [] { return RouteLevelState().LevelAxisFraction; };
  h.LinkRouteSegments = LinkRouteSegments;
  h.ComputeSegmentFromCoordinates = ComputeSegmentFromCoordinates;
  h.ApplyRouteLengthChange = ApplyRouteLengthChange;
  h.RefreshPointDescriptions = RefreshPointDescriptions;
  h.InheritDeletedNodeEntries = InheritDeletedNodeEntries;
  h.ResetRouteChangeReport = ResetRouteChangeReport;
  h.CheckNodeNameUnique = CheckNodeNameUnique;
  h.InitInsertedRoutePoint = InitInsertedRoutePoint;
  h.CheckSegmentLengthEdit = CheckSegmentLengthEdit;
  h.ApplyDeflectionAngleEdit = ApplyDeflectionAngleEdit;
  h.ApplyCoordinateEdit = ApplyCoordinateEdit;
  h.PropagateNodeMove = PropagateNodeMove;
  // The count goes through by reference, so a change the function makes to it reaches the hook's
  // caller; the lambda itself returns nothing.
  h.UpdateRouteTerrainLevels = [](int& count, bool all) { UpdateRouteTerrainLevels(count, all); };
  h.UpdateNodeExistingTerrain = UpdateNodeExistingTerrain;
  h.UpdateNodeDesignTerrain = UpdateNodeDesignTerrain;
  // Here too the count is the caller's own variable, while the level comes back as the result.
  h.TerrainLevelAt = [](int& count, std::string_view kind, double chainage) {
    return TerrainLevelAt(count, kind, chainage);
  };
  h.RunMarkerBefore = RunMarkerBefore;
  h.UpdateTrenchRow = UpdateTrenchRow;
  h.AnchorObjectToRoute = AnchorObjectToRoute;
  h.AnchorBoreholeToRoute = AnchorBoreholeToRoute;
  h.AnchorLayerToRoute = AnchorLayerToRoute;
  h.PlaceItemOnRoute = PlaceItemOnRoute;
  h.UpdateObjectDescription = UpdateObjectDescription;
  h.RouteFieldChanged = RouteFieldChanged;
  h.RecomputeAfterNodeEdit = RecomputeAfterNodeEdit;
  h.RecalculateCurrentProfileAndRedraw = RecalculateCurrentProfileAndRedraw;
  h.RunPendingRecalculation = RunPendingRecalculation;
  h.RecalculateAllProfiles = RecalculateAllProfiles;
  h.ReapplyCatalogueCards = ReapplyCatalogueCards;
  h.RecalculateAfterSettingChange = RecalculateAfterSettingChange;
  // Needs its qualifier because it lives in namespace data; the unqualified names are looked up
  // from compute outwards.
  h.LoadProjectDrawingConfig = data::LoadProjectDrawingConfig;
  h.HasConnectedProfiles = HasConnectedProfiles;
  h.TraceProfileRun = TraceProfileRun;
  h.UpdateDirectConnections = UpdateDirectConnections;
  h.UpdateBranchConnectionData = UpdateBranchConnectionData;
  h.ChooseConnectionSlot = ChooseConnectionSlot;
  h.AnalyseNetworkStructure = AnalyseNetworkStructure;
  h.DescribeCrossing = DescribeCrossing;
  h.DescribeElement = DescribeElement;
  h.OpenCrossingTables = OpenCrossingTables;
  h.CloseCrossingTables = CloseCrossingTables;
  h.DescribeElementSecondPart = DescribeElementSecondPart;
  // Passes both arguments on in the same order and hands no result back.
  h.ResolveElementLevels = [](int terrainRows, int part) { ResolveElementLevels(terrainRows, part); };
  h.AttachProfileToOutlet = AttachProfileToOutlet;
  h.DeleteBranchesAtPoint = DeleteBranchesAtPoint;
  h.ClearConnectionAtPoint = ClearConnectionAtPoint;
  h.SelectProfileByRecordNumber = SelectProfileByRecordNumber;
}

}  // namespace compute
