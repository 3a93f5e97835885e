/*
 * Fills the program's hook table with small forwarding lambdas, so code that knows only the table
 * can reach the drawing, profile and label code. The lambdas capture nothing: sheet and program
 * are looked up at each call, so the table can be filled before a sheet exists. Regeneration, plan
 * drawing and the plan scale test for a sheet first; the other hooks forward directly.
 */
#include "drawing/InstallHooks.h"

#include "compute/DescriptionList.h"
#include "data/Program.h"
#include "data/ProgramHooks.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "profile/Crossings.h"
#include "profile/ElementsOnProfile.h"
#include "profile/Fittings.h"
#include "profile/Geology.h"
#include "profile/PipeSegments.h"
#include "profile/ProfileSheet.h"
#include "profile/RouteNodes.h"
#include "profile/Trenches.h"

namespace drawing {

void InstallHooks(data::ProgramHooks& h) {
  h.RegenerateProfileView = [](bool updateCrossings, bool fitX, bool fitY) {
    if (profile::HasSheet()) RegenerateProfileView(updateCrossings, fitX, fitY);
  };
  // frameTop goes through by reference, so a change made while drawing reaches the hook's caller;
  // taking it by value here would lose it.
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
  // Without a sheet the call does nothing and reports nothing.
  h.GeneratePlanDrawing = [](uint8_t mode, int project) {
    if (profile::HasSheet()) GeneratePlanDrawing(mode, project);
  };
  h.RegeneratePlanView = [](int project, bool force) {
    if (profile::HasSheet()) RegeneratePlanView(project, force);
  };
  // With no sheet the answer is 1.0, a neutral factor, so sizes multiplied or divided by it stay
  // unchanged.
  h.PlanScale = [] { return profile::HasSheet() ? profile::Sheet().PlanView.PlanScale : 1.0; };
  h.GetBlockFileExtension = [] { return SelectedBlockFileExtension(data::App()); };
}

}  // namespace drawing
