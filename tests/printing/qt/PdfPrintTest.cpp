// Tables of the sample network printed to PDF files under the test output, read back with
// pdftotext -bbox page by page and rendered with pdftoppm for a look.
#include <gtest/gtest.h>

#include <QPrinter>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "../../statements/StatementsFixture.h"
#include "../PrintChoice.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "printing/PrintJob.h"
#include "printing/qt/QtPrintCanvas.h"
#include "../../support/CommandOutput.h"
#include "platform/ui/ShellServices.h"

namespace {

using namespace printing;
namespace fs = std::filesystem;

struct Word {
  double x0, y0, x1, y1;
  std::string text;
};
struct Page {
  double width = 0, height = 0;
  std::vector<Word> words;
  bool Has(const std::string& t) const {
    for (const Word& w : words)
      if (w.text == t) return true;
    return false;
  }
};

std::string Shell(const std::string& cmd) { return testsupport::CommandOutput(cmd).second; }

std::vector<Page> ReadPages(const fs::path& pdf) {
  const std::string html = Shell("pdftotext -bbox '" + pdf.string() + "' - 2>/dev/null");
  std::vector<Page> pages;
  static const std::regex page(R"re(<page width="([\d.]+)" height="([\d.]+)">)re");
  static const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  std::istringstream in(html);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, page)) pages.push_back({std::stod(m[1]), std::stod(m[2]), {}});
    else if (!pages.empty() && std::regex_search(line, m, word))
      pages.back().words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
  }
  return pages;
}

class PdfPrintTest : public statementstest::StatementsFixture {
 protected:
  fs::path Print(const std::string& name, PrintWindowChoice s, TPrintWindows w = {}) {
    const fs::path dir = fs::path(TEST_OUTPUT_DIR) / "print";
    fs::create_directories(dir);
    const fs::path pdf = dir / (name + ".pdf");
    fs::remove(pdf);
    TPrintLinks l;
    l.Today = "2024-3-7";
    l.OpenPrinter = qt::PdfPrinter(pdf, 300);
    last = RunPrintJob(P(), s, w, l);
    return pdf;
  }
  static PrintWindowChoice Settings(int kind, int mask) {
    return printingtest::TableChoice(kOutputPrinter, kind, mask);
  }
  // Every page: its number in the footer, nothing below the footer, nothing past the right edge.
  static void CheckPages(const std::vector<Page>& pages) {
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE("page " + std::to_string(i + 1));
      const Page& p = pages[i];
      const Word* footer = nullptr;
      for (size_t k = 0; k + 1 < p.words.size(); ++k)
        if (p.words[k].text == "Strona:" && p.words[k + 1].text == std::to_string(i + 1)) footer = &p.words[k];
      ASSERT_TRUE(footer);
      for (const Word& w : p.words) {
        if (&w != footer && w.text != std::to_string(i + 1)) EXPECT_LT(w.y1, footer->y0 + 0.5) << w.text;
        EXPECT_LE(w.x1, p.width) << w.text;
      }
    }
  }
  TPrintJobResult last;
};

// No two words of a page overlap.
void ExpectNoOverlappingWords(const std::vector<Page>& pages) {
  for (size_t n = 0; n < pages.size(); ++n) {
    const std::vector<Word>& w = pages[n].words;
    for (size_t i = 0; i < w.size(); ++i)
      for (size_t k = i + 1; k < w.size(); ++k) {
        const bool overlap = std::min(w[i].x1, w[k].x1) - std::max(w[i].x0, w[k].x0) > 0.1 &&
                             std::min(w[i].y1, w[k].y1) - std::max(w[i].y0, w[k].y0) > 0.1;
        EXPECT_FALSE(overlap) << "page " << n + 1 << ": \"" << w[i].text << "\" at " << w[i].x0 << "," << w[i].y0
                              << " and \"" << w[k].text << "\" at " << w[k].x0 << "," << w[k].y0;
      }
  }
}

// Collector 3 beside the sample's: `wells` wells 20 m apart on falling ground, computed as the
// program computes a profile; with the sample's own nodes its node list fills more than a page.
void AddLongCollector(data::Program& p, int wells) {
  namespace f = data::field;
  {
    data::BusyScope busy(p);
    tables::Cursor profiles("pdfLongProfiles"), route("pdfLongRoute");
    profiles.SetTable(p.WorkDb(), "Baza2.db");
    route.SetTable(p.WorkDb(), "Baza3.db");
    profiles.Open();
    route.Open();
    sheetstest::PutRow(profiles, {{f::Projekt, int64_t(1)}, {f::Kolektor, int64_t(3)}, {f::Profil, int64_t(0)},
                                  {f::Trasa, int64_t(0)}, {f::PZ, int64_t(0)}, {f::ODC, int64_t(0)},
                                  {f::ID, std::string("K3")}, {f::Opis1, std::string("3")},
                                  {f::Wersja, int64_t(5)}, {f::RTp, 105.0}});
    std::vector<std::string> names;
    for (int i = 1; i <= wells; ++i) names.push_back("S" + std::to_string(i));
    std::vector<sheetstest::SamplePoint> points;
    for (int i = 0; i < wells; ++i) points.push_back({names[size_t(i)].c_str(), 20.0 * i, 200.0 + 20 * i, 0});
    sheetstest::PutSampleRoute(route, 3, 0, 0, points);
    for (route.First(); !route.Eof(); route.Next()) {
      if (route.Fields(f::Kolektor).AsInteger() != 3) continue;
      const double mb = route.Fields(f::Mb).AsFloat();
      route.Edit();
      route.Fields(f::Odl).SetFloat(mb > 0 ? 20 : 0);
      route.Fields(f::OtherEnd(f::RTi)).SetFloat(100 - mb / 50);
      route.Fields(f::OtherEnd(f::RTp)).SetFloat(100 - mb / 50);
      route.Fields(f::Typ).SetString("Studnia");
      route.Fields(f::Rodz).SetString("bet.");
      route.Fields(f::Dn).SetString("1000");
      if (mb > 0) route.Fields(f::OtherEnd(f::Dn)).SetString("200");
      if (mb > 0) route.Fields(f::OtherEnd(f::RC3)).SetString("-0.5");
      else route.Fields(f::OtherEnd(f::RC4)).SetString("97.5");
      route.Post();
    }
  }
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
  p.DP->SelectProject(1);
  tables::Session::ActionScope action(p.Session);
  data::SelectProfile(3, 0, 0);
  p.DP->LocateProject(1);
  p.DP->LocateProfile(3, 0, 0);
  {
    data::BusyScope busy(p);
    compute::LinkRouteSegments(p);
  }
  data::SelectProfile(1, 0, 0);
  p.DP->LocateProfile(0, 0, 0);
  edit::RecalculateAllProfiles(p, ui::Shell(), 0);
}

TEST_F(PdfPrintTest, EveryTableAndStatementOfTheSampleNetwork) {
  const char* names[] = {"siec", "trasa", "odcinki", "obiekty", "wykopy", "bilans", "wykaz"};
  for (int kind = 0; kind <= 6; ++kind) {
    SCOPED_TRACE(names[kind]);
    const fs::path pdf = Print(names[kind], Settings(kind, 31));
    ASSERT_TRUE(last.AnyTable);
    const auto pages = ReadPages(pdf);
    ASSERT_FALSE(pages.empty());
    CheckPages(pages);
    // No town is set: the date stands alone, with no comma before it.
    EXPECT_TRUE(pages[0].Has("2024-3-7"));
    for (const Word& w : pages[0].words) EXPECT_NE(w.text.rfind(",", 0), 0u) << w.text;
  }
  const fs::path pdf = Print("opisy", Settings(8, 1));
  CheckPages(ReadPages(pdf));
}

TEST_F(PdfPrintTest, LongTablesBreakWithHeadAndContinuedTitle) {
  PrintWindowChoice s = Settings(1, 1);
  s.Font = {"DejaVu Sans", 18};  // large rows: the route of four profiles spans pages
  s.Settings.A4 = 1;
  const fs::path pdf = Print("trasa_strony", s);
  const auto pages = ReadPages(pdf);
  ASSERT_GE(pages.size(), 2u);
  CheckPages(pages);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(pages[i].Has("Temat:"));
    EXPECT_TRUE(pages[i].Has("Mb"));  // the head row on every page
    // A page goes on with the table under its continued title, or starts a profile's table.
    if (i > 0) EXPECT_TRUE(pages[i].Has("c.d.") || pages[i].Has("nr")) << i;
  }
  Shell("pdftoppm -r 40 -png -f 1 -l 2 '" + pdf.string() + "' '" + (pdf.parent_path() / "trasa_strony").string() + "'");
}

TEST_F(PdfPrintTest, WideNodeListTurnsToLandscapeWithEveryColumn) {
  const fs::path pdf = Print("wlaczenia", Settings(6, 2));
  const auto pages = ReadPages(pdf);
  ASSERT_FALSE(pages.empty());
  EXPECT_GT(pages[0].width, pages[0].height);  // landscape
  CheckPages(pages);
  EXPECT_TRUE(pages[0].Has("DW4"));  // the last column is on the page
  EXPECT_EQ(last.NarrowedTables, 0);
  Shell("pdftoppm -r 40 -png -f 1 -l 1 '" + pdf.string() + "' '" + (pdf.parent_path() / "wlaczenia").string() + "'");
}

// The PDF file is the earlier one or the whole new one: a full disk at any step of writing it, a
// missing folder and "Przerwij..." leave the earlier file and nothing beside it; a failure is
// told in a box with the file and the reason, and the job does not call the document finished.
TEST_F(PdfPrintTest, PdfFileIsTheEarlierOneOrTheWholeNewOne) {
  struct Case {
    const char* name;
    std::optional<files::Step> fail;  // the file step that fails with a full disk
    bool missingFolder, abort;
    const char* reason;  // empty: no box
  } cases[] = {
      {"whole", std::nullopt, false, false, ""},
      {"disk full creating it", files::Step::Create, false, false, "brak miejsca na dysku"},
      {"disk full writing it", files::Step::Write, false, false, "brak miejsca na dysku"},
      {"disk full flushing it", files::Step::Flush, false, false, "brak miejsca na dysku"},
      {"disk full renaming it", files::Step::Rename, false, false, "brak miejsca na dysku"},
      {"folder missing", std::nullopt, true, false, "folder nie istnieje"},
      {"Przerwij", std::nullopt, false, true, ""},
  };
  const fs::path root = fs::path(TEST_OUTPUT_DIR) / "print" / "niezapisane";
  fs::remove_all(root);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = root / c.name;
    const fs::path pdf = (c.missingFolder ? dir / "brak" : dir) / "trasa.pdf";
    fs::create_directories(dir);
    if (!c.missingFolder) files::AtomicWriteFile(pdf, "wcześniejszy");
    TPrintLinks l;
    l.Today = "2024-3-7";
    l.OpenPrinter = qt::PdfPrinter(pdf, 300);
    int pumps = 0;
    l.AbortRequested = [&] { return c.abort && ++pumps == 2; };  // after the first page
    shell.ClearCalls();
    {
      files::StepProbe probe;
      if (c.fail) probe.FailAt(*c.fail, 1, ENOSPC);
      PrintWindowChoice s = Settings(1, 1);
      s.Settings.A3 = 1;  // a page a profile: "Przerwij..." comes mid-document
      last = RunPrintJob(P(), s, {}, l);
      EXPECT_EQ(probe.Fired(), c.fail.has_value());
    }
    const bool written = !c.fail && !c.missingFolder && !c.abort;
    EXPECT_EQ(last.Finished, written);
    EXPECT_EQ(last.Aborted, c.abort);
    if (written) {
      const auto pages = ReadPages(pdf);
      EXPECT_GE(pages.size(), 2u);
      EXPECT_TRUE(!pages.empty() && pages[0].Has("TRASA"));
    } else if (!c.missingFolder) {
      EXPECT_TRUE(files::ReadFile(pdf) == "wcześniejszy") << "the earlier file stays";
    }
    EXPECT_FALSE(fs::exists(dir / "brak"));
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "trasa.pdf") << "nothing beside";
    std::vector<ui::ShellCall> boxes;
    for (const ui::ShellCall& call : shell.Calls())
      if (call.kind == ui::ShellCall::Kind::MessageBox) boxes.push_back(call);
    ASSERT_EQ(boxes.size(), *c.reason ? 1u : 0u);
    if (boxes.empty()) continue;
    EXPECT_EQ(boxes[0].caption, "Błąd zapisu pliku!");
    EXPECT_EQ(boxes[0].line1, "Dane nie zostały zapisane do pliku: " + pdf.string());
    EXPECT_EQ(boxes[0].line2, "Przyczyna: " + std::string(c.reason) + ".");
  }
}

// A file chosen in the print dialog is written the same way: a dropped document leaves the
// earlier file, a finished one replaces it whole.
TEST_F(PdfPrintTest, FileChosenInThePrintDialogIsWrittenWhole) {
  const fs::path dir = fs::path(TEST_OUTPUT_DIR) / "print" / "z-okna-drukowania";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path pdf = dir / "tabela.pdf";
  files::AtomicWriteFile(pdf, "wcześniejszy");
  // The printer as the dialog leaves it when the user prints to a file.
  const auto chosen = [&] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf.string()));
    return qt::CanvasFor(std::move(printer));
  };
  for (const bool abort : {true, false}) {
    SCOPED_TRACE(abort ? "dropped" : "finished");
    std::unique_ptr<PrintCanvas> canvas = chosen();
    ASSERT_TRUE(canvas);
    canvas->TextOut(100, 100, "Tabela z okna");
    canvas->NewPage();
    EXPECT_TRUE(files::ReadFile(pdf) == "wcześniejszy") << "nothing written while it is drawn";
    if (abort) {
      canvas->Abort();
      canvas.reset();
      EXPECT_TRUE(files::ReadFile(pdf) == "wcześniejszy") << "the earlier file stays";
    } else {
      EXPECT_FALSE(canvas->EndDoc());
      canvas.reset();
      const auto pages = ReadPages(pdf);
      ASSERT_EQ(pages.size(), 2u);
      EXPECT_TRUE(pages[0].Has("Tabela"));
    }
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "tabela.pdf") << "nothing beside";
  }
}

}  // namespace

namespace {

// The node list printed from its open window with "Drukowanie wybranych pól": two columns a page
// where two fit beside each other, one where they do not (the window's nine fields); no word
// printed over another.
TEST_F(PdfPrintTest, NodeListOfSelectedFieldsNeverOverprints) {
  AddLongCollector(P(), 90);
  struct Case {
    const char* name;
    std::array<bool, 9> fields;  // Mb, PZ, X Y, RTi, RTp, Typ Rodz, Dn, Rz1, Rz2
    bool twoColumns;
  } cases[] = {
      {"wykaz_dwie_kolumny", {true, true, false, false, true, false, true, true, true}, true},
      {"wykaz_dziewiec_pol", {true, true, true, true, true, true, true, true, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPrintWindows w;
    w.NodeList.Exists = w.NodeList.Visible = true;
    w.NodeList.Page = 0;
    w.NodeListPrintFields = true;
    w.NodeListFields = c.fields;
    const fs::path pdf = Print(c.name, Settings(6, 1), w);
    ASSERT_TRUE(last.AnyTable);
    const auto pages = ReadPages(pdf);
    ASSERT_GE(pages.size(), 2u);
    CheckPages(pages);
    ExpectNoOverlappingWords(pages);
    // The head row once a column; in the second column the rows go on.
    int heads = 0;
    double right = 0;
    for (const Word& word : pages[0].words) {
      heads += word.text == "Mb";
      if (word.text == "S60") right = word.x0;
    }
    EXPECT_EQ(heads, c.twoColumns ? 2 : 1);
    if (c.twoColumns) EXPECT_GT(right, pages[0].width / 2);
    Shell("pdftoppm -r 50 -png -f 1 -l 2 '" + pdf.string() + "' '" + (pdf.parent_path() / c.name).string() + "'");
  }
}

}  // namespace
