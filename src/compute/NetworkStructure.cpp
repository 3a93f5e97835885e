/*
 * Renumbers the profiles of one project so that their three-part keys (Kolektor, Profil, Trasa)
 * follow the way the profiles join at named points. AnalyseNetworkStructure reads profiles and
 * nodes from the auxiliary cursors into vectors, NumberNetwork works out the new numbers without
 * touching a table, and the results are written back in two passes. Input and result are matched
 * by position, so neither vector may be reordered in between. HasBranchPointsFromHere and
 * IsPointUsedByOtherProfile stand apart: they search the cursors directly and depend on the
 * current route row.
 */
#include "compute/NetworkStructure.h"

#include <algorithm>
#include <limits>
#include <string>
#include <tuple>
#include <unordered_map>

#include "compute/BranchConnections.h"
#include "compute/RecalcFlags.h"
#include "compute/ProfileIndex.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/Reporter.h"

namespace compute {

namespace field = data::field;
using tables::Cursor;

// Finds the lowest base above `count` from which `count` consecutive numbers are unused. A used
// number inside the window pushes the window just past it; since the numbers are sorted, the first
// one beyond the window ends the search. For 1, 2, 5 and a count of 3 the window starts at 4, the
// 5 moves it to 6, and 6 to 8 are free.
int32_t TemporaryCollectorBase(std::vector<int32_t> used, int32_t count) {
  std::sort(used.begin(), used.end());
  // Held in 64 bits because the sums below could overflow for a used number near int32's end.
  int64_t candidate = int64_t(count) + 1;
  for (int32_t v : used) {
    if (v < candidate) continue;
    if (v >= candidate + count) break;
    candidate = int64_t(v) + 1;
  }
  // At most `count` numbers are in use, so a gap of `count` numbers lies below int32's end.
  return static_cast<int32_t>(std::min<int64_t>(candidate, std::numeric_limits<int32_t>::max() - int64_t(count)));
}

namespace {

// The walk over the connection points, on the rule's own copy of the profiles.
class Numbering {
 public:
  // Indexes the profiles by connection point. Input order is kept within a point, and it decides
  // which of several branches there is numbered first. Profiles with an empty Pkt join nothing and
  // stay out of both maps.
  Numbering(const std::vector<NetworkProfile>& in, bool allPoints) : in_(in), all_(allPoints), out_(in.size()) {
    numbered_.assign(in.size(), false);
    for (size_t i = 0; i < in.size(); ++i) {
      if (in[i].Pkt.empty()) continue;
      entriesAt_[in[i].Pkt].push_back(i);
      ++profilesAt_[in[i].Pkt];
    }
  }

  // Both passes share n, so leftovers get collector numbers after the profiles without a
  // connection point. The second pass tests each profile as it comes, because a leftover made a
  // collector may already have taken later ones as its branches.
  std::vector<NetworkNumbers> Run() {
    int32_t n = 0;
    const bool several = in_.size() > 1;
    for (size_t i = 0; i < in_.size(); ++i)
      if (in_[i].Pkt.empty() && !numbered_[i]) MakeCollector(i, n, several);
    // Profiles whose connection point was not found in the numbered network.
    for (size_t i = 0; i < in_.size(); ++i)
      if (!numbered_[i]) MakeCollector(i, n, several);
    return out_;
  }

 private:
  bool Taken(const NetworkProfile::Point& p) const { return all_ || p.BranchPoint; }

  void MakeCollector(size_t i, int32_t& n, bool several) {
    numbered_[i] = true;
    out_[i].Kolektor = ++n;
    if (!several) return;
    int32_t k = n, b = 0;
    bool any = false;
    const auto& points = in_[i].Points;
    // A profile with a connection point of its own skips its first point, as RenumberSubBranches
    // does; otherwise other profiles joining at that same point could be taken for its branches.
    for (size_t j = in_[i].Pkt.empty() ? 0 : 1; j < points.size(); ++j) {
      if (!Taken(points[j])) continue;
      int32_t c = 0;
      if (ConvertPointBranches(i, points[j].Name, k, b, c)) any = true;
    }
    if (any) out_[i].Obiekt = 1;
  }

  // Numbers every profile still open that joins at `name`. A parent with Profil 0 is a collector,
  // so each branch gets a new b and c stays 0; deeper down b is kept and c counts on. On collector
  // 1 the first branch becomes 1/1/0, its sub-branch 1/1/1, a branch of that 1/1/2, and the
  // collector's next branch 1/2/0.
  bool ConvertPointBranches(size_t parent, const std::string& name, int32_t& k, int32_t& b, int32_t& c) {
    if (name.empty()) return false;
    auto it = entriesAt_.find(name);
    if (it == entriesAt_.end()) return false;
    const int32_t b0 = out_[parent].Profil, c0 = out_[parent].Trasa;
    bool numbered = false;
    for (size_t e : it->second) {
      if (numbered_[e]) continue;
      if (b0 != 0) ++c;
      else ++b;
      // Marked before descending, so profiles that join each other in a ring cannot recurse
      // forever.
      numbered_[e] = true;
      NetworkNumbers& o = out_[e];
      o.Kolektor = k;
      o.Profil = b;
      o.Trasa = c;
      o.Connected = true;
      o.PZ = b0;
      o.ODC = c0;
      o.Ozn2 = in_[parent].ID + " ";
      numbered = true;
      RenumberSubBranches(e, k, b, c);
      if (b0 == 0) c = 0;
    }
    return numbered;
  }

  // Continues below a branch with the caller's counters, so c runs through the whole subtree.
  // Obiekt is set as soon as another profile names one of the points, even if that point is not
  // taken or that profile already has its number.
  void RenumberSubBranches(size_t i, int32_t& k, int32_t& b, int32_t& c) {
    const auto& points = in_[i].Points;
    // Whether a named point from the second on is another profile's connection point.
    bool hasBranches = false;
    for (size_t j = 1; j < points.size() && !hasBranches; ++j) {
      const std::string& name = points[j].Name;
      if (name.empty()) continue;
      auto it = profilesAt_.find(name);
      const int at = it == profilesAt_.end() ? 0 : it->second;
      hasBranches = at - (in_[i].Pkt == name ? 1 : 0) > 0;
    }
    if (!hasBranches) return;
    out_[i].Obiekt = 1;
    for (size_t j = 1; j < points.size(); ++j)
      if (Taken(points[j])) ConvertPointBranches(i, points[j].Name, k, b, c);
  }

  const std::vector<NetworkProfile>& in_;
  bool all_;
  std::vector<NetworkNumbers> out_;
  std::vector<bool> numbered_;
  std::unordered_map<std::string, std::vector<size_t>> entriesAt_;
  std::unordered_map<std::string, int> profilesAt_;
};

void Notice(ui::Reporter& report, std::string_view l1, std::string_view l2, std::string_view l3) {
  report.ShowWaitNotice(l1, l2, l3);
}

}  // namespace

std::vector<NetworkNumbers> NumberNetwork(const std::vector<NetworkProfile>& profiles, bool allPoints) {
  std::vector<NetworkNumbers> out = Numbering(profiles, allPoints).Run();
  // Sequence numbers in the order of the final keys.
  std::vector<size_t> order(out.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The walk gives no key twice, so the order is unambiguous although std::sort is not stable.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(out[a].Kolektor, out[a].Profil, out[a].Trasa) < std::tie(out[b].Kolektor, out[b].Profil, out[b].Trasa);
  });
  int32_t sequence = 0;
  for (size_t i : order) out[i].Wersja = ++sequence;
  return out;
}

// Takes the name from the current TrasaPom row; k, b, c identify the profile to leave out. An
// empty name would match profiles without a connection point, so the caller filters it. ProfileSpr
// is left on its first row.
bool IsPointUsedByOtherProfile(data::Program& p, int32_t k, int32_t b, int32_t c) {
  data::TDP& dp = *p.DP;
  const std::string name = dp.TrasaPom.Fields(field::Pkt).AsString();
  Cursor& list = dp.ProfileSpr;
  bool used = false;
  for (list.First(); !list.Eof(); list.Next())
    if (list.Fields(field::Pkt).AsString() == name &&
        (list.Fields(field::Kolektor).AsInteger() != k || list.Fields(field::Profil).AsInteger() != b ||
         list.Fields(field::Trasa).AsInteger() != c)) {
      used = true;
      break;
    }
  list.First();
  return used;
}

// Searches from the current route row, not from the first, so the caller positions TrasaPom.
bool HasBranchPointsFromHere(data::Program& p) {
  data::TDP& dp = *p.DP;
  Cursor& route = dp.TrasaPom;
  for (; !route.Eof(); route.Next()) {
    if (route.Fields(field::Pkt).AsString().empty()) continue;
    if (IsPointUsedByOtherProfile(p, route.Fields(field::Kolektor).AsInteger(), route.Fields(field::Profil).AsInteger(),
                                  route.Fields(field::Trasa).AsInteger())) {
      // Steps past the hit, so that a repeated call goes on with the next row instead of finding
      // the same one.
      route.Next();
      return true;
    }
  }
  return false;
}

void AnalyseNetworkStructure(data::Program& p, data::TRouteEdit& edit, ui::Reporter& report, bool allPoints) {
  data::TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  const bool local = ui.Checked(ctl::FormMain.RBProfileLokal);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetText(ctl::FormMain.STxtObliczenia, kStatusForced);

  const int32_t project = p.DM->Projekty.Fields(field::Projekt).AsInteger();
  dp.LocateProject(project);
  Cursor& profiles = dp.ProfilePom;
  profiles.Refresh();
  if (!profiles.IsEmpty()) {
    report.ShowWaitNotice("Projekt " + std::to_string(project), "Analiza struktury sieci", "");
    // The reader: every profile in table order with its nodes.
    std::vector<NetworkProfile> in;
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      NetworkProfile np;
      np.Kolektor = profiles.Fields(field::Kolektor).AsInteger();
      np.Profil = profiles.Fields(field::Profil).AsInteger();
      np.Trasa = profiles.Fields(field::Trasa).AsInteger();
      np.Pkt = profiles.Fields(field::Pkt).AsString();
      np.ID = profiles.Fields(field::ID).AsString();
      in.push_back(std::move(np));
    }
    // Nodes are read only after the profile list is complete, because GoToAuxProfile moves the
    // cursor that the loop above walks. A profile it cannot reach keeps no points and so gets no
    // branches.
    for (NetworkProfile& np : in) {
      if (!GoToAuxProfile(p, np.Kolektor, np.Profil, np.Trasa)) continue;
      Cursor& route = dp.TrasaPom;
      for (route.First(); !route.Eof(); route.Next())
        np.Points.push_back({route.Fields(field::Pkt).AsString(), route.Fields(field::ID).AsString() == "PW"});
    }
    const std::vector<NetworkNumbers> out = NumberNetwork(in, allPoints);

    // The writer. Profiles that change their numbers are parked first, from the last back, on
    // numbers clear of every number held now and of the final ones.
    std::vector<int32_t> used;
    for (const NetworkProfile& np : in) used.push_back(np.Kolektor);
    const int32_t count = static_cast<int32_t>(in.size());
    const int32_t base = TemporaryCollectorBase(used, count);
    auto moves = [&](size_t i) {
      return in[i].Kolektor != out[i].Kolektor || in[i].Profil != out[i].Profil || in[i].Trasa != out[i].Trasa;
    };
    std::vector<std::tuple<int32_t, int32_t, int32_t>> at(in.size());
    // Parking changes only Kolektor, to base + i, which is different for each profile. If 1/0/0
    // and 2/0/0 swap numbers, the base is 3 and they wait on 4/0/0 and 3/0/0; writing directly
    // would give two rows the same key for a while. `at` records where each row can be found
    // afterwards.
    for (size_t i = in.size(); i-- > 0;) {
      at[i] = {in[i].Kolektor, in[i].Profil, in[i].Trasa};
      if (!moves(i) || !GoToAuxProfile(p, in[i].Kolektor, in[i].Profil, in[i].Trasa)) continue;
      WriteRow(profiles, {{field::Kolektor, int64_t(base + int32_t(i))}});
      at[i] = {base + int32_t(i), in[i].Profil, in[i].Trasa};
    }
    for (size_t i = 0; i < in.size(); ++i) {
      const auto [k, b, c] = at[i];
      if (!GoToAuxProfile(p, k, b, c)) continue;
      const NetworkNumbers& o = out[i];
      std::vector<FieldValue> values;
      Add(values, field::Kolektor, int64_t(o.Kolektor));
      Add(values, field::Profil, int64_t(o.Profil));
      Add(values, field::Trasa, int64_t(o.Trasa));
      Add(values, field::Wersja, int64_t(o.Wersja));
      Add(values, field::Obiekt, int64_t(o.Obiekt));
      // Collectors keep whatever PZ, ODC and Ozn2 their rows held before.
      if (o.Connected) {
        Add(values, field::PZ, int64_t(o.PZ));
        Add(values, field::ODC, int64_t(o.ODC));
        Add(values, field::Ozn2, o.Ozn2);
      }
      WriteRow(profiles, values);
      if (o.Connected) Notice(report, "-", "-", "Profil nr " + dp.AuxProfileId());
    }
    edit.FirstSegmentMismatch = 0;
    report.ShowWaitNotice("-", "-", "");
    // The keys have changed, so the index is emptied and built anew, and the cursors are reread,
    // before anything looks a profile up by number.
    ProfileIndex(p).Entries.clear();
    dp.SetProfileListScope(0, 0, false);
    BuildProfileIndex(p);
    profiles.Refresh();
    profiles.First();
    data::ApplyRouteModel(edit);
    dp.ProfileSpr.Refresh();
  }
  ui.SetText(ctl::FormMain.STxtObliczenia, kStatusDone);
  if (local) {
    ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
    ui.SetChecked(ctl::FormMain.RBProfileAll, false);
  }
}

}  // namespace compute
