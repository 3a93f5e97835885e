/*
 * Decides which profiles a statement covers and how that scope is worded. ReadScopeInput collects
 * the settings, the list text and the project's profiles from the cursors, and PlanStatementScope
 * turns them into positions to visit and a header without touching a cursor. With the exact list
 * in force, its text is split into entries, each end is resolved to a profile key, and the
 * profiles between the two keys are taken. This relies on Profiles being in ascending key order.
 */
#include "statements/StatementScope.h"

#include <algorithm>
#include <array>
#include <climits>
#include <charconv>
#include <tuple>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"

namespace statements {

namespace {

namespace field = data::field;
using Triple = std::tuple<int32_t, int32_t, int32_t>;

// Tuples compare part by part, so a collector comes before its branches: {3,0,0}, {3,1,0},
// {3,1,2}, {4,0,0}.
Triple Key(const TScopeProfile& p) { return {p.Kolektor, p.Profil, p.Trasa}; }

// The result is a view into the caller's text and is valid only as long as that text lives.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<int32_t> Digits(std::string_view s) {
  // Ten characters are enough for the largest int32_t and cannot overflow the int64_t below, where
  // the real limit is tested.
  if (s.empty() || s.size() > 10) return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v > INT32_MAX) return std::nullopt;
  // from_chars accepts a leading minus, so "-5" gets this far and is refused here.
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  return static_cast<int32_t>(v);
}

// One end of an entry: a running number, or "k", "k.b", "k.b.c"; none when it is neither.
std::optional<Triple> ListNumber(std::string_view text, const std::vector<TScopeProfile>& profiles) {
  text = Trimmed(text);
  // The running number has priority: if profile 2.1 has running number 5, "5" gives {2,1,0}; if no
  // profile has that number, it means collector 5, {5,0,0}.
  if (const auto whole = Digits(text)) {
    for (const TScopeProfile& p : profiles)
      if (p.Wersja == *whole) return Key(p);
    return Triple{*whole, 0, 0};
  }
  // Parts that are not given stay 0, so "3.1" becomes {3,1,0}.
  int32_t parts[3] = {0, 0, 0};
  size_t n = 0;
  for (;;) {
    const size_t dot = text.find('.');
    if (n == 3) return std::nullopt;
    const auto part = Digits(text.substr(0, dot));
    if (!part) return std::nullopt;
    parts[n++] = *part;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return Triple{parts[0], parts[1], parts[2]};
}

// Both ends belong to the range.
struct Range {
  Triple from, to;
};

// The entry's range, in order; none when an end is no profile number.
std::optional<Range> EntryRange(std::string_view entry, const std::vector<TScopeProfile>& profiles) {
  // Only the first dash divides: "3-7-9" leaves "7-9" as its second end, which is no number, so
  // the entry names nothing.
  const size_t dash = entry.find('-');
  // Without a dash both ends are the same text, and a single number becomes a range of one key.
  std::string from(entry), to(entry);
  if (dash != std::string_view::npos) {
    from = std::string(Trimmed(entry.substr(0, dash)));
    to = std::string(Trimmed(entry.substr(dash + 1)));
    if (from.empty()) from = "1";
    // An open end is written as a running number, the count of profiles, and resolved like a typed
    // one; with 12 profiles "7-" is read as "7-12".
    if (to.empty()) to = std::to_string(profiles.size());
  }
  const auto a = ListNumber(from, profiles), b = ListNumber(to, profiles);
  if (!a || !b) return std::nullopt;
  // The resolved keys are compared, not the typed numbers.
  if (*b < *a) return Range{*b, *a};
  return Range{*a, *b};
}

// The list's entries, blanks around them cut.
std::array<std::string, 20> ListEntries(std::string_view list) {
  std::array<std::string, 20> entries = SplitText20(list, U',');
  for (std::string& e : entries) e = std::string(Trimmed(e));
  return entries;
}

TScopePlan PlanExactList(const TScopeInput& in) {
  TScopePlan plan;
  std::vector<std::string> named;
  for (const std::string& e : ListEntries(in.List))
    if (!e.empty()) named.push_back(e);
  // Only a list without entries gives the hint; one whose entries are all unreadable still gets a
  // header, with nothing to visit.
  if (named.empty()) {
    plan.NoProfilesHint = true;
    return plan;
  }
  // The header repeats the entries as typed: "5" gives "Profil: 5", while "3-1,5" gives "Profile:
  // 3-1, 5".
  std::string header = (named.size() > 1 || named[0].find('-') != std::string::npos ? "Profile: " : "Profil: ") + named[0];
  for (size_t i = 1; i < named.size(); ++i) header += ", " + named[i];
  plan.Header = std::move(header);
  plan.Visit = ExactListProfiles(in.List, in.Profiles);
  return plan;
}

}  // namespace

std::vector<size_t> ExactListProfiles(std::string_view list, const std::vector<TScopeProfile>& profiles) {
  std::vector<size_t> named;
  for (const std::string& e : ListEntries(list)) {
    if (e.empty()) continue;
    const auto r = EntryRange(e, profiles);
    if (!r) continue;
    for (size_t i = 0; i < profiles.size(); ++i) {
      const Triple k = Key(profiles[i]);
      // The profiles are in key order, so none after this one can lie in the range; with unsorted
      // input the break would lose profiles.
      if (k > r->to) break;
      if (k >= r->from) named.push_back(i);
    }
  }
  return named;
}

std::string ProfileNumberText(const TScopeProfile& p) {
  std::string s = std::to_string(p.Kolektor);
  if (p.Profil > 0) s += "." + std::to_string(p.Profil);
  if (p.Trasa > 0) s += "." + std::to_string(p.Trasa);
  return s;
}

TScopePlan PlanStatementScope(const TScopeInput& in) {
  // From scope 3 on the exact switch has no effect.
  if (in.Exact && in.Scope < 3) return PlanExactList(in);
  TScopePlan plan;
  const TScopeProfile& cur = in.Current;
  const std::string k = std::to_string(cur.Kolektor);
  switch (in.Scope) {
    case 0: plan.Header = "Wszystkie profile"; break;
    case 1: plan.Header = "Bieżący kolektor nr: " + k + " + odgałęzienia + przyłącza"; break;
    case 2: plan.Header = "Bieżące odgałęzienie nr: " + k + "." + std::to_string(cur.Profil) + " + przyłącza"; break;
    case 3: plan.Header = "Bieżący profil nr: " + ProfileNumberText(cur); break;
    // An empty text, unlike no header at all, replaces the window's previous scope text.
    default: plan.Header = std::string(); break;
  }
  for (size_t i = 0; i < in.Profiles.size(); ++i) {
    const TScopeProfile& p = in.Profiles[i];
    bool in_scope;
    // The whole key has to match, so branches and connections of the current profile are left out.
    if (in.Scope >= 3) in_scope = Key(p) == Key(cur);
    else if (in.Scope == 1) in_scope = p.Kolektor == cur.Kolektor;
    // A collector has no branch number: its whole collector is taken.
    else if (in.Scope == 2) in_scope = p.Kolektor == cur.Kolektor && (cur.Profil <= 0 || p.Profil == cur.Profil);
    else in_scope = true;
    if (in_scope) plan.Visit.push_back(i);
    // The current profile is one row, so the search ends once it is found.
    if (in_scope && in.Scope >= 3) break;
  }
  return plan;
}

TScopeInput ReadScopeInput(data::Program& p) {
  TScopeInput in;
  tables::Cursor& config = p.DMC->Config;
  if (config.Active() && !config.IsEmpty()) {
    in.Scope = config.FieldByName("D8").AsInteger();
    in.Exact = config.FieldByName("D9").AsInteger() > 0;
  }
  tables::Cursor& project = p.DP->ProjektyPom;
  // Without a project row the profile list stays empty, and the plan then visits nothing.
  if (!project.Active() || project.IsEmpty()) return in;
  in.List = project.Fields(field::Ozn1).AsString();
  tables::Cursor& current = p.DM->Profile;
  if (current.Active() && !current.IsEmpty()) {
    in.Current.Kolektor = current.Fields(field::Kolektor).AsInteger();
    in.Current.Profil = current.Fields(field::Profil).AsInteger();
    in.Current.Trasa = current.Fields(field::Trasa).AsInteger();
  }
  // The project's profiles, whatever range the auxiliary profile cursor is limited to.
  const int32_t number = project.Fields(field::Projekt).AsInteger();
  // FindNearest and the loop below move only this local cursor, so the caller's position in the
  // profile table is kept.
  tables::Cursor list("statementScope");
  list.SetTable(p.WorkDb(), "Baza2.db");
  list.Open();
  list.FindNearest({int64_t(number)});
  for (; !list.Eof() && list.Fields(field::Projekt).AsInteger() == number; list.Next())
    in.Profiles.push_back({list.Fields(field::Kolektor).AsInteger(), list.Fields(field::Profil).AsInteger(),
                           list.Fields(field::Trasa).AsInteger(), list.Fields(field::Wersja).AsInteger()});
  return in;
}

}  // namespace statements
