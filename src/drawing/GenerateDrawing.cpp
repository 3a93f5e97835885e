// The generation command and the reader of profile numbers.
#include "drawing/GenerateDrawing.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "drawing/FoundMessages.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "drawing/ProfileLists.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/Reporter.h"
#include "profile/ProfileSheet.h"

namespace drawing {
namespace fs = std::filesystem;
using data::field::Projekt;

namespace {

// The leading number of a text, 0 when it holds none; rounded half to even as the profile numbers
// always were, and held to the int32 range.
int32_t RoundedNumber(std::string_view text) { return WholeNumber(ReadLeadingNumber(text).value_or(0)); }

// Characters (not bytes) of a UTF-8 text from the byte position `from`, at most `count`.
std::string_view Chars(std::string_view s, size_t from, size_t count) {
  if (from >= s.size()) return {};
  size_t end = from;
  for (size_t n = 0; end < s.size() && n < count; ++n) {
    ++end;
    while (end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) ++end;
  }
  return s.substr(from, end - from);
}

bool Writing(tables::Cursor& c) {
  return c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert);
}

// Everything a run changes outside its file, put back however the run ends.
class RunRestore {
 public:
  RunRestore(data::Program& p, cad::TDrawingOutput& out, profile::TProfileSheet& sheet)
      : p_(p), out_(out), sheet_(sheet) {}
  ~RunRestore() {
    if (done_) return;
    // A failed run: the half-written file goes, and the rest is restored as well as it can be
    // while the first error goes on to the caller.
    out_.AbandonDrawingFile();
    try {
      Restore();
    } catch (...) {
    }
  }
  // The normal end: the file is closed (an error here still restores and goes on).
  void Finish() {
    out_.CloseDrawingFile();
    done_ = true;
    Restore();
  }

 private:
  void Restore() {
    p_.DP->LocateProject(0);
    p_.DP->LocateProfile(0, 0, 0);
    data::LoadProjectDrawingConfig();
    sheet_.PlanView.SetupScale(false);
    sheet_.View.SetupScale(false);
  }

  data::Program& p_;
  cad::TDrawingOutput& out_;
  profile::TProfileSheet& sheet_;
  bool done_ = false;
};

// The projects of the open file in the order of the auxiliary project cursor.
std::vector<cad::TPlanProject> ListProjects(tables::Cursor& projects) {
  std::vector<cad::TPlanProject> out;
  for (projects.First(); !projects.Eof(); projects.Next())
    out.push_back({static_cast<int32_t>(projects.Fields(Projekt).AsInteger()),
                   static_cast<int32_t>(projects.Fields(data::field::Nr).AsInteger())});
  return out;
}

void DrawPlan(ui::Reporter& report, data::Program& p, cad::TDrawingOutput& out, profile::TProfileSheet& sheet,
              const data::TShownWindows& shown) {
  const int32_t current = static_cast<int32_t>(p.DP->ProjektyPom.Fields(Projekt).AsInteger());
  if (shown.ExplicitList) {
    GeneratePlanDrawing(report, sheet, out, shown, 1, current);
    return;
  }
  const bool all = shown.PlanScope == 2;
  std::vector<int32_t> order;
  if (all) {
    for (const auto& project : out.PlanProjects) order.push_back(project.Number);
  } else {
    order.push_back(current);
  }
  view::TFormView& plan = sheet.PlanView;
  // One display-list group per project of the file, whatever its number (never fewer groups than
  // the preview already has).
  std::vector<int32_t> numbers;
  for (const auto& project : out.PlanProjects) numbers.push_back(project.Number);
  const int groups = PlanGroupCount(numbers);
  if (static_cast<int>(plan.DisplayList.size()) <= groups && !plan.SetGroupCount(groups)) return;
  for (int32_t project : order) {
    const int group = PlanGroupOf(numbers, project);
    if (group == 0) continue;
    p.DP->LocateProject(project);
    if (!plan.EnsureEntryCount(group, ProfileCount(p.DP->ProfilePom))) continue;  // passed over
    plan.SetupScale(true);
    data::LoadDrawingConfigForDrawing(plan.PlanScale);
    out.RebuildStyleTexts();
    GeneratePlanDrawing(report, sheet, out, shown, 1, group);
  }
}

}  // namespace

namespace {

// CONFIG R1, the generator's "Format pliku:"; DXF while it is not set.
cad::TOutputFormat SelectedFormat(tables::Cursor* config) {
  const bool have = config && config->Active() && !config->IsEmpty();
  tables::Field* f = have ? config->FindField("R1") : nullptr;
  const int n = f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 4;
  return static_cast<cad::TOutputFormat>(std::clamp(n, 0, 5));
}

}  // namespace

std::string SelectedBlockFileExtension(data::Program& p) {
  return std::string(cad::BlockFileExtension(SelectedFormat(p.DMC ? &p.DMC->Config : nullptr)));
}

void ReadGeneratorSettings(data::Program& p, cad::TDrawingOutput& out, const data::TShownWindows& shown) {
  cad::TGeneratorSettings& s = out.Settings;
  const int planScale = shown.PlanFileScale;
  s.PlanScale = planScale >= 0 && planScale <= 2 ? static_cast<cad::TPlanDrawingScale>(planScale)
                                                 : cad::TPlanDrawingScale::Scale1000;
  s.PlanUtilities = shown.PlanUtilities;
  s.Route3D = shown.Route3D;
  const fs::path root = p.DataFolder / "RYSUNEK";
  out.DrawingRootFolder = root;
  tables::Cursor* config = p.DMC ? &p.DMC->Config : nullptr;
  const bool have = config && config->Active() && !config->IsEmpty();
  auto number = [&](const char* name, int fallback) {
    if (!have) return fallback;
    tables::Field& f = config->FieldByName(name);
    return f.IsNull() ? fallback : static_cast<int>(f.AsInteger());
  };
  auto folder = [&](const char* name, const fs::path& fallback) {
    const std::string text = have ? config->FieldByName(name).AsString() : std::string();
    std::error_code ec;
    return !text.empty() && fs::is_directory(text, ec) ? fs::path(text) : fallback;
  };
  s.Format = SelectedFormat(config);
  s.Variant = number("R2", 0) == 1 ? cad::TOutputVariant::B : cad::TOutputVariant::A;
  s.SectionMode = static_cast<cad::TSectionMode>(std::clamp(number("R4", 1), 0, 2));
  // "kreskowane" exists only for SCR-1; the panel puts any other format back to "wypełnione".
  if (s.SectionMode == cad::TSectionMode::Hatched && s.Format != cad::TOutputFormat::Scr1)
    s.SectionMode = cad::TSectionMode::Filled;
  s.HatchOnLayerZero = number("R5", 0) == 1;
  s.HatchDensity = std::clamp(number("R6", 0), 0, 2);
  s.OneColour = number("C8", 0) > 0;
  s.NoPolishLetters = number("C9", 0) > 0;
  s.EraseAll = number("G5", 1) > 0;
  s.UcsWorld = number("G6", 1) > 0;
  const int g7 = number("G7", 200);
  s.LtScale = g7 == 0 ? 200 : std::abs(g7);
  s.OsModeText = std::to_string(std::abs(static_cast<long long>(number("G8", 16383))));
  s.PolishLineTypes = number("G9", 0) > 0;
  s.FileName = have ? config->FieldByName("Txt4").AsString() : std::string();
  out.ScrDxfFolder = folder("Path5", root);
  out.MstFolder = folder("Path4", root);
  out.CdlFolder = folder("Path10", root);
  out.BlocksFolder = folder("Path6", root / "BLOKI");
}

void GenerateDrawing(ui::Reporter& report, data::Program& p, cad::TDrawingOutput& out, profile::TProfileSheet& sheet,
                     const data::TShownWindows& shown, int kind) {
  if (p.DMC && Writing(p.DMC->Config)) p.DMC->Config.Post();
  ReadGeneratorSettings(p, out, shown);
  report.ShowWaitNotice("-",
                        std::string(kind ? "Profil podłużny" : "Plan sytuacyjny") +
                            std::string(cad::FormatNoticeSuffix(out.Settings.Format, out.Settings.Variant)),
                        "-");
  // From here on everything the run moves is put back on every way out: a failure must not leave
  // the output's configuration or moved cursors behind for the previews that follow.
  RunRestore restore(p, out, sheet);
  FoundShownAtEnd found(report, out);
  data::TDP& dp = *p.DP;
  out.PlanProjects = ListProjects(dp.ProjektyPom);
  dp.LocateProject(0);
  // The output outlives this run and this program's cursors: the accessors find them when called.
  out.AuxProjectNumber = [] {
    data::TDP* aux = data::HasApp() ? data::App().DP.get() : nullptr;
    return aux && aux->ProjektyPom.Active() ? static_cast<int32_t>(aux->ProjektyPom.Fields(Projekt).AsInteger()) : 0;
  };
  out.AuxProfileDw = [] {
    data::TDP* aux = data::HasApp() ? data::App().DP.get() : nullptr;
    return aux && aux->ProfilePom.Active() ? aux->ProfilePom.Fields(data::field::Dw).AsString() : std::string();
  };
  sheet.View.SetupScale(true);
  data::LoadDrawingConfigForDrawing(sheet.PlanView.PlanScale);
  std::error_code ec;
  if (!out.DrawingRootFolder.empty()) fs::current_path(out.DrawingRootFolder, ec);
  text::DecimalSeparator = text::LocaleDecimalSeparator();
  out.OpenDrawingFile(report, out.DrawingFileName(report, kind));
  out.WriteDrawingDefinitions(kind);
  if (out.Settings.UcsWorld && out.Settings.Scr()) out.WriteLine("_UCS _World");
  if (kind != 0)
    GenerateProfileDrawing(report, sheet, out, shown, 1, 0, true);
  else
    DrawPlan(report, p, out, sheet, shown);
  restore.Finish();
  ShowFound(report, out);
  if (!p.ProjectsFolder.empty()) fs::current_path(p.ProjectsFolder, ec);
  report.HideWaitNotice();
  const std::string written = WrittenDrawingHint(kind, out.WrittenFile());
  if (out.LeftOutEntities == 0) {
    report.Show(ui::Message::Hint(ui::kHintMessage, written));
    return;
  }
  // The file lacks what damaged data could not draw: the strip says so rather than only "written".
  report.Show(ui::Message::Hint(ui::kHintWarning, written + "; pominięto elementy z nieprawidłową liczbą: " +
                                                      out.LeftOutRow + " (zob. plik Komunikaty.err)."));
}

std::string WrittenDrawingHint(int kind, const std::filesystem::path& file) {
  // The name first: a long folder may not fit the strip.
  return std::string(kind ? "Profil podłużny" : "Plan sytuacyjny") + " zapisano w pliku: " + file.filename().string() +
         "   (folder: " + file.parent_path().string() + ")";
}

TProfileNumber ParseProfileNumber(data::TDP& dp, std::string_view input, int flag) {
  std::string text(input);
  if (flag == 0) {
    const int32_t running = RoundedNumber(text);
    tables::Cursor& list = dp.ProfileSpr;
    if (list.Active()) {
      // The profile list is short and keyed by number, not by Wersja: a walk it stays.
      for (list.First(); !list.Eof(); list.Next())
        if (list.Fields(data::field::Wersja).AsInteger() == running) {
          text = dp.ListedProfileFullId();
          break;
        }
    }
  }
  TProfileNumber n;
  const size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0) {
    n.Kolektor = RoundedNumber(text);
    return n;
  }
  n.Kolektor = RoundedNumber(std::string_view(text).substr(0, dot));
  const std::string_view rest = Chars(text, dot + 1, 10);
  const size_t second = rest.find('.');
  if (second == std::string_view::npos || second == 0) {
    n.Profil = RoundedNumber(rest);
    return n;
  }
  n.Profil = RoundedNumber(rest.substr(0, second));
  n.Trasa = RoundedNumber(Chars(rest, second + 1, 10));
  return n;
}

}  // namespace drawing
