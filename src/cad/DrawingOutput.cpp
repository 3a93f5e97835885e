/*
 * Runs one drawing from its file name to the closed file and sends each primitive either to the
 * preview or to the open file. In a file run OpenDrawingFile comes first, since Writer and
 * WriteLine raise without an open file; the definitions and entities follow, and CloseDrawingFile
 * or AbandonDrawingFile ends it. Target picks the receiver by mode (0 the preview, else the file)
 * and puts a gate before it. Output returns the innermost ScopedOutput's object, or else one
 * shared by the process.
 */
#include "cad/DrawingOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#include "cad/DisplayListTarget.h"
#include "cad/FileTarget.h"
#include "cad/FiniteTarget.h"
#include "data/NumberText.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace cad {
namespace {

TDrawingOutput* gCurrent = nullptr;

// Built on the first call, so a process that installs its own output before using Output() never
// constructs this one.
TDrawingOutput& ProcessOutput() {
  static TDrawingOutput output;
  return output;
}

}  // namespace

TDrawingOutput::TDrawingOutput()
    : preview_(std::make_unique<DisplayListTarget>()),
      previewGate_(std::make_unique<FiniteTarget>(*this)),
      fileGate_(std::make_unique<FiniteTarget>(*this)) {}
// Defined here because the header only forward-declares the target classes, and unique_ptr needs
// the complete types to delete them.
TDrawingOutput::~TDrawingOutput() = default;

TDrawingOutput& Output() { return gCurrent ? *gCurrent : ProcessOutput(); }

ScopedOutput::ScopedOutput(TDrawingOutput& output) : previous_(gCurrent) { gCurrent = &output; }
// Puts back what was current before, so nested scopes must end in the reverse order of their
// start.
ScopedOutput::~ScopedOutput() { gCurrent = previous_; }

// A configuration set with SetConfig wins over the program's own; with neither there is nothing to
// return and it raises.
const data::TDrawingConfig& TDrawingOutput::Config() const {
  if (config_) return *config_;
  if (data::HasApp() && data::App().DrawingConfig) return *data::App().DrawingConfig;
  throw std::logic_error("No drawing configuration for the CAD output");
}

double TDrawingOutput::AuxProfileThickness() const {
  // Tested first, because calling an unset std::function raises std::bad_function_call.
  const std::string dw = AuxProfileDw ? AuxProfileDw() : std::string();
  // A size text that holds no number counts as none, and must not stop a drawing.
  return ReadLeadingNumber(dw).value_or(-1);
}

void TDrawingOutput::RebuildStyleTexts() {
  const auto& styles = Config().TextStyles;
  // Styles count from 1, so slot 0 of the 57 stays empty.
  for (int i = 1; i <= 56; ++i) {
    StyleHeightTexts[i] = FormatFixedDot(styles[i].Height, 2);
    StyleWidthTexts[i] = FormatFixedDot(styles[i].WidthFactor, 2);
  }
}

std::filesystem::path TDrawingOutput::BlockPath(std::string_view name, std::string_view extension) const {
  return files::ResolveCaseInsensitive(BlocksFolder, std::string(name) + std::string(extension));
}

ui::Message BadDrawingFileNameBox(std::string_view name) {
  // A long name is cut on a character boundary.
  size_t end = std::min<size_t>(name.size(), 120);
  while (end < name.size() && end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  // The cast matters: where char is signed, the bytes of a Polish letter are negative and would
  // pass for control characters.
  std::string shown;
  for (const char c : name.substr(0, end)) shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  return ui::Message::Box("Uwaga!", "Niedozwolona nazwa pliku rysunku: " + shown,
                          "Podaj samą nazwę pliku, bez folderu i bez znaków \\ / : * ? \" < > |", false);
}

std::filesystem::path TDrawingOutput::DrawingFileName(ui::Reporter& report, int kind) const {
  const std::filesystem::path* folder = &ScrDxfFolder;
  if (Settings.Format == TOutputFormat::Mst) folder = &MstFolder;
  if (Settings.Format == TOutputFormat::Cdl) folder = &CdlFolder;
  // The check is made on the name built with false for either kind; only the returned path uses
  // the plan's flag.
  const std::string name = DrawingBaseName(Settings.FileName, false);
  if (!IsBareDrawingFileName(name)) {
    report.HideWaitNotice();
    report.Show(BadDrawingFileNameBox(name));
    throw tables::SilentAbort();
  }
  return *folder / (DrawingBaseName(Settings.FileName, kind == 0) +
                    std::string(DrawingFileExtension(Settings.Format, Settings.Variant)));
}

// `err` is taken by value, so hiding the notice cannot change the errno the message reports.
void RaiseDrawingFileNotCreated(ui::Reporter& report, const std::filesystem::path& path, int err) {
  report.HideWaitNotice();
  throw DrawingIoError("Nie można zapisać pliku rysunku " + path.string() + ": " + files::FailureReason(err) + ".");
}

void TDrawingOutput::OpenDrawingFile(ui::Reporter& report, const std::filesystem::path& path) {
  if (file_.IsOpen()) file_.Close();
  writer_.reset();
  if (!file_.Create(path)) {
    // The old drawing stays where the user looks for the new one: the run must not end unseen.
    if (Settings.Format != TOutputFormat::Dxf) RaiseDrawingFileNotCreated(report, path, errno);
    // DXF: another program may hold the file; ask for another name until one differs.
    std::filesystem::path chosen = path;
    // Starts with the refused path itself, so the dialog is shown at least once. With "A.DXF"
    // refused, the answer "a.dxf" differs only in case and asks again, while "b.dxf" ends the
    // loop.
    while (!chosen.empty() && text::EqualsIgnoreCase(chosen.string(), path.string())) {
      auto answer = report.AskSaveFile("Zapis w formacie DXF", "DXF|*.DXF", ScrDxfFolder, path.string());
      if (!answer) {
        chosen.clear();
        break;
      }
      chosen = ui::WithDefaultExtension(*answer, "dxf");
      if (std::filesystem::exists(chosen) && text::EqualsIgnoreCase(chosen.string(), path.string())) {
        report.Show(ui::Message::Box("Zapis w formacie DXF",
                                     "Plik " + path.string() + " jest już otwarty przez inny program.",
                                     "Podaj nową nazwę pliku", false));
      }
    }
    if (chosen.empty()) {
      report.HideWaitNotice();
      throw tables::SilentAbort();
    }
    // The second name gets one attempt, with no further dialog.
    if (!file_.Create(chosen)) RaiseDrawingFileNotCreated(report, chosen, errno);
  }
  LeftOutEntities = 0;
  LeftOutRow.clear();
  LoggedRows.clear();
  // Set before the preamble is written, so that numbering in each DXF file starts from the same
  // values.
  if (Settings.Format == TOutputFormat::Dxf) {
    DxfEntityHandle = 2000;
    DxfTableHandle = 1000;
    DxfOwner = 1;
    DxfTableScope = -1;
    DxfNames.reset();
    DxfView.reset();
    DxfVersion = Settings.Variant == TOutputVariant::B ? 1 : 0;
  }
  writer_ = MakeFileTarget(*this);
  writer_->WritePreamble();
}

void TDrawingOutput::CloseDrawingFile() {
  // A failed write has already abandoned the file, so a writer left over from it is dropped
  // without closing lines and WrittenFile keeps its earlier value.
  if (!file_.IsOpen()) {
    writer_.reset();
    return;
  }
  // Moved out first, so writer_ is empty even when the closing lines or the close raise.
  auto writer = std::move(writer_);
  if (writer) writer->WriteClosing();
  file_.Close();
  written_ = file_.Path();
}

void TDrawingOutput::AbandonDrawingFile() noexcept {
  writer_.reset();
  file_.Abandon();
}

void TDrawingOutput::WriteDrawingDefinitions(int kind) {
  // Done before the writer runs, so the style texts match the configuration now in force.
  RebuildStyleTexts();
  Writer().WriteDefinitions(kind);
}

void TDrawingOutput::WriteHatchZoom(std::string_view firstCorner, std::string_view secondCorner) {
  if (Settings.SectionMode != TSectionMode::Hatched || !Settings.Scr()) return;
  WriteLine("_zoom " + std::string(secondCorner) + " " + std::string(firstCorner));
}

void TDrawingOutput::WriteCdlFont(uint8_t mode, int style) {
  // The preview returns here, before WriteLine, which would raise with no file open. Style 3 gives
  // "tfont3.vft".
  if (mode == 0 || Settings.Format != TOutputFormat::Cdl) return;
  WriteLine("FONT    tfont" + std::to_string(style) + ".vft,ff,0,1,");
}

void TDrawingOutput::WriteLine(std::string_view utf8) {
  if (!file_.IsOpen()) throw DrawingIoError("Plik rysunku nie jest otwarty");
  file_.WriteLine(utf8);
}

FileTarget& TDrawingOutput::Writer() {
  // Both are tested because writer_ can outlive a file that a failed write abandoned.
  if (!file_.IsOpen() || !writer_) throw DrawingIoError("Plik rysunku nie jest otwarty");
  return *writer_;
}

void TDrawingOutput::OverrideTarget(uint8_t mode, DrawingTarget* target) {
  (mode ? fileOverride_ : previewOverride_) = target;
}

DrawingTarget& TDrawingOutput::Target(uint8_t mode) {
  DrawingTarget* t = OverriddenTarget(mode);
  // Writer() is reached only without an override, so a test's target works in file mode with no
  // file open.
  if (!t) t = mode == 0 ? static_cast<DrawingTarget*>(preview_.get()) : &Writer();
  // Every primitive passes the one gate that keeps numbers that are not finite out.
  FiniteTarget& gate = mode ? *fileGate_ : *previewGate_;
  // The gate is one object per mode, bound again at each call: a reference kept from an earlier
  // call follows the latest binding.
  gate.Bind(*t);
  return gate;
}

void TDrawingOutput::SelectLayer(uint8_t mode, int n) { Target(mode).SelectLayer(*this, n); }

}  // namespace cad
