#include "data/ProjectCopy.h"

#include <set>
#include <string>
#include <vector>

#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace data {

using tables::Cursor;
using tables::DataSetState;
using tables::Value;

namespace {

// The copy takes the common row, and of the route and object rows the other end's block as well.
constexpr int kLastBase = field::kCommonRowCount - 1;
constexpr int kOtherPkt = field::OtherEnd(field::Pkt);
constexpr int kLastCopied = field::OtherEnd(kLastBase);
constexpr size_t kIdWidth = 15;
constexpr size_t kIdPrefix = 8;
constexpr size_t kNameWidth = 8;  // point and outlet names

void PostIfEditing(Cursor& c) {
  if (c.Active() && (c.State() == DataSetState::Edit || c.State() == DataSetState::Insert)) c.Post();
}

// The values of fields 0..last of the cursor's current row.
std::vector<Value> RowValues(Cursor& c, int last) {
  std::vector<Value> v(static_cast<size_t>(last) + 1);
  for (int k = 0; k <= last && k < c.FieldCount(); ++k) v[static_cast<size_t>(k)] = c.Fields(k).AsValue();
  return v;
}

// A copied name marked as the copy's; a point without a name keeps none. A name that fills its
// field gives up its last character for the mark, which would otherwise be cut off again.
Value Marked(const Value& name) {
  const std::string* s = std::get_if<std::string>(&name);
  if (!s || s->empty()) return name;
  return text::Utf8Truncate(*s, kNameWidth - 1) + "'";
}

// Walks every row of a cursor with its filter switched off, and puts the filter back.
template <typename F>
void ForEveryRow(Cursor& c, F&& f) {
  const bool filtered = c.Filtered();
  if (filtered) c.SetFiltered(false);
  try {
    for (c.First(); !c.Eof(); c.Next()) f();
  } catch (...) {
    if (filtered) c.SetFiltered(true);
    throw;
  }
  if (filtered) c.SetFiltered(true);
}

}  // namespace

std::string CopyIdentifier(std::string_view id, const std::vector<std::string>& taken) {
  const std::set<std::string> used(taken.begin(), taken.end());
  const std::string prefix = text::Utf8Truncate(id, kIdPrefix);
  // Candidates differ for every n below 100000 and each taken identifier blocks at most one of
  // them, so the search ends by n = taken.size() + 1.
  for (size_t n = 1;; ++n) {
    std::string candidate = text::Utf8Truncate(prefix + " (" + std::to_string(n) + ")", kIdWidth);
    if (!used.count(candidate)) return candidate;
  }
}

void CopyProject() {
  Program& p = App();
  TDM& dm = *p.DM;
  TDP& dp = *p.DP;
  Cursor& source = dm.Projekty;
  if (source.IsEmpty()) return;
  tables::Session::ActionScope action(p.Session);
  // The program's own rows: the main set's guards and change events stay out of it.
  BusyScope busy(p);
  PostIfEditing(source);
  const int32_t sourceNumber = source.Fields(field::Projekt).AsInteger();
  ui::ShellServices& sh = ui::Shell();
  sh.ShowWaitNotice("Kopiowanie danych", "Projekt " + std::to_string(sourceNumber), "");
  // The notice goes also when an error ends the copy early.
  struct HideNotice {
    ui::ShellServices& sh;
    ~HideNotice() { sh.HideWaitNotice(); }
  } hideNotice{sh};

  // The user's profile, to stand on it again afterwards: rows appended to another project move
  // the main profile cursor.
  Cursor& mainProfile = dm.Profile;
  const bool hadProfile = !mainProfile.IsEmpty();
  std::vector<Value> profileKey;
  if (hadProfile)
    for (int k = field::Projekt; k <= field::Trasa; ++k) profileKey.push_back(mainProfile.Fields(k).AsValue());

  Cursor& projects = dp.ProjektyPom;
  std::vector<std::string> ids;
  for (projects.First(); !projects.Eof(); projects.Next()) ids.push_back(projects.Fields(field::ID).AsString());
  const std::string newId = CopyIdentifier(source.Fields(field::ID).AsString(), ids);
  projects.Last();
  const int32_t target = projects.Fields(field::Projekt).AsInteger() + 1;

  std::vector<Value> row = RowValues(source, kLastBase);
  row[field::Projekt] = int64_t(target);
  row[field::Kolektor] = int64_t(0);
  row[field::Profil] = int64_t(0);
  row[field::ID] = newId;
  projects.AppendRecord(row);
  source.Refresh();

  ForEveryRow(dm.CfgDwgAll, [&] {
    std::vector<Value> v = RowValues(dm.CfgDwgAll, kLastBase);
    v[field::Projekt] = int64_t(target);
    dp.CfgDwgPom.AppendRecord(v);
  });
  dm.CfgDwgAll.Refresh();

  // Of a text row only its key, ID, the first two entered values, kind, size and the two texts.
  ForEveryRow(dm.CfgTxt, [&] {
    std::vector<Value> v(kLastBase + 1);
    v[field::Projekt] = int64_t(target);
    for (int k : {field::Kolektor, field::Profil, field::ID, field::RC1, field::RC2, field::Rodz, field::Dn,
                  field::Opis1, field::Opis2})
      v[static_cast<size_t>(k)] = dm.CfgTxt.Fields(k).AsValue();
    dp.CfgTxtPom.AppendRecord(v);
  });
  dm.CfgTxt.Refresh();

  dp.LocateProject(sourceNumber);
  Cursor& profiles = dp.ProfilePom;
  ForEveryRow(profiles, [&] {
    sh.ShowWaitNotice("-", "-", "Profil " + dp.AuxProfileId());
    CopyProfile(target, profiles.Fields(field::Kolektor).AsInteger(), true);
  });

  if (hadProfile && mainProfile.Fields(field::Projekt).AsInteger() == sourceNumber) mainProfile.FindKey(profileKey);
  p.SetDataModified(true);
}

void CopyProfile(int32_t target, int32_t collector, bool keepNames) {
  Program& p = App();
  TDM& dm = *p.DM;
  TDP& dp = *p.DP;
  tables::Session::ActionScope action(p.Session);
  BusyScope busy(p);
  PostIfEditing(dm.Profile);
  PostIfEditing(dm.Trasa);

  Cursor& source = dp.ProfilePom;
  std::vector<Value> profile = RowValues(source, kLastBase);
  profile[field::Projekt] = int64_t(target);
  profile[field::Kolektor] = int64_t(collector);
  profile[field::Nr] = std::monostate{};  // a fresh record number
  if (!keepNames) profile[field::Pkt] = Marked(profile[field::Pkt]);
  dm.Profile.AppendRecord(profile);

  // Point names stay unique within a project: a copy beside its source marks them.
  const bool sameProject = dp.ProjektyPom.Fields(field::Projekt).AsInteger() == target;
  ForEveryRow(dp.TrasaAll, [&] {
    Cursor& c = dp.TrasaAll;
    std::vector<Value> v = RowValues(c, kLastCopied);
    v[field::Projekt] = int64_t(target);
    v[field::Kolektor] = int64_t(collector);
    v[field::Nr] = std::monostate{};
    if (sameProject && (!keepNames || c.Fields(field::Obiekt).AsInteger() != 0)) {
      v[field::Pkt] = Marked(v[field::Pkt]);
      v[kOtherPkt] = Marked(v[kOtherPkt]);
    }
    dm.Trasa.AppendRecord(v);
  });
  dp.TrasaPom.Refresh();
  dp.TrasaSpr.Refresh();

  ForEveryRow(dp.ObiektyPom, [&] {
    std::vector<Value> v = RowValues(dp.ObiektyPom, kLastCopied);
    v[field::Projekt] = int64_t(target);
    v[field::Kolektor] = int64_t(collector);
    v[field::Nr] = std::monostate{};
    dm.Obiekty.AppendRecord(v);
  });
  dp.ObiektyPom.Refresh();
  p.SetDataModified(true);
}

}  // namespace data
