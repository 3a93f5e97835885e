// The print job over the computed sample network: tables per profile and scope on a recording
// printer, the text file against golden files, and what the job leaves on the auxiliary cursors.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>

#include "../statements/StatementsFixture.h"
#include "PrintChoice.h"
#include "RecordingCanvas.h"
#include "data/AuxCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/RowFields.h"
#include "data/StatementCursors.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/text/CodePage.h"
#include "printing/PrintJob.h"
#include "statements/Earthworks.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"

namespace {

using namespace printing;
using printingtest::RecordingCanvas;

std::string ReadFile(const std::filesystem::path& f) {
  std::ifstream in(f, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrintJobTest : public statementstest::StatementsFixture {
 protected:
  PrintWindowChoice Settings(int out, int kind, int mask) { return printingtest::TableChoice(out, kind, mask); }
  TPrintJobResult Print(const PrintWindowChoice& s, RecordingCanvas*& canvas, TPrintWindows w = {}) {
    TPrintLinks l;
    l.Today = "2024-3-7";
    l.OpenPrinter = [&](double) -> std::unique_ptr<PrintCanvas> {
      owned_ = std::make_unique<RecordingCanvas>(300, 2300, 3300, 25, 40);
      canvas = owned_.get();
      return std::make_unique<printingtest::CanvasRef>(*owned_);
    };
    return RunPrintJob(P(), s, w, l);
  }
  TPrintJobResult Text(PrintWindowChoice s, const std::string& name, std::filesystem::path folder = {}) {
    s.FileName = name;
    TPrintLinks l;
    l.Today = "2024-3-7";
    l.TextFolder = folder.empty() ? P().DataFolder : folder;
    return RunPrintJob(P(), s, {}, l);
  }
  std::unique_ptr<RecordingCanvas> owned_;
};

TEST_F(PrintJobTest, RouteTablePerProfileWithCaptions) {
  RecordingCanvas* c = nullptr;
  const TPrintJobResult r = Print(Settings(kOutputPrinter, 1, 1), c);
  ASSERT_TRUE(r.AnyTable);
  ASSERT_TRUE(c);
  int captions = 0;
  for (const auto& d : c->items)
    if (d.text.rfind("Profil nr ", 0) == 0) ++captions;
  EXPECT_EQ(captions, 4);  // every profile of the project
  EXPECT_TRUE(c->Find("TRASA SIECI"));
  EXPECT_TRUE(c->Find("W1"));
  EXPECT_TRUE(c->Find("Strona: 1"));
}

TEST_F(PrintJobTest, ExactListAndCurrentProfileScope) {
  tables::Cursor& project = P().DM->Projekty;
  project.Edit();
  project.Fields(data::field::Ozn1).SetString("4-3");
  project.Post();
  PrintWindowChoice s = Settings(kOutputPrinter, 1, 1);
  s.Settings.D9 = 1;
  RecordingCanvas* c = nullptr;
  Print(s, c);
  std::vector<std::string> captions;
  for (const auto& d : c->items)
    if (d.text.rfind("Profil nr ", 0) == 0) captions.push_back(d.text.substr(10, d.text.find(' ', 10) - 10));
  EXPECT_EQ(captions, (std::vector<std::string>{"1.1.2", "2"}));

  s.Settings.D9 = 0;
  s.Settings.D8 = 3;
  Print(s, c);
  captions.clear();
  for (const auto& d : c->items)
    if (d.text.rfind("Profil nr ", 0) == 0) captions.push_back(d.text);
  EXPECT_EQ(captions.size(), 1u);
  // The network table of the current profile's scope has no caption.
  PrintWindowChoice network = Settings(kOutputPrinter, 0, 1);
  network.Settings.D8 = 3;
  Print(network, c);
  EXPECT_TRUE(c->Find("STRUKTURA PROFILI"));
  for (const auto& d : c->items) EXPECT_EQ(d.text.find("wszystkie profile"), std::string::npos);
}

// The printed node rows as "profile:point": the first and third cells of every data row.
std::vector<std::string> PrintedNodes(const RecordingCanvas& c) {
  std::vector<std::string> out;
  std::vector<const printingtest::Drawn*> row;
  const auto flush = [&] {
    if (row.size() >= 3) out.push_back(row[0]->text + ":" + row[2]->text);
    row.clear();
  };
  for (const auto& d : c.items) {
    if (d.kind == printingtest::Drawn::Box || d.kind == printingtest::Drawn::Line) continue;
    if (d.kind == printingtest::Drawn::Text || d.font.Bold) {
      flush();
      continue;
    }
    if (!row.empty() && (d.page != row[0]->page || d.rect.Bottom != row[0]->rect.Bottom)) flush();
    row.push_back(&d);
  }
  flush();
  return out;
}

// The printed node list is the statement's: with its window closed each profile's table leaves a
// connection node to the parent profile outside the current profile's scope, as the statement
// over the scope does when the window is open.
TEST_F(PrintJobTest, NodeListPrintsTheStatementsRows) {
  data::Program& p = P();
  const std::vector<std::string> project = {"K1:W2", "K1:W3", "O1:A2", "P1:B2", "K2:C1", "K2:C2"};
  struct Case {
    const char* name;
    int scope;
    int k, b, t;
    bool window;
    std::vector<std::string> listed;
  } cases[] = {
      {"whole project, window closed", 0, 1, 0, 0, false, project},
      {"whole project, window open", 0, 1, 0, 0, true, project},
      {"branch with its connections, window closed", 2, 1, 1, 0, false, {"O1:A2", "P1:B2"}},
      {"current profile, window closed: its connection node too", 3, 1, 1, 0, false, {"O1:W2", "O1:A2"}},
      {"current profile, window open", 3, 1, 1, 0, true, {"O1:W2", "O1:A2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetConfig("D8", c.scope);
    data::SelectProfile(c.k, c.b, c.t);
    p.DP->LocateProfile(0, 0, 0);
    statements::RefreshNodeList(p);
    std::vector<std::string> statement;
    tables::Cursor& list = p.DZ->Wykaz;
    for (list.First(); !list.Eof(); list.Next())
      statement.push_back(list.FieldByName("N9").AsString() + ":" + list.FieldByName("N11").AsString());
    EXPECT_EQ(statement, c.listed);
    statements::ClearNodeList(p);  // the job computes what it prints

    PrintWindowChoice s = Settings(kOutputPrinter, 6, 1);
    s.Settings.D8 = c.scope;
    TPrintWindows w;
    w.NodeList.Exists = w.NodeList.Visible = c.window;
    w.NodeList.Page = c.window ? 0 : -1;
    RecordingCanvas* canvas = nullptr;
    ASSERT_TRUE(Print(s, canvas, w).AnyTable);
    EXPECT_EQ(PrintedNodes(*canvas), c.listed);
  }
}

// The statement window and the print read an exact list alike: the profiles the driver computes
// are the profiles whose tables are printed, a profile named twice in both twice.
TEST_F(PrintJobTest, ExactListNamesTheSameProfilesInTheWindowAndOnPaper) {
  data::Program& p = P();
  struct Case {
    const char* list;
    std::vector<std::string> profiles;
  } cases[] = {
      {"1,abc", {"1"}},
      {"1-3,2", {"1", "1.1", "1.1.2", "1.1"}},
      {",4", {"2"}},
  };
  SetConfig("D8", 0);
  SetConfig("D9", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    {
      datatest::Busy busy(p);
      tables::Cursor& project = p.DM->Projekty;
      project.Edit();
      project.Fields(data::field::Ozn1).SetString(c.list);
      project.Post();
      p.DP->ProjektyPom.Refresh();
    }
    std::vector<std::string> computed;
    EXPECT_TRUE(statements::ComputeStatements(p, statements::TStatementKind::Earthworks,
                                              [&] { computed.push_back(p.DP->AuxProfileId()); }));
    PrintWindowChoice s = Settings(kOutputPrinter, 1, 1);
    s.Settings.D8 = 0;
    s.Settings.D9 = 1;
    RecordingCanvas* canvas = nullptr;
    Print(s, canvas);
    ASSERT_TRUE(canvas);
    std::vector<std::string> printed;
    for (const auto& d : canvas->items)
      if (d.text.rfind("Profil nr ", 0) == 0) printed.push_back(d.text.substr(10, d.text.find(' ', 10) - 10));
    EXPECT_EQ(computed, c.profiles);
    EXPECT_EQ(printed, c.profiles);
  }
}

// A number reads the same in the grid and on paper, however it lies against the rounding: exact
// ties, values stored just off a tie, more digits than eight, tiny values of either sign. The
// route's stored chainages, lengths and coordinates of profile 1 take the values; the grid's text
// is the field's display text, the paper's the printed route table's cell.
TEST_F(PrintJobTest, GridAndPaperRoundAlike) {
  data::Program& p = P();
  namespace f = data::field;
  struct Case {
    const char* node;
    int field;
    int column;  // in the printed "TRASA SIECI": Mb 0, Odc 2, X 8, Y 9
    double value;
    const char* shown;
  } cases[] = {
      {"W1", f::X, 8, 0.125, "0.12"},                {"W1", f::Y, 9, 2.675, "2.67"},
      {"W1", f::Odl, 2, 1234567.891, "1234567.89"},  {"W2", f::X, 8, -0.005, "-0.01"},
      {"W2", f::Y, 9, 1e-9, "0.00"},                 {"W2", f::Odl, 2, -1e-9, "0.00"},
      {"W2", f::Mb, 0, 0.375, "0.38"},               {"W3", f::X, 8, 5500000.125, "5500000.12"},
      {"W3", f::Y, 9, -0.125, "-0.12"},              {"W3", f::Mb, 0, 1234567.891, "1234567.89"},
  };
  {
    datatest::Busy busy(p);
    tables::Cursor route("roundingRoute");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof(); route.Next()) {
      if (route.Fields(f::Kolektor).AsInteger() != 1 || route.Fields(f::Profil).AsInteger() != 0) continue;
      const std::string node = route.Fields(f::Pkt).AsString();
      for (const Case& c : cases)
        if (node == c.node) {
          route.Edit();
          route.Fields(c.field).SetFloat(c.value);
          route.Post();
        }
    }
  }
  p.DM->Trasa.Refresh();
  p.DP->RefreshAuxTables();
  p.DrawingConfig->OptionFloats[25] = 0;  // coordinates with two decimals, as the grid shows them

  PrintWindowChoice s = Settings(kOutputPrinter, 1, 1);
  s.Settings.D8 = 3;
  RecordingCanvas* canvas = nullptr;
  Print(s, canvas);
  ASSERT_TRUE(canvas);
  // The printed cells of a node's row, in column order.
  auto printedRow = [&](const std::string& node) {
    std::vector<std::string> row;
    const printingtest::Drawn* name = nullptr;
    for (const auto& d : canvas->items)
      if (d.kind == printingtest::Drawn::TextInRect && d.text == node) name = &d;
    if (!name) return row;
    for (const auto& d : canvas->items)
      if (d.kind == printingtest::Drawn::TextInRect && d.page == name->page && d.rect.Bottom == name->rect.Bottom)
        row.push_back(d.text);
    return row;
  };
  tables::Cursor& grid = p.DM->Trasa;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.node << " " << c.value);
    std::string shown;
    for (grid.First(); !grid.Eof(); grid.Next())
      if (grid.Fields(f::Pkt).AsString() == c.node) shown = grid.Fields(c.field).DisplayText();
    EXPECT_EQ(shown, c.shown);
    const std::vector<std::string> row = printedRow(c.node);
    ASSERT_GT(row.size(), static_cast<size_t>(c.column));
    EXPECT_EQ(row[static_cast<size_t>(c.column)], c.shown);
  }
}

TEST_F(PrintJobTest, NothingCheckedPrintsNoPage) {
  RecordingCanvas* c = nullptr;
  const TPrintJobResult r = Print(Settings(kOutputPrinter, -1, 0), c);
  EXPECT_FALSE(r.AnyTable);
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->aborted);
  EXPECT_FALSE(c->ended);
  EXPECT_EQ(shell.HintStripText(), "Bieżące ustawienia wydruku nie wskazują żadnej tabeli");
}

TEST_F(PrintJobTest, JobLeavesFiltersAndProfileAsFound) {
  data::TDP& dp = *P().DP;
  dp.LocateProfile(2, 0, 0);
  const bool objectsFiltered = dp.ObiektyPom.Filtered();
  const bool balanceFiltered = P().DZ->Raport.Filtered();
  RecordingCanvas* c = nullptr;
  PrintWindowChoice s = Settings(kOutputPrinter, 3, 4);  // fittings: a filtered objects table
  Print(s, c);
  s = Settings(kOutputPrinter, 5, 2);
  Print(s, c);
  EXPECT_EQ(dp.ObiektyPom.Filtered(), objectsFiltered);
  EXPECT_EQ(P().DZ->Raport.Filtered(), balanceFiltered);
  EXPECT_EQ(dp.AuxProfileId(), "2");
  EXPECT_TRUE(c->ended);
}

TEST_F(PrintJobTest, DescriptionsReadTheirTexts) {
  // A description row of the current profile with both texts.
  data::TDP& dp = *P().DP;
  dp.LocateProfile(0, 0, 0);
  tables::Cursor& d = dp.OpisyPom;
  d.Append();
  for (int f : {data::field::Projekt, data::field::Kolektor, data::field::Profil, data::field::Trasa})
    d.Fields(f).SetValue(dp.ProfilePom.Fields(f).AsValue());
  d.Fields(data::field::ID).SetString("teren");
  d.Fields(data::field::Mb).SetFloat(5);
  d.Fields(data::field::Opis1).SetString("Opis pierwszy");
  d.Fields(data::field::Opis2).SetString("Opis drugi");
  d.Post();
  PrintWindowChoice s = Settings(kOutputPrinter, 8, 1);
  s.Settings.D8 = 3;
  RecordingCanvas* c = nullptr;
  Print(s, c);
  EXPECT_TRUE(c->Find("Opis pierwszy"));
  EXPECT_TRUE(c->Find("Opis drugi"));

  // With the descriptions window open the list is built again for the printed profile: the row
  // typed above gives way to the profile's own descriptions.
  TPrintWindows open;
  open.DescriptionsExists = true;
  Print(s, c, open);
  EXPECT_FALSE(c->Find("Opis pierwszy"));
  EXPECT_TRUE(c->Find("ZESTAWIENIE OPISÓW"));
  EXPECT_FALSE(c->Find("brak danych"));
  EXPECT_GT(dp.OpisyPom.RecordCount(), 0);
}

// The text variants against golden files (code page 1250 on disk).
TEST_F(PrintJobTest, TextFilesMatchGoldenFiles) {
  struct Case {
    const char* name;
    int kind, mask;
    bool noColumns, delimit, doubleQuote, combined, noHeader;
  } cases[] = {
      {"trasa_kolumny", 1, 1 | 8, false, false, false, false, false},
      {"trasa_ogranicznik", 1, 2, false, true, true, false, true},
      {"trasa_jedna_linia", 1, 0, true, false, false, true, true},
      {"odcinki", 2, 1, false, false, false, false, true},
      {"siec", 0, 1, false, true, false, false, true},
  };
  const bool update = std::getenv("UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintWindowChoice s = Settings(kOutputText, c.kind, c.mask);
    s.Settings.B2 = c.noColumns;
    s.Settings.B3 = c.delimit;
    s.Settings.B4 = c.doubleQuote;
    s.Settings.B5 = c.combined;
    s.Settings.B1 = c.noHeader;
    const TPrintJobResult r = Text(s, c.name);
    ASSERT_TRUE(r.AnyTable);
    ASSERT_EQ(r.File.filename(), std::string(c.name) + ".txt");
    const std::string got = text::Cp1250ToUtf8(ReadFile(r.File));
    const std::filesystem::path golden = std::filesystem::path(FIXTURES_DIR) / "printing" / (std::string(c.name) + ".txt");
    if (update) {
      std::filesystem::create_directories(golden.parent_path());
      std::ofstream(golden, std::ios::binary) << got;
    }
    EXPECT_EQ(got, ReadFile(golden));
  }
}

TEST_F(PrintJobTest, TextFileNameStaysInItsFolder) {
  const TPrintJobResult r = Text(Settings(kOutputText, 1, 1), "../../poza");
  EXPECT_EQ(r.File, P().DataFolder / "poza.txt");
  EXPECT_TRUE(std::filesystem::exists(r.File));
  EXPECT_EQ(shell.HintStripText(), "Dane zostały zapisane w pliku: " + r.File.string());
  const TPrintJobResult none = Text(Settings(kOutputText, 3, 0), "pusty");
  EXPECT_FALSE(none.AnyTable);
  EXPECT_EQ(shell.HintStripText(), "Bieżące ustawienia zapisu nie wskazują żadnej tabeli");
}

// A text file that cannot be written: the job ends as usual, one box names the file and the
// reason, the hint claims no file, and the folder holds what it held before, nothing beside.
TEST_F(PrintJobTest, TextFileNotWrittenSaysWhyAndLeavesTheFolderAsItWas) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    enum { Folder, Old, Missing } target;
    std::optional<files::Step> fail;  // the file step that fails with a full disk
    const char* reason;
  } cases[] = {
      {"onto a folder", Case::Folder, std::nullopt, "pod tą nazwą jest folder"},
      {"disk full while writing", Case::Old, files::Step::Write, "brak miejsca na dysku"},
      {"disk full at the rename", Case::Old, files::Step::Rename, "brak miejsca na dysku"},
      {"folder missing", Case::Missing, std::nullopt, "folder nie istnieje"},
  };
  // Every entry under the folder with the bytes of its files.
  const auto contents = [](const fs::path& folder) {
    std::map<std::string, std::string> out;
    if (!fs::exists(folder)) return out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
      out[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? files::ReadFile(e.path()) : "<folder>";
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = P().DataFolder / "wydruki" / c.name;
    if (c.target != Case::Missing) fs::create_directories(folder);
    if (c.target == Case::Folder) {
      fs::create_directories(folder / "dane.txt");
      files::AtomicWriteFile(folder / "dane.txt" / "w folderze.txt", "bez zmian");
    }
    if (c.target == Case::Old) files::AtomicWriteFile(folder / "dane.txt", "wcześniejszy");
    const auto before = contents(folder);
    shell.ClearCalls();
    TPrintJobResult r;
    {
      files::StepProbe probe;
      if (c.fail) probe.FailAt(*c.fail, 1, ENOSPC);
      ASSERT_NO_THROW(r = Text(Settings(kOutputText, 1, 1), "dane", folder));
      EXPECT_EQ(probe.Fired(), c.fail.has_value());
    }
    EXPECT_TRUE(r.File.empty());
    EXPECT_EQ(contents(folder), before);
    EXPECT_EQ(fs::exists(folder), c.target != Case::Missing);
    std::vector<ui::ShellCall> boxes;
    for (const ui::ShellCall& call : shell.Calls()) {
      if (call.kind == ui::ShellCall::Kind::MessageBox) boxes.push_back(call);
      if (call.kind == ui::ShellCall::Kind::ShowHintStrip) {
        EXPECT_NE(call.line1.rfind("Dane zostały zapisane", 0), 0u) << call.line1;
      }
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Błąd zapisu pliku!");
    EXPECT_EQ(boxes[0].line1, "Dane nie zostały zapisane do pliku: " + (folder / "dane.txt").string());
    EXPECT_EQ(boxes[0].line2, "Przyczyna: " + std::string(c.reason) + ".");
    EXPECT_FALSE(shell.WaitNoticeShown());
  }
}


// A work table whose pipe level at node C2 reads 1e300 (damaged on disk): the earthworks take that
// level as damage, as they take a NaN. C1 - c1 keeps its
// volume, the length c1 - C2 that the level ends shows no depths, top widths or volume, and the
// total goes on without it; no cell of the statement's window and no line of its text file holds a
// number longer than a sane one.
TEST_F(PrintJobTest, AnAbsurdStoredLevelIsDamageInTheEarthworksAndItsTextFile) {
  namespace f = data::field;
  data::Program& p = P();
  struct Length {
    std::string Lp;
    bool Has(const char* name) const { return Values.count(name) > 0; }
    std::map<std::string, double> Values;
  };
  // The statement's rows as the window's grid holds them, and every cell's text as it shows it.
  std::vector<std::string> cells;
  const auto statement = [&] {
    statements::RefreshEarthworks(p);
    std::vector<Length> out;
    tables::Cursor& c = p.DZ->Roboty;
    cells.clear();
    for (c.First(); !c.Eof(); c.Next()) {
      Length l;
      l.Lp = c.FieldByName("Lp").AsString();
      for (const char* name : {"Vr", "Vc", "Z1", "Z2", "S1", "S2", "Vk", "Vp"})
        if (!c.FieldByName(name).IsNull()) l.Values[name] = c.FieldByName(name).AsFloat();
      for (int i = 0; i < c.FieldCount(); ++i) cells.push_back(c.Fields(i).DisplayText());
      out.push_back(std::move(l));
    }
    return out;
  };
  const auto setLevelAtC2 = [&](double level) {
    data::BusyScope busy(p);
    tables::Cursor route("fxAbsurdLevel");
    route.SetTable(p.WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof(); route.Next())
      if (route.Fields(f::Pkt).AsString() == "C2") {
        route.Edit();
        route.Fields(f::RN4).SetFloat(level);
        route.Post();
      }
  };
  SetConfig("D8", 0);
  const std::vector<Length> sound = statement();
  // Collector 2 comes last: C1 - c1, then c1 - C2.
  ASSERT_GE(sound.size(), 2u);
  const size_t damaged = sound.size() - 1, neighbour = damaged - 1;
  ASSERT_EQ(sound[damaged].Lp, "2");
  ASSERT_EQ(sound[neighbour].Lp, "2");
  ASSERT_TRUE(sound[damaged].Has("Vr") && sound[neighbour].Has("Vr"));
  const double soundTotal = sound.back().Values.at("Vc");

  // The work table holds the level as a start after a crash finds it (an open recomputes it).
  setLevelAtC2(1e300);
  const std::vector<Length> rows = statement();
  ASSERT_EQ(rows.size(), sound.size());
  for (size_t i = 0; i < damaged; ++i) EXPECT_EQ(rows[i].Values, sound[i].Values) << "row " << i;
  EXPECT_EQ(rows[neighbour].Values.at("Vr"), sound[neighbour].Values.at("Vr")) << "C1 - c1 keeps its volume";
  for (const char* name : {"Vr", "Z1", "Z2", "S1", "S2"}) EXPECT_FALSE(rows[damaged].Has(name)) << name;
  EXPECT_EQ(rows[damaged].Values.at("Vk"), sound[damaged].Values.at("Vk"));
  EXPECT_EQ(rows[damaged].Values.at("Vp"), sound[damaged].Values.at("Vp"));
  const double total = soundTotal - sound[damaged].Values.at("Vr");
  EXPECT_NEAR(rows.back().Values.at("Vc"), total, 1e-9);
  EXPECT_NEAR(static_cast<double>(statements::StatementState(p).TrenchVolume), total, 1e-9);

  // Fifteen integer digits, a mark and fifteen decimals at the most.
  constexpr size_t kSaneNumber = 32;
  for (const std::string& cell : cells) EXPECT_LE(cell.size(), kSaneNumber) << cell;
  const TPrintJobResult r = Text(Settings(kOutputText, 4, 1 | 2 | 4), "roboty-1e300");
  ASSERT_TRUE(r.AnyTable);
  const std::string printed = text::Cp1250ToUtf8(ReadFile(r.File));
  ASSERT_FALSE(printed.empty());
  const std::regex number("[-+0-9.,Ee]+");
  for (auto it = std::sregex_iterator(printed.begin(), printed.end(), number); it != std::sregex_iterator(); ++it)
    EXPECT_LE(it->length(), static_cast<long>(kSaneNumber)) << it->str();
}

}  // namespace
