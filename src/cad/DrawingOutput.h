#pragma once
// The output side of a drawing run: the generator settings, the one drawing file and its writer
// for the selected format, the current CAD layer, the DXF counters and the style texts. One
// object serves the program (Output()); tests install their own with ScopedOutput.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cad/DrawingFile.h"
#include "cad/OutputFormat.h"
#include "platform/ui/Reporter.h"

namespace data {
struct TDrawingConfig;
}

namespace cad {

class DisplayListTarget;
class DrawingTarget;
class FileTarget;
class FiniteTarget;
struct DxfTableNames;
struct DxfViewSlots;

// A project of the open file as the plan's layer definitions need it.
struct TPlanProject {
  int32_t Number = 0;
  int32_t Colour = 0;  // its route colour on the plan (Nr); 0 = the colour of layer 8
};

// The box refusing a drawing's file name that is no bare name (IsBareDrawingFileName); the name
// is shown with its control characters as "?".
ui::Message BadDrawingFileNameBox(std::string_view name);

// Hides the wait notice and raises DrawingIoError naming the file and why it could not be
// written (errno `err`); the program-wide handler shows it in a logged box.
[[noreturn]] void RaiseDrawingFileNotCreated(ui::Reporter& report, const std::filesystem::path& path, int err);

class TDrawingOutput {
 public:
  TDrawingOutput();
  ~TDrawingOutput();
  TDrawingOutput(const TDrawingOutput&) = delete;
  TDrawingOutput& operator=(const TDrawingOutput&) = delete;

  TGeneratorSettings Settings;

  // Output folders (CONFIG Path5, Path4, Path10, Path6) and the data folder's "RYSUNEK".
  std::filesystem::path ScrDxfFolder, MstFolder, CdlFolder, BlocksFolder, DrawingRootFolder;

  // The drawing configuration the writers read; the program's own unless one is set here.
  const data::TDrawingConfig& Config() const;
  void SetConfig(const data::TDrawingConfig* config) { config_ = config; }
  const data::TDrawingConfig* ConfigSet() const { return config_; }

  // The projects of the open file in the order of the auxiliary project cursor, for the plan's
  // layers; and the number SelectDrawingLayer writes for a negative layer (the project at the
  // auxiliary cursor). The generation command fills both before it writes the definitions.
  std::vector<TPlanProject> PlanProjects;
  std::function<int32_t()> AuxProjectNumber;
  // The outside diameter text (Dw) of the profile at the auxiliary profile cursor, which gives the
  // plan's route line its thickness; empty when not set.
  std::function<std::string()> AuxProfileDw;
  // The thickness the outside diameter gives (its leading number), or -1 when the profile has no
  // outside diameter or one that holds no number.
  double AuxProfileThickness() const;

  // The layer of the next entities: |n| of the last SelectDrawingLayer. Kept between runs.
  int32_t CurrentLayer = 0;

  // Entities left out for a number that is not finite (FiniteTarget) since the drawing file was
  // opened, the row the first of them came from, and the rows the message log has named since.
  int LeftOutEntities = 0;
  std::string LeftOutRow;
  std::set<std::string> LoggedRows;
  // What the drawing content found to tell the user (hints, log entries) since the driver that ran
  // it last handed them on: content draws without a window of its own.
  ui::Messages Found;

  // DXF counters, set when a DXF file is opened.
  int64_t DxfEntityHandle = 2000, DxfTableHandle = 1000, DxfOwner = 1;
  int DxfVersion = 0;  // 0 version 2000, 1 R12
  // Where the header and the VPORT table hold the view values written last (DxfSections.h).
  std::shared_ptr<DxfViewSlots> DxfView;
  // The scope the DXF TABLES were written with (-1 before), and the record names they hold.
  int DxfTableScope = -1;
  std::shared_ptr<const DxfTableNames> DxfNames;

  // Each style's height and width factor with two decimals (WriteDrawingDefinitions).
  std::array<std::string, 57> StyleHeightTexts{}, StyleWidthTexts{};
  void RebuildStyleTexts();

  // BlocksFolder/name + extension, found without regard to case when such a file exists.
  std::filesystem::path BlockPath(std::string_view name, std::string_view extension) const;

  // Folder + name + extension, by format and variant; the name of the profile's drawing (kind 2)
  // or of the plan's (kind 0), DrawingBaseName. A stored name that is no bare file name (an old
  // file, a hand-edited setting) never reaches the folder: its box is shown, the wait notice
  // hidden, and the run ends with a silent abort.
  std::filesystem::path DrawingFileName(ui::Reporter& report, int kind) const;

  // Creates the file and writes the format's preamble. When it cannot be created (a read-only
  // target, a folder in its name, a folder that may not be written) RaiseDrawingFileNotCreated
  // ends the run; DXF first asks for another name (the dialog's cancel hides the wait notice and
  // ends with a silent abort), and raises the same way when that one cannot be created either.
  void OpenDrawingFile(ui::Reporter& report, const std::filesystem::path& path);
  // The format's closing lines, then the file is closed and takes the target's name. Nothing when
  // no file is open.
  void CloseDrawingFile();
  // The file the last run that ended whole wrote (the name chosen in the save dialog when the
  // target was held by another program); empty before.
  const std::filesystem::path& WrittenFile() const { return written_; }
  // A run that failed: the file is dropped without its closing lines and the target stays as it
  // was. Never raises.
  void AbandonDrawingFile() noexcept;
  bool IsOpen() const { return file_.IsOpen(); }
  DrawingFile& File() { return file_; }

  // Layers, styles and hatches (DXF: TABLES, BLOCKS and the start of ENTITIES). Kind 0 the plan,
  // 2 the profile, 3 the bare frame of a table export.
  void WriteDrawingDefinitions(int kind);
  // SCR with hatched sections: "_zoom" + second + " " + first. File mode only.
  void WriteHatchZoom(std::string_view firstCorner, std::string_view secondCorner);
  // CDL: the font line before a text.
  void WriteCdlFont(uint8_t mode, int style);
  // A line as it stands (the "_UCS _World" line, the drivers' zoom lines).
  void WriteLine(std::string_view utf8);

  // The writer of the open file; raises DrawingIoError when none is open.
  FileTarget& Writer();
  // The target for a mode: the preview's display-list target for 0, the open file's writer (or
  // the target a test put in its place) otherwise, behind the gate that leaves out primitives with
  // a number that is not finite (FiniteTarget.h). File mode without an open file raises
  // DrawingIoError.
  DrawingTarget& Target(uint8_t mode);
  // SelectDrawingLayer: in both modes the current layer becomes |n|; in file mode the format's
  // set-layer line is written (SCR, MST).
  void SelectLayer(uint8_t mode, int n);

  // Tests: a target that takes the place of the file writer (file mode) or of the display list
  // (preview mode); nullptr puts the usual one back.
  void OverrideTarget(uint8_t mode, DrawingTarget* target);
  DrawingTarget* OverriddenTarget(uint8_t mode) const { return mode ? fileOverride_ : previewOverride_; }

 private:
  const data::TDrawingConfig* config_ = nullptr;
  DrawingFile file_;
  std::filesystem::path written_;
  std::unique_ptr<FileTarget> writer_;
  DrawingTarget* fileOverride_ = nullptr;
  DrawingTarget* previewOverride_ = nullptr;
  std::unique_ptr<DisplayListTarget> preview_;
  std::unique_ptr<FiniteTarget> previewGate_, fileGate_;
};

// The output of this process (or of the innermost ScopedOutput).
TDrawingOutput& Output();

class ScopedOutput {
 public:
  explicit ScopedOutput(TDrawingOutput& output);
  ~ScopedOutput();
  ScopedOutput(const ScopedOutput&) = delete;
  ScopedOutput& operator=(const ScopedOutput&) = delete;

 private:
  TDrawingOutput* previous_;
};

}  // namespace cad
