#pragma once
// The main window's logic over a fresh data folder, with a host that records what a window would
// do (timers, desktop status, the repair button, the service report, version fetches) and a
// headless shell that answers the boxes from a script. Restart() starts the program again over the
// same folder, as the next run would.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../data/DataFixture.h"
#include "data/SettingsModules.h"
#include "data/ProjectFile.h"
#include "data/Program.h"
#include "data/SettingsResources.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/text/CodePage.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/MainForm.h"

namespace shelltest {

namespace fs = std::filesystem;

using datatest::CopyTemplates;
// A second run of the same tests beside the first (another screen size) has folders of its own.
inline fs::path FreshFolder(const std::string& area) {
  const char* tag = std::getenv("WDL_TEST_OUTPUT_TAG");
  return datatest::FreshTestFolder(tag && *tag ? area + "-" + tag : area);
}

// A field of a project file's (or work copy's) header row: "Tabela" is position 0, N<k> is k + 1.
struct HeaderRow {
  tables::ParadoxData data;
  std::vector<uint32_t> offsets;
  explicit HeaderRow(const fs::path& file) : data(tables::ReadParadoxFile(file)), offsets(data.schema.Offsets()) {}
  const uint8_t* At(int n) const { return data.records.at(0).get() + offsets[static_cast<size_t>(n + 1)]; }
  std::string Text(int n) const {
    return text::Cp1250ToUtf8(tables::DecodeAlphaRaw(At(n), data.schema.fields[static_cast<size_t>(n + 1)].size));
  }
  int32_t Long(int n) const { return tables::DecodeLong(At(n)); }
};

// Sets CONFIG.DB fields of a data folder before a start (the settings folder is made from the
// templates first, as a start would).
inline void SetConfig(const fs::path& dataFolder, const std::map<std::string, tables::Value>& values) {
  ui::HeadlessShell quiet;
  ui::ScopedShell scoped(quiet);
  data::Program p(dataFolder);
  p.DMC->SetConfigTableFolder();
  tables::Cursor& c = p.DMC->Config;
  c.Open();
  c.First();
  c.Edit();
  for (const auto& [field, value] : values) c.FieldByName(field).SetValue(value);
  c.Post();
  c.Close();
}

// The window layout record (CONFIG4.DB): sets the fields given before a start, and reads a field
// after a run.
inline void SetLayout(const fs::path& dataFolder, const std::map<std::string, int64_t>& values) {
  ui::HeadlessShell quiet;
  ui::ScopedShell scoped(quiet);
  data::Program p(dataFolder);
  p.DMC->SetConfigTableFolder();
  p.DMT->SetDefaultSetTableFolder();
  tables::Cursor& c = p.DMT->Wymiary;
  c.Open();
  c.First();
  if (c.IsEmpty()) c.Append();
  else c.Edit();
  for (const auto& [field, value] : values) c.FieldByName(field).SetInteger(value);
  c.Post();
  c.Close();
}
inline int LayoutField(const fs::path& dataFolder, const std::string& field) {
  ui::HeadlessShell quiet;
  ui::ScopedShell scoped(quiet);
  data::Program p(dataFolder);
  p.DMC->SetConfigTableFolder();
  p.DMT->SetDefaultSetTableFolder();
  tables::Cursor& c = p.DMT->Wymiary;
  c.Open();
  c.First();
  const int value = c.IsEmpty() ? 0 : c.FieldByName(field).AsInteger();
  c.Close();
  return value;
}

// The rows of the work tables a run killed now would leave: the folder copied as it stands on
// disk and opened by a fresh session, its journal replayed (the rows as text, by table).
inline std::map<std::string, std::vector<std::string>> WorkRowsAfterAKill(const fs::path& work, const fs::path& copy) {
  std::error_code ec;
  fs::remove_all(copy, ec);
  fs::copy(work, copy, fs::copy_options::recursive);
  tables::Session fresh;
  tables::Database& db = fresh.Open(copy);
  std::map<std::string, std::vector<std::string>> rows;
  for (const char* name : {"Baza1.db", "Baza3.db"}) {
    tables::Table& t = db.OpenTable(name);
    for (size_t i = 0; i < t.RowCount(); ++i)
      rows[name].emplace_back(reinterpret_cast<const char*>(t.Row(i)), t.RecordSize());
  }
  return rows;
}

class HeadlessHost : public shell::MainWindowHost, public shell::LayoutWindow {
 public:
  std::map<shell::MainTimer, int> timers;  // running timers and their intervals
  std::vector<shell::WindowRect> screens{{0, 0, 1280, 1024}};
  bool desktopOpen = true, terminated = false, closeRequested = false, repairButton = false, busy = false;
  int viewsClosed = 0, groupWindowsClosed = 0, refreshes = 0, minimized = 0;
  std::vector<std::string> status;  // desktop status lines as shown, "" when hidden
  std::vector<std::vector<std::string>> reports;
  std::vector<std::pair<std::string, std::function<void(std::optional<std::string>)>>> fetches;
  int mainLeft = -1;
  std::optional<bool> platformHints;  // as last set
  std::function<void()> onRefresh;    // called at every refresh of the main window

  void StartTimer(shell::MainTimer t, int ms) override { timers[t] = ms; }
  void StopTimer(shell::MainTimer t) override { timers.erase(t); }
  bool TimerActive(shell::MainTimer t) const override { return timers.count(t) > 0; }
  std::vector<shell::WindowRect> Screens() const override { return screens; }
  void MoveMainWindow(int left, int) override { mainLeft = left; }
  void RequestClose() override { closeRequested = true; }
  void Terminate() override { terminated = true; }
  void OpenDesktop() override { desktopOpen = true; }
  void CollapseDesktop() override { desktopOpen = false; }
  void ShowDesktopStatus(std::string_view a, std::string_view b) override {
    status.push_back(std::string(a) + " / " + std::string(b));
  }
  void HideDesktopStatus() override { status.emplace_back(); }
  void ShowRepairButton(bool on) override { repairButton = on; }
  void ShowBusyIndicator(bool on) override { busy = on; }
  void Refresh() override {
    ++refreshes;
    if (onRefresh) onRefresh();
  }
  void CloseGroupWindows() override { ++groupWindowsClosed; }
  void CloseViews() override { ++viewsClosed; }
  void MinimizeProgram() override { ++minimized; }
  void ShowPlatformHints(bool on) override { platformHints = on; }
  void ShowServiceReport(const std::vector<std::string>& lines, std::string_view) override { reports.push_back(lines); }
  void FetchText(const std::string& url, std::function<void(std::optional<std::string>)> done) override {
    fetches.emplace_back(url, std::move(done));
  }
  // The one window the layout store sees here: the route sheet.
  shell::LayoutWindow* Window(int n) override { return n == 3 ? this : nullptr; }
  shell::WindowRect MainGeometry() const override { return {12, 0, 1000, 535}; }
  bool DesktopOpen() const override { return desktopOpen; }
  std::vector<shell::WindowRect> AvailableAreas() const override { return screens; }

  // ---- the route sheet
  shell::WindowRect sheet{5, 600, 1000, 332};
  bool sheetVisible = false, sheetExpanded = false;
  int opened = 0;
  shell::WindowRect Geometry() const override { return sheet; }
  void Move(int l, int t) override {
    sheet.Left = l;
    sheet.Top = t;
  }
  void Resize(int w, int h) override {
    sheet.Width = w;
    sheet.Height = h;
  }
  bool Visible() const override { return sheetVisible; }
  bool Expanded() const override { return sheetExpanded; }
  void ToggleExpanded() override { sheetExpanded = !sheetExpanded; }
  void OpenByGroupButton() override {
    ++opened;
    sheetVisible = true;
  }
};

class MainFormFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = FreshFolder("shell");
    CopyTemplates(folder);
    shell.SetDataFolder(folder);
    scoped = std::make_unique<ui::ScopedShell>(shell);
    // Project files keep their folder in a text of 50 characters: the projects live in a short
    // folder, as a user's would.
    char projectsTemplate[] = "/tmp/wdl-XXXXXX";
    ASSERT_NE(::mkdtemp(projectsTemplate), nullptr);
    projects = projectsTemplate;
    SetConfig(folder, {{"Path1", projects.string()}});
  }
  void TearDown() override {
    Stop();
    std::error_code ec;
    fs::remove_all(projects, ec);
  }

  // Creates the program and the main window's logic and runs the first showing.
  void Show(std::optional<fs::path> commandLine = std::nullopt) {
    program = std::make_unique<data::Program>(folder);
    form = std::make_unique<shell::TFormMain>(*program, host);
    form->CommandLineFile = std::move(commandLine);
    form->FormCreate();
    form->FormShow(12, 1000);
  }
  // The first showing and the start tick.
  void Start(std::optional<fs::path> commandLine = std::nullopt) {
    Show(std::move(commandLine));
    form->OnStartTick();
  }
  // Ends the run without the shutdown (as a crash would leave the folder).
  void Stop() {
    form.reset();
    program.reset();
  }
  // Ends the run with the shutdown; false when it was cancelled.
  bool Close() {
    const bool closed = form->FormClose();
    if (closed) Stop();
    return closed;
  }
  void Restart(std::optional<fs::path> commandLine = std::nullopt) {
    Stop();
    host = HeadlessHost{};
    shell.ClearCalls();
    Start(std::move(commandLine));
  }

  data::Program& P() { return *program; }
  fs::path WorkCopy() const { return folder / std::string(data::kWorkFolderName) / data::kWorkCopyName; }

  // The boxes shown since the last ClearCalls, as "caption / line1".
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const ui::ShellCall& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox || c.kind == ui::ShellCall::Kind::AskYesNo ||
          c.kind == ui::ShellCall::Kind::AskYesNoCancel)
        out.push_back(c.caption + " / " + c.line1);
    return out;
  }
  size_t Count(ui::ShellCall::Kind kind) const {
    size_t n = 0;
    for (const ui::ShellCall& c : shell.Calls()) n += c.kind == kind;
    return n;
  }

  fs::path folder, projects;
  ui::HeadlessShell shell;
  std::unique_ptr<ui::ScopedShell> scoped;
  HeadlessHost host;
  std::unique_ptr<data::Program> program;
  std::unique_ptr<shell::TFormMain> form;
};

}  // namespace shelltest
