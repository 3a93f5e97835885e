// Unit GeoXY: node names of imported route points.
#include "sheets/NumericRouteNames.h"

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace sheets::numeric {

namespace {
// The width of the route table's name field.
constexpr size_t kNameBytes = 8;
}  // namespace

// The cut is made on code page 1250 bytes, where a Polish letter takes one byte. Cutting the UTF-8
// text at 8 bytes would count such a letter twice and could split it.
std::string StoredNodeName(std::string_view name) {
  std::string cp = text::Utf8ToCp1250(name);
  if (cp.size() > kNameBytes) cp.resize(kNameBytes);
  return text::Cp1250ToUtf8(cp);
}

std::vector<std::optional<std::string>> PlannedNodeNames(const RouteStart& route, std::string_view firstName,
                                                         const std::vector<std::string>& names, bool named) {
  std::vector<std::optional<std::string>> out;
  out.reserve(names.size());
  const bool goesOn = route.Nodes >= 2;
  // The place in the route, from 1, that the next point takes. With no nodes or one it starts at
  // 1, the first node's place; with three nodes it starts at 3, and only the value 1 is special
  // for naming the first node.
  int64_t count = goesOn ? route.Nodes : 1;
  std::string previous = goesOn ? StoredNodeName(route.LastName) : std::string();
  for (const std::string& given : names) {
    if (count == 1) {
      std::optional<std::string> first;
      if (named && !route.Connected && !given.empty()) first = StoredNodeName(given);
      // When the node keeps its name, that name still becomes the base for the following ones. On
      // a connected profile with first node "P1" and no name column, three points give nullopt,
      // "P1.1" and the step after "P1.1".
      previous = first.value_or(StoredNodeName(firstName));
      out.push_back(std::move(first));
    } else {
      std::string name;
      // An empty name is passed on here as a value, not nullopt, so CheckNodeNames reports it as
      // Empty.
      if (named) name = StoredNodeName(given);
      else name = StoredNodeName(route.Connected && count <= 2 ? previous + ".1" : StepLabel(previous, 9, true));
      previous = name;
      out.emplace_back(std::move(name));
    }
    ++count;
  }
  return out;
}

bool RenamesFirstNode(const RouteStart& route, const std::vector<std::optional<std::string>>& planned) {
  // With two nodes or more the first planned name also has a value, but it belongs to a new node,
  // hence the test on Nodes.
  return route.Nodes < 2 && !planned.empty() && planned.front().has_value();
}

// Walks the TrasaPlan2 cursor itself, so its position is changed afterwards.
TakenNames ProjectNodeNames(data::Program& p, int32_t exceptNr) {
  namespace field = data::field;
  TakenNames taken;
  tables::Cursor& nodes = p.DP->TrasaPlan2;
  nodes.Refresh();
  for (nodes.First(); !nodes.IsEmpty() && !nodes.Eof(); nodes.Next()) {
    if (exceptNr != 0 && nodes.Fields(field::Nr).AsInteger() == exceptNr) continue;
    // A connection point's name stands in two profiles; the first one found is named.
    taken.emplace(nodes.Fields(field::Pkt).AsString(), data::TDP::ProfileIdOfRow(nodes));
  }
  return taken;
}

// The faults are tested in the order Empty, Taken, Repeated. With "B" taken, the names "A", "B",
// "A" give None, Taken, and Repeated with Earlier 0. The comparison is exact, so names differing
// in case are different names.
std::vector<NameVerdict> CheckNodeNames(const std::vector<std::optional<std::string>>& planned,
                                        const TakenNames& taken) {
  std::vector<NameVerdict> out(planned.size());
  std::map<std::string, size_t, std::less<>> seen;
  for (size_t i = 0; i < planned.size(); ++i) {
    if (!planned[i]) continue;
    NameVerdict& v = out[i];
    v.Name = StoredNodeName(*planned[i]);
    if (v.Name.empty()) {
      v.Fault = NameFault::Empty;
    } else if (const auto t = taken.find(v.Name); t != taken.end()) {
      v.Fault = NameFault::Taken;
      // A taken name is not entered in `seen`, so a second row with it is also reported as Taken,
      // with the profile.
      v.Profile = t->second;
    } else if (const auto [at, added] = seen.emplace(v.Name, i); !added) {
      v.Fault = NameFault::Repeated;
      v.Earlier = at->second;
    }
  }
  return out;
}

std::optional<size_t> ImportNames::FirstFault() const {
  for (size_t i = 0; i < Verdicts.size(); ++i)
    if (Verdicts[i].Fault != NameFault::None) return i;
  return std::nullopt;
}

ImportNames CheckImportNames(data::Program& p, const std::vector<std::string>& names, bool named) {
  namespace field = data::field;
  data::TDP& dp = *p.DP;
  dp.LocateProfile(0, 0, 0);
  tables::Cursor& nodes = dp.TrasaPom;
  nodes.Refresh();
  RouteStart route;
  route.Nodes = nodes.RecordCount();
  route.Connected = !p.DM->Profile.Fields(field::Pkt).AsString().empty();
  std::string firstName;
  int32_t firstNr = 0;
  // On an empty route the names stay empty and firstNr stays 0, which excludes no row below.
  if (!nodes.IsEmpty()) {
    nodes.Last();
    route.LastName = nodes.Fields(field::Pkt).AsString();
    nodes.First();
    firstName = nodes.Fields(field::Pkt).AsString();
    firstNr = nodes.Fields(field::Nr).AsInteger();
  }
  ImportNames out;
  out.Planned = PlannedNodeNames(route, firstName, names, named);
  // The first node's own row is left out only when it is being renamed; otherwise giving it the
  // same name again would be refused, or a new node could repeat a name that stays.
  out.Verdicts = CheckNodeNames(out.Planned, ProjectNodeNames(p, RenamesFirstNode(route, out.Planned) ? firstNr : 0));
  return out;
}

// `earlierRow` is used only for Repeated, and a verdict without a fault gives an empty box.
NameBox NameRefusal(const NameVerdict& v, int64_t row, int64_t earlierRow) {
  const std::string at = "Wiersz nr " + std::to_string(row) + ": ";
  switch (v.Fault) {
    case NameFault::Empty:
      return {"Nieodpowiednia wartość!", "Wymagana jest niepowtarzalna nazwa punktu węzłowego",
              at + "brak nazwy punktu."};
    case NameFault::Taken:
      return {"Nieodpowiednia wartość!", "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
              at + "punkt " + v.Name + " jest już określony w profilu: " + v.Profile};
    case NameFault::Repeated:
      return {"Nieodpowiednia wartość!", "Powtórzenie nazwy punktu węzłowego w ramach jednego projektu",
              at + "punkt " + v.Name + " powtarza nazwę z wiersza nr " + std::to_string(earlierRow) + "."};
    case NameFault::None: break;
  }
  return {};
}

}  // namespace sheets::numeric
