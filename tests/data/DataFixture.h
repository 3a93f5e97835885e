#pragma once
// A fresh data folder per test with the data modules started on it as the program starts them:
// the generated templates as the folder's FORMAT, a Program over the folder, a headless shell that
// records what the modules show, and the start-up calls (configuration folder, default-set folder,
// work folder, auxiliary folder, a reset of the work tables, the settings tables opened).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "edit/Install.h"
#include "data/Program.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/FieldCodec.h"
#include "data/SettingsResources.h"
#include "platform/ui/HeadlessShell.h"
#include "platform/ui/ShellServices.h"

namespace datatest {

namespace fs = std::filesystem;

// A folder under the test output named after the running test; emptied first.
inline fs::path FreshTestFolder(const std::string& area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& ch : name)
    if (ch == '/') ch = '_';  // parameterised tests
  const fs::path folder = fs::path(TEST_OUTPUT_DIR) / area / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// The build's template folder copied as a data folder's FORMAT.
inline void CopyTemplates(const fs::path& dataFolder) {
  const fs::path target = dataFolder / std::string(data::kTemplateFolderName);
  fs::create_directories(target);
  for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
    if (e.is_regular_file() && e.path().filename() != ".stamp")
      fs::copy_file(e.path(), target / e.path().filename(), fs::copy_options::overwrite_existing);
}

// Sets BusyFlag for code that fills tables the way the program's own code does, and clears it
// at the end of the scope.
class Busy {
 public:
  explicit Busy(data::Program& p) : p_(p), was_(p.BusyFlag) { p_.BusyFlag = true; }
  ~Busy() { p_.BusyFlag = was_; }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  data::Program& p_;
  bool was_;
};

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshTestFolder("data");
    CopyTemplates(folder);
    shell.SetDataFolder(folder);
    scopedShell = std::make_unique<ui::ScopedShell>(shell);
    program = std::make_unique<data::Program>(folder);
    // The data modules run with the real computation wherever a test does not stand in for it.
    edit::Install(*program, shell);
    if (StartModules()) StartUp();
  }

  void TearDown() override {
    program.reset();
    scopedShell.reset();
  }

  // A test that wants to see the start-up itself returns false and calls StartUp when it likes.
  virtual bool StartModules() const { return true; }

  void StartUp() {
    data::Program& p = *program;
    p.DMC->SetConfigTableFolder();
    p.DMT->SetDefaultSetTableFolder();
    p.DM->SetWorkFolder();
    p.DP->SetAuxTableFolder();
    p.DM->ResetWorkDatabase();
    p.DMC->Config.Open();
    p.DMT->Wymiary.Open();
  }

  data::Program& P() { return *program; }

  // The drawing configuration a test set in memory stored as the own rows of every project that
  // has none (`replace`: of every project): moving onto a project loads its configuration, as the
  // program does, and must find the test's, not clear it.
  void KeepDrawingConfig(bool replace = false) {
    data::Program& p = *program;
    if (!p.DrawingConfig) return;
    tables::Cursor projects("fxConfigProjects"), rows("fxConfigRows");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    rows.SetTable(p.WorkDb(), "Baza11.db");
    projects.Open();
    rows.Open();
    for (projects.First(); !projects.Eof(); projects.Next()) {
      const int64_t project = projects.Fields(0).AsInteger();
      if (rows.FindKey({project, int64_t(0)})) {
        if (!replace) continue;
        for (int r = 0; r < data::kDrawingConfigRows; ++r)
          if (rows.FindKey({project, int64_t(r)})) rows.Delete();
      }
      data::WriteDrawingConfigRows(rows, int32_t(project), *p.DrawingConfig);
    }
  }

  // The route model (0 linear, 1 spatial) of every project, as its row holds it (N6), and the main
  // window's switch showing it; projects that the fixtures add later take it too.
  void SetRouteModel(int model) {
    routeModel = model;
    data::Program& p = *program;
    p.Controls.SetItemIndex(ctl::FormMain.RGModel, model);
    tables::Cursor projects("fxRouteModel");
    projects.SetTable(p.WorkDb(), "Baza1.db");
    projects.Open();
    Busy busy(p);
    for (projects.First(); !projects.Eof(); projects.Next()) {
      projects.Edit();
      projects.Fields(data::field::PZ).SetInteger(model);
      projects.Post();
    }
  }
  int routeModel = -1;  // -1: as the projects were made

  fs::path folder;
  ui::HeadlessShell shell;
  std::unique_ptr<ui::ScopedShell> scopedShell;
  std::unique_ptr<data::Program> program;
};

// Values read from rows: a blank text counts as null; numbers of either kind as double.
inline bool IsNull(const tables::Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return true;
  const std::string* s = std::get_if<std::string>(&v);
  return s && s->empty();
}
inline std::string Str(const tables::Value& v) {
  if (const std::string* s = std::get_if<std::string>(&v)) return *s;
  return {};
}
inline double Num(const tables::Value& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

// Every row of a work table whose N0 is the project (all rows with project 0), in key order, read
// through a cursor of the test's own.
using Row = std::vector<tables::Value>;
inline std::vector<Row> RowsOf(tables::Database& db, const char* table, int project = 0) {
  tables::Cursor c("probe");
  c.SetTable(db, table);
  c.Open();
  std::vector<Row> out;
  for (c.First(); !c.Eof(); c.Next()) {
    if (project && c.Fields(0).AsInteger() != project) continue;
    Row r;
    for (int k = 0; k < c.FieldCount(); ++k) r.push_back(c.Fields(k).AsValue());
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace datatest
