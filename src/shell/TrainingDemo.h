#pragma once
// Unit Vodura (the demonstration's rules): the training demonstration enters a small example
// project by itself, step by step, the way a user would. This holds what needs no window: the
// steps' titles, the pauses by the speed setting, the steps a step needs first, the demonstration
// file and the entries each step types. The training window runs them (qt/).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <functional>
#include <string>
#include <vector>

namespace shell {

inline constexpr int kDemoStop = 100;
inline constexpr int kDemoSpeedMax = 10;
inline constexpr const char* kDemoFileName = "demo.db";

// The pauses of a step: before a field is written (short) and after it (long).
struct DemoDelays {
  int ShortMs = 0, LongMs = 0;
};
// Speed p (CONFIG P9, 0 "Wolno" .. 10 "Szybko"; out of range held to it): (10 - p) x 100 + 100 and
// (10 - p) x 200 + 100 milliseconds.
DemoDelays DemoSpeedDelays(int speed);

struct DemoStepInfo {
  int Step;
  const char* Button;  // the training window's button
  const char* Title;   // the announcement
};
// The steps with buttons, in the window's order (1 to 13, 16 to 19, 21, 22).
const std::vector<DemoStepInfo>& DemoSteps();
const DemoStepInfo* FindDemoStep(int step);

// The steps a step runs first, silently: 4 to 21 need a route of 7 rows (steps 1 and 2); 2 and 3
// need step 1 on a short route and 3 also step 2 when the profile's RTp is negative; 8 needs the
// seven utilities of step 7.
std::vector<int> DemoPrerequisites(int step, int routeRows, bool rtpNegative, int objectRows);

// The step after `step` in a full run: 23 to 97 go to 97 (the end), 98 and 99 follow, 100 stops.
int NextDemoStep(int step);

// The demonstration's file: demo.db in the projects folder, known by its full path, so that no
// user file that happens to be named "demo" is ever taken for it.
std::filesystem::path DemoFilePath(const std::filesystem::path& projectsFolder);
bool IsDemoFile(const std::filesystem::path& openFile, const std::filesystem::path& projectsFolder);

// Where an entry is typed. The boreholes and layers sheet holds two grids with the same field
// names; its entry's page says which: 0 the boreholes (ODWIERTY), 1 the layers (WARSTWY), each
// with its panel of joined fields. The table configuration's entries tick or clear a row's box
// (field: the box's name, value "1" or "0").
enum class DemoWindow { Route, Segments, Project, Objects, Geology, TableConfig };
inline constexpr int kDemoBoreholesPage = 0, kDemoLayersPage = 1;

// The objects sheet's kind buttons: "&Uzbrojenie", "&Armatura", "&Elementy".
enum class DemoObjectKind { None = -1, Utilities = 0, Fittings = 1, Elements = 2 };

// One value the demonstration types: the window and page, the grid row (0 = the first; -1 the
// row being typed, where the cursor stands) or a new row appended first, the field and the text.
// Numbers are written as the user types them. `OnlyIfEmpty`: the sheet may have filled the field
// already (an object's type), then it is left as it is.
struct DemoEntry {
  DemoWindow Window = DemoWindow::Route;
  int Page = 0;
  int Row = 0;
  bool Append = false;
  std::string Field, Value;
  DemoObjectKind Kind = DemoObjectKind::None;
  bool OnlyIfEmpty = false;
  bool operator==(const DemoEntry&) const = default;
};
std::ostream& operator<<(std::ostream& o, const DemoEntry& e);

// What a step's entries depend on.
struct DemoStepInput {
  int RouteRows = 0;    // rows of the current profile's route
  int SegmentRows = 0;  // rows of its segments (trench) table
  // The name of the route point at or before a chainage key (whole centimetres), as the route's
  // locator finds it; objects placed by a point are placed at the chainage when it is missing.
  std::function<std::string(int32_t key)> PointAtOrBefore;
};

// The objects kind whose rows a step deletes before appending its own (None: it deletes nothing).
DemoObjectKind DemoObjectKindCleared(int step);
// The boreholes and layers page whose rows a step deletes first (-1: none).
int DemoGeologyPageCleared(int step);

// The pauses around a step's announcement, for the steps that announce once their window is open.
struct DemoAnnouncementPauses {
  bool Before = false, After = false;
};
DemoAnnouncementPauses DemoPausesAroundAnnouncement(int step);

// The entries of a step, in typing order; empty for the steps that type nothing here.
std::vector<DemoEntry> DemoStepEntries(int step, const DemoStepInput& in);

}  // namespace shell
