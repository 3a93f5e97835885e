#pragma once
// The pass over the projects after a project file has been read.

namespace compute {

// Sets the dictionary switch (Wersja bit 0) of every project from the one after `skip` projects to
// the last; with `analyse` renumbers each project's network.
void UpdateProjectsAfterRead(bool analyse, int skip);

}  // namespace compute
