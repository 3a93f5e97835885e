#include "compute/RouteAccessors.h"

#include <cmath>

#include "compute/PipeSizes.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

namespace field = data::field;

using data::App;
using tables::Cursor;

namespace {


bool FirstPoint(Cursor& node) { return node.FieldByName("Obiekt").AsInteger() <= 0; }

// Reads a value of the node before TrasaPom's current one and comes back. On the first point, or
// when no row precedes (a damaged profile), the current node's own value.
template <class Read>
auto AtPrecedingNode(Read read) {
  Cursor& c = App().DP->TrasaPom;
  if (FirstPoint(c)) return read(c);
  c.Prior();
  if (c.Bof()) return read(c);  // did not move
  auto value = read(c);
  c.Next();
  return value;
}

double Number(Cursor& c, const char* field) { return c.FieldByName(field).AsFloat(); }

bool ConnectedBranch() {
  Cursor& profile = App().DP->ProfilePom;
  return profile.Active() && !profile.IsEmpty() && !profile.FieldByName("Pkt").AsString().empty() &&
         profile.FieldByName("Profil").AsInteger() != 0;
}

}  // namespace

double PrecedingNodeChainage() {
  return AtPrecedingNode([](Cursor& c) { return Number(c, "Mb"); });
}

double PrecedingNodeDesignTerrain() {
  return AtPrecedingNode([](Cursor& c) { return Number(c, "RTp"); });
}

double PrecedingNodePipeLevel() {
  return AtPrecedingNode([](Cursor& c) { return Number(c, "RN4"); });
}

std::string PrecedingNodeEndLevelEntry() {
  return AtPrecedingNode([](Cursor& c) { return c.FieldByName("ORC4").AsString(); });
}

double PrecedingNodeSizeDx() {
  return AtPrecedingNode([](Cursor& c) { return Number(c, "_Dx"); });
}

void PrecedingSegmentPipe(double& size, std::string& type, std::string& kind) {
  Cursor& c = App().DP->TrasaPom;
  size = Number(c, "_ODn");
  type = c.FieldByName("_Typ").AsString();
  kind = c.FieldByName("_Rodz").AsString();
  if (FirstPoint(c)) return;
  c.Prior();
  if (c.Bof()) return;
  // A collector's first point carries no pipe; a branch's first point is the parent's node and
  // gives its pipe even without a size.
  const bool sizelessStart = FirstPoint(c) && Number(c, "_ODn") == 0 && !ConnectedBranch();
  if (!sizelessStart) {
    size = Number(c, "_ODn");
    type = c.FieldByName("_Typ").AsString();
    kind = c.FieldByName("_Rodz").AsString();
  }
  c.Next();
}

std::string FormatDiameterLabel() {
  data::Program& p = App();
  std::string size = p.DP->TrasaPom.FieldByName("ODn").AsString();
  if (size.empty()) size = p.DP->AuxProfileOrProjectText(field::Dn, field::Dn);
  return CharToDot(PipeSizeLabel(size), DecimalSeparator);
}

double RoundLevel(double value) {
  Cursor& projects = App().DM->Projekty;
  if (!projects.Active() || projects.IsEmpty() || projects.FieldByName("Az").AsInteger() < 1) return value;
  return std::nearbyint(value * 100) / 100;
}

}  // namespace compute
