#pragma once
// The edit dispatcher: every edit of a route row ends here. It records the edit, decides from the
// changed field which parts of the profile are computed again, runs them in a fixed order on the
// auxiliary cursors, carries the result into connected profiles and the parent of a branch, keeps
// the main window's status word, and regenerates the views.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compute/RecalcFlags.h"

namespace data {
class Program;
}
namespace ui {
class ShellServices;
}

namespace edit {

// ---- the field table ---------------------------------------------------------------------------

// The segment entries of a node row: drop at the segment's start, level at its start, slope (or a
// run marker), level at its end.
inline constexpr int kEntryDrop = 62, kEntryStartLevel = 63, kEntrySlope = 64, kEntryEndLevel = 65;

// What an edit of a field runs besides the steps all edits share.
struct FieldSteps {
  bool NameCheck = false;        // 11: the name must be unique in the project
  bool MovesNode = false;        // 12, 13, 15, 16: the node and the ones after it move
  bool TerrainLine = false;      // the terrain levels of the profile's rows
  bool NodeType = false;         // type, pipe dimensions, fitting catalogue, node dimensions
  bool ComparisonLevel = false;  // the comparison level, whatever the terrain
  bool Description = false, Level = false, Datum = false;  // flags set
  int Entry = 0;                 // 62..65: the segment entry whose conflicts are resolved
  bool CategoryTexts = false;    // SK1..SK10 joined into Opis1, Opis2
};
FieldSteps StepsForField(int field);

// ---- the node-entry operations -----------------------------------------------------------------

// Which of a node's entries, or of its neighbours', a new entry overrides.
struct EntryToClear {
  int Row = 0;  // -1 the previous node, 0 the node itself, +1 the next node
  int Field = 0;
};
struct EntryContext {
  bool FromEnd = false;            // the profile is computed from its last node ("K")
  bool FirstPoint = false;         // the node is the profile's first point
  bool PreviousIsFirst = false;    // the previous node is the profile's first point
  bool HasPrevious = false, HasNext = false;
  std::string OwnSlope;            // the node's ORC3
};
// Nothing when the entry is empty, and when nothing conflicts with it.
std::optional<EntryToClear> ConflictingEntry(int enteredField, std::string_view entered, const EntryContext& at);

// On the edited node at TrasaPom (each clears the entry its own overrides, and posts).
void ResolveDropEntry(data::Program& p);
void ResolveStartLevelEntry(data::Program& p);
void ResolveSlopeEntry(data::Program& p);
void ResolveEndLevelEntry(data::Program& p);

// "SK1|SK2|SK3|SK4|SK5" (empty parts keep their separators).
std::string JoinCategoryTexts(const std::array<std::string, 5>& parts);
// Opis1 from SK1..SK5 and Opis2 from SK6..SK10 of the node at TrasaPom; posts.
void JoinNodeCategoryTexts(data::Program& p);

// ---- the road of an edit -----------------------------------------------------------------------

// Entry from the route table's field handler (BusyFlag set): a terrain point's edit or a node's.
// `edit` is the state of the edit under way: its commit's, or one of its own where code wrote the
// table with no commit.
void RouteFieldChanged(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell, int field, int pointKind);
// A node edit from the route cursor (source "Trasa") or the segment cursor (any other source). Its
// steps hand each other the edited node, the last key and the recalculation flags in `edit`.
void RecomputeAfterNodeEdit(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell, int field,
                            std::string_view source, bool all);
// The profile-wide part of a node edit: levels, objects, connected profiles, parent of a branch, as
// the edit's flags ask; returns the first node whose segment values may have changed.
size_t UpdateProfileRun(data::Program& p, data::TRouteEdit& routeEdit, ui::ShellServices& shell, int field);

}  // namespace edit
