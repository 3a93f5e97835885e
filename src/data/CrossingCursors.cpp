/*
 * Sets the three crossing cursors up once from the cursor table, then only rebinds them to the
 * work database; they open masters first and close details first.
 */
#include "data/CrossingCursors.h"

#include "data/CursorTable.h"
#include "data/ModuleCursors.h"
#include "data/Program.h"

namespace data {

using tables::Cursor;

void TDTK::SetCrossingTablesFolder() {
  tables::Database& work = p_.WorkDb();
  for (Cursor* c : {&ProjektyPlan, &ProfilePlan, &TrasaPlan}) {
    const CursorDef& def = CursorOf("DTK", c->Name());
    if (setUp_) {
      c->SetTable(work, def.table);
      continue;
    }
    // Only these two names resolve to a cursor, so a DTK row naming another master would be set up
    // unlinked.
    Cursor* master = def.master == "ProjektyPlan" ? &ProjektyPlan : def.master == "ProfilePlan" ? &ProfilePlan : nullptr;
    SetupCursor(*c, def, work, master);
  }
  setUp_ = true;
}

void TDTK::OpenCrossingTables() {
  if (!setUp_) SetCrossingTablesFolder();
  for (Cursor* c : {&ProjektyPlan, &ProfilePlan, &TrasaPlan}) c->Open();
}

void TDTK::CloseCrossingTables() {
  for (Cursor* c : {&TrasaPlan, &ProfilePlan, &ProjektyPlan}) c->Close();
}

}  // namespace data
