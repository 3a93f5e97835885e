#pragma once
// New projects and profiles with their first route point, computed as the program shows them.
#include <cstdint>

#include "platform/ui/Reporter.h"

namespace data {
class Program;
}

namespace compute {

// Creates project p with the defaults of the chosen network kind (the project row and its
// configuration rows) and profile 1 with its first point.
void CreateProjectFromConfigSet(data::Program& p, ui::Reporter& report, int32_t project);

// Appends a profile row and its first route point.
void AddProfile(data::Program& p, ui::Reporter& report, int32_t project, int32_t collector, int32_t branch,
                int32_t connection);
// Appends the first route point "S1" of an existing profile and recomputes the profile: the nodes'
// descriptions, the comparison level, the levels.
void AddFirstRoutePoint(data::Program& p, ui::Reporter& report, int32_t project, int32_t collector, int32_t branch,
                        int32_t connection);

}  // namespace compute
