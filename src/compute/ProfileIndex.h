#pragma once
// The profile index: a snapshot of the auxiliary profile list (ProfileSpr) taken at the start of a
// network operation, so that tracing and renumbering can search the profiles while the auxiliary
// cursors jump from profile to profile. It grows with the list: appended files can bring more
// profiles than the profile table lets a user add.
#include <cstdint>
#include <string>
#include <vector>

namespace data {
class Program;
class TDP;
}

namespace compute {

struct RekordTabeliProfil {
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  int32_t Wersja = 0;  // sequence number; during the structure analysis 1 = not yet numbered
  int32_t Obiekt = 0;  // 1 when profiles are connected to this profile's points
  int32_t PZ = 0, ODC = 0;  // the parent's Profil and Trasa
  std::string Pkt;          // the parent's point; empty for a profile connected to nothing
};

struct TProfileIndex {
  std::vector<RekordTabeliProfil> Entries;  // in the order of ProfileSpr
  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
};

// The current program's index.
TProfileIndex& ProfileIndex(data::Program& p);

// Whether an entry is connected at point `name` of profile (k, b, c): same collector, not the
// profile itself, the same point and the profile as its parent.
bool ConnectedAt(const RekordTabeliProfil& e, int32_t k, int32_t b, int32_t c, const std::string& name);

// Fills the index from ProfileSpr in the scope the caller set (SetProfileListScope).
void BuildProfileIndex(data::Program& p);

// The profile whose Nr is given becomes the main set's current profile; the project's last
// profile when no profile has that number.
void SelectProfileByRecordNumber(data::TDP& dp, int32_t recordNumber);

}  // namespace compute
