/*
 * Prints the tables chosen in the print window to the printer, a text file or a CAD file.
 * RunPrintJob builds a Job; its Run reads the scope, opens the output and gives Tables a
 * TableSink. For each kind and bit TableForScope sets the row filter, brings statements up to date
 * and moves the profile cursor, and EmitOne hands the sink a callback that yields rows one at a
 * time. All outputs thus share the choice of rows and differ in layout. Rows are read from shared
 * auxiliary cursors, so they must be asked for in order and within Emit; AuxRestore puts the
 * cursors back afterwards.
 */
#include "printing/PrintJob.h"

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <tuple>

#include "cad/DrawingOutput.h"
#include "compute/CrossingDetection.h"
#include "compute/DescriptionList.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "data/StatementCursors.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/text/ShownNumber.h"
#include "platform/ui/ShellServices.h"
#include "drawing/GenerateDrawing.h"
#include "printing/CadTableFile.h"
#include "printing/CellValues.h"
#include "printing/PrintLayouts.h"
#include "printing/TablePrinter.h"
#include "printing/TextExport.h"
#include "statements/Earthworks.h"
#include "statements/MaterialBalance.h"
#include "statements/NodeList.h"
#include "statements/StatementDriver.h"
#include "statements/StatementScope.h"

namespace printing {

namespace {

namespace field = data::field;
using tables::Cursor;
using Key3 = std::tuple<int32_t, int32_t, int32_t>;

std::string ConfigText(Cursor& c, const char* name) {
  // A field the table does not have reads as an empty text, so callers need one test for both
  // cases.
  tables::Field* f = c.FindField(name);
  return f ? f->AsString() : std::string();
}

// Each byte that is not a UTF-8 continuation byte starts a character: "Łódź" has 7 bytes and
// counts 4. CadSink places the title by this count.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

// The fourth number, the version, is left out: collector, profile and route alone identify a
// profile here.
Key3 KeyOf(const std::array<int32_t, 4>& p) { return {p[0], p[1], p[2]}; }

// Returns positions in in.Profiles, in its order, and not the profiles themselves.
std::vector<size_t> ScopeProfiles(const TPrintScope& in) {
  std::vector<size_t> out;
  for (size_t i = 0; i < in.Profiles.size(); ++i) {
    const auto& p = in.Profiles[i];
    bool take = true;
    if (in.Scope == 1) take = p[0] == in.Current[0];
    else if (in.Scope == 2) take = p[0] == in.Current[0] && (in.Current[1] <= 0 || p[1] == in.Current[1]);
    if (take) out.push_back(i);
  }
  return out;
}

bool ExactActive(const TPrintScope& in) { return statements::ExactListActive(in.Scope, in.Exact); }

}  // namespace

std::vector<size_t> NetworkRows(const TPrintScope& in) {
  // A list of profiles does not narrow the network table: it then shows them all, as in scope 3.
  if (ExactActive(in) || in.Scope == 3) {
    std::vector<size_t> all(in.Profiles.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }
  return ScopeProfiles(in);
}

// Chooses the profiles a table is repeated for. The order of the tests matters: a shown statement
// window outranks the list of profiles, and the list outranks the scope. `once` is set when the
// table is printed a single time, for the current profile.
std::vector<size_t> PlanPrintProfiles(const TPrintScope& in, int kind, bool statementWindowShown, bool& once) {
  once = false;
  std::vector<size_t> out;
  const auto current = [&]() -> std::optional<size_t> {
    for (size_t i = 0; i < in.Profiles.size(); ++i)
      if (KeyOf(in.Profiles[i]) == Key3{in.Current[0], in.Current[1], in.Current[2]}) return i;
    // Without a match the plan stays empty, and the table then has a title block but no rows.
    return std::nullopt;
  };
  // The window's statement already covers its whole scope, so repeating it for each profile would
  // print the same rows again.
  if (kind >= 4 && statementWindowShown) {
    once = true;
    if (const auto c = current()) out.push_back(*c);
    return out;
  }
  if (kind >= 1 && ExactActive(in)) {
    // The statements' own reading of the list: the window and the paper list the same profiles.
    std::vector<statements::TScopeProfile> profiles;
    profiles.reserve(in.Profiles.size());
    for (const auto& p : in.Profiles) profiles.push_back({p[0], p[1], p[2], p[3]});
    return statements::ExactListProfiles(in.List, profiles);
  }
  if (in.Scope == 3 || kind == 0) {
    once = true;
    if (const auto c = current()) out.push_back(*c);
    return out;
  }
  return ScopeProfiles(in);
}

namespace {

// A row of a cursor read by field name; fields are looked up once per cursor.
class CursorRow : public TRowValues {
 public:
  explicit CursorRow(Cursor& c) : c_(c) {}
  std::string Text(std::string_view name) override {
    tables::Field* f = Find(name);
    return f && !f->IsNull() ? f->AsString() : std::string();
  }
  double Number(std::string_view name) override {
    tables::Field* f = Find(name);
    if (!f || f->IsNull()) return 0;
    // Numbers kept in text fields are read from the start of the text, as AsFloat is used for the
    // other types only.
    if (f->Type() == tables::FieldType::Alpha) return ::ParseLeadingFloat(f->AsString());
    return f->AsFloat();
  }

 private:
  // A field the cursor lacks is remembered as null too, so it is not looked up again for each row.
  // The pointers belong to the cursor, so a CursorRow must not outlive it.
  tables::Field* Find(std::string_view name) {
    for (auto& [n, f] : cache_)
      if (n == name) return f;
    cache_.emplace_back(std::string(name), c_.FindField(name));
    return cache_.back().second;
  }
  Cursor& c_;
  std::vector<std::pair<std::string, tables::Field*>> cache_;
};

std::string TodayText() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Month and day get no leading zero. tm counts years from 1900 and months from 0, hence the
  // additions.
  return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" + std::to_string(tm.tm_mday);
}

// Where the tables go: the printer's pages or the text file.
class TableSink {
 public:
  virtual ~TableSink() = default;
  // TitleBlock comes once for a table, even if no profile follows. Then each profile brings one
  // Emit and one AfterProfile; the network table has a single Emit and no AfterProfile.
  virtual void TitleBlock(int kind, const TPrintTableLayout& layout) = 0;
  // An implementation asks e.Row for rows 1, 2, 3 and so on without gaps, and stops at the first
  // false.
  virtual void Emit(const TPrintTableLayout& layout, const TTableEmission& e, int bit) = 0;
  virtual void AfterProfile(int kind, bool last) = 0;
  virtual bool Aborted() const = 0;
  virtual TCellPurpose Purpose() const = 0;
};

// The printer's canvas that lets the window's messages run after every page, so that "Przerwij..."
// stops a long table at its next row rather than at its end.
class PumpedCanvas : public PrintCanvas {
 public:
  PumpedCanvas(PrintCanvas& c, const TPrintLinks& l) : c_(c), l_(l) {}
  // Pending messages run; a pressed "Przerwij..." aborts the document.
  void Pump() {
    // Messages run before the question is asked, so a press still waiting in the queue counts at
    // once. The test of Aborted keeps the document from being aborted twice.
    if (l_.ProcessEvents) l_.ProcessEvents();
    if (l_.AbortRequested && l_.AbortRequested() && !c_.Aborted()) c_.Abort();
  }
  int LogPixelsX() const override { return c_.LogPixelsX(); }
  int LogPixelsY() const override { return c_.LogPixelsY(); }
  int PageWidth() const override { return c_.PageWidth(); }
  int PageHeight() const override { return c_.PageHeight(); }
  void SetFont(const TPrintFont& font) override { c_.SetFont(font); }
  TPrintFont Font() const override { return c_.Font(); }
  int TextWidth(std::string_view text) override { return c_.TextWidth(text); }
  int TextHeight(std::string_view text) override { return c_.TextHeight(text); }
  void TextOut(int x, int y, std::string_view text) override { c_.TextOut(x, y, text); }
  void TextRect(const TPrintRect& r, std::string_view text, TTextAlign align) override { c_.TextRect(r, text, align); }
  void Line(int x1, int y1, int x2, int y2) override { c_.Line(x1, y1, x2, y2); }
  void Box(const TPrintRect& r) override { c_.Box(r); }
  void NewPage() override {
    c_.NewPage();
    // The pump comes after the page change, so an abort found here already applies to the drawing
    // on the new page.
    Pump();
  }
  void Abort() override { c_.Abort(); }
  bool Aborted() const override { return c_.Aborted(); }
  std::optional<TDocFailure> EndDoc() override { return c_.EndDoc(); }

 private:
  PrintCanvas& c_;
  const TPrintLinks& l_;
};

class PrinterSink : public TableSink {
 public:
  PrinterSink(PrintCanvas& c, TPageOptions o, bool separatePages)
      : canvas_(c), printer_(c, std::move(o)), separate_(separatePages) {
    // The printer is begun on construction, so the sink is ready for its first TitleBlock.
    printer_.Begin();
  }
  void TitleBlock(int kind, const TPrintTableLayout& layout) override { printer_.TitleBlock(kind, layout); }
  void Emit(const TPrintTableLayout& layout, const TTableEmission& e, int) override { printer_.Emit(layout, e); }
  void AfterProfile(int kind, bool last) override {
    // The last profile gets no page change, which would otherwise leave a blank page when nothing
    // follows.
    if (separate_ && !last) printer_.NewPageAfterProfile(kind);
  }
  bool Aborted() const override { return canvas_.Aborted(); }
  TCellPurpose Purpose() const override { return TCellPurpose::Print; }
  TablePrinter& Printer() { return printer_; }

 private:
  PrintCanvas& canvas_;
  TablePrinter printer_;
  bool separate_;
};

class TextSink : public TableSink {
 public:
  TextSink(TTextOptions o, int valueKind) : w_(o), delimit_(o.Delimit), valueKind_(valueKind) {}
  TextExportWriter& Writer() { return w_; }
  void TitleBlock(int kind, const TPrintTableLayout& layout) override {
    w_.Line();
    w_.Line(delimit_ ? w_.Delimited(layout.Title) : layout.Title);
    // Only kinds 0 to 3 have cells that depend on the value kind, so only they name it.
    if (kind >= 0 && kind <= 3)
      w_.Line(valueKind_ == 1 ? "Wartości ekranowe" : valueKind_ == 2 ? "Wartości użytkownika" : "Wartości bezwzględne");
    w_.Line();
  }
  void Emit(const TPrintTableLayout& layout, const TTableEmission& e, int bit) override {
    if (e.Caption) {
      w_.Line(delimit_ ? w_.Delimited(*e.Caption) : *e.Caption);
      w_.Line();
    }
    if (e.RowCount <= 0) {
      w_.Line("brak danych");
    } else {
      w_.HeadRow(layout.Columns);
      w_.Line();
      // The node list of bit 8 has a shape of its own: the number of rows and a colon come first,
      // "12:" for 12 rows, and a line end is added by hand after the last row.
      const bool coordinates = e.Kind == 6 && bit == 8;
      if (coordinates) w_.Raw(std::to_string(e.RowCount) + ":");
      std::vector<TPrintCell> cells;
      for (int n = 1; n <= e.RowCount; ++n) {
        cells.clear();
        if (!e.Row(n, cells)) break;
        w_.Row(!coordinates, cells, layout.Columns, e.Kind);
      }
      if (coordinates) w_.Raw("\r\n");
      if (e.Closing) w_.Line(*e.Closing);
    }
    w_.Line();
  }
  void AfterProfile(int, bool) override {}
  // The text file offers no abort, so its tables run to the end.
  bool Aborted() const override { return false; }
  TCellPurpose Purpose() const override { return TCellPurpose::File; }

 private:
  TextExportWriter w_;
  bool delimit_;
  int valueKind_;
};

// The CAD file of tables: the printer's drawing operations in sheet millimetres, y falling from
// 300 as rows are written; no pages, no footer, cell texts from the cell's left edge.
class CadSink : public TableSink {
 public:
  CadSink(CadTableCanvas& c, TPageOptions o) : c_(c), o_(std::move(o)) {
    // Font and row height are whole millimetres; a text style without height gives a font of 0,
    // and the canvas then writes no texts.
    font_ = RoundEven(c_.StyleHeight());
    row_ = PrintRowHeight(font_, o_.OneAndHalfRows);
  }
  void TitleBlock(int kind, const TPrintTableLayout& layout) override {
    if (o_.NoPageHeader) {
      // Both branches lower y by 10. With the header, the town stands at 300, the topic at 295 and
      // the project line at 290; without it, the project line is at 290 as well.
      y_ -= kHeadStep;
    } else {
      c_.Text(TownAndDate(o_.Town, o_.Date), x_, y_, false);
      std::string topic = "Temat: " + o_.FilePath;
      if (kind >= 0 && kind <= 3)
        topic += o_.ValueKind == 1   ? " (Wartości ekranowe)"
                 : o_.ValueKind == 2 ? " (Wartości użytkownika)"
                                     : " (Wartości bezwzględne)";
      c_.Text(topic, x_, y_ - RoundEven(0.5 * kHeadStep), false);
      y_ -= 2 * RoundEven(0.5 * kHeadStep);
    }
    c_.Text("Projekt: ", x_, y_, false);
    c_.Text(o_.ProjectId, x_ + 11.0 * kCharWidth, y_, false);
    const double l = static_cast<double>(CharCount(o_.ProjectId) + 5);
    // The title moves with the length of the project's ID: 4 characters make l = 9, so the title
    // starts (9 + 11) * 2 = 40 to the right of x_.
    c_.Text(layout.Title, x_ + RoundEven((l + 11) * kCharWidth), y_, false);
  }
  void Emit(const TPrintTableLayout& layout, const TTableEmission& e, int) override {
    y_ -= kHeadStep;
    if (e.Caption) TitleLine(*e.Caption, row_);
    x_ = kUnit;
    if (e.RowCount <= 0) {
      // A step of 0 is enough, because the next Emit lowers y by kHeadStep before it writes.
      TitleLine("brak danych", 0);
      return;
    }
    std::vector<TPrintCell> cells;
    for (const TPrintColumn& col : layout.Columns) cells.push_back({col.Head, col.Width});
    // The head row gets the number of data rows, so that it can draw the vertical lines for the
    // whole table in one go.
    Row(cells, e.RowCount);
    for (int n = 1; n <= e.RowCount; ++n) {
      cells.clear();
      if (!e.Row(n, cells)) break;
      Row(cells, -1);
    }
    if (e.Closing) TitleLine(*e.Closing, row_);
  }
  void AfterProfile(int, bool) override {}
  bool Aborted() const override { return false; }
  // Print makes the cells come shortened and with the paper widths that Row below counts on.
  TCellPurpose Purpose() const override { return TCellPurpose::Print; }

 private:
  static constexpr int kUnit = 10, kHeadStep = 10, kCharWidth = 2;
  void TitleLine(const std::string& text, int step) {
    c_.Text(text, x_, y_, false);
    y_ -= step;
  }
  // A head row (with the number of data rows under it) or a data row (-1).
  void Row(const std::vector<TPrintCell>& cells, int dataRows) {
    // With y at 290 and a row height of 5, bottom is 285, the texts stand at 284.9 and the rule
    // under them at 284.2.
    const double bottom = y_ - row_;
    double x = x_;
    std::vector<double> edges;
    for (const TPrintCell& cell : cells) {
      c_.Text(cell.Text, x, bottom - 0.1, true);
      edges.push_back(x);
      // One unit of column width is 2 mm, the same measure WidestTableMm uses.
      x += 2.0 * cell.Width;
    }
    if (!o_.NoGrid) {
      c_.Line(x_ - 1, bottom - 0.8, x + 1, bottom - 0.8);
      if (dataRows >= 0) {
        edges.push_back(x + 2);  // the right end plus 1, as the left edges minus 1
        // The vertical lines start at the rule under the head: 10 data rows of height 5 take them
        // from 284.2 down to 234.2.
        const double down = dataRows * static_cast<double>(row_);
        for (double e : edges) c_.Line(e - 1, bottom - 0.8, e - 1, bottom - 0.8 - down);
      }
    }
    y_ -= row_;
  }
  CadTableCanvas& c_;
  TPageOptions o_;
  int font_ = 0, row_ = 0;
  double y_ = 300, x_ = kUnit;
};

// Puts back what the job changes on the auxiliary cursors, however it ends.
class AuxRestore {
 public:
  explicit AuxRestore(data::Program& p) : p_(p) {
    Cursor& prof = p.DP->ProfilePom;
    // With no current profile no key is kept, and the destructor then leaves the position alone.
    if (prof.Active() && !prof.IsEmpty())
      key_ = {prof.Fields(field::Kolektor).AsInteger(), prof.Fields(field::Profil).AsInteger(),
              prof.Fields(field::Trasa).AsInteger()};
    Remember(p.DP->ObiektyPom, objects_);
    Remember(p.DZ->Raport, balance_);
  }
  ~AuxRestore() {
    // The destructor may run while another exception is on its way, and a second one leaving it
    // would end the program, so errors stop here. The filters go back first, then the profile, and
    // the summary last, since it has to follow the restored profile.
    try {
      Restore(p_.DP->ObiektyPom, objects_);
      Restore(p_.DZ->Raport, balance_);
      if (key_) p_.DP->LocateProfile(std::get<0>(*key_), std::get<1>(*key_), std::get<2>(*key_));
      p_.DP->RefreshProfileSummary();
    } catch (...) {
    }
  }

 private:
  struct Filter {
    std::string text;
    bool on = false;
  };
  static void Remember(Cursor& c, Filter& f) {
    f.text = c.FilterText();
    f.on = c.Filtered();
  }
  static void Restore(Cursor& c, const Filter& f) {
    // A cursor closed in the meantime is left alone.
    if (!c.Active()) return;
    if (c.FilterText() != f.text && !f.text.empty()) c.SetFilter(f.text);
    c.SetFiltered(f.on);
  }
  data::Program& p_;
  std::optional<Key3> key_;
  Filter objects_, balance_;
};

class Job {
 public:
  Job(data::Program& p, const PrintWindowChoice& c, const TPrintWindows& w, const TPrintLinks& l)
      : p_(p), c_(c), s_(c.Settings), w_(w), l_(l) {}

  TPrintJobResult Run();

 private:
  TLayoutQuery Query(int kind, int bit) const {
    TLayoutQuery q;
    q.Kind = kind;
    q.Bit = bit;
    q.Masks = c_.Masks;
    q.TextOutput = c_.Output == kOutputText;
    q.Combined = s_.B5 == 1;
    q.Scope = s_.D8;
    q.EarthworksVisible = w_.Earthworks.Visible;
    q.BalanceVisible = w_.Balance.Visible;
    q.NodeListVisible = w_.NodeList.Visible;
    // The window counts its pages from 0, the layout query from 1.
    q.NodeListPage = w_.NodeList.Page + 1;
    q.NodeListPrintFields = w_.NodeListPrintFields;
    q.NodeListFields = w_.NodeListFields;
    q.NodeListScope = w_.NodeListScope;
    return q;
  }
  std::vector<int> Kinds() const {
    // "Everything" means kinds 0 to 6; the descriptions, kind 8, are printed only when chosen by
    // themselves.
    if (c_.ContentKind == -1) return {0, 1, 2, 3, 4, 5, 6};
    return {c_.ContentKind};
  }
  std::vector<int> Bits(int kind) const {
    // A combined layout puts the table's variants into one, so a single bit is enough. Otherwise
    // each bit is tried, and TableForScope passes over those without a layout.
    if (c_.Output == kOutputText && s_.B5 == 1 && HasCombinedLayout(kind)) return {1};
    return {1, 2, 4, 8, 16};
  }
  bool StatementWindowShown() const {
    // Caption makes a similar test without DescriptionsExists: an existing descriptions window
    // alone does not give a table a scope-wide caption.
    return w_.DescriptionsExists || w_.Earthworks.Visible || w_.Balance.Visible || w_.NodeList.Visible;
  }
  double WidestTableMm() const;
  void Tables(TableSink& sink);
  void TableForScope(TableSink& sink, int kind, int bit);
  void EmitOne(TableSink& sink, int kind, int bit, const TPrintTableLayout& layout, const std::vector<size_t>* rowsOf);
  std::optional<std::string> Caption(int kind) const;
  Cursor& RowsCursor(const TPrintTableLayout& l);
  void ComputeProfileStatement(int kind);
  TCellContext Context(int kind, int bit, TCellPurpose purpose);
  void ReadScope();

  data::Program& p_;
  // Choice, settings, windows and links are held by value, so a member replaced in the caller's
  // objects while messages run does not alter a job under way.
  PrintWindowChoice c_;
  TPrintSettings s_;
  TPrintWindows w_;
  TPrintLinks l_;
  TPrintScope scope_;
  bool any_ = false;
  PumpedCanvas* pumped_ = nullptr;  // while printing
};

void Job::ReadScope() {
  const statements::TScopeInput in = statements::ReadScopeInput(p_);
  scope_.Scope = s_.D8;
  scope_.Exact = s_.D9 == 1;
  scope_.List = in.List;
  scope_.Current = {in.Current.Kolektor, in.Current.Profil, in.Current.Trasa};
  // Plans and network rows hold positions in this vector, so it must not be refilled while tables
  // are being written.
  scope_.Profiles.clear();
  for (const auto& pr : in.Profiles) scope_.Profiles.push_back({pr.Kolektor, pr.Profil, pr.Trasa, pr.Wersja});
}

// Gives the printer the width needed before the first page exists. Columns of 10, 20 and 35 units
// add up to 65, which is 130 mm. Without any layout the result is 0.
double Job::WidestTableMm() const {
  int widest = 0;
  for (int kind : Kinds())
    for (int bit : Bits(kind))
      if (const auto l = GetPrintTableLayout(Query(kind, bit))) {
        int w = 0;
        for (const TPrintColumn& c : l->Columns) w += c.Width;
        widest = std::max(widest, w);
      }
  return widest * 2.0;
}

std::optional<std::string> Job::Caption(int kind) const {
  const int scope = s_.D8;
  // The network table has a caption in scopes 0 to 2 only; the other kinds always get one.
  if (kind < 1 && !(scope >= 0 && scope <= 2)) return std::nullopt;
  const bool statementShown = w_.Earthworks.Visible || w_.Balance.Visible || w_.NodeList.Visible;
  data::TDP& dp = *p_.DP;
  const std::string id = dp.AuxProfileId();
  // These tables cover the whole scope, so the caption names the scope. The others belong to one
  // profile and fall through to its number, ID and description, set apart by three blanks.
  if ((kind == 0 || (kind >= 4 && statementShown)) && scope != 3) {
    if (ExactActive(scope_)) return scope_.List.empty() ? "Profile nr: brak wskazania profili" : "Profile nr: " + scope_.List;
    if (scope == 1) return "Kolektor nr " + id + " + profile + przyłącza";
    if (scope == 2) return "Profil nr " + id + " + przyłącza";
    return std::string("wszystkie profile");
  }
  std::string c = "Profil nr " + id;
  const std::string ident = dp.ProfilePom.Fields(field::ID).AsString();
  if (!ident.empty()) c += "   " + ident;
  const std::string opis = dp.ProfilePom.Fields(field::Opis1).AsString();
  if (!opis.empty()) c += "   " + opis;
  return c;
}

Cursor& Job::RowsCursor(const TPrintTableLayout& l) {
  data::TDP& dp = *p_.DP;
  switch (l.Rows) {
    case TPrintRows::Profiles: return dp.ProfilePom;
    case TPrintRows::Route: return dp.TrasaPom;
    case TPrintRows::Trenches: return dp.WykopyPom;
    case TPrintRows::Objects: return dp.ObiektyPom;
    case TPrintRows::Earthworks: return p_.DZ->Roboty;
    case TPrintRows::Balance: return p_.DZ->Raport;
    case TPrintRows::NodeList: return p_.DZ->Wykaz;
    case TPrintRows::Descriptions: return dp.OpisyPom;
  }
  return dp.ProfilePom;
}

void Job::ComputeProfileStatement(int kind) {
  // Works on the profile the auxiliary cursor stands on. For kinds 4 to 6 a visible statement
  // window owns the rows of its statement, so these are computed here only while it is hidden.
  if (kind == 4 && !w_.Earthworks.Visible) {
    statements::TEarthworksTotals totals;
    const auto rows = statements::ComputeEarthworksProfile(statements::ReadEarthworksProfile(p_),
                                                           statements::ReadEarthworksChoice(p_), totals);
    statements::WriteEarthworksRows(p_, rows);
  } else if (kind == 5 && !w_.Balance.Visible) {
    const statements::TBalanceSettings settings = statements::ReadBalanceSettings(p_);
    statements::TBalance balance;
    balance.AddProfile(statements::ReadBalanceProfile(p_), settings.Part);
    // Rounding comes after the profile is added and before the rows are taken, so the rows are
    // built from rounded lengths.
    if (settings.RoundLengths) balance.RoundSegmentLengths(settings.StepIndex, settings.MetresPerMm);
    statements::WriteBalanceRows(p_, settings.Project, balance.TakeRows());
  } else if (kind == 6 && !w_.NodeList.Visible) {
    // The statement's own rule: outside the current profile's scope a connection node is its parent's.
    statements::WriteNodeListRows(p_,
                                  statements::ComputeNodeListProfile(statements::ReadNodeListProfile(p_),
                                                                     statements::ReadNodeListOptions(p_)),
                                  statements::ReadRouteLayout(p_));
  } else if (kind == 8) {
    // The descriptions list the profile's crossings as they stand now.
    compute::UpdateCrossings(p_, ui::Shell(), true);
    if (w_.DescriptionsExists) compute::RebuildDescriptionList(p_);
  }
}

TCellContext Job::Context(int kind, int bit, TCellPurpose purpose) {
  data::TDP& dp = *p_.DP;
  TCellContext c;
  c.Kind = kind;
  c.Bit = bit;
  c.Purpose = purpose;
  c.ValueKind = s_.A7;
  c.GeodeticXY = w_.GeodeticXY;
  // An option value of 1 gives 3 decimals. A result outside 0 to 8 is replaced by 2, which keeps
  // the number format within bounds.
  if (p_.DrawingConfig) c.CoordinateDecimals = RoundEven(p_.DrawingConfig->OptionFloats[25]) + 2;
  if (c.CoordinateDecimals < 0 || c.CoordinateDecimals > 8) c.CoordinateDecimals = 2;
  // With no current profile its number, direction and Dn stay empty, and FormatPrintCell shows
  // them as empty cells.
  if (dp.ProfilePom.Active() && !dp.ProfilePom.IsEmpty()) {
    c.ProfileNumber = dp.AuxProfileId();
    c.CalcDirection = dp.AuxProfileCalcDirection();
    c.ProfileDn = dp.AuxProfileOrProjectText(field::Dn, field::Dn);
  }
  Cursor& project = dp.ProjektyPom;
  if (project.Active() && !project.IsEmpty()) {
    c.DictionarySwitches = project.Fields(field::Wersja).AsInteger();
    // The bound matches the 41 entries of ProjectFields; the two have to change together.
    for (int n = 0; n <= 40; ++n) c.ProjectFields[static_cast<size_t>(n)] = project.Fields(n).AsString();
  }
  return c;
}

void Job::EmitOne(TableSink& sink, int kind, int bit, const TPrintTableLayout& layout,
                  const std::vector<size_t>* rowsOf) {
  // When printing, the pump also looks for "Przerwij..."; the other outputs just let waiting
  // messages run.
  if (pumped_) pumped_->Pump();
  else if (l_.ProcessEvents) l_.ProcessEvents();
  TTableEmission e;
  e.Kind = kind;
  e.Caption = Caption(kind);
  e.TwoColumns = kind == 6 && w_.NodeList.Visible && w_.NodeListPrintFields;
  TCellContext ctx = Context(kind, bit, sink.Purpose());
  Cursor& rows = RowsCursor(layout);
  // A closed cursor can yield no rows, so the emission goes out without a Row callback.
  if (!rows.Active()) {
    sink.Emit(layout, e, bit);
    return;
  }
  CursorRow values(rows);
  data::TDP& dp = *p_.DP;
  const int64_t project = dp.ProjektyPom.Fields(field::Projekt).AsInteger();
  if (rowsOf) {
    // The network table lists the profiles of the scope, each row its own profile.
    e.RowCount = static_cast<int>(rowsOf->size());
    // The callbacks refer to locals of this function, so a sink must not keep them after Emit
    // returns.
    e.Row = [&](int n, std::vector<TPrintCell>& cells) {
      const auto& pr = scope_.Profiles[(*rowsOf)[static_cast<size_t>(n - 1)]];
      // Each row moves the profile cursor, and a profile that is not found ends the table. Number
      // and direction must be read after the move and before formatting, or the row would show
      // those of the profile before it.
      if (!rows.FindKey({project, int64_t(pr[0]), int64_t(pr[1]), int64_t(pr[2])})) return false;
      ctx.ProfileNumber = dp.AuxProfileId();
      ctx.CalcDirection = dp.AuxProfileCalcDirection();
      cells = FormatPrintRowCells(ctx, layout, n, values);
      return !sink.Aborted();
    };
  } else {
    e.RowCount = rows.RecordCount();
    e.Row = [&](int n, std::vector<TPrintCell>& cells) {
      // Row n is reached by stepping from row n - 1, so rows cannot be skipped or asked for twice.
      // Row 1 goes back to the start, wherever the cursor stood.
      if (n == 1) rows.First();
      else {
        rows.Next();
        if (rows.Eof()) return false;
      }
      cells = FormatPrintRowCells(ctx, layout, n, values);
      return !sink.Aborted();
    };
    // The closing line takes N8 from the last row: 120.5 gives "DLc = 120.50m" with a point as
    // separator. Moving to the end does no harm, since row 1 returns to the first record.
    if (kind == 2 && e.RowCount > 0) {
      rows.Last();
      e.Closing = "DLc = " + text::ShownNumber(values.Number("N8"), 2, ::DecimalSeparator) + "m";
    }
  }
  sink.Emit(layout, e, bit);
}

void Job::TableForScope(TableSink& sink, int kind, int bit) {
  data::TDP& dp = *p_.DP;
  std::optional<TPrintTableLayout> layout = GetPrintTableLayout(Query(kind, bit));
  // A kind and bit without a layout do not count as a table; if this holds for all of them, any_
  // stays false and Run says that nothing was selected.
  if (!layout) return;
  any_ = true;
  // The table's cursor takes its row filter (objects, balance).
  if (layout->Filter) {
    Cursor& rows = RowsCursor(*layout);
    if (rows.Active()) {
      // An empty filter text differs from no filter at all: the first switches filtering off, the
      // second leaves the cursor as it is.
      if (layout->Filter->empty()) rows.SetFiltered(false);
      else {
        rows.SetFilter(*layout->Filter);
        rows.SetFiltered(true);
      }
    }
  }
  sink.TitleBlock(kind, *layout);
  const bool shown = StatementWindowShown();
  // A shown window's statement is refreshed once, ahead of the profiles, and not computed again
  // for each of them.
  if (kind >= 4 && shown) {
    if (kind == 4) statements::RefreshEarthworks(p_);
    if (kind == 5) statements::RefreshBalance(p_);
    if (kind == 6) statements::RefreshNodeList(p_);
  }
  bool once = false;
  const std::vector<size_t> plan = PlanPrintProfiles(scope_, kind, shown, once);
  const int64_t project = dp.ProjektyPom.Fields(field::Projekt).AsInteger();
  if (kind == 0) {
    const std::vector<size_t> rows = NetworkRows(scope_);
    // The rows of an earlier network table have moved the cursor, so it is positioned anew before
    // the caption is made.
    dp.LocateProfile(0, 0, 0);
    // The caption names the current profile; the rows move the cursor.
    EmitOne(sink, kind, bit, *layout, &rows);
    return;
  }
  for (size_t i = 0; i < plan.size(); ++i) {
    if (sink.Aborted()) return;
    const auto& pr = scope_.Profiles[plan[i]];
    // A profile that can no longer be found is passed over, without a table of its own.
    if (!dp.ProfilePom.FindKey({project, int64_t(pr[0]), int64_t(pr[1]), int64_t(pr[2])})) continue;
    // Without a statement window each printed profile has its statement computed, the current
    // profile's alone too.
    if (kind == 8 || (kind >= 4 && !shown)) ComputeProfileStatement(kind);
    EmitOne(sink, kind, bit, *layout, nullptr);
    sink.AfterProfile(kind, i + 1 == plan.size());
  }
}

void Job::Tables(TableSink& sink) {
  for (int kind : Kinds())
    for (int bit : Bits(kind)) {
      // An abort is noticed between tables here, between profiles in TableForScope and after each
      // row in EmitOne.
      if (sink.Aborted()) return;
      TableForScope(sink, kind, bit);
    }
}

// A file the job was to write is not there (or is as it was): the box names it and says why.
void NotWritten(const std::string& file, const std::string& reason) {
  ui::Shell().ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + file,
                             "Przyczyna: " + reason + ".", true);
}

TPrintJobResult Job::Run() {
  TPrintJobResult result;
  data::TDP& dp = *p_.DP;
  // Without open project and profile cursors an untouched result goes back, and no output has been
  // opened.
  if (!dp.ProjektyPom.Active() || !dp.ProfilePom.Active()) return result;
  // Declared ahead of the sinks and the canvas, so it is destroyed after them and the cursors go
  // back once nothing reads them any more.
  AuxRestore restore(p_);
  Cursor& config = p_.DMC->Config;
  // An edit still pending in the configuration is posted first, so that the office, town and
  // folder read below include it.
  if (config.Active() && (config.State() == tables::DataSetState::Edit || config.State() == tables::DataSetState::Insert))
    config.Post();
  dp.ProjektyPom.Refresh();
  dp.LocateProfile(0, 0, 0);
  // The scope is read after the project has been refreshed and the profile located, because it
  // records the current profile.
  ReadScope();

  const std::string today = l_.Today.empty() ? TodayText() : l_.Today;
  const std::string office = config.Active() && !config.IsEmpty() ? ConfigText(config, "Txt7") : std::string();
  const std::string town = config.Active() && !config.IsEmpty() ? ConfigText(config, "Txt10") : std::string();
  const std::string projectId = dp.ProjektyPom.Fields(field::ID).AsString();

  if (c_.Output == kOutputText) {
    std::filesystem::path folder = l_.TextFolder;
    // The folder given by the caller comes first, then the configured Path7, then "DANE" in the
    // data folder.
    if (folder.empty()) {
      const std::string configured = config.Active() && !config.IsEmpty() ? ConfigText(config, "Path7") : "";
      folder = configured.empty() ? p_.DataFolder / "DANE" : std::filesystem::path(configured);
    }
    const std::filesystem::path file = folder / (SafeTextFileName(c_.FileName) + ".txt");
    result.File = file;
    ui::Shell().ShowWaitNotice("", "Zapis do pliku tekstowego: ", file.string());
    struct HideNotice {
      // Takes the notice down on every way out, an exception from Tables included.
      ~HideNotice() { ui::Shell().HideWaitNotice(); }
    } hide;
    TextSink sink({s_.B2 == 1, s_.B3 == 1, s_.B4 == 1 ? '"' : '\''}, s_.A7);
    TextExportWriter& w = sink.Writer();
    const auto head = [&](const std::string& t) { return s_.B3 == 1 ? w.Delimited(t) : t; };
    if (s_.B1 != 1) {
      w.Line(head(office));
      w.Line(head("Temat: " + p_.File.FilePath));
      w.Line(head(TownAndDate(town, today)));
      w.Line();
    }
    w.Line(head("Projekt: " + projectId));
    Tables(sink);
    // Written beside and renamed over: the file is the earlier one or the whole new one.
    try {
      // The whole text is gathered in memory and converted in one piece, so nothing touches the
      // disk before the last table is done.
      files::AtomicWriteFile(file, text::Utf8ToCp1250(w.Text()));
    } catch (const files::FileError& e) {
      // The notice goes before the box appears; the guard then calls the same function once more
      // on return.
      ui::Shell().HideWaitNotice();
      NotWritten(file.string(), files::FailureReason(e.Code()));
      result.File.clear();
      return result;
    }
    result.AnyTable = any_;
    ui::Shell().ShowHintStrip(ui::kHintMessage, any_ ? "Dane zostały zapisane w pliku: " + file.string()
                                                     : std::string("Bieżące ustawienia zapisu nie wskazują żadnej tabeli"));
    return result;
  }

  TPageOptions o;
  o.NoPageHeader = s_.A1 == 1;
  o.NoGrid = s_.A2 == 1;
  o.OneAndHalfRows = s_.A4 == 1;
  o.ValueKind = s_.A7;
  o.Font = c_.Font;
  o.FilePath = p_.File.FilePath;
  o.Office = office;
  o.Town = town;
  o.Date = today;
  o.ProjectId = projectId;

  if (c_.Output == kOutputCad) {
    cad::TDrawingOutput& out = cad::Output();
    // The settings have to be read before the file is named, because the extension follows from
    // the format and variant.
    drawing::ReadGeneratorSettings(p_, out, data::ReadShownWindows(p_.Controls));
    out.OpenDrawingFile(ui::Shell(), TableExportFileName(out));
    try {
      CadTableCanvas canvas(out);
      canvas.Begin();
      CadSink sink(canvas, o);
      Tables(sink);
      // Closing belongs inside the try, so that a failure there drops the file like one while
      // drawing.
      out.CloseDrawingFile();
    } catch (...) {
      // The file is dropped and a "zestawienia" written earlier stays as it was.
      out.AbandonDrawingFile();
      throw;
    }
    result.AnyTable = any_;
    result.File = out.WrittenFile();
    ui::Shell().ShowHintStrip(ui::kHintMessage, any_ ? "Dane zostały zapisane w pliku: " + result.File.string()
                                                     : std::string("Bieżące ustawienia wydruku nie wskazują żadnej tabeli"));
    return result;
  }

  if (!l_.OpenPrinter) return result;
  // The canvas is declared before the guard, the pump and the sink, which hold references to it,
  // and so it outlives them.
  std::unique_ptr<PrintCanvas> canvas = l_.OpenPrinter(WidestTableMm());
  if (!canvas) return result;
  if (l_.PrinterRunning) l_.PrinterRunning(true);
  // The document is ended when tables were printed, else dropped, however the job ends.
  struct DocEnd {
    PrintCanvas& c;
    const TPrintLinks& l;
    bool open = true;
    std::optional<TDocFailure> End() {
      open = false;
      std::optional<TDocFailure> failed = c.EndDoc();
      if (l.PrinterRunning) l.PrinterRunning(false);
      return failed;
    }
    // Reached with the document still open when no table was printed, the user aborted or an
    // exception passed through; the canvas is then aborted unless it already was.
    ~DocEnd() {
      if (!open) return;
      try {
        if (!c.Aborted()) c.Abort();
      } catch (...) {
      }
      if (l.PrinterRunning) l.PrinterRunning(false);
    }
  } end{*canvas, l_};
  PumpedCanvas pumped(*canvas, l_);
  // EmitOne pumps through this pointer. It refers to a local, so it is cleared as soon as the
  // tables are done.
  pumped_ = &pumped;
  PrinterSink sink(pumped, o, s_.A3 == 1);
  // Run once before the first table, so an abort pressed while the printer was being opened is
  // heeded.
  pumped.Pump();
  Tables(sink);
  pumped_ = nullptr;
  std::optional<TDocFailure> failed;
  if (any_ && !canvas->Aborted()) failed = end.End();
  result.Aborted = canvas->Aborted();
  result.AnyTable = any_;
  // Finished needs all three: a table was printed, nobody aborted, and EndDoc reported no failure.
  result.Finished = any_ && !result.Aborted && !failed;
  result.Pages = sink.Printer().State().PageNo;
  result.NarrowedTables = sink.Printer().NarrowedTables();
  // At most one message appears, the gravest first: a failed file, then an abort, then an empty
  // selection, and last the advice on narrowed tables.
  if (failed) NotWritten(failed->File, failed->Reason);
  else if (result.Aborted) ui::Shell().ShowHintStrip(ui::kHintMessage, "Wydruk został przerwany.");
  else if (!any_) ui::Shell().ShowHintStrip(ui::kHintMessage, "Bieżące ustawienia wydruku nie wskazują żadnej tabeli");
  else if (result.NarrowedTables > 0)
    ui::Shell().ShowHintStrip(ui::kHintAdvice, "Tabele szersze niż strona zostały zwężone do jej szerokości.");
  return result;
}

}  // namespace

TPrintJobResult RunPrintJob(data::Program& p, const PrintWindowChoice& choice, const TPrintWindows& windows,
                            const TPrintLinks& links) {
  // The job lives for this call only; its output is finished or dropped by the time the result is
  // returned.
  Job job(p, choice, windows, links);
  return job.Run();
}

}  // namespace printing
