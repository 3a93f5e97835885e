#include "compute/InstallHooks.h"

#include "compute/EditDispatcher.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/PipeSizes.h"
#include "compute/SegmentValues.h"
#include "compute/TrenchRow.h"
#include "data/ProgramHooks.h"

namespace compute {

void InstallHooks(data::ProgramHooks& h) {
  h.UpdateNodeDescription = UpdateNodeDescription;
  h.LoadLabelDictionary = LoadLabelDictionary;
  h.NormaliseNodeType = NormaliseNodeType;
  h.ResolvePipeDimensions = ResolvePipeDimensions;
  h.LookUpFittingCatalogue = LookUpFittingCatalogue;
  h.ComputeNodeDimensions = ComputeNodeDimensions;
  h.UpdateSegmentDerivedValues = UpdateSegmentDerivedValues;
  h.UpdateTrenchRow = UpdateTrenchRow;
  h.RouteFieldChanged = RouteFieldChanged;
  h.RecomputeAfterNodeEdit = RecomputeAfterNodeEdit;
}

}  // namespace compute
