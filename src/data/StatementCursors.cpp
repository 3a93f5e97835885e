/*
 * Binds seven cursors to the tables of the statements folder and runs their opening and closing.
 * Opening first makes the folder complete and binds the cursors if that has not yet succeeded,
 * then sets the decimals shown. Closing keeps the binding, so a later open goes straight to the
 * tables.
 */
#include "data/StatementCursors.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "data/CursorTable.h"
#include "data/ModuleCursors.h"
#include "data/Program.h"
#include "data/TemplateCopies.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"

namespace data {

namespace fs = std::filesystem;
using tables::Cursor;

namespace {

// A name the cursor has no field for is skipped silently.
void SetDecimals(Cursor& c, std::initializer_list<const char*> names, int decimals) {
  for (const char* n : names)
    if (tables::Field* f = c.FindField(n)) f->DisplayDecimals = decimals;
}

}  // namespace

Cursor* TDZ::CursorNamed(std::string_view name) {
  for (Cursor* c : {&Raport, &RaportPom, &Elementy, &ElementyPom, &Roboty, &RobotyPom, &Wykaz})
    if (text::EqualsIgnoreCase(c->Name(), name)) return c;
  return nullptr;
}

bool TDZ::SetStatementTablesFolder() {
  std::error_code ec;
  // A folder left by a run whose templates lacked a table gets the whole set again.
  bool complete = fs::is_directory(p_.StatementsFolder, ec);
  for (const char* table : {"Zestaw1.DB", "ZESTAW3.DB", "ZESTAW5.DB", "ZESTAW6.DB"})
    complete = complete && files::FindCaseInsensitive(p_.StatementsFolder, table).has_value();
  if (!complete) {
    CloseStatementTables();
    fs::create_directories(p_.StatementsFolder, ec);
    // On failure setUp_ keeps its value: after a failed first call it is still false, so the next
    // OpenStatementTables tries again.
    if (!CopyReportTemplates(p_, p_.TemplateFolder, p_.StatementsFolder)) return false;
  }
  tables::Database& db = p_.Session.Open(p_.StatementsFolder);
  for (const auto& def : AllCursors()) {
    if (def.module != "DZ") continue;
    Cursor* c = CursorNamed(def.name);
    if (!c) continue;
    // The first successful call sets each cursor up from its definition; later calls only point it
    // at the table in the database just opened.
    if (setUp_) c->SetTable(db, def.table);
    else SetupCursor(*c, def, db, nullptr);
  }
  setUp_ = true;
  return true;
}

void TDZ::OpenStatementTables() {
  if (!setUp_ && !SetStatementTablesFolder()) return;
  for (Cursor* c : {&Roboty, &RobotyPom, &Raport, &RaportPom, &Elementy, &ElementyPom, &Wykaz}) c->Open();
  ApplyDisplayFormats();
}

void TDZ::CloseStatementTables() {
  // The reverse of the opening order.
  for (Cursor* c : {&Wykaz, &ElementyPom, &Elementy, &RaportPom, &Raport, &RobotyPom, &Roboty}) c->Close();
}

// Only Raport, Roboty and Wykaz get decimals here; Elementy and the Pom cursors keep what they
// have.
void TDZ::ApplyDisplayFormats() {
  SetDecimals(Raport, {"Dl"}, 2);
  SetDecimals(Roboty, {"Mb", "LR", "DR", "NP", "Pods", "Obs", "S1", "S2", "Z1", "Z2", "Vr", "Vc", "Vk", "Vck", "Vp",
                       "Vcp"},
              2);
  SetDecimals(Roboty, {"Dzkan", "Hp"}, 3);
  SetDecimals(Wykaz, {"N8", "N12", "N17", "N18", "N20", "N21", "N22", "N78", "N79", "N81", "N112", "N113", "N114",
                      "SK15", "SK17", "SK24", "SK26", "SK27"},
              2);
  SetDecimals(Wykaz, {"N15", "N16", "N86", "N103", "N117", "N118", "N119"}, 3);
  SetDecimals(Wykaz, {"N48", "N122", "N123"}, 1);
  SetDecimals(Wykaz, {"SK30"}, 0);
}

}  // namespace data
