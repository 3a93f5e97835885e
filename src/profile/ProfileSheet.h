#pragma once
// The state of one profile drawing run: the profile being drawn (range, offsets, place on the
// sheet, comparison levels, direction), the profile view's generator controls as the run read them
// at its start, the table rows' bottoms, and the two sheet windows drawn into. The driver fills it
// and hands it to the content by reference; the content reads it and updates the comparison level
// fields. One object serves the program (Sheet()), read only where a command enters the drawing;
// tests and the shell install theirs with ScopedSheet.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/DrawingConfig.h"
#include "data/PlaneGeometry.h"
#include "platform/tables/Database.h"
#include "view/FormView.h"

namespace data {
class Program;
class TDP;
}  // namespace data

namespace profile {

// The longest sheet a drawing run draws on, in sheet millimetres from x = 0: fifty metres, the
// length of a plotter roll. What the content draws a count of from the data (hectometre marks,
// the steps across a surface feature) stops at its end, so that a coordinate typed with extra
// digits, which puts a node thousands of kilometres away, cannot make a drawing of millions of
// entities; the driver tells the user once per run (kBeyondSheetNotice).
inline constexpr double kSheetLengthMm = 50'000;
inline constexpr const char* kBeyondSheetNotice =
    "Trasa jest dłuższa niż arkusz może pokazać (50 m rysunku): dalsze hektometry są pomijane.";

// TProfileSheetState: the profile being drawn.
struct TProfileSheetState {
  bool StartFound = false, EndFound = false;
  double StartPZ = 0, EndPZ = 0;  // chainage keys (whole centimetres) of the first and last point drawn
  double StartMb = 0, EndMb = 0;  // their chainages (m)
  double ChainageOffset = 0;      // chainage shown at the profile's start
  double SheetStartX = 0;         // sheet x of the profile's chainage origin
  double FrameBottomY = 0;        // bottom edge of the inner frame under the current row of profiles
  int32_t ProfileDatum = 0;       // the profile's RTp rounded
  int32_t CurrentDatum = 0;       // comparison level in force at the point being drawn
  int32_t DatumStep = 0;          // change of the comparison level at the point being drawn
  double ProfileLength = 0;       // chainage of the profile's last route point
  double ShownChainageOffset = 0;
  double AccumulatedLength = 0;
  bool HeaderDrawn = false;
  double CaptionWidth = 0;  // the table's caption column under the current row of profiles
  bool DatumVaries = false;
  double LevelRefAbove = 1, LevelRefBelow = 0;
  int32_t Direction = 1;  // -1: drawn from its end
  bool BeyondSheet = false;  // a profile of this run reaches past kSheetLengthMm
};

// The profile view's generator controls and the settings the content reads, read once per run.
struct TProfileViewOptions {
  int Scope = 0;              // RGTrasa: 0 "Profil", 1 "Odgał.", 2 "Projekt"
  int Boundary = 0;           // RGGranica: 0 "Całość", 1 "do gr. dz.", 2 "od gr. dz."
  bool ExactRange = false;    // CBPZ "Dokładnie"
  std::string FromPoint, ToPoint;  // CmBoxPZ1 "Od PZ:", CmBoxPZ2 "Do PZ:"
  bool ContinueRoute = false;        // CBTrasa "Trasa:" checked
  bool ContinueRouteEnabled = true;  // CBTrasa enabled
  bool FromCurrent = false;   // CBBiezacy "Rysuj od bieżącego"
  bool FrameLengthInfo = false;  // CBInfo "Długość ramki"
  int Columns = 0;            // SNrKol "Kolumny": profiles per grid row, 0 = no grid
  int Rows = 1;               // SNrRow "Wiersze": grid rows per page, 1..3
  bool ExplicitList = false;  // the generator panel's CBLpProfil1 "Dokładnie:"
  bool ProjectDataLine = false;  // the generator panel's CBNazwaProjektu
  bool GeoXY = false;         // the main window's CBGeoXY: coordinate texts exchange X and Y
};

// What of the plan preview changed since it was drawn, as the stored rows tell it: the profiles
// whose profile, route or object rows changed, the projects that changed whole (`Projects`), or
// everything (`All`: another table, a table emptied or loaded, a profile that came or went).
struct TPlanChanges {
  using Profile = std::array<int32_t, 4>;  // project, collector, branch, connection
  bool All = true;
  std::set<int32_t> Projects;
  std::set<Profile> Profiles;
  // A stored row of the table of this file name (any case) changed.
  void Note(std::string_view table, const Profile* before, const Profile* after);
  // The plan of one project drawn whole (0: of every project).
  void Drawn(int32_t project, const std::vector<int32_t>& allProjects);
};

class TProfileSheet {
 public:
  TProfileSheet(data::Program& program, view::TFormView& profileView, view::TFormView& planView);
  TProfileSheet(const TProfileSheet&) = delete;
  TProfileSheet& operator=(const TProfileSheet&) = delete;

  data::Program& P;
  view::TFormView& View;      // ProfileView
  view::TFormView& PlanView;  // the flow arrows of the plan draw here
  TProfileSheetState State;
  TProfileViewOptions Options;

  // Bottoms (sheet y) of table rows 0..28 (ComputeTableLayout).
  std::array<double, data::kDrawingConfigRows> RowBottom{};
  // Sheet x of the last value written into the profile table.
  double LastTableValueX = 0;
  // Comparison level in force at the previous object (nodes, fittings, crossings).
  int32_t LastComparisonLevel = 0;
  // The terrain lines' vertex buffers, kept from profile to profile and only grown.
  std::vector<TTaggedPoint> DesignedVertices, ExistingVertices;

  // Program-wide texts the header prints: the office (name, second line, town) and the version.
  std::array<std::string, 3> OfficeData;
  std::string VersionNumber = "7.33c";

  // The drawing configuration the run reads (the output's).
  const data::TDrawingConfig& Config() const;
  data::TDP& DP() const;
  // Bit 2^bit of option word g; option float g; text style s.
  bool Option(int group, int bit) const { return Config().Option(group, bit); }
  int32_t Word(int group) const { return Config().OptionWords[group]; }
  double Float(int group) const { return Config().OptionFloats[group]; }
  const data::TTextStyleEntry& Style(int s) const { return Config().TextStyles[s]; }
  bool RowOn(int row) const { return Config().TableRows[row].On == 1; }

  // Reads the profile view's and the generator panel's controls into Options.
  void ReadOptions();

  // Kept from every change of the stored rows while the sheet lives.
  TPlanChanges PlanChanges;

 private:
  tables::Session::RowListening rowListening_;
};

// The sheet of this process (or of the innermost ScopedSheet); std::logic_error when none.
TProfileSheet& Sheet();
bool HasSheet();

class ScopedSheet {
 public:
  explicit ScopedSheet(TProfileSheet& sheet);
  ~ScopedSheet();
  ScopedSheet(const ScopedSheet&) = delete;
  ScopedSheet& operator=(const ScopedSheet&) = delete;

 private:
  TProfileSheet* previous_;
};

}  // namespace profile
