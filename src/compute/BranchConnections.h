#pragma once
// Branch connections: a profile connected to a point of its parent records the connection on both
// sides. The branch's profile row holds the connection (level, pipe, descriptions) and its first
// route row is a copy of the parent's point; the parent's point holds the branch in one of four
// connection slots and is "PW" while a slot is held. The operations work on the auxiliary cursors
// (ProfilePom, TrasaPom) where they stand unless they say otherwise.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "compute/LabelDictionary.h"
#include "platform/tables/FieldCodec.h"
#include "platform/ui/Reporter.h"

namespace data {
class Program;
struct TRouteEdit;
}

namespace compute {

// ---- rules ------------------------------------------------------------------------------------

inline constexpr std::array<std::string_view, 4> kSlotNames = {"pierwszy", "drugi", "trzeci", "czwarty"};
inline constexpr std::string_view kExtraSlot = "kolejny";  // a fifth and further connection: no fields

// 0..3 for "pierwszy".."czwarty", -1 for any other name.
int SlotIndex(std::string_view name);
// A slot is free when its level and its outside diameter are both 0 (or empty).
inline bool SlotHeld(double level, double outsideDiameter) { return level != 0 || outsideDiameter != 0; }
// The first free slot's name, "kolejny" when all four are held.
std::string FirstFreeSlot(const std::array<bool, 4>& held);
// The point's kind after a slot was emptied (`heldAfter`: the four slots once it is empty).
// Emptying "pierwszy" makes the point a plain node only when no other slot still holds a branch;
// emptying another slot leaves the kind.
std::string KindAfterClearingSlot(std::string_view slot, std::string_view kind, const std::array<bool, 4>& heldAfter);

// The description of a connection in its three text variants: the profile's own description
// (AtParent false: "AUTO" means the automatic text) or the one shown at the parent's point
// (AtParent true: "AUTO" is a phrase like any other).
struct ConnectionTextInput {
  std::string Mode;     // the profile's Ozn1, or its Opis2 at the parent
  std::string Subject;  // the parent's id (own description) or the branch's id (at the parent)
  std::string SizeLabel;
  std::array<std::string, 3> SegmentTexts;
  std::string LevelText;  // with "." as the decimal mark; empty: no level yet, none is written
  bool SizeOnly = false;  // option 11 bit 3: "tylko wymiar odcinka"
  bool AtParent = false;
};
std::array<std::string, 3> ConnectionDescriptions(const ConnectionTextInput& in, const TLabelTexts& labels,
                                                  TTranslator& translator);

// ---- the route-point copy ---------------------------------------------------------------------

// One route point as a branch's first row takes it over from its parent's point.
struct RekordTabeliTrasa {
  std::string Pkt;
  double X = 0, Y = 0, RN4 = 0, ODnSize = 0;  // ODnSize: _ODn, the outside diameter
  bool NoLevel = false;                        // RN4 empty: the point has no level yet
  std::string EndLevelEntry, ODn, SizeLabel;   // ORC4, ODn, its label
  std::array<std::string, 3> SegmentTexts;     // _Text2, _Ozn2, _Opis2
  std::string ExistingTerrain, DesignTerrain;  // texts for ORTi and ORTp
  std::string DerivedType;                     // _Typ
  // The other fields copied verbatim (by position).
  std::vector<std::pair<int, tables::Value>> Copied;
};

// Fittings at a connection keep the branch row's own size fields.
bool IsConnectionFitting(std::string_view derivedType);

void ReadRoutePointSnapshot(data::Program& p, RekordTabeliTrasa& out);
void WriteRoutePointSnapshot(data::Program& p, const RekordTabeliTrasa& record);

// ---- on the auxiliary cursors -----------------------------------------------------------------

void SetProfileConnection(data::Program& p, const std::string& sizeLabel,
                          const std::array<std::string, 3>& segmentTexts, int mode, double level, double outsideDiameter);
void UpdateBranchConnectionData(data::Program& p);
void ClearConnectionSlot(data::Program& p, std::string_view slotName);

// A branch recorded in a connection slot of TrasaPom's node; an empty slot name is chosen.
struct TConnectionSlotEntry {
  std::string SlotName, DescriptionMode, ProfileId;
  int Mode = 2;
  std::string Text0, Text1, Text2;  // segment texts, variants 0 to 2
  std::string SizeLabel, AngleText, DiameterText;
  std::string LevelText;  // empty: the branch has no level yet; the slot records none
  double OutsideDiameter = 0, Level = 0;
};

// Whether a branch's first segment starts at a real level: its first point has one (its parent's)
// or a start level is entered on the segment. Otherwise the levels walk from nothing and their 0
// is no level.
bool BranchStartLevelKnown(bool firstPointHasLevel, std::string_view startLevelEntry);
// The same for the profile at the auxiliary cursors; TrasaPom is left on its second row (past
// the end when it has none, and then there is no level).
bool AuxBranchStartLevelKnown(data::Program& p);

void SetConnectionSlot(data::Program& p, const compute::TConnectionSlotEntry& entry);
void ChooseConnectionSlot(data::Program& p, compute::TConnectionSlotEntry& entry);
void ClearConnectionAtPoint(data::Program& p, int32_t collector, int32_t branch, int32_t connection,
                            const std::string& pointName, const std::string& slotName);
void AttachConnectionToParent(data::Program& p, const std::string& pointName);
// A branch's first segment re-seated on its parent's point, in the edit's state `edit` (its
// flags say whether the terrain follows; the items moved count there).
void ReseatBranchStart(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool recomputeTerrain, bool spatial,
                       long double newX, long double newY, long double dX, long double dY);

// TrasaPom on the node with that record number. A walk that ran past the last row leaves Eof set
// on it; the locator keeps a cursor that already stands on the number, so the flag is cleared
// first.
void AtNodeNr(data::Program& p, int32_t recordNumber);

// ProfilePom moved onto profile (k, b, c) of the auxiliary project; false when there is none.
bool GoToAuxProfile(data::Program& p, int32_t collector, int32_t branch, int32_t connection);

}  // namespace compute
