// libFuzzer target: arbitrary bytes opened as a project file of version 3.0 by the program's
// reader (the version probe, the check of the old table, the import into the work tables), on a
// data folder started as the program starts it (FuzzWorld.h). A bad file must end in the
// program's message, never in a crash, a hang or an allocation sized by the file. Inputs that the
// probe does not take for a version-3.0 file belong to project_file_fuzz and are kept out of the
// corpus, so that mutations stay near the old layout.
#include "FuzzWorld.h"

#include "data/ProjectFile.h"
#include "data/Program.h"
#include "platform/tables/Database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzworld::World w("version30_import_fuzz");
  const auto file = w.WriteInput("stary.db", data, size);
  tables::Session::ActionScope action(w.program->Session);
  data::TOpenedFile opened;
  if (!data::ProbeFileVersion(file, opened)) return -1;
  if (!opened.Version3) return -1;
  data::LoadFileIntoWorkTables(opened, "Odczyt pliku", 0);
  return 0;
}
