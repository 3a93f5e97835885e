#pragma once
// A row the user adds to a profile's route (a node "PZ"/"PW" or a terrain point "punkt") arrives
// with an empty chainage in the main route cursor. This gives it its keys, chainage, position,
// direction and the entries it inherits from its neighbours, checks an entered distance, and names
// a new end node. Node names are unique within a project.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
struct TRouteEdit;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

// The distance typed for a new row: 0.01 to 1000 m. The box's second line for a refused one.
std::optional<std::string> InsertedDistanceRefusal(double distance);

// The route slots as the insert guard left them (slot 1: the row the new one goes before, or the
// last row when appending; slot 0: the row before slot 1).
struct InsertSlot {
  int32_t PZ = 0, ODC = 0;
  double Mb = 0, X = 0, Y = 0, OX = 0, OY = 0, Az = 0, Kt = 0;
  std::string ORC1, ORC2;
};
struct InsertInput {
  bool Node = true;          // kind "PZ" or "PW"
  bool AppendAtEnd = false;
  int Field = 0;             // the field typed first (12 the distance, 15 X, 16 Y)
  double Distance = 0;       // Odl as typed (field 12)
  double TypedX = 0, TypedY = 0;  // X, Y as typed (fields 15, 16)
  bool BranchWithOneNode = false;  // a branch whose route has exactly one node
  InsertSlot Slot0, Slot1;
};
// What the new row gets (before a terrain point is keyed to the segment its chainage falls in).
struct InsertValues {
  int32_t PZ = 0, ODC = 0;
  double Mb = 0;
  std::optional<double> Odl;  // set unless the distance was typed when appending
  double X = 0, Y = 0, OX = 0, OY = 0, Az = 0, Kt = 0;
  std::string ORC1, ORC2;
  int Field = 0;  // the field the edit continues as: an insert before a row without a typed
                  // distance becomes a distance edit (12)
};
InsertValues PlanInsertedPoint(const InsertInput& in);

// The name of a new last node: the next name after the node before it, or, for the first node
// appended to a branch whose start carries the connection point's name, that name + ".1"; cut to
// 8 characters.
std::string GeneratedNodeName(std::string_view previousName, bool firstOfBranch);
// The name of a node inserted between two others: the name that would follow the node before it
// when no node holds it, else a sub-number of the node before it ("S2.1", then "S2.2", ...), each
// cut to 8 characters; none when the node before has no name or every try is taken.
template <class Taken>
std::optional<std::string> InsertedNodeName(std::string_view previousName, Taken taken) {
  if (previousName.empty()) return std::nullopt;
  std::string name = GeneratedNodeName(previousName, false);
  if (!name.empty() && !taken(name)) return name;
  name = GeneratedNodeName(previousName, true);
  for (int tries = 0; tries < 100 && !name.empty(); ++tries) {
    if (!taken(name)) return name;
    name = GeneratedNodeName(name, false);
  }
  return std::nullopt;
}
// A name for a node whose generated name is taken: "PZ???" and a number, the first that `taken`
// refuses not. It shows that the name must be corrected, and unlike a bare "???" it is unique and
// found by name look-ups (which drop a leading "?").
template <class Taken>
std::string FallbackNodeName(Taken taken) {
  for (int n = 1;; ++n) {
    std::string name = "PZ???" + std::to_string(n);
    if (name.size() > 8) name = "P" + std::to_string(n);
    if (!taken(name)) return name;
  }
}

// ---- on the cursors ---------------------------------------------------------------------------

// The new row of the main route cursor (in insert state, Mb empty). `kind` "PZ" for a node or
// "punkt" for a terrain point; `field` the field typed first, which may become 12. Ends the whole
// edit by a silent abort (after ApplyRouteModel and with BusyFlag clear) when the row became the
// first point of an empty route or when a typed distance is refused; `edit` is the edit's state.
void InitInsertedRoutePoint(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, std::string_view kind,
                            int& field);

// Whether a node may be named `name` in the current auxiliary project: not empty and no other
// node's name (the edited node's own name before the edit, RouteSlots slot 1, is accepted). A
// refusal shows its box.
bool CheckNodeNameUnique(data::Program& p, ui::Reporter& report, std::string_view name);

}  // namespace compute
