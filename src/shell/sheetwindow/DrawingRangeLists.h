#pragma once
// The profile window's drawing range ("Dokładnie", "Od PZ:" / "Do PZ:", "Od nr:" / "Do nr:"): what
// its two lists offer when they open. Scope "Profil": the current profile's nodes in chainage
// order; "Odgał.": the numbers of the profiles connected to the current one; "Projekt": the numbers
// of the project's profiles. The start list ends before the entry the end list names, the end
// list starts after the entry the start list names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace shell {

// The entries one list offers of `all`, given the other list's text (empty: no limit).
std::vector<std::string> RangeChoices(const std::vector<std::string>& all, bool startList, std::string_view other);

// Keys of a profile row: Kolektor, Profil, Trasa and the two link fields N6, N7.
struct TProfileKeys {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0, N6 = 0, N7 = 0;
};
// Whether a profile of the project is one of the branches of `current` ("Odgał."): of a branch
// (Profil not 0) its later connections, of a collector its branches.
bool IsConnectedTo(const TProfileKeys& current, const TProfileKeys& row);

// The list as it opens, read from the auxiliary cursors (put back on the current profile after).
// `scope`: the profile window's RGTrasa.
std::vector<std::string> ReadRangeList(data::Program& p, int scope, bool startList, std::string_view other);

}  // namespace shell
