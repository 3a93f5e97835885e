#pragma once
// The profiles a statement is computed for: the scope of CONFIG D8 around the current profile
// (whole project, current collector, current branch, current profile) or the exact list of the
// project's Ozn1 ("Dokładnie:", CONFIG D9), and the text that names the scope in the windows'
// captions. The rule knows no cursor; ReadScopeInput reads what it needs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace statements {

struct TScopeProfile {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  int32_t Wersja = 0;  // the profile's running number in network order
  friend bool operator==(const TScopeProfile&, const TScopeProfile&) = default;
};

// "k", "k.b" or "k.b.c": the parts above 0 after the collector.
std::string ProfileNumberText(const TScopeProfile& p);

struct TScopeInput {
  int Scope = 0;       // CONFIG D8: 0 whole project, 1 current collector, 2 current branch, 3 current profile
  bool Exact = false;  // CONFIG D9 above 0: the exact list replaces the scope
  std::string List;    // the project's Ozn1: "3-1,5,7-" ...
  std::vector<TScopeProfile> Profiles;  // the project's profiles in key order
  TScopeProfile Current;                // the current profile's numbers (Wersja unused)
};

// What the scope asks for.
struct TScopePlan {
  std::vector<size_t> Visit;          // positions in Profiles, in the order computed
  std::optional<std::string> Header;  // the scope's text; none: the previous one stays
  bool NoProfilesHint = false;        // the hint "brak wskazania profili" is due; nothing is computed
};

inline constexpr const char* kNoProfilesHint = "brak wskazania profili";

// The exact list is in force while "Dokładnie:" is on and the scope is not the current profile
// (the switch is disabled for that scope); its profiles are those of ExactListProfiles. A list
// without a single entry gives the hint and no profiles.
TScopePlan PlanStatementScope(const TScopeInput& in);

// The profiles an exact list ("3-1,5,7-") names, as positions in `profiles` (the project's, in key
// order), for the statements and the print alike. The list is split at "," (20 entries at most);
// each entry, in the list's order, is a profile number or a range "a-b" whose ends may be left open
// ("-b" from the first profile, "a-" to the last one). A whole number equal to a profile's running
// number stands for that profile, any other number is read as "k.b.c"; the ends of a range are put
// in order. An entry that is empty, or with an end that is no profile number, names nothing; a
// profile that two entries name is named twice.
std::vector<size_t> ExactListProfiles(std::string_view list, const std::vector<TScopeProfile>& profiles);

// The scope as it stands: CONFIG D8, D9, the auxiliary project's Ozn1, the current project's
// profiles and the main set's current profile.
TScopeInput ReadScopeInput(data::Program& p);

}  // namespace statements
