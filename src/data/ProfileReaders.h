#pragma once
// Readers of the main set's current profile: values inherited from its project, its direction
// letters, the structural number of its parent, and selecting a profile in the main set.
#include <cstdint>
#include <string>

namespace data {

void SaveProfileKeys();
std::string ParentProfileId();
std::string ProfileOrProjectText(int profileField, int projectField);
double ProfileOrProjectValue(int profileField, int projectField);
std::string FormatProfileOrProjectValue(int profileField, int projectField, int decimals);
std::string ProfileCalcDirection();
std::string ProfileDrawDirection();
// Raises tables::SilentAbort after the logged box when the profile does not exist.
void SelectProfile(int32_t collector, int32_t branch, int32_t connection);

}  // namespace data
