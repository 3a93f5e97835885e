#pragma once
// The pass over the projects after a project file has been read.
#include "platform/ui/Reporter.h"

namespace data {
class Program;
}

namespace compute {

// Sets the dictionary switch (Wersja bit 0) of every project from the one after `skip` projects to
// the last; with `analyse` renumbers each project's network.
void UpdateProjectsAfterRead(data::Program& p, ui::Reporter& report, bool analyse, int skip);

}  // namespace compute
