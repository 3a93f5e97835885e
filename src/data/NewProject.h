#pragma once
// New projects' rows from the configuration sets of the four network kinds (CONFIG1.DB and the
// default text sets), the reverse store of a project's parameters into its kind's set and the
// writer of one drawing-configuration row. A new project's first profile is computed above
// (compute/NewProfiles.h).
#include <cstdint>
#include <vector>

#include "platform/tables/Cursor.h"
#include "platform/tables/FieldCodec.h"

namespace data {

struct TDrawingConfig;

// Network kind 0..3 chosen in the main window (CmBoxConfig); 0 when nothing is selected.
int SelectedNetworkKind();

// Appends project p with the defaults of the chosen network kind: the project row, its 29
// drawing-configuration rows and its text-configuration rows; no profile.
void AppendProjectFromConfigSet(int32_t project);

// CfgDwgAdm filtered to the rows of network kind 0..3 and moved to its first row.
tables::Cursor& ConfigSetOfKind(int kind);

// Copies the parameter defaults from the row at CfgDwgAdm into the project row at Projekty, which
// must be in edit or insert state. Nothing is copied when CfgDwgAdm has no row; the scale
// replacements apply either way.
void LoadProjectDefaultsFromConfigSet();

// Stores the current project's parameters as the defaults of the network kind chosen in the main
// window (CONFIG1.DB, row 0 of the kind).
void StoreProjectDefaultsInConfigSet();

// Appends that row to Baza11.db through CfgDwgPom from the program's drawing configuration.
void AppendDrawingConfigRow(int32_t project, int row, int32_t groupMarker);

// Appends the text-configuration rows of the six default text sets for project p.
void LoadDefaultTextSets(int32_t project);

}  // namespace data
