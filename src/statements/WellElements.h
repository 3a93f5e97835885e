#pragma once
// The well element bill (ComputeWellElements, RefreshWellElements): every well of the profiles in
// scope broken into its precast or cast parts (covers, cover slabs, relief rings or reducers,
// intermediate slabs, chimney and chamber rings, bottoms, foundations), equal parts counted
// together. A well's parts come from its route row: the system in Stat and the stack the well
// construction stored in the families SK, W and Sm. A reader fills plain wells from the auxiliary
// cursors, the rule adds them up, and the whole bill is written into ZESTAW5 at once when every
// profile is done, so that a failure leaves the previous one.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace data {
class Program;
}

namespace statements {

// N4: "Typowy" 0, "Pref." 1, "BS" 2, "BEWA" 3, any other text -1.
int32_t WellSystemCode(const std::string& system);

// A well's route row as the bill reads it.
struct TWellNode {
  int32_t Obiekt = 0;
  std::string Stat, Typ, Rodz;
  double Dw = 0;                    // _Dw, metres
  std::array<double, 30> Sk{};      // SK11..SK40 as stored
  std::array<std::string, 10> W, Sm;  // W1..W10, Sm1..Sm10

  double SK(int n) const { return Sk[static_cast<size_t>(n - 11)]; }
  double& SK(int n) { return Sk[static_cast<size_t>(n - 11)]; }
};

struct TWellElementsProfile {
  bool HasOutlet = false;  // the profile's outlet point name (Pkt) is not empty
  std::vector<TWellNode> Nodes;
};

// A row of ZESTAW5 (N0, N1..N3 = 1, Identyfikator 0 and Lz 0 are the writer's).
struct TWellElementRow {
  int32_t System = -1;  // N4
  int32_t Card = -1;    // N5: the element group 0..6, -1 a whole well
  std::string Symbol, Ozn, Typ, Rodz, Dn, Dv, SystemText;
  int32_t Count = 0;  // Li
  bool operator==(const TWellElementRow&) const = default;
};

// The bill being gathered. Equal parts are those of equal system, name, kind and both
// dimensions; a well of another system ("BS", "BEWA", ...) counts whole, adding to the first row
// of its name and kind, whatever that row holds. Texts are compared as the table keeps them, cut
// to their field widths.
class TWellElements {
 public:
  void AddWell(const TWellNode& node);
  // Every well of the profile: the nodes with a system, but for the parent's connection node of a
  // profile that has an outlet point.
  void AddProfile(const TWellElementsProfile& profile);

  const std::vector<TWellElementRow>& Rows() const { return rows_; }
  std::vector<TWellElementRow> TakeRows() { return std::move(rows_); }

 private:
  void AddPart(TWellElementRow row);

  std::vector<TWellElementRow> rows_;
  std::unordered_map<std::string, size_t> parts_, wells_;  // the first row of each key
};

// The parts a "Typowy" or "Pref." well is made of, in slot order; empty for other systems.
std::vector<TWellElementRow> WellParts(const TWellNode& node);

TWellElementsProfile ReadWellElementsProfile(data::Program& p);
// Replaces every row of ZESTAW5 by these; the window's cursor reads them again.
void WriteWellElementRows(data::Program& p, int32_t project, const std::vector<TWellElementRow>& rows);

// The window's filter: with "Selekcja systemu" the rows of the chosen system (0 "Indywidualny",
// 1 "Prefabrykowany"), and with "Elementy" only the chosen card's parts (and whole wells of the
// system, which no system chosen here has). The expression for the shown cursor; "" shows all.
struct TWellElementsFilter {
  bool BySystem = false;
  int System = 0;
  bool ByCard = false;
  int Card = 0;
};
std::string WellElementsFilterText(const TWellElementsFilter& f);
// The cards' captions of the chosen system.
const std::array<const char*, 7>& WellCardCaptions(int system);

void ClearWellElements(data::Program& p);
// Computes the bill for the scope and installs it, with the window's caption (or the wait notice)
// while it runs and the scope in the caption afterwards.
void RefreshWellElements(data::Program& p);

inline constexpr const char* kWellElementsTitle = "Zestawienie";
inline constexpr const char* kWellElementsWaitText = "Elementy studni";

}  // namespace statements
