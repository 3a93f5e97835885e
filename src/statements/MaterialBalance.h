#pragma once
// Material balance (ComputeBalanceProfile, RefreshBalance): for the profiles in scope, the nodes
// and fittings, the pipe segments with their total lengths, the protective pipes and the crossing
// utilities, each counted once per group of equal descriptions. A reader fills a plain profile
// from the auxiliary cursors, the rule adds it to the balance, and the whole balance is written
// into Zestaw1 at once when every profile is done, so that a failure leaves the previous one.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace data {
class Program;
}

namespace statements {

// Row kinds of Zestaw1 (N1).
enum class TBalanceKind : int { NodeOrFitting = 1, Segment = 2, ProtectivePipe = 3, Utility = 4 };

// Where an item comes from: it decides the row kind, the keys compared and how a length adds up.
enum class TBalanceSource { Node, Fitting, Segment, ProtectivePipe, Utility };

// One item to count, its texts as the row takes them.
struct TBalanceItem {
  TBalanceSource Source = TBalanceSource::Node;
  std::string System, Type, Kind, Size, Description;  // N31, N32, N33, N34, N38
  double Length = 0;
};

// A row of Zestaw1 (N0, N2 = N3 = 1 and N37 empty are the writer's).
struct TBalanceRow {
  TBalanceKind Kind = TBalanceKind::NodeOrFitting;
  std::string System, Type, KindText, Size, Description;  // N31, N32, N33, N34, N38
  int32_t Count = 0;                                      // Li
  bool HasLength = false;                                 // Dl is empty while false
  double Length = 0;                                      // Dl
};

// A route node of the profile, with the segment that ends at it.
struct TBalanceNode {
  double Mb = 0;
  int32_t Obiekt = 0;
  std::string DerivedType;  // _Typ ("GRANICA" is the boundary)
  std::string Stat, Typ, Rodz, Dn;
  double Dw = 0;  // _Dw, metres
  // The segment ending here: OStat, ODn, Odl and the description of the project's bits.
  std::string SegmentStat, SegmentDn;
  double SegmentLength = 0;
  std::string SegmentDescription;
};

// An object row of the profile (fittings "arm", elements "elem", utilities "uzbr" and any row
// carrying a casing pipe in its second block).
struct TBalanceObject {
  std::string RowKind;  // N9
  double Mb = 0;
  std::string Stat, Typ, Rodz, Mat, OID;
  double Dw = 0, Dn = 0, RC4 = 0;  // _Dw, _Dn, _RC4
  std::string DerivedType, Text1;  // _Typ, _Text1
  // The second block: OMat, OTyp, ORodz, _ODn, _ORC4, _OTyp, _OText1.
  std::string OMat, OTyp, ORodz;
  double ODn = 0, ORC4 = 0;
  std::string ODerivedType, OText1;
};

struct TBalanceProfile {
  bool HasOutlet = false;  // the profile's outlet point name (Pkt) is not empty
  std::string ProjectTyp;  // for a node without a type
  std::string ProfileDn, ProjectDn;  // for a segment without a size
  std::vector<TBalanceNode> Nodes;   // in chainage order
  std::vector<TBalanceObject> Objects;  // in the object table's order
};

// The part of each route: 0 "całość", 1 "do gr.dz." (up to the first boundary point, which
// belongs to it), 2 "od gr. dz." (after it).
enum class TBalancePart : int { Whole = 0, ToBoundary = 1, FromBoundary = 2 };

// The balance being gathered. A new item adds to the first row of its kind whose keys are equal
// (node rows: system, type, kind and size; a fitting: type, kind and size, so it can add to a node
// row of another system; segments: size and description; protective pipes: material, type, kind
// and size; utilities: type, kind and size), else it appends a row. System, type, kind and size
// are compared as the table keeps them, cut to 15 characters; a description whole.
class TBalance {
 public:
  void Add(const TBalanceItem& item);
  void AddProfile(const TBalanceProfile& profile, TBalancePart part);
  // The segments' total lengths rounded once, to the chosen step of the distances' rounding
  // (data::RoundToStep); an empty total stays empty.
  void RoundSegmentLengths(int stepIndex, double metresPerMm);

  const std::vector<TBalanceRow>& Rows() const { return rows_; }
  std::vector<TBalanceRow> TakeRows() { return std::move(rows_); }

 private:
  std::vector<TBalanceRow> rows_;
  // The first row of each key, one map per way of comparing.
  std::unordered_map<std::string, size_t> nodes_, fittings_, segments_, pipes_, utilities_;
};

// The size texts: a size in metres as whole millimetres, a number as a whole number ("0" for a
// value that is not finite).
std::string MillimetreText(double metres);
std::string WholeNumberText(double value);

// The items of one route node in the balance's order: the node (kind 1) and the segment ending at
// it (kind 2). Exposed for the tests.
bool BalanceNodeItem(const TBalanceNode& node, const TBalanceProfile& profile, TBalanceItem& out);
bool BalanceSegmentItem(const TBalanceNode& node, const TBalanceProfile& profile, TBalanceItem& out);

// What the refresh reads besides the profiles.
struct TBalanceSettings {
  int32_t Project = 0;                     // N0
  TBalancePart Part = TBalancePart::Whole;  // the window's "Zakres", whole without the window
  bool RoundLengths = false;               // the table configuration rounds distances
  int StepIndex = 0;                       // the rounding step's index (option number 11)
  double MetresPerMm = 1;                  // the profile sheet's base horizontal scale
};

TBalanceProfile ReadBalanceProfile(data::Program& p);
TBalanceSettings ReadBalanceSettings(data::Program& p);
// Replaces every row of Zestaw1 by these (a length that is not finite stays empty); the window's
// cursor reads them again.
void WriteBalanceRows(data::Program& p, int32_t project, const std::vector<TBalanceRow>& rows);

// The balance's state for the program's run: the window's part choice.
struct TBalanceState {
  TBalancePart Part = TBalancePart::Whole;
};
TBalanceState& BalanceState(data::Program& p);

void ClearBalance(data::Program& p);
// Computes the balance for the scope and installs it, with the window's caption (or the wait
// notice) while it runs and the scope in the caption afterwards.
void RefreshBalance(data::Program& p);

inline constexpr const char* kBalanceBusyTitle = "BILANS";
inline constexpr const char* kBalanceWaitText = "Bilans materiałów";
inline constexpr const char* kBalanceTitle = "ZESTAWIENIE ILOŚCIOWE";

}  // namespace statements
