#pragma once
// The route computation as project creation, file reading and copying call it: the parts of the
// computation that exist are the defaults; the others do nothing while empty until their code
// lands. Tests set recorders.
#include <cstdint>
#include <functional>
#include <string_view>

#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/PipeSizes.h"
#include "compute/SegmentValues.h"

namespace data {

struct ComputeHooks {
  // Derived values of the auxiliary route cursor's current node; the argument is the PZ key of
  // the profile's last node.
  std::function<void(int32_t lastNodeKey)> UpdateNodeDescription = compute::UpdateNodeDescription;
  // The comparison level of the profile at the auxiliary profile cursor.
  std::function<void()> UpdateComparisonLevel;
  // Levels and slopes of the profile at the auxiliary profile cursor; the tag names the caller.
  std::function<void(int callerTag)> RecalculateRouteLevels;
  // Renumbers the network of the current project from its connection points.
  std::function<void(bool allPoints)> AnalyseNetworkStructure;

  // The completion of an opened file, on the auxiliary cursors' current rows. The label
  // dictionary of the project at the auxiliary project cursor.
  std::function<void()> LoadLabelDictionary = compute::LoadLabelDictionary;
  // A route node's type, pipe dimensions, fitting catalogue values and node dimensions; the source
  // names the sheet ("Trasa"), lastNodeKey is the PZ key of the profile's last node.
  std::function<void(std::string_view source)> NormaliseNodeType = compute::NormaliseNodeType;
  std::function<void()> ResolvePipeDimensions = compute::ResolvePipeDimensions;
  std::function<void(std::string_view type, std::string_view kind)> LookUpFittingCatalogue =
      compute::LookUpFittingCatalogue;
  std::function<void(std::string_view source, int32_t lastNodeKey)> ComputeNodeDimensions =
      compute::ComputeNodeDimensions;
  // The segment ending at the current route row, from the coordinates of its two nodes.
  std::function<void()> ComputeSegmentFromCoordinates;
  // The profile's segments linked from its nodes and their derived values.
  std::function<void()> LinkRouteSegments;
  std::function<void()> UpdateSegmentDerivedValues = compute::UpdateSegmentDerivedValues;
  // The derived values of the trench row at WykopyPom.
  std::function<void()> UpdateTrenchRow;
};

ComputeHooks& Compute();

}  // namespace data
