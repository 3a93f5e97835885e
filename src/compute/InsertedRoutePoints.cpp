#include "compute/InsertedRoutePoints.h"

#include <vector>

#include "compute/RouteGeometry.h"
#include "compute/RouteLengthChange.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace f = data::field;

using tables::Cursor;

// ---- rules ------------------------------------------------------------------------------------

std::optional<std::string> InsertedDistanceRefusal(double distance) {
  if (distance < 0.01) return "Długość odcinka nie może być mniejsza od 0.01";
  if (distance > 1000) return "Długość odcinka nie może być większa od 1000";
  return std::nullopt;
}

InsertValues PlanInsertedPoint(const InsertInput& in) {
  InsertValues v;
  v.Field = in.Field;
  const InsertSlot& s0 = in.Slot0;
  const InsertSlot& s1 = in.Slot1;
  if (in.AppendAtEnd) {
    v.PZ = in.Node ? s1.PZ + 1 : s1.PZ;
    v.ODC = s1.PZ;
    // Without a typed distance the node lies 0.01 m on, and its length says so.
    const double length = in.Field == 12 ? in.Distance : 0.01;
    v.Mb = s1.Mb + length;
    v.Odl = length;
    v.X = in.Field == 15 ? in.TypedX : s1.X;
    v.Y = in.Field == 16 ? in.TypedY : s1.Y;
    v.OX = s1.X;
    v.OY = s1.Y;
    // A branch's first segment leaves its connection node at a right angle.
    v.Az = in.BranchWithOneNode ? AzimuthAfterDeflection(s1.Az, 90) : s1.Az;
    v.Kt = in.BranchWithOneNode ? 90 : 0;
    return v;
  }
  v.PZ = in.Node ? s1.PZ - 1 : s1.ODC;
  v.ODC = s1.ODC;
  if (in.Field == 12) {
    v.Mb = s0.Mb + in.Distance;
    v.Odl = in.Distance;
  } else {
    v.Mb = s1.Mb - 0.01;
    v.Odl = s1.Mb - 0.01 - s0.Mb;
    v.Field = 12;
  }
  v.X = s1.X;
  v.Y = s1.Y;
  v.OX = s1.OX;
  v.OY = s1.OY;
  v.Az = in.BranchWithOneNode ? AzimuthAfterDeflection(s1.Az, 90) : s1.Az;
  v.Kt = in.BranchWithOneNode ? 90 : s1.Kt;
  v.ORC1 = s1.ORC1;
  v.ORC2 = s1.ORC2;
  return v;
}

std::string GeneratedNodeName(std::string_view previousName, bool firstOfBranch) {
  const std::string name = firstOfBranch ? std::string(previousName) + ".1" : StepLabel(previousName, 9, true);
  return text::Utf8Truncate(name, 8);
}

// ---- on the cursors ---------------------------------------------------------------------------

namespace {

// Moves TrasaPlan2 to the first node of the project named `name` other than the row numbered
// `ownNr`; false when there is none.
bool LocateNodeNamed(data::TDP& dp, std::string_view name, int32_t ownNr) {
  Cursor& nodes = dp.TrasaPlan2;
  if (!nodes.Locate(nodes.Fields(f::Pkt).Name(), std::string(name))) return false;
  if (nodes.Fields(f::Nr).AsInteger() != ownNr) return true;
  const std::string wanted = text::Utf8Truncate(name, 8);
  for (nodes.Next(); !nodes.Eof(); nodes.Next())
    if (nodes.Fields(f::Pkt).AsString() == wanted) return true;
  return false;
}

void ShowEmptyNameBox(ui::Reporter& report) {
  report.Show(ui::Message::Box("Nieodpowiednia wartość!", "Wymagana jest niepowtarzalna nazwa punktu węzłowego",
                               "we wszystkich profilach aktualnego projektu", false));
}

// At the duplicate TrasaPlan2 stands on.
void ShowDuplicateNameBox(data::TDP& dp, ui::Reporter& report, std::string_view name) {
  report.Show(ui::Message::Box("Nieodpowiednia wartość!",
                               "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
                               "Podany punkt " + std::string(name) +
                                   " jest już określony w profilu: " + data::TDP::ProfileIdOfRow(dp.TrasaPlan2),
                               false));
}

// The route edit ends here: nothing that called it goes on.
[[noreturn]] void EndEdit(data::Program& p, data::TRouteEdit& edit) {
  data::ApplyRouteModel(edit);
  p.BusyFlag = false;
  throw tables::SilentAbort();
}

InsertSlot SlotOf(const data::TRouteSlot& s) {
  InsertSlot out;
  out.PZ = s.PZ;
  out.ODC = s.ODC;
  out.Mb = static_cast<double>(s.Mb);
  out.X = static_cast<double>(s.X);
  out.Y = static_cast<double>(s.Y);
  out.OX = static_cast<double>(s.OX);
  out.OY = static_cast<double>(s.OY);
  out.Az = static_cast<double>(s.Az);
  out.Kt = static_cast<double>(s.Kt);
  out.ORC1 = s.ORC[0];
  out.ORC2 = s.ORC[1];
  return out;
}

// Names the new last node at TrasaPom. A generated name that another node holds (its neighbour's
// too, which the name check lets pass for an edited node) gets the box and a unique stand-in.
void NameNewLastNode(data::Program& p, ui::Reporter& report, int32_t newNr) {
  Cursor& row = p.DM->Trasa;
  const data::TRouteSlot& slot = p.CarryOver.RouteSlots[1];
  const bool firstOfBranch = !p.DM->Profile.Fields(f::Pkt).AsString().empty() && row.RecordCount() <= 2;
  std::string name = GeneratedNodeName(slot.Pkt, firstOfBranch);
  bool taken = false;
  if (name.empty()) {
    ShowEmptyNameBox(report);
    taken = true;
  } else if (LocateNodeNamed(*p.DP, name, newNr)) {
    ShowDuplicateNameBox(*p.DP, report, name);
    taken = true;
  }
  if (taken) name = FallbackNodeName([&](const std::string& n) { return LocateNodeNamed(*p.DP, n, newNr); });
  WriteRow(p.DP->TrasaPom, {{f::Pkt, name}});
}

// Names the node just inserted before another, at TrasaPom, unless it has a name. The node after
// it holds the name that would follow the node before it, so a sub-number is the usual outcome:
// no box for that.
void NameInsertedNode(data::Program& p, int32_t newNr) {
  Cursor& at = p.DP->TrasaPom;
  if (!at.Fields(f::Pkt).AsString().empty()) return;
  auto taken = [&](const std::string& n) { return LocateNodeNamed(*p.DP, n, newNr); };
  const std::optional<std::string> name = InsertedNodeName(p.CarryOver.RouteSlots[0].Pkt, taken);
  WriteRow(at, {{f::Pkt, name ? *name : FallbackNodeName(taken)}});
}

}  // namespace

void InitInsertedRoutePoint(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, std::string_view kind,
                            int& field) {
  data::TDP& dp = *p.DP;
  Cursor& row = p.DM->Trasa;
  const bool node = kind == "PZ" || kind == "PW";
  // An inserted point keeps the plan positions of the other nodes for the rest of the edit.
  p.CarryOver.RouteModelSpatial = 1;

  if (row.RecordCount() == 0) {
    // The first point of an empty route: nothing to compute for a single point.
    row.Fields(f::Wersja).SetInteger(0);
    row.Fields(f::Obiekt).SetInteger(0);
    row.Fields(f::PZ).SetInteger(0);
    row.Fields(f::ODC).SetInteger(0);
    row.Fields(f::Mb).SetFloat(0);
    row.Fields(f::ID).SetString(kind);
    for (int k : {int(f::Odl), int(f::X), int(f::Y), f::OtherEnd(f::X), f::OtherEnd(f::Y), int(f::Az), int(f::Kt)})
      row.Fields(k).SetFloat(0);
    row.Post();
    EndEdit(p, edit);
  }

  InsertInput in;
  in.Node = node;
  in.AppendAtEnd = p.CarryOver.AppendAtEnd != 0;
  in.Field = field;
  in.Distance = row.Fields(f::Odl).AsFloat();
  in.TypedX = row.Fields(f::X).AsFloat();
  in.TypedY = row.Fields(f::Y).AsFloat();
  in.BranchWithOneNode = dp.ProfilePom.Fields(f::Profil).AsInteger() > 0 && dp.TrasaPom.RecordCount() == 1;
  in.Slot0 = SlotOf(p.CarryOver.RouteSlots[0]);
  in.Slot1 = SlotOf(p.CarryOver.RouteSlots[1]);

  if (field == 12) {
    if (const auto line2 = InsertedDistanceRefusal(in.Distance)) {
      report.Show(ui::Message::Box("Nieodpowiednia wartość!", "Podano niewłaściwą długość odcinka", *line2, false));
      row.Cancel();
      EndEdit(p, edit);
    }
  }
  InsertValues v = PlanInsertedPoint(in);

  if (!node && !in.AppendAtEnd && field == 12) {
    // A terrain point whose distance takes it past the node after it lies on that node's segment.
    dp.SeekTrasaSprAfter(ChainageKeyOf(v.Mb));
    Cursor& e = dp.TrasaSpr;
    const int32_t start = e.Fields(f::ODC).AsInteger();
    if (e.Fields(f::Odl).AsFloat() <= in.Distance && ChainageKeyOf(v.Mb) < e.Fields(f::PZ).AsInteger()) {
      v.PZ = v.ODC = start;
      v.Odl = v.Mb - start / 100.0;
    }
  }
  field = v.Field;

  const data::TRouteSlot& s1 = p.CarryOver.RouteSlots[1];
  row.Fields(f::PZ).SetInteger(v.PZ);
  row.Fields(f::ODC).SetInteger(v.ODC);
  row.Fields(f::Mb).SetFloat(v.Mb);
  if (v.Odl) row.Fields(f::Odl).SetFloat(*v.Odl);
  row.Fields(f::X).SetFloat(v.X);
  row.Fields(f::Y).SetFloat(v.Y);
  row.Fields(f::OtherEnd(f::X)).SetFloat(v.OX);
  row.Fields(f::OtherEnd(f::Y)).SetFloat(v.OY);
  row.Fields(f::Az).SetFloat(v.Az);
  row.Fields(f::Kt).SetFloat(v.Kt);
  row.Fields(f::OtherEnd(f::RC1)).SetString(v.ORC1);
  row.Fields(f::OtherEnd(f::RC2)).SetString(v.ORC2);
  row.Fields(f::Wersja).SetInteger(1);
  row.Fields(f::Obiekt).SetInteger(1);
  row.Fields(f::ID).SetString(kind);
  row.Fields(f::OtherEnd(f::RC3)).SetString(s1.ORC[2]);
  row.Fields(f::OtherEnd(f::Dn)).SetString(s1.ODn);
  row.Fields(f::Ozn2).SetString(s1.Ozn2);
  row.Post();
  p.Controls.SetText(ctl::FormMain.STxtObliczenia, "oczekiwane");
  dp.TrasaPom.Refresh();

  if (node) {
    const int32_t newNr = row.Fields(f::Nr).AsInteger();
    Cursor& nodes = dp.TrasaPom;
    dp.LocateTrasaPomByNr(newNr);
    nodes.Next();
    if (!nodes.Eof()) {
      // The new node now starts the next node's segment, with the entries it took over.
      WriteRow(nodes, {{f::OtherEnd(f::RC1), std::string()}, {f::OtherEnd(f::RC2), std::string()}});
      nodes.Prior();
      NameInsertedNode(p, newNr);
    } else if (field != f::Pkt) {
      NameNewLastNode(p, report, newNr);
    }
  }
  p.DM->SnapshotRoutePoint(1);
}

bool CheckNodeNameUnique(data::Program& p, ui::Reporter& report, std::string_view name) {
  if (name.empty()) {
    ShowEmptyNameBox(report);
    return false;
  }
  // The edited node still holds its old name in the table.
  if (name == p.CarryOver.RouteSlots[1].Pkt) return true;
  if (!LocateNodeNamed(*p.DP, name, 0)) return true;
  ShowDuplicateNameBox(*p.DP, report, name);
  return false;
}

}  // namespace compute
