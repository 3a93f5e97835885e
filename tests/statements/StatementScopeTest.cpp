// The profiles a statement walks: the four scopes around the current profile, and the caption and
// the hint of the exact list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "statements/StatementScope.h"

namespace {

using statements::PlanStatementScope;
using statements::TScopeInput;
using statements::TScopeProfile;

// Eight profiles in key order, numbered 1..8 in network order.
std::vector<TScopeProfile> Network() {
  return {{1, 0, 0, 1}, {1, 1, 0, 2}, {1, 1, 1, 3}, {1, 2, 0, 4}, {2, 0, 0, 5}, {2, 1, 0, 6}, {3, 0, 0, 7}, {4, 0, 0, 8}};
}

std::vector<std::string> Visited(const TScopeInput& in, const std::vector<size_t>& visit) {
  std::vector<std::string> out;
  for (size_t i : visit) out.push_back(statements::ProfileNumberText(in.Profiles[i]));
  return out;
}

TEST(StatementScope, ScopesAroundTheCurrentProfile) {
  struct Case {
    const char* name;
    int scope;
    TScopeProfile current;
    bool exact;
    std::vector<std::string> visited;
    std::string header;
  };
  const Case cases[] = {
      {"whole project", 0, {1, 1, 1}, false, {"1", "1.1", "1.1.1", "1.2", "2", "2.1", "3", "4"}, "Wszystkie profile"},
      {"collector of a connection", 1, {1, 1, 1}, false, {"1", "1.1", "1.1.1", "1.2"},
       "Bieżący kolektor nr: 1 + odgałęzienia + przyłącza"},
      {"branch of a connection", 2, {1, 1, 1}, false, {"1.1", "1.1.1"}, "Bieżące odgałęzienie nr: 1.1 + przyłącza"},
      {"branch scope on a collector takes the collector", 2, {2, 0, 0}, false, {"2", "2.1"},
       "Bieżące odgałęzienie nr: 2.0 + przyłącza"},
      {"current profile", 3, {1, 1, 1}, false, {"1.1.1"}, "Bieżący profil nr: 1.1.1"},
      {"current collector alone", 3, {2, 0, 0}, false, {"2"}, "Bieżący profil nr: 2"},
      // "Dokładnie:" is disabled for the current profile's scope, and not in force there.
      {"current profile with the list switched on", 3, {1, 2, 0}, true, {"1.2"}, "Bieżący profil nr: 1.2"},
      {"scope beyond the four", 7, {3, 0, 0}, false, {"3"}, ""},
      {"a current profile that is gone", 3, {9, 0, 0}, false, {}, "Bieżący profil nr: 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScopeInput in;
    in.Scope = c.scope;
    in.Exact = c.exact;
    in.List = "1-8";
    in.Profiles = Network();
    in.Current = c.current;
    const auto plan = PlanStatementScope(in);
    EXPECT_EQ(Visited(in, plan.Visit), c.visited);
    EXPECT_EQ(plan.Header, std::optional<std::string>(c.header));
    EXPECT_FALSE(plan.NoProfilesHint);
  }
}

// The statement window's caption and hint for an exact list; which profiles a list names is held,
// for the window and the print together, by the print's scope table.
TEST(StatementScope, ExactList) {
  struct Case {
    const char* list;
    std::vector<std::string> visited;
    std::optional<std::string> header;  // none: the hint, nothing computed, the header kept
  };
  const Case cases[] = {
      {"3-1", {"1", "1.1", "1.1.1"}, "Profile: 3-1"},             // the ends are put in order
      {"5", {"2"}, "Profil: 5"},                                  // running number 5
      {"1-3,2", {"1", "1.1", "1.1.1", "1.1"}, "Profile: 1-3, 2"},  // named twice, computed twice
      {"7,1-2,2", {"3", "1", "1.1", "1.1"}, "Profile: 7, 1-2, 2"},
      {" 6 , 8 ", {"2.1", "4"}, "Profile: 6, 8"},
      {"5,,7", {"2", "3"}, "Profile: 5, 7"},                      // empty entries name nothing
      {",2", {"1.1"}, "Profil: 2"},
      {"1,abc", {"1"}, "Profile: 1, abc"},                        // "abc" names nothing
      {"abc", {}, "Profil: abc"},
      {"9", {}, "Profil: 9"},  // no running number 9: collector 9, which does not exist
      // 25 entries: twenty ones, then 2 to 6, which are past the twentieth and not read.
      {"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,2,3,4,5,6", std::vector<std::string>(20, "1"),
       "Profile: 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1"},
      {"", {}, std::nullopt},  // no entry at all
      {" , ,", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    for (int scope : {0, 1, 2}) {
      TScopeInput in;
      in.Scope = scope;
      in.Exact = true;
      in.List = c.list;
      in.Profiles = Network();
      in.Current = {4, 0, 0};
      const auto plan = PlanStatementScope(in);
      EXPECT_EQ(Visited(in, plan.Visit), c.visited);
      EXPECT_EQ(plan.Header, c.header);
      EXPECT_EQ(plan.NoProfilesHint, !c.header.has_value());
    }
  }
}

}  // namespace
