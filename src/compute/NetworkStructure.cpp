#include "compute/NetworkStructure.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "compute/BranchConnections.h"
#include "compute/EditDispatcher.h"
#include "compute/ProfileIndex.h"
#include "compute/RowWrite.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace compute {

namespace field = data::field;
using data::App;
using tables::Cursor;

int32_t TemporaryCollectorBase(std::vector<int32_t> used, int32_t count) {
  std::sort(used.begin(), used.end());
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

// What the analysis keeps while it runs: the index by point name, and how many profiles of the
// project start at each name (connection points do not change while profiles are renumbered).
struct AnalysisState {
  std::unordered_map<std::string, std::vector<size_t>> EntriesAt;
  std::unordered_map<std::string, int> ProfilesAt;
  bool Active = false;
};
AnalysisState& Analysis() { return App().LayerState<AnalysisState>(); }

void IndexByName(AnalysisState& s) {
  s.EntriesAt.clear();
  s.ProfilesAt.clear();
  const auto& entries = ProfileIndex().Entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Pkt.empty()) continue;
    s.EntriesAt[entries[i].Pkt].push_back(i);
    ++s.ProfilesAt[entries[i].Pkt];
  }
}

void Notice(std::string_view l1, std::string_view l2, std::string_view l3) { ui::Shell().ShowWaitNotice(l1, l2, l3); }

bool AtAuxProfile(int32_t k, int32_t b, int32_t c) { return GoToAuxProfile(k, b, c); }

bool Taken(Cursor& row, bool allPoints) { return allPoints || row.Fields(field::ID).AsString() == "PW"; }

// A profile of the index made a collector and everything below it numbered.
void MakeCollector(RekordTabeliProfil& e, int32_t& n, bool allPoints, bool several) {
  data::Program& p = App();
  if (!AtAuxProfile(e.Kolektor, e.Profil, e.Trasa)) return;
  ++n;
  WriteRow(p.DP->ProfilePom, {{field::Kolektor, int64_t(n)},
                              {field::Profil, int64_t(0)},
                              {field::Trasa, int64_t(0)},
                              {field::Wersja, int64_t(0)}});
  e.Wersja = 0;
  p.RouteModelSpatial = 0;
  p.DP->TrasaPom.First();
  if (several) ConvertProfile(allPoints);
}

}  // namespace

bool IsPointUsedByOtherProfile(int32_t k, int32_t b, int32_t c) {
  data::TDP& dp = *App().DP;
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

bool HasBranchPointsFromHere() {
  data::TDP& dp = *App().DP;
  Cursor& route = dp.TrasaPom;
  Cursor& profile = dp.ProfilePom;
  AnalysisState& s = Analysis();
  for (; !route.Eof(); route.Next()) {
    const std::string name = route.Fields(field::Pkt).AsString();
    if (name.empty()) continue;
    bool used;
    if (s.Active) {
      // The same answer as the scan of the whole project's list: profiles at this name other than
      // the row's own profile.
      auto it = s.ProfilesAt.find(name);
      const int at = it == s.ProfilesAt.end() ? 0 : it->second;
      used = at - (profile.Fields(field::Pkt).AsString() == name ? 1 : 0) > 0;
    } else {
      used = IsPointUsedByOtherProfile(route.Fields(field::Kolektor).AsInteger(), route.Fields(field::Profil).AsInteger(),
                                       route.Fields(field::Trasa).AsInteger());
    }
    if (used) {
      route.Next();
      return true;
    }
  }
  return false;
}

bool ConvertPointBranches(int32_t& k, int32_t& b, int32_t& c, bool allPoints) {
  data::Program& p = App();
  data::TDP& dp = *p.DP;
  ui::Shell().CheckCallConditions("Konwersja ProfPkt", p.BusyFlag);
  Cursor& profile = dp.ProfilePom;
  const std::string parentId = profile.Fields(field::ID).AsString() + " ";
  const std::string name = dp.TrasaPom.Fields(field::Pkt).AsString();
  if (name.empty()) return false;
  const int32_t b0 = profile.Fields(field::Profil).AsInteger(), c0 = profile.Fields(field::Trasa).AsInteger();
  AnalysisState& s = Analysis();
  auto& entries = ProfileIndex().Entries;
  std::vector<size_t> candidates;
  if (s.Active) {
    auto it = s.EntriesAt.find(name);
    if (it != s.EntriesAt.end()) candidates = it->second;
  } else {
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].Pkt == name) candidates.push_back(i);
  }
  bool numbered = false;
  for (size_t i : candidates) {
    RekordTabeliProfil& e = entries[i];
    if (e.Wersja != 1 || (e.Kolektor == k && e.Profil == b && e.Trasa == c)) continue;
    if (!AtAuxProfile(e.Kolektor, e.Profil, e.Trasa)) continue;
    if (b0 != 0) ++c;
    else ++b;
    WriteRow(profile, {{field::Kolektor, int64_t(k)},
                       {field::Profil, int64_t(b)},
                       {field::Trasa, int64_t(c)},
                       {field::Wersja, int64_t(0)},
                       {field::PZ, int64_t(b0)},
                       {field::ODC, int64_t(c0)},
                       {field::Ozn2, parentId}});
    e.Wersja = 0;
    numbered = true;
    Notice("-", "-", "Profil nr " + dp.AuxProfileId());
    RenumberSubBranches(k, b, c, allPoints);
    p.FirstSegmentMismatch = 0;
    if (b0 == 0) c = 0;
  }
  return numbered;
}

void RenumberSubBranches(int32_t& k, int32_t& b, int32_t& c, bool allPoints) {
  data::TDP& dp = *App().DP;
  Cursor& route = dp.TrasaPom;
  Cursor& profile = dp.ProfilePom;
  route.First();
  route.Next();
  if (route.Eof() || !HasBranchPointsFromHere()) return;
  WriteRow(profile, {{field::Obiekt, int64_t(1)}});
  route.First();
  for (route.Next(); !route.Eof(); route.Next()) {
    if (!Taken(route, allPoints)) continue;
    const int32_t ownB = profile.Fields(field::Profil).AsInteger(), ownC = profile.Fields(field::Trasa).AsInteger();
    const int32_t nr = route.Fields(field::Nr).AsInteger();
    if (ConvertPointBranches(k, b, c, allPoints)) {
      AtAuxProfile(k, ownB, ownC);
      AtNodeNr(nr);
    }
  }
}

void ConvertProfile(bool allPoints) {
  data::Program& p = App();
  data::TDP& dp = *p.DP;
  ui::Shell().CheckCallConditions("Konwersja Profilu", p.BusyFlag);
  Cursor& profile = dp.ProfilePom;
  Cursor& route = dp.TrasaPom;
  int32_t k = profile.Fields(field::Kolektor).AsInteger(), b = 0;
  const bool connected = !profile.Fields(field::Pkt).AsString().empty();
  bool any = false;
  route.First();
  if (connected && !route.Eof()) route.Next();
  for (; !route.Eof(); route.Next()) {
    if (!Taken(route, allPoints)) continue;
    int32_t c = 0;
    const int32_t nr = route.Fields(field::Nr).AsInteger();
    if (ConvertPointBranches(k, b, c, allPoints)) {
      any = true;
      AtAuxProfile(k, 0, 0);
      AtNodeNr(nr);
    }
  }
  AtAuxProfile(k, 0, 0);
  if (any) WriteRow(profile, {{field::Obiekt, int64_t(1)}});
}

void AnalyseNetworkStructure(bool allPoints) {
  data::Program& p = App();
  data::TDP& dp = *p.DP;
  ui::Controls& ui = p.Controls;
  ui::ShellServices& sh = ui::Shell();
  const bool local = ui.Checked(ctl::FormMain.RBProfileLokal);
  ui.SetChecked(ctl::FormMain.RBProfileAll, true);
  ui.SetChecked(ctl::FormMain.RBProfileLokal, false);
  ui.SetText(ctl::FormMain.STxtObliczenia, kStatusForced);

  AnalysisState& s = Analysis();
  struct Done {
    AnalysisState& s;
    ~Done() { s = {}; }
  } done{s};

  const int32_t project = p.DM->Projekty.Fields(field::Projekt).AsInteger();
  dp.LocateProject(project);
  Cursor& profiles = dp.ProfilePom;
  profiles.Refresh();
  if (!profiles.IsEmpty()) {
    sh.ShowWaitNotice("Projekt " + std::to_string(project), "Analiza struktury sieci", "");
    // Parked numbers: each profile on a collector number of its own, in table order, clear of the
    // final numbers and of every number held now.
    struct Key {
      int32_t k, b, c;
    };
    std::vector<Key> keys;
    std::vector<int32_t> used;
    for (profiles.First(); !profiles.Eof(); profiles.Next()) {
      keys.push_back({profiles.Fields(field::Kolektor).AsInteger(), profiles.Fields(field::Profil).AsInteger(),
                      profiles.Fields(field::Trasa).AsInteger()});
      used.push_back(keys.back().k);
    }
    const int32_t count = static_cast<int32_t>(keys.size());
    const int32_t base = TemporaryCollectorBase(used, count);
    for (int32_t i = count - 1; i >= 0; --i) {
      const Key& key = keys[static_cast<size_t>(i)];
      if (!AtAuxProfile(key.k, key.b, key.c)) continue;
      WriteRow(profiles, {{field::Wersja, int64_t(1)}, {field::Kolektor, int64_t(base + i)}, {field::Obiekt, int64_t(0)}});
    }

    dp.SetProfileListScope(0, 0, false);
    BuildProfileIndex();
    IndexByName(s);
    s.Active = true;
    const bool several = ProfileIndex().Count() > 1;
    int32_t n = 0;
    for (auto& e : ProfileIndex().Entries)
      if (e.Pkt.empty() && e.Wersja == 1) MakeCollector(e, n, allPoints, several);

    profiles.Refresh();
    dp.SetProfileListScope(0, 0, false);
    BuildProfileIndex();
    IndexByName(s);
    for (auto& e : ProfileIndex().Entries)
      if (e.Wersja == 1) MakeCollector(e, n, allPoints, several);

    sh.ShowWaitNotice("-", "-", "");
    int32_t sequence = 0;
    profiles.Refresh();
    for (profiles.First(); !profiles.Eof(); profiles.Next())
      WriteRow(profiles, {{field::Wersja, int64_t(++sequence)}});
    profiles.First();
    data::ApplyRouteModel();
    dp.ProfileSpr.Refresh();
  }
  ui.SetText(ctl::FormMain.STxtObliczenia, kStatusDone);
  if (local) {
    ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
    ui.SetChecked(ctl::FormMain.RBProfileAll, false);
  }
}

}  // namespace compute
