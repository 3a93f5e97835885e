// Saves a project file over and over, for the crash test that kills it while it saves:
//   save_poster DATA_FOLDER TARGET
// DATA_FOLDER must hold the templates in FORMAT. The tool starts the data modules on it, fills two
// projects (a few hundred route rows), writes the two contents it alternates between to
// TARGET.A (every project) and TARGET.B (an export of project 1), prints "ready", and then saves
// to TARGET forever, A and B in turn, printing the number of each finished save.
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/ProjectFile.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "edit/Install.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace fs = std::filesystem;

namespace {

void Fill(data::Program& p) {
  tables::Database& db = p.WorkDb();
  tables::Cursor projects("pj"), profiles("pf"), route("rt"), drawing("dw");
  projects.SetTable(db, "Baza1.db");
  profiles.SetTable(db, "Baza2.db");
  route.SetTable(db, "Baza3.db");
  drawing.SetTable(db, "Baza11.db");
  for (auto* c : {&projects, &profiles, &route, &drawing}) c->Open();
  p.BusyFlag = true;
  for (int project = 1; project <= 2; ++project) {
    projects.Append();
    projects.Fields(0).SetInteger(project);
    projects.Fields(9).SetString("Projekt " + std::to_string(project));
    projects.Fields(39).SetString("Zażółć gęślą jaźń");
    projects.Post();
    profiles.Append();
    profiles.Fields(0).SetInteger(project);
    profiles.Fields(1).SetInteger(1);
    profiles.Post();
    for (int i = 0; i < 200; ++i) {
      route.Append();
      route.Fields(0).SetInteger(project);
      route.Fields(1).SetInteger(1);
      route.Fields(4).SetInteger(i == 0 ? 0 : 1);
      route.Fields(5).SetInteger(i == 0 ? 0 : 1);
      route.Fields(6).SetInteger(i * 500);
      route.Fields(7).SetInteger(i == 0 ? 0 : (i - 1) * 500);
      route.Fields(8).SetFloat(i * 5.0);
      route.Fields(9).SetString("PZ");
      route.Fields(11).SetString("W" + std::to_string(i));
      route.Fields(15).SetFloat(5500000.125 + i);
      route.Fields(16).SetFloat(7400000.5 - i);
      route.Fields(39).SetString("opis węzła " + std::to_string(i));
      route.Fields(74).SetString("drugi koniec " + std::to_string(i));
      route.Post();
    }
    for (int r = 0; r <= 28; ++r) {
      drawing.Append();
      drawing.Fields(0).SetInteger(project);
      drawing.Fields(1).SetInteger(r);
      drawing.Fields(2).SetInteger(r == 0 ? 0 : r <= 14 ? -1 : -2);
      drawing.Post();
    }
  }
  p.BusyFlag = false;
  for (auto* c : {&projects, &profiles, &route, &drawing}) c->Close();
  p.DM->RefreshProjectTables();
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_FOLDER TARGET\n", argv[0]);
    return 2;
  }
  const fs::path folder = argv[1], target = argv[2];
  ui::HeadlessShell sh;
  sh.SetRecording(false);
  ui::ScopedShell scoped(sh);
  data::Program p(folder);
  edit::AttachTableEvents(p, ui::Shell());
  p.DMC->SetConfigTableFolder();
  p.DMT->SetDefaultSetTableFolder();
  p.DM->SetWorkFolder();
  p.DP->SetAuxTableFolder();
  p.DM->ResetWorkDatabase();
  p.DMC->Config.Open();
  Fill(p);
  p.File.FileFolder = target.parent_path();
  p.File.FileTitle = target.stem().string();
  p.File.FilePath = target.string();

  const fs::path a = target.string() + ".A", b = target.string() + ".B";
  if (!data::SaveWorkCopyToFile(a, "Zapis pliku", 0) || !data::SaveWorkCopyToFile(b, "Zapis pliku", 1)) {
    std::fprintf(stderr, "the reference saves failed\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (long i = 0;; ++i) {
    if (!data::SaveWorkCopyToFile(target, "Zapis pliku", i % 2 == 0 ? 0 : 1)) {
      std::fprintf(stderr, "save %ld failed\n", i);
      return 1;
    }
    std::printf("%ld\n", i);
    std::fflush(stdout);
  }
}
