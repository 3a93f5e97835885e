// libFuzzer target: arbitrary bytes opened as a project file by the program's reader, on a data
// folder started as the program starts it. A bad file must end in the program's message, never in a
// crash, a hang or an allocation sized by the file.
//
// The program, its data folder and cursor sets are made once per process and every input is
// written over one file in that folder (FuzzWorld.h). The open runs as one action, as the main
// window's command runs it, so its changes reach the journal with one flush.
#include "FuzzWorld.h"

#include "data/ProjectFile.h"
#include "data/Program.h"
#include "platform/tables/Database.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzworld::World w("project_file_fuzz");
  const auto file = w.WriteInput("wejscie.db", data, size);
  tables::Session::ActionScope action(w.program->Session);
  data::ReadProjectFileAt(file, 0);
  return 0;
}
