// Project files: a full project saved and read back, the file as Debian's pxlib reads it, damaged
// files refused without touching the open project, appending, the save's checks and copies.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "DataModulesFixture.h"
#include "data/ControlNames.h"
#include "data/ProjectFile.h"
#include "data/TableLayouts.h"
#include "platform/files/FileServices.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "../support/CommandOutput.h"

namespace datatest {
namespace {

using tables::FieldType;
using tables::Value;

constexpr const char* kTables[] = {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "Baza11.db", "Baza12.db"};

// Every stored field (N0..N40, and N41..N75 of route and object rows) of every row of the six
// project tables, in table order.
using Snapshot = std::vector<std::vector<std::vector<Value>>>;

Snapshot TakeSnapshot(data::Program& p) {
  Snapshot s;
  for (const char* name : kTables) {
    tables::Table& t = p.WorkDb().OpenTable(name);
    const int last = (std::string(name) == "Baza3.db" || std::string(name) == "Baza4.db") ? 75 : 40;
    std::vector<std::vector<Value>> rows;
    for (size_t i = 0; i < t.RowCount(); ++i) {
      std::vector<Value> row;
      for (int k = 0; k <= last; ++k) row.push_back(tables::DecodeField(t.Schema().fields[k], t.Row(i) + t.Offsets()[k]));
      rows.push_back(std::move(row));
    }
    s.push_back(std::move(rows));
  }
  return s;
}

std::string Show(const Value& v) {
  if (std::holds_alternative<std::monostate>(v)) return "null";
  if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", *d);
    return buf;
  }
  if (auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  return "?";
}

// Sets every field of the cursor's edit buffer in [from, to] to a value of its type that differs
// per field and per seed: long texts with Polish letters to the full width, floats with 17
// significant digits, negative integers.
void FillFields(tables::Cursor& c, int from, int to, int seed) {
  for (int k = from; k <= to; ++k) {
    tables::Field& f = c.Fields(k);
    switch (f.Type()) {
      case FieldType::Long:
      case FieldType::AutoInc: f.SetInteger(-(seed * 1000 + k)); break;
      case FieldType::Number: f.SetFloat((seed * 1000 + k) * 1.0000000000000002 + 0.12345678901234567); break;
      case FieldType::Alpha: {
        std::string s = "ąę" + std::to_string(seed) + "-" + std::to_string(k) + "-żółćŹŁ";
        while (text::Utf8ToCp1250(s).size() < f.Size()) s += "ś";
        f.SetString(s);
        break;
      }
      default: break;
    }
  }
}

class ProjectFileTest : public DataModulesFixture {
 protected:
  void SetUp() override {
    DataModulesFixture::SetUp();
    AddFixtureProjects();
    P().ProjectsFolder = folder / "PROJEKTY";
    fs::create_directories(P().ProjectsFolder);
    P().File.FileFolder = P().ProjectsFolder;
  }

  // Rows whose every field holds a value, besides the fixture's sparse rows.
  void AddFullRows() {
    data::Program& p = P();
    tables::Database& db = p.WorkDb();
    Busy busy(p);
    auto open = [&](tables::Cursor& c, const char* t) {
      c.SetTable(db, t);
      c.Open();
    };
    tables::Cursor projects("x1"), profiles("x2"), route("x3"), objects("x4"), drawing("x5"), texts("x6");
    open(projects, "Baza1.db");
    open(profiles, "Baza2.db");
    open(route, "Baza3.db");
    open(objects, "Baza4.db");
    open(drawing, "Baza11.db");
    open(texts, "Baza12.db");
    projects.Append();
    FillFields(projects, 1, 40, 3);
    projects.Fields(0).SetInteger(3);
    projects.Post();
    profiles.Append();
    FillFields(profiles, 0, 40, 4);
    profiles.Fields(0).SetInteger(3);
    profiles.Fields(10).SetInteger(77);
    profiles.Post();
    for (tables::Cursor* c : {&route, &objects}) {
      c->Append();
      FillFields(*c, 0, 75, c == &route ? 5 : 6);
      c->Fields(0).SetInteger(3);
      c->Fields(4).SetInteger(1);
      c->Fields(5).SetInteger(1);
      c->Post();
    }
    for (int r = 0; r <= 28; ++r) {
      drawing.Append();
      FillFields(drawing, 2, 40, 7 + r);
      drawing.Fields(0).SetInteger(3);
      drawing.Fields(1).SetInteger(r);
      drawing.Post();
    }
    texts.Append();
    FillFields(texts, 2, 40, 8);
    texts.Fields(0).SetInteger(3);
    texts.Fields(1).SetInteger(5);
    texts.Post();
    for (auto* c : {&projects, &profiles, &route, &objects, &drawing, &texts}) c->Close();
    p.DM->RefreshProjectTables();
    p.DP->RefreshAuxTables();
  }

  fs::path Saved(const std::string& name, int32_t project = 0) {
    const fs::path target = folder / name;
    EXPECT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", project));
    return target;
  }

  bool HasBox(const std::string& caption, const std::string& line2 = {}) {
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox && c.caption == caption && (line2.empty() || c.line2 == line2))
        return true;
    return false;
  }
};

// The view state of a header round trip: the sheets' values the hooks hand over.
struct ViewRecorder {
  ui::TFileViewState toSave{12.5, -7.25, 1280, "3.50", "-1.25", "640"};
  ui::TFileViewState restored;
  int restoredWith = -1;
};

void ExpectSameRows(const Snapshot& before, const Snapshot& after) {
  ASSERT_EQ(before.size(), after.size());
  for (size_t t = 0; t < before.size(); ++t) {
    SCOPED_TRACE(kTables[t]);
    ASSERT_EQ(before[t].size(), after[t].size());
    const bool pairs = t == 2 || t == 3;
    for (size_t r = 0; r < before[t].size(); ++r)
      for (size_t k = 0; k < before[t][r].size(); ++k) {
        // Route and object rows are read with Wersja and Obiekt 1 and a fresh record number; the
        // completion of an opened file puts the first route row of a profile back to 0.
        if (pairs && (k == 4 || k == 5 || k == 10)) continue;
        const auto* a = std::get_if<double>(&before[t][r][k]);
        const auto* b = std::get_if<double>(&after[t][r][k]);
        if (a && b && std::isnan(*a) && std::isnan(*b)) continue;  // a NaN a hostile file brought
        EXPECT_EQ(before[t][r][k], after[t][r][k])
            << "row " << r << " N" << k << ": " << Show(before[t][r][k]) << " vs " << Show(after[t][r][k]);
      }
  }
}

TEST_F(ProjectFileTest, FullProjectSavedAndReadBackFieldByField) {
  AddFullRows();
  data::Program& p = P();
  ui::Controls& ui = p.Controls;
  ViewRecorder view;
  p.Hooks.SaveViewState = [&](ui::TFileViewState& v) { v = view.toSave; };
  p.Hooks.RestoreViewState = [&](int reset, const ui::TFileViewState& v, ui::Reporter&) {
    view.restoredWith = reset;
    view.restored = v;
  };
  ui.SetChecked(ctl::FormMain.CBGeoXY, true);
  ui.SetChecked(ctl::ProfileView.CBKolizje, false);
  ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, true);
  ui.SetItemIndex(ctl::PlanView.SNrMapa, 2);
  ui.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 5);
  ui.SetItemIndex(ctl::PlanView.CmBoxRysunek, 2);
  ui.SetItemIndex(ctl::PlanView.ODSetMap, 2);
  ui.SetItemIndex(ctl::FormGDR.RGSkala, 1);
  p.PlanMaps.OriginX = 5500123;
  p.PlanMaps.OriginY = -7400456;
  p.PlanMaps.MapLayerChoice = {1, 2, 3, 4, 5};
  p.PlanMaps.DxfMapRef = {"dirmap", "podkład.dxf"};
  p.PlanMaps.BitmapMapList = {{"dirprj", "ortofoto.bmp", {{{"5500100", 5500100}, {"7400200", 7400200}, {"0.5", 0.5}}}},
                              {"/mapy", "skan.jpg", {{{"1", 1}, {"2", 2}, {"3", 3}}}}};
  p.PlanMaps.ImportKindList = {{-5, "Stat1", "Typ", "Rodzaj", "PE", "DN100"}, {0x7fffffff, "", "", "", "", ""}};
  p.DP->SelectProject(2);
  p.File.FileTitle = "Pełny";
  const data::TPlanMaps maps = p.PlanMaps;

  const Snapshot before = TakeSnapshot(p);
  const fs::path target = fs::path(TEST_OUTPUT_DIR) / "files" / "ProjektPełny.db";
  fs::create_directories(target.parent_path());
  ASSERT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", 0));

  // Everything the header carries is changed before reading, so what comes back came from the file.
  ui.SetChecked(ctl::FormMain.CBGeoXY, false);
  ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, false);
  for (ui::ControlId c : {ctl::PlanView.SNrMapa, ctl::PlanView.CmBoxSkalaX, ctl::PlanView.CmBoxRysunek,
                          ctl::PlanView.ODSetMap})
    ui.SetItemIndex(c, 0);
  ui.SetItemIndex(ctl::FormGDR.RGSkala, 0);
  p.PlanMaps = {};
  p.CurrentProject = 1;

  ASSERT_TRUE(data::ReadProjectFileAt(target, 0));
  ExpectSameRows(before, TakeSnapshot(p));

  EXPECT_EQ(p.File.FilePath, target.string());
  EXPECT_EQ(p.File.FileTitle, "ProjektPełny");
  EXPECT_EQ(p.File.FileFolder, target.parent_path());
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_EQ(p.File.LoadedVersion, "{7.33c}");
  EXPECT_EQ(p.File.LoadedProgramId, p.ProgramId);
  EXPECT_EQ(p.CurrentProject, 2);
  EXPECT_TRUE(ui.Checked(ctl::FormMain.CBGeoXY));
  EXPECT_FALSE(ui.Checked(ctl::ProfileView.CBKolizje));
  EXPECT_TRUE(ui.Checked(ctl::ProfileView.CBKolizjeWewn));
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.SNrMapa), 2);
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.CmBoxSkalaX), 5);
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.CmBoxRysunek), 2);
  EXPECT_EQ(ui.ItemIndex(ctl::PlanView.ODSetMap), 2);
  EXPECT_EQ(ui.ItemIndex(ctl::FormGDR.RGSkala), 1);
  EXPECT_EQ(ui.Text(ctl::PlanView.EditWX), "5500123");
  EXPECT_EQ(ui.Text(ctl::PlanView.EditWY), "-7400456");
  EXPECT_EQ(p.PlanMaps.OriginX, 5500123);
  EXPECT_EQ(p.PlanMaps.OriginY, -7400456);
  EXPECT_EQ(p.PlanMaps.MapLayerChoice, maps.MapLayerChoice);
  EXPECT_EQ(p.PlanMaps.DxfMapRef.Folder, "dirmap");
  EXPECT_EQ(p.PlanMaps.DxfMapRef.FileName, "podkład.dxf");
  ASSERT_EQ(p.PlanMaps.BitmapMapList.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(p.PlanMaps.BitmapMapList[i].Folder, maps.BitmapMapList[i].Folder);
    EXPECT_EQ(p.PlanMaps.BitmapMapList[i].FileName, maps.BitmapMapList[i].FileName);
    for (int c = 0; c < 3; ++c) {
      EXPECT_EQ(p.PlanMaps.BitmapMapList[i].Cells[c].Text, maps.BitmapMapList[i].Cells[c].Text);
      EXPECT_EQ(p.PlanMaps.BitmapMapList[i].Cells[c].Value, maps.BitmapMapList[i].Cells[c].Value);
    }
  }
  ASSERT_EQ(p.PlanMaps.ImportKindList.size(), 2u);
  EXPECT_EQ(p.PlanMaps.ImportKindList[0].Key, -5);
  EXPECT_EQ(p.PlanMaps.ImportKindList[0].Stat, "Stat1");
  EXPECT_EQ(p.PlanMaps.ImportKindList[0].Typ, "Typ");
  EXPECT_EQ(p.PlanMaps.ImportKindList[0].Rodz, "Rodzaj");
  EXPECT_EQ(p.PlanMaps.ImportKindList[0].Mat, "PE");
  EXPECT_EQ(p.PlanMaps.ImportKindList[0].Dn, "DN100");
  EXPECT_EQ(p.PlanMaps.ImportKindList[1].Key, 0x7fffffff);
  EXPECT_EQ(view.restoredWith, 0);
  EXPECT_EQ(view.restored.PlanPanX, 12.5);
  EXPECT_EQ(view.restored.PlanPanY, -7.25);
  EXPECT_EQ(view.restored.PlanWidth, 1280);
  EXPECT_EQ(view.restored.ProfilePanX, "3.50");
  EXPECT_EQ(view.restored.ProfilePanY, "-1.25");
  EXPECT_EQ(view.restored.ProfileWidth, "640");
  // The main set shows the file's projects.
  EXPECT_EQ(Tags(p.DM->Projekty).size(), 3u);
}

// Debian's pxlib reads our file: the 42 fields of the layout in order, the header first, every
// row of the work tables in its group, texts in code page 1250.
TEST_F(ProjectFileTest, PxlibReadsTheSavedFile) {
  const fs::path target = fs::path(TEST_OUTPUT_DIR) / "files" / "ProjektFixture.db";
  fs::create_directories(target.parent_path());
  ASSERT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", 0));
  const std::string tool = std::string(HELPER_BIN_DIR) + "/pxlib_dump";
  ASSERT_TRUE(fs::exists(tool)) << tool;
  const auto [status, out] = testsupport::CommandOutput("'" + tool + "' '" + target.string() + "'");
  ASSERT_EQ(status, 0) << "pxlib reported errors";
  std::vector<std::string> lines;
  std::istringstream outLines(out);
  for (std::string line; std::getline(outLines, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 4u);

  // Field list: Tabela A8, N0..N40 with the types of the common row.
  const auto& layout = data::TableLayoutOf("Baza31.DB").schema;
  std::istringstream fields(lines[2]);
  std::vector<std::string> got;
  for (std::string f; fields >> f;) got.push_back(f);
  ASSERT_EQ(got.size(), 42u);
  EXPECT_EQ(got[0], "Tabela:1:8");
  for (int k = 0; k <= 40; ++k) {
    const auto& def = layout.fields[k + 1];
    EXPECT_EQ(got[k + 1], "N" + std::to_string(k) + ":" + std::to_string(static_cast<int>(def.type)) + ":" +
                              std::to_string(def.size));
  }
  // Types as the format states them.
  EXPECT_EQ(got[1], "N0:4:4");     // long integer
  EXPECT_EQ(got[9], "N8:6:8");     // number
  EXPECT_EQ(got[10], "N9:1:15");   // alpha 15
  EXPECT_EQ(got[38], "N37:1:50");  // alpha 50

  auto cells = [](const std::string& row) {
    std::vector<std::string> v;
    std::string cur;
    for (char ch : row) {
      if (ch == '|') {
        v.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    v.push_back(cur);
    return v;
  };
  const auto header = cells(lines[3]);
  ASSERT_EQ(header.size(), 42u);
  EXPECT_EQ(header[0], "{7.33c}");
  EXPECT_EQ(header[1 + 4], "1");  // in use
  EXPECT_EQ(header[1 + 32], P().ProgramId);
  EXPECT_EQ(header[1 + 36], "Aktualny");

  // Every row of the six tables is there, route and object rows as pairs.
  std::map<std::string, int> counts;
  for (size_t i = 4; i < lines.size(); ++i) ++counts[cells(lines[i])[0]];
  data::Program& p = P();
  auto rows = [&](const char* t) { return static_cast<int>(p.WorkDb().OpenTable(t).RowCount()); };
  EXPECT_EQ(counts["1"], rows("Baza1.db"));
  EXPECT_EQ(counts["2"], rows("Baza2.db"));
  EXPECT_EQ(counts["3"], rows("Baza3.db"));
  EXPECT_EQ(counts["3."], rows("Baza3.db"));
  EXPECT_EQ(counts["4"], rows("Baza4.db"));
  EXPECT_EQ(counts["4."], rows("Baza4.db"));
  EXPECT_EQ(counts["5"], rows("Baza11.db"));
  EXPECT_EQ(counts["6"], rows("Baza12.db"));
  // Group order: 1, 2, 3/3., 4/4., 5, 6; a route row's second half follows it directly.
  std::string order;
  for (size_t i = 4; i < lines.size(); ++i) {
    const std::string tag = cells(lines[i])[0];
    if (order.empty() || order.back() != tag[0]) order += tag[0];
  }
  EXPECT_EQ(order, "123456");
  for (size_t i = 4; i < lines.size(); ++i) {
    if (cells(lines[i])[0] == "3") {
      ASSERT_LT(i + 1, lines.size()) << "a \"3\" row ends the file";
      ASSERT_EQ(cells(lines[i + 1])[0], "3.") << "row " << i;
    }
  }
}

// A damaged file gives the box and leaves the open project as it was.
TEST_F(ProjectFileTest, DamagedFilesAreRefusedAndChangeNothing) {
  data::Program& p = P();
  const fs::path good = Saved("dobry.db");
  const tables::ParadoxData data = tables::ReadParadoxFile(good);
  const auto& schema = data.schema;
  const auto offsets = schema.Offsets();
  auto tagOf = [&](const tables::RecordPtr& r) {
    return std::string(tables::DecodeAlphaRaw(r.get() + offsets[0], 8));
  };
  auto copyRecords = [&] {
    std::vector<tables::RecordPtr> v;
    for (const auto& r : data.records) {
      tables::RecordPtr c(new uint8_t[schema.RecordSize()]);
      std::memcpy(c.get(), r.get(), schema.RecordSize());
      v.push_back(std::move(c));
    }
    return v;
  };
  auto write = [&](const fs::path& path, const tables::TableSchema& s, const std::vector<tables::RecordPtr>& v) {
    std::vector<const uint8_t*> ptrs;
    for (const auto& r : v) ptrs.push_back(r.get());
    tables::WriteParadoxFile(path, s, ptrs, {});
  };
  auto firstOf = [&](std::vector<tables::RecordPtr>& v, const std::string& tag) {
    for (size_t i = 0; i < v.size(); ++i)
      if (tagOf(v[i]) == tag) return i;
    ADD_FAILURE() << "no row " << tag;
    return size_t(0);
  };

  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* line2;
  };
  const char* kFormat = "Błędny format pliku z danymi.";
  const char* kMissing = "Błędny format lub brak pliku z danymi.";
  const std::vector<Case> cases = {
      {"truncated",
       [&](const fs::path& f) {
         const std::string bytes = files::ReadFile(good);
         files::AtomicWriteFile(f, std::string_view(bytes).substr(0, bytes.size() / 2));
       },
       kMissing},
      {"missing", [&](const fs::path&) {}, kMissing},
      {"not a table", [&](const fs::path& f) { files::AtomicWriteFile(f, std::string(5000, 'x')); }, kMissing},
      {"wrong field list",
       [&](const fs::path& f) {
         tables::TableSchema s = schema;
         s.fields.pop_back();
         std::vector<tables::RecordPtr> v;
         for (const auto& r : data.records) {
           tables::RecordPtr c(new uint8_t[s.RecordSize()]);
           std::memcpy(c.get(), r.get(), s.RecordSize());
           v.push_back(std::move(c));
         }
         write(f, s, v);
       },
       kFormat},
      {"number field of another type",
       [&](const fs::path& f) {
         tables::TableSchema s = schema;
         s.fields[9].type = FieldType::Currency;
         write(f, s, copyRecords());
       },
       kFormat},
      {"no rows", [&](const fs::path& f) { write(f, schema, {}); }, kFormat},
      {"second route row without its first",
       [&](const fs::path& f) {
         auto v = copyRecords();
         v.erase(v.begin() + static_cast<long>(firstOf(v, "3")));
         write(f, schema, v);
       },
       kFormat},
      {"first route row without its second",
       [&](const fs::path& f) {
         auto v = copyRecords();
         v.erase(v.begin() + static_cast<long>(firstOf(v, "3.")));
         write(f, schema, v);
       },
       kFormat},
      {"object pair with a route second row",
       [&](const fs::path& f) {
         auto v = copyRecords();
         const size_t i = firstOf(v, "4.");
         tables::EncodeAlphaRaw(v[i].get() + offsets[0], 8, "3.");
         write(f, schema, v);
       },
       kFormat},
      {"route pair cut at the end",
       [&](const fs::path& f) {
         auto v = copyRecords();
         std::vector<tables::RecordPtr> w;
         for (auto& r : v)
           if (tagOf(r) != "4" && tagOf(r) != "4." && tagOf(r) != "5" && tagOf(r) != "6") w.push_back(std::move(r));
         w.pop_back();
         write(f, schema, w);
       },
       kFormat},
      {"huge project number",
       [&](const fs::path& f) {
         auto v = copyRecords();
         tables::EncodeLong(v[firstOf(v, "1")].get() + offsets[1], 2000000000);
         write(f, schema, v);
       },
       kFormat},
      {"negative project number in a profile row",
       [&](const fs::path& f) {
         auto v = copyRecords();
         tables::EncodeLong(v[firstOf(v, "2")].get() + offsets[1], -3);
         write(f, schema, v);
       },
       kFormat},
      {"route row without a project number",
       [&](const fs::path& f) {
         auto v = copyRecords();
         tables::ClearField(v[firstOf(v, "3")].get() + offsets[1], 4);
         write(f, schema, v);
       },
       kFormat},
      {"project row twice",
       [&](const fs::path& f) {
         auto v = copyRecords();
         const size_t i = firstOf(v, "1");
         tables::RecordPtr c(new uint8_t[schema.RecordSize()]);
         std::memcpy(c.get(), v[i].get(), schema.RecordSize());
         v.insert(v.begin() + static_cast<long>(i), std::move(c));
         write(f, schema, v);
       },
       kFormat},
  };

  p.File.FilePath = "/dane/poprzedni.db";
  p.File.FileTitle = "poprzedni";
  p.File.FileState = "Nie zapisany";
  p.PlanMaps.DxfMapRef = {"dirmap", "stara.dxf"};
  const Snapshot before = TakeSnapshot(p);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path bad = folder / (std::string("zly-") + std::to_string(&c - cases.data()) + ".db");
    c.make(bad);
    shell.ClearCalls();
    EXPECT_FALSE(data::ReadProjectFileAt(bad, 0));
    EXPECT_TRUE(HasBox("Niemożliwe odczytanie pliku", c.line2));
    EXPECT_EQ(p.File.FilePath, "/dane/poprzedni.db");
    EXPECT_EQ(p.File.FileTitle, "poprzedni");
    EXPECT_EQ(p.File.FileState, "Nie zapisany");
    EXPECT_EQ(p.PlanMaps.DxfMapRef.FileName, "stara.dxf");
    EXPECT_FALSE(p.BusyFlag);
    ExpectSameRows(before, TakeSnapshot(p));
    // Appending the same file is refused the same way.
    EXPECT_FALSE(data::ReadProjectFileAt(bad, 2));
    ExpectSameRows(before, TakeSnapshot(p));
  }
}

// Rows of unknown tags are passed over; text rows of projects the file does not name, and repeated
// text rows, are dropped (the latter with the hint).
TEST_F(ProjectFileTest, ForeignAndRepeatedRowsAreDropped) {
  data::Program& p = P();
  const fs::path good = Saved("z-powtorzeniami.db");
  tables::ParadoxData data = tables::ReadParadoxFile(good);
  const auto offsets = data.schema.Offsets();
  const size_t rs = data.schema.RecordSize();
  auto tagOf = [&](size_t i) { return std::string(tables::DecodeAlphaRaw(data.records[i].get() + offsets[0], 8)); };
  std::vector<tables::RecordPtr> rows;
  size_t textRows = 0;
  for (size_t i = 0; i < data.records.size(); ++i) {
    tables::RecordPtr c(new uint8_t[rs]);
    std::memcpy(c.get(), data.records[i].get(), rs);
    rows.push_back(std::move(c));
    if (tagOf(i) == "6") {
      ++textRows;
      if (textRows == 1) {  // the first text row twice, a copy for project 9, a row tagged "8"
        for (int extra = 0; extra < 3; ++extra) {
          tables::RecordPtr d(new uint8_t[rs]);
          std::memcpy(d.get(), data.records[i].get(), rs);
          if (extra == 1) tables::EncodeLong(d.get() + offsets[1], 9);
          if (extra == 2) tables::EncodeAlphaRaw(d.get() + offsets[0], 8, "8");
          rows.push_back(std::move(d));
        }
      }
    }
  }
  std::vector<const uint8_t*> ptrs;
  for (const auto& r : rows) ptrs.push_back(r.get());
  const fs::path f = folder / "powtorzone.db";
  tables::WriteParadoxFile(f, data.schema, ptrs, {});

  const Snapshot before = TakeSnapshot(p);
  ASSERT_TRUE(data::ReadProjectFileAt(f, 0));
  ExpectSameRows(before, TakeSnapshot(p));
  EXPECT_TRUE(shell.HintStripShown());
  EXPECT_EQ(shell.HintStripText(),
            "Usunięto powtórzone wartości konfiguracyjne - plik należy zapisać i otworzyć ponownie.");
}

// Appended projects follow every project present, and their profiles get record numbers of their
// own, so a later profile delete cannot reach another profile's rows.
TEST_F(ProjectFileTest, AppendNumbersProjectsAfterThePresentOnesWithFreshRecordNumbers) {
  data::Program& p = P();
  const fs::path file = Saved("dolaczany.db");
  p.File.FilePath = "/dane/otwarty.db";
  p.File.FileTitle = "otwarty";
  p.PlanMaps.DxfMapRef = {"dirmap", "zostaje.dxf"};
  const size_t profilesBefore = p.WorkDb().OpenTable("Baza2.db").RowCount();
  const size_t routeBefore = p.WorkDb().OpenTable("Baza3.db").RowCount();

  ASSERT_TRUE(data::ReadProjectFileAt(file, 2));
  EXPECT_EQ(Tags(p.DM->Projekty), (std::vector<std::string>{"prj1", "prj2", "prj1", "prj2"}));
  std::vector<int> numbers;
  for (p.DM->Projekty.First(); !p.DM->Projekty.Eof(); p.DM->Projekty.Next())
    numbers.push_back(p.DM->Projekty.Fields(0).AsInteger());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
  tables::Table& profiles = p.WorkDb().OpenTable("Baza2.db");
  ASSERT_EQ(profiles.RowCount(), 2 * profilesBefore);
  std::set<int32_t> nrs;
  for (size_t i = 0; i < profiles.RowCount(); ++i) nrs.insert(tables::DecodeLong(profiles.Row(i) + profiles.Offsets()[10]));
  EXPECT_EQ(nrs.size(), profiles.RowCount());
  EXPECT_EQ(p.WorkDb().OpenTable("Baza3.db").RowCount(), 2 * routeBefore);
  // The open file stays the open file; its maps are not the appended file's.
  EXPECT_EQ(p.File.FilePath, "/dane/otwarty.db");
  EXPECT_EQ(p.File.FileState, "Aktualny");
  EXPECT_EQ(p.PlanMaps.DxfMapRef.FileName, "zostaje.dxf");

  // A gap in the present numbering: the appended numbers still start after the largest.
  ASSERT_TRUE(data::ReadProjectFileAt(file, 1));
  numbers.clear();
  for (p.DM->Projekty.First(); !p.DM->Projekty.Eof(); p.DM->Projekty.Next())
    numbers.push_back(p.DM->Projekty.Fields(0).AsInteger());
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// An export holds the current project alone, but its header names the open file.
TEST_F(ProjectFileTest, ExportHoldsOneProjectAndNamesTheOpenFile) {
  data::Program& p = P();
  p.File.FileFolder = "/projekty/sieci";
  p.File.FileTitle = "osiedle";
  const fs::path file = Saved("eksport.db", 2);
  const tables::ParadoxData data = tables::ReadParadoxFile(file);
  const auto offsets = data.schema.Offsets();
  ASSERT_GT(data.records.size(), 1u);
  const uint8_t* header = data.records[0].get();
  EXPECT_EQ(text::Cp1250ToUtf8(tables::DecodeAlphaRaw(header + offsets[40], 50)), "/projekty/sieci");
  EXPECT_EQ(text::Cp1250ToUtf8(tables::DecodeAlphaRaw(header + offsets[41], 50)), "osiedle");
  int rows = 0;
  for (size_t i = 1; i < data.records.size(); ++i) {
    ++rows;
    EXPECT_EQ(tables::DecodeLong(data.records[i].get() + offsets[1]), 2) << "row " << i;
  }
  // Project 2: its row, one profile, five route pairs, one object pair, 29 drawing rows, one text row.
  EXPECT_EQ(rows, 1 + 1 + 2 * 5 + 2 * 1 + 29 + 1);
}

// The save of the open file asks before writing a much smaller file over a larger one.
TEST_F(ProjectFileTest, SmallerResultIsQuestionedAndATenthIsTheLimit) {
  data::Program& p = P();
  int saveAs = 0;
  p.Hooks.SaveProjectFileAs = [&](int type) {
    EXPECT_EQ(type, 0);
    ++saveAs;
  };
  const uint64_t size = fs::file_size(Saved("rozmiar.db"));
  const fs::path target = folder / "cel.db";

  // Exactly ten times as large: the first question answered yes, the copy is made.
  files::AtomicWriteFile(target, std::string(size * 10, 'x'));
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku bieżącego", 0));
  EXPECT_EQ(fs::file_size(target), size);
  EXPECT_EQ(saveAs, 0);

  // One byte more: the warning, Save As, the old file stays.
  files::AtomicWriteFile(target, std::string(size * 10 + 1, 'x'));
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  p.File.DataModified = false;
  EXPECT_FALSE(data::SaveWorkCopyToFile(target, "Zapis pliku bieżącego", 0));
  EXPECT_EQ(fs::file_size(target), size * 10 + 1);
  EXPECT_TRUE(HasBox("Uwaga !"));
  EXPECT_EQ(saveAs, 1);
  EXPECT_TRUE(p.File.DataModified);

  // Declined: Save As, the old file stays.
  files::AtomicWriteFile(target, std::string(size * 2, 'x'));
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(data::SaveWorkCopyToFile(target, "Zapis pliku bieżącego", 0));
  EXPECT_EQ(fs::file_size(target), size * 2);
  EXPECT_EQ(saveAs, 2);

  // Other saves overwrite without the question.
  const size_t questions = shell.Calls().size();
  EXPECT_TRUE(data::SaveWorkCopyToFile(target, "Zapis do Archiwum", 0));
  EXPECT_EQ(fs::file_size(target), size);
  for (size_t i = questions; i < shell.Calls().size(); ++i)
    EXPECT_NE(shell.Calls()[i].kind, ui::ShellCall::Kind::AskYesNo);
}

TEST_F(ProjectFileTest, ReadOnlyTargetIsWrittenOnlyWhenTheUserAgrees) {
  const fs::path target = Saved("tylko-odczyt.db");
  files::AtomicWriteFile(target, "stary");
  files::SetReadOnly(target, true);
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(data::SaveWorkCopyToFile(target, "Zapis pliku", 0));
  EXPECT_EQ(files::ReadFile(target), "stary");
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(data::SaveWorkCopyToFile(target, "Zapis pliku", 0));
  EXPECT_NO_THROW(tables::ReadParadoxFile(target));
}

// The autosave copy records the state "Odzyskany" and the file it was made from; opened, it
// proposes that file's path and leaves the last-file settings alone.
TEST_F(ProjectFileTest, AutosaveCopyNamesItsFileAndKeepsTheLastFileSettings) {
  data::Program& p = P();
  const fs::path projects = p.ProjectsFolder;
  p.File.FileFolder = projects;
  p.File.FileTitle = "budowa";
  tables::Cursor& cfg = p.DMC->Config;
  cfg.First();
  const std::string lastTitle = cfg.FieldByName("Txt3").AsString();
  ASSERT_TRUE(data::SaveWorkCopyToFile(data::AutosavePath(), "Automatyczny zapis", 0));
  cfg.First();
  EXPECT_EQ(cfg.FieldByName("Txt3").AsString(), lastTitle);

  p.File.FileTitle = "inny";
  ASSERT_TRUE(data::ReadProjectFileAt(data::AutosavePath(), 0));
  EXPECT_EQ(p.File.FileState, "Odzyskany");
  EXPECT_EQ(p.File.FilePath, (projects / "budowa.db").string());
  EXPECT_EQ(p.File.FileFolder, projects);
  EXPECT_EQ(p.File.FileTitle, "$$$");
}

// Builds a project file row by row: values by N-number (-1 = Tabela), text in a code page.
class FileRows {
 public:
  explicit FileRows(uint16_t codePage = 1250)
      : schema_(data::TableLayoutOf("Baza31.DB").schema), offsets_(schema_.Offsets()), codePage_(codePage) {}
  FileRows& Row(const std::string& tag, std::initializer_list<std::pair<int, Value>> values) {
    tables::RecordPtr r(new uint8_t[schema_.RecordSize()]);
    std::memset(r.get(), 0, schema_.RecordSize());
    tables::EncodeField(schema_.fields[0], r.get(), Value(tag));
    for (const auto& [k, v] : values)
      tables::EncodeField(schema_.fields[k + 1], r.get() + offsets_[k + 1], v, codePage_);
    rows_.push_back(std::move(r));
    return *this;
  }
  void Write(const fs::path& path) const {
    std::vector<const uint8_t*> ptrs;
    for (const auto& r : rows_) ptrs.push_back(r.get());
    tables::ParadoxWriteOptions o;
    o.codePage = o.recordCodePage = codePage_;
    tables::WriteParadoxFile(path, schema_, ptrs, o);
  }

 private:
  tables::TableSchema schema_;
  std::vector<uint32_t> offsets_;
  uint16_t codePage_;
  std::vector<tables::RecordPtr> rows_;
};

Value Field(data::Program& p, const char* table, size_t row, int k) {
  tables::Table& t = p.WorkDb().OpenTable(table);
  return tables::DecodeField(t.Schema().fields[k], t.Row(row) + t.Offsets()[k]);
}

// Files of older versions: project rows and the first variant's route rows are converted, drawing
// rows are completed from older fields.
TEST_F(ProjectFileTest, OlderVariantsAreConvertedWhileRead) {
  data::Program& p = P();
  const fs::path oldest = folder / "najstarszy.db";
  FileRows()
      .Row("B2.1", {{0, int64_t(1)}})
      .Row("1", {{0, int64_t(1)}, {3, int64_t(5)}, {6, int64_t(9)}, {8, 1.6}, {13, 0.0}, {14, 33.0}, {19, 11.0},
                 {20, 22.0}, {21, 7.0}, {25, 10.0}, {26, 1.0}, {9, std::string("Stary")}})
      .Row("3", {{0, int64_t(1)}, {1, int64_t(1)}, {4, int64_t(0)}, {5, int64_t(0)}, {8, 0.0}, {9, std::string("PZ")},
                 {10, int64_t(555)}, {25, 3.5}})
      .Row("3.", {{0, int64_t(1)}, {23, 1.0}, {24, 2.0}, {25, 3.0}, {26, 4.0}, {27, std::string("x")}})
      .Row("3", {{0, int64_t(1)}, {1, int64_t(1)}, {39, std::string("bez Mb i ID")}})
      .Row("3.", {{0, int64_t(1)}})
      .Write(oldest);
  ASSERT_TRUE(data::ReadProjectFileAt(oldest, 0));
  const char* kP = "Baza1.db";
  EXPECT_EQ(Field(p, kP, 0, 3), Value(int64_t(0)));
  EXPECT_EQ(Field(p, kP, 0, 6), Value(int64_t(5)));  // from N3
  EXPECT_EQ(Field(p, kP, 0, 7), Value(int64_t(1)));  // N8 1.6 rounds to 2
  EXPECT_EQ(Field(p, kP, 0, 13), Value(1.0));
  EXPECT_EQ(Field(p, kP, 0, 14), Value());
  EXPECT_EQ(Field(p, kP, 0, 15), Value(22.0));  // from N20
  EXPECT_EQ(Field(p, kP, 0, 16), Value(11.0));  // from N19
  EXPECT_EQ(Field(p, kP, 0, 19), Value());
  EXPECT_EQ(Field(p, kP, 0, 20), Value());
  EXPECT_EQ(Field(p, kP, 0, 21), Value(7.0));
  EXPECT_NEAR(std::get<double>(Field(p, kP, 0, 25)), 45.0, 1e-12);
  // One route record: the other has neither Mb nor ID. Wersja and Obiekt 1, a fresh number, the
  // other end from the second row, N58 from the first row's N25, N59..N61 empty.
  const char* kR = "Baza3.db";
  ASSERT_EQ(p.WorkDb().OpenTable(kR).RowCount(), 1u);
  EXPECT_EQ(Field(p, kR, 0, 4), Value(int64_t(1)));
  EXPECT_EQ(Field(p, kR, 0, 5), Value(int64_t(1)));
  EXPECT_NE(Field(p, kR, 0, 10), Value(int64_t(555)));
  EXPECT_EQ(Field(p, kR, 0, 58), Value(3.5));
  for (int k : {59, 60, 61}) EXPECT_EQ(Field(p, kR, 0, k), Value()) << k;
  EXPECT_EQ(Field(p, kR, 0, 62), Value(std::string("x")));

  // Versions "3" and "5": the flow and level reference from the network kind, N21 emptied.
  const fs::path older = folder / "starszy.db";
  FileRows()
      .Row("5.0", {{0, int64_t(1)}})
      .Row("1", {{0, int64_t(1)}, {3, int64_t(5)}, {7, int64_t(4)}, {8, 0.4}, {13, 2.0}, {21, 7.0}, {25, 10.0}})
      .Write(older);
  ASSERT_TRUE(data::ReadProjectFileAt(older, 0));
  EXPECT_EQ(Field(p, kP, 0, 3), Value(int64_t(5)));
  EXPECT_EQ(Field(p, kP, 0, 7), Value(int64_t(0)));
  EXPECT_EQ(Field(p, kP, 0, 13), Value(0.0));
  EXPECT_EQ(Field(p, kP, 0, 21), Value());
  EXPECT_EQ(Field(p, kP, 0, 25), Value(10.0));

  // Drawing rows of a file not written by this version: completed; row 11's option value 7 goes
  // to row 18; row 28's unit is spelt anew.
  tables::Cursor& cfg = p.DMC->Config;
  cfg.First();
  cfg.Edit();
  cfg.FieldByName("W6").SetInteger(3);
  cfg.FieldByName("W7").SetInteger(0);
  cfg.Post();
  const fs::path drawing = folder / "rysunek.db";
  FileRows extra;
  extra.Row("5.0", {{0, int64_t(1)}}).Row("1", {{0, int64_t(1)}});
  for (int r = 0; r <= 28; ++r) {
    const Value n17 = r == 11 ? Value(7.0) : r == 18 ? Value(0.0) : Value();
    const Value n23 = r == 5 ? Value(9.0) : Value();
    const Value n40 = r == 28 ? Value(std::string("HECTOMETR")) : Value();
    const Value n11 = r == 4 ? Value(std::string("Prof")) : Value(std::string("Profil"));
    extra.Row("5", {{0, int64_t(1)}, {1, int64_t(r)}, {19, 1.5}, {20, 2.5}, {11, n11}, {33, std::string("rodzaj")},
                    {17, n17}, {23, n23}, {40, n40}});
  }
  extra.Write(drawing);
  ASSERT_TRUE(data::ReadProjectFileAt(drawing, 0));
  const char* kD = "Baza11.db";
  ASSERT_EQ(p.WorkDb().OpenTable(kD).RowCount(), 29u);
  EXPECT_EQ(Field(p, kD, 0, 23), Value(1.5));
  EXPECT_EQ(Field(p, kD, 0, 24), Value(2.5));
  EXPECT_EQ(Field(p, kD, 5, 23), Value(9.0));
  EXPECT_EQ(Field(p, kD, 0, 35), Value(std::string("Planil")));
  EXPECT_EQ(Field(p, kD, 4, 35), Value(std::string("Prof")));
  EXPECT_EQ(Field(p, kD, 0, 36), Value(std::string("rodzaj")));
  EXPECT_EQ(Field(p, kD, 11, 17), Value(7.0));
  EXPECT_EQ(Field(p, kD, 18, 17), Value(7.0));
  EXPECT_EQ(Field(p, kD, 28, 40), Value(std::string("HECTOMETER")));
  EXPECT_EQ(Field(p, kD, 25, 7), Value(int64_t(3)));
  EXPECT_EQ(Field(p, kD, 26, 7), Value(int64_t(0)));
}

// "Temat" in the first row hands the file to the version-3.0 import; the same word in another
// case is the version text of a current-format file.
TEST_F(ProjectFileTest, Version3FilesGoToTheirImport) {
  data::Program& p = P();
  const fs::path current = folder / "wielkie.db";
  FileRows().Row("TEMAT", {{0, int64_t(1)}}).Row("1", {{0, int64_t(1)}, {39, std::string("zwykly")}}).Write(current);
  ASSERT_TRUE(data::ReadProjectFileAt(current, 0));
  EXPECT_EQ(p.File.LoadedVersion, "TEMAT");
  EXPECT_EQ(Tags(p.DM->Projekty), std::vector<std::string>{"zwykly"});

  const auto& layout = data::TableLayoutOf("BAZA32.DB").schema;
  tables::RecordPtr r(new uint8_t[layout.RecordSize()]);
  std::memset(r.get(), 0, layout.RecordSize());
  tables::EncodeField(layout.fields[0], r.get(), Value(std::string("Temat")));
  const uint8_t* rows[] = {r.get()};
  const fs::path v3 = folder / "wersja3.db";
  tables::WriteParadoxFile(v3, layout, rows, {});
  files::SetReadOnly(v3, true);
  ASSERT_TRUE(data::ReadProjectFileAt(v3, 0));
  EXPECT_EQ(p.File.LoadedVersion, "3.0");
  EXPECT_EQ(p.File.FileState, "wersja 3.0 do odczytu");
  EXPECT_EQ(p.File.FilePath, v3.string());
  EXPECT_TRUE(Tags(p.DM->Projekty).empty());
}

// The emergency road writes the target from the work tables, for an export only its project.
TEST_F(ProjectFileTest, EmergencySaveOfAnExportWritesOnlyItsProject) {
  const fs::path target = folder / "awaryjny.db";
  files::AtomicWriteFile(target, "stary");
  ASSERT_TRUE(data::EmergencySaveToFile(target, "Eksport bieżącego projektu", 1));
  const tables::ParadoxData data = tables::ReadParadoxFile(target);
  const auto offsets = data.schema.Offsets();
  ASSERT_GT(data.records.size(), 30u);
  for (size_t i = 1; i < data.records.size(); ++i)
    EXPECT_EQ(tables::DecodeLong(data.records[i].get() + offsets[1]), 1) << "row " << i;
}

// Start-up takes the view settings and maps from the work copy; a header rewritten without the
// new-file flag keeps the rows after it.
TEST_F(ProjectFileTest, WorkCopyHeaderAndMapsAreTakenBackAtStartUp) {
  data::Program& p = P();
  p.PlanMaps.DxfMapRef = {"dirprj", "plan.dxf"};
  p.PlanMaps.BitmapMapList = {{"dirmap", "a.bmp", {}}};
  p.PlanMaps.MapLayerChoice = {5, 4, 3, 2, 1};
  p.Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 6);
  data::WriteProjectFileHeader(true, "Nowy");
  p.Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 1);
  data::WriteProjectFileHeader(false, "Nie zapisany");
  tables::Table& copy = p.WorkDb().OpenTable("Baza31.DB");
  ASSERT_EQ(copy.RowCount(), 3u);
  EXPECT_EQ(text::Cp1250ToUtf8(tables::DecodeAlphaRaw(copy.Row(0) + copy.Offsets()[37], 15)), "Nie zapisany");

  p.PlanMaps = {};
  p.Controls.SetItemIndex(ctl::PlanView.CmBoxSkalaX, 0);
  data::ReadWorkCopyHeaderAndMaps();
  EXPECT_EQ(p.Controls.ItemIndex(ctl::PlanView.CmBoxSkalaX), 1);
  EXPECT_EQ(p.PlanMaps.DxfMapRef.FileName, "plan.dxf");
  ASSERT_EQ(p.PlanMaps.BitmapMapList.size(), 1u);
  EXPECT_EQ(p.PlanMaps.BitmapMapList[0].FileName, "a.bmp");
  EXPECT_EQ(p.PlanMaps.MapLayerChoice, (std::array<int32_t, 5>{5, 4, 3, 2, 1}));
  // The last file of the workstation follows every header but the autosave's.
  tables::Cursor& cfg = p.DMC->Config;
  cfg.First();
  EXPECT_EQ(cfg.FieldByName("Txt1").AsString(), "Nie zapisany");
}

// Map file names come from outside: only their bare name is kept, and a name that is no file
// name carries no map.
TEST_F(ProjectFileTest, MapRowsKeepOnlyBareFileNames) {
  data::Program& p = P();
  const fs::path file = folder / "mapy.db";
  FileRows()
      .Row("{7.33c}", {{0, int64_t(1)}})
      .Row("0", {{0, int64_t(0)}, {39, std::string("dirmap")}, {40, std::string("../../etc/plan.DXF")}})
      .Row("0", {{0, int64_t(1)}, {39, std::string("C:\\mapy")}, {40, std::string("..\\..\\tajne\\orto.bmp")}})
      .Row("0", {{0, int64_t(2)}, {39, std::string("dirprj")}, {40, std::string("..")}})
      .Row("0", {{0, int64_t(3)}, {39, std::string("dirprj")}})
      .Row("1", {{0, int64_t(1)}})
      .Write(file);
  ASSERT_TRUE(data::ReadProjectFileAt(file, 0));
  EXPECT_EQ(p.PlanMaps.DxfMapRef.Folder, "dirmap");
  EXPECT_EQ(p.PlanMaps.DxfMapRef.FileName, "plan.DXF");
  ASSERT_EQ(p.PlanMaps.BitmapMapList.size(), 1u);
  EXPECT_EQ(p.PlanMaps.BitmapMapList[0].FileName, "orto.bmp");
  EXPECT_EQ(p.PlanMaps.BitmapMapList[0].Folder, "C:\\mapy");
}

// Hostile contents in a readable table: random bytes in random rows. Every read either succeeds
// or gives the box and leaves the open file's name, state and rows as they were.
TEST_F(ProjectFileTest, RandomlyDamagedRowsNeverHalfRead) {
  data::Program& p = P();
  const fs::path good = Saved("wzor.db");
  const tables::ParadoxData data = tables::ReadParadoxFile(good);
  const size_t rs = data.schema.RecordSize();
  std::mt19937 rng(7);
  int refused = 0, read = 0;
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<tables::RecordPtr> rows;
    for (const auto& r : data.records) {
      tables::RecordPtr c(new uint8_t[rs]);
      std::memcpy(c.get(), r.get(), rs);
      rows.push_back(std::move(c));
    }
    const int flips = 1 + static_cast<int>(rng() % 6);
    for (int f = 0; f < flips; ++f) {
      auto& row = rows[rng() % rows.size()];
      // Mostly the tag and the key fields, where damage matters most.
      const size_t at = rng() % 2 ? rng() % 40 : rng() % rs;
      row[at] = static_cast<uint8_t>(rng());
    }
    if (rng() % 4 == 0) rows.erase(rows.begin() + static_cast<long>(1 + rng() % (rows.size() - 1)));
    std::vector<const uint8_t*> ptrs;
    for (const auto& r : rows) ptrs.push_back(r.get());
    const fs::path f = folder / "losowy.db";
    tables::WriteParadoxFile(f, data.schema, ptrs, {});

    p.File.FilePath = "/dane/otwarty.db";
    p.File.FileState = "Nie zapisany";
    const Snapshot before = TakeSnapshot(p);
    if (data::ReadProjectFileAt(f, 0)) {
      ++read;
      EXPECT_EQ(p.File.FilePath, f.string());
    } else {
      ++refused;
      EXPECT_EQ(p.File.FilePath, "/dane/otwarty.db");
      EXPECT_EQ(p.File.FileState, "Nie zapisany");
      ExpectSameRows(before, TakeSnapshot(p));
    }
    EXPECT_FALSE(p.BusyFlag);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(read, 0);
}

// The copies' names, and the backup of the previous file when CONFIG W4 asks for it.
TEST_F(ProjectFileTest, BackupAndArchiveNames) {
  data::Program& p = P();
  p.ArchiveFolder = folder / "ARCHIWUM";
  p.BackupFolder = folder / "KOPIE";
  p.File.FileTitle = "osiedle";
  EXPECT_EQ(data::TemporaryArchivePath(), p.ArchiveFolder / "osiedle (tymczasowy).db");
  EXPECT_EQ(data::DatedArchivePath("2026-1-5"), p.ArchiveFolder / "osiedle (2026-1-5).db");
  EXPECT_EQ(data::BackupCopyPath("2026-1-5"), p.BackupFolder / "osiedle (2026-1-5).dbk");
  EXPECT_EQ(data::ExportProposedPath("K/1"), p.ProjectsFolder / "osiedle (K_1).db");
  EXPECT_EQ(data::AutosavePath(), p.ProjectsFolder / "$$$.db");
  const std::string date = data::SaveDateText();
  EXPECT_EQ(std::count(date.begin(), date.end(), '-'), 2);

  const fs::path file = Saved("osiedle.db");
  p.File.FilePath = file.string();
  tables::Cursor& cfg = p.DMC->Config;
  auto setW4 = [&](int v) {
    cfg.First();
    cfg.Edit();
    cfg.FieldByName("W4").SetInteger(v);
    cfg.Post();
  };
  setW4(0);
  EXPECT_TRUE(data::MakeBackupCopy("2026-1-5"));
  EXPECT_FALSE(fs::exists(data::BackupCopyPath("2026-1-5")));
  setW4(1);
  EXPECT_TRUE(data::MakeBackupCopy("2026-1-5"));
  EXPECT_EQ(files::ReadFile(data::BackupCopyPath("2026-1-5")), files::ReadFile(file));
  p.File.FileTitle = "demo";
  EXPECT_TRUE(data::MakeBackupCopy("2026-1-6"));
  EXPECT_FALSE(fs::exists(data::BackupCopyPath("2026-1-6")));
  // A file that is gone: the box, and the save may go on.
  p.File.FileTitle = "osiedle";
  p.File.FilePath = (folder / "nie-ma.db").string();
  EXPECT_FALSE(data::MakeBackupCopy("2026-1-7"));
  EXPECT_TRUE(HasBox("Uwaga !", "Nazwa pliku: " + p.File.FilePath));
}

// A project file that another program wrote in another code page: its text reaches the work
// tables in 1250, as typed text does ('?' where 1250 lacks a letter), and the file is only read.
TEST_F(ProjectFileTest, AFileInAnotherCodePageIsReadIntoTheWorkTablesIn1250) {
  data::Program& p = P();
  const struct {
    uint16_t codePage;
    const char* name;  // a project's name (15 characters at most)
    const char* text;  // a route row's description (Opis1, 50 characters at most)
    const char* nameInWorkTables;
    const char* textInWorkTables;
  } cases[] = {
      {852, "Łódź Bałuty", "Zażółć gęślą jaźń ŁÓDŹ", "Łódź Bałuty", "Zażółć gęślą jaźń ŁÓDŹ"},
      {1252, "Trois-Rivières", "Zürich, Größe, Café – „Žižkov”", "Trois-Rivi?res", "Zürich, Größe, Café – „Žižkov”"},
      {437, "Señor Müller", "½ m² ╔═╗ Ça", "Se?or Müller", "? m? ??? Ça"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    const fs::path file = folder / ("obcy" + std::to_string(c.codePage) + ".db");
    FileRows(c.codePage)
        .Row("5.0", {{0, int64_t(1)}})
        .Row("1", {{0, int64_t(1)}, {3, int64_t(5)}, {9, std::string(c.name)}, {25, 10.0}})
        .Row("3", {{0, int64_t(1)}, {1, int64_t(1)}, {8, 0.0}, {9, std::string("PZ")}, {39, std::string(c.text)}})
        .Row("3.", {{0, int64_t(1)}})
        .Write(file);
    const std::string before = files::ReadFile(file);
    ASSERT_TRUE(data::ReadProjectFileAt(file, 0));
    EXPECT_EQ(Field(p, "Baza1.db", 0, 9), Value(std::string(c.nameInWorkTables)));
    ASSERT_EQ(p.WorkDb().OpenTable("Baza3.db").RowCount(), 1u);
    EXPECT_EQ(Field(p, "Baza3.db", 0, 39), Value(std::string(c.textInWorkTables)));
    EXPECT_EQ(p.WorkDb().OpenTable("Baza1.db").CodePage(), 1250);
    EXPECT_EQ(files::ReadFile(file), before);
  }
}

TEST(ProjectFileNames, DataTextsBecomeOneSafeFileName) {
  EXPECT_EQ(data::SafeFileNamePart("../../etc/passwd"), ".._.._etc_passwd");
  EXPECT_EQ(data::SafeFileNamePart(".."), "_");
  EXPECT_EQ(data::SafeFileNamePart(""), "_");
  EXPECT_EQ(data::SafeFileNamePart("Sieć A\\1\n"), "Sieć A_1_");
  EXPECT_EQ(data::SafeFileNamePart(" P1 "), "P1");
}

}  // namespace
}  // namespace datatest
