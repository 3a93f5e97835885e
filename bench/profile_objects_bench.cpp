// The objects of a profile on the sheet: the construction elements and the geology of a 400-point
// profile (200 elements, 40 layers of 20 points, 40 boreholes of 10 boundaries), and road strips
// across it of 10 m and 1000 m, whose metre steps each look for a terrain row: the time per metre
// must not grow with the profile's length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchProgram.h"
#include "DrawingBenchProject.h"
#include "cad/DrawingOutput.h"
#include "cad/RecordingTarget.h"
#include "data/DrawingConfig.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "profile/ElementsOnProfile.h"
#include "profile/Geology.h"
#include "profile/ProfileSheet.h"
#include "profile/SurfaceSymbols.h"
#include "view/FormView.h"

namespace fs = std::filesystem;

namespace {

using tables::Cursor;
using tables::Value;
namespace f = data::field;
namespace d = data::derived;

// With kStep the rows run from 0 to 399 * 12.5 = 4987.5, and the objects placed by Fill all start
// within that range.
constexpr int kPoints = 400;
constexpr double kStep = 12.5;

// One project serves both benchmarks. The constructor fills the tables first, then puts the
// cursors on the profile and sets the sheet state by hand, so the drawing functions can be called
// directly without the driver.
class Project : public bench::DrawingProject {
 public:
  Project() : DrawingProject("profile_objects_bench") {
    data::Program& p = *program_;
    bench::StartModules(p);
    p.DMC->Config.Open();
    {
      p.BusyFlag = true;
      tables::Session::ActionScope action(p.Session);
      Fill(p);
      p.BusyFlag = false;
    }
    data::LoadDefaultDrawingConfig(1);
    // Output 0 goes to the recorder, so the timings cover the drawing calls and their recording,
    // not the writing of a drawing file.
    output_.OverrideTarget(0, &recorder_);
    InstallSheet();
    for (auto* v : {&profileView_, &planView_}) {
      v->HorzScale = 1.0;
      v->VertScale = 0.1;
      v->DetailLevel = 2;
      v->RefLineY = 100;
    }
    // The keys used here are the ones Fill wrote: project 1 and its single profile 1, 0, 0. They
    // must change together.
    p.DM->FirstAllProjectTables();
    p.DP->RefreshAuxTables();
    p.DP->SelectProject(1);
    p.DP->LocateProject(1);
    p.DP->LocateProfile(1, 0, 0);
    auto& st = sheet_->State;
    // The end is the position of the last row, one step short of kPoints * kStep. The horizontal
    // scale is 1, so the cursor below needs no division: 50 + 4987.5 = 5037.5.
    st.EndMb = st.ProfileLength = (kPoints - 1) * kStep;
    st.SheetStartX = 50;
    st.ProfileDatum = st.CurrentDatum = 95;
    profileView_.SheetCursorX = 50 + st.EndMb;
  }
  // recorder_ belongs to this class and is destroyed before the base class's output_, so the
  // output must let go of the pointer first.
  ~Project() { output_.OverrideTarget(0, nullptr); }
  cad::RecordingTarget& Recorder() { return recorder_; }
  int TerrainRows() { return sheet_->DP().TerenSpr.RecordCount(); }

 private:
  // Builds a row of n fields with the keys shared by route and object rows. n must be larger than
  // the index of every field set here, since the vector is not bounds-checked. PZ and ODC are the
  // position in hundredths: 12.5 gives 1250.
  static std::vector<Value> Row(int n, double mb, const char* id) {
    std::vector<Value> v(static_cast<size_t>(n));
    v[f::Projekt] = int64_t(1);
    v[f::Kolektor] = int64_t(1);
    v[f::Profil] = v[f::Trasa] = int64_t(0);
    v[f::Wersja] = v[f::Obiekt] = int64_t(1);
    v[f::PZ] = v[f::ODC] = std::llround(mb * 100);
    v[f::Mb] = mb;
    v[f::ID] = std::string(id);
    return v;
  }
  static void Fill(data::Program& p) {
    p.DP->ProjektyPom.AppendRecord({int64_t(1)});
    std::vector<Value> pr(f::RTp + 1);
    pr[f::Projekt] = int64_t(1);
    pr[f::Kolektor] = int64_t(1);
    pr[f::Profil] = pr[f::Trasa] = pr[f::Wersja] = int64_t(0);
    pr[f::RTp] = 95.0;
    p.DP->ProfilePom.AppendRecord(pr);
    Cursor route("route"), objects("objects");
    route.SetTable(p.WorkDb(), "Baza3.db");
    objects.SetTable(p.WorkDb(), "Baza4.db");
    route.Open();
    objects.Open();
    for (int i = 0; i < kPoints; ++i) {
      const double mb = i * kStep;
      auto v = Row(f::OtherEnd(f::RTp) + 1, mb, i % 2 ? "punkt" : "PZ");
      // Row numbers everything 1; the first route row is the start of the route and gets 0
      // instead.
      if (i == 0) v[f::Wersja] = v[f::Obiekt] = v[f::ODC] = int64_t(0);
      v[f::Odl] = i == 0 ? 0.0 : kStep;
      v[f::RTi] = v[f::RTp] = 100 + 2 * std::sin(i * 0.05);
      v[f::RN4] = 97.0 - i * 0.01;
      v[f::OtherEnd(f::ODC)] = int64_t(95);
      route.AppendRecord(v);
    }
    const char* types[] = {"RURA", "PODSYPKA", "OBSYPKA", "BLOK", "SACZEK", "TEKST", "WYMIAR", "WEKTOR"};
    // Elements stand 24 apart from 10 to 4786. The eight types take turns, which gives 25 of each.
    for (int i = 0; i < 200; ++i) {
      auto v = Row(d::kEnd, 10 + i * 24.0, "elem");
      v[d::Typ] = std::string(types[i % 8]);
      v[d::RC1] = 97.5;
      v[d::RC4] = 6.0;
      v[d::Dn] = 0.3;
      v[d::Text1] = "element " + std::to_string(i);
      // Every third element, 67 of the 200, also gets a second part of type OBSYPKA in the
      // OtherEnd fields, with Dn 0.5 against 0.3 for the first.
      if (i % 3 == 0) {
        v[f::OtherEnd(f::Typ)] = std::string("OBS");
        v[d::OtherEnd(d::Typ)] = std::string("OBSYPKA");
        v[d::OtherEnd(d::RC4)] = 6.0;
        v[d::OtherEnd(d::RC1)] = 97.5;
        v[d::OtherEnd(d::Dn)] = 0.5;
      }
      objects.AppendRecord(v);
    }
    for (int i = 0; i < 40; ++i) {
      auto v = Row(f::Opis2 + 1, 5 + i * 120.0, "warstwa");
      std::string at, levels, marks;
      // The three lists are built in one loop so that each has 20 parts in the same order. They
      // begin "5|10", "97.95|97.90" and "Gp|Gp"; every fifth mark is "w".
      for (int k = 1; k <= 20; ++k) {
        at += (k > 1 ? "|" : "") + std::to_string(k * 5);
        levels += (k > 1 ? "|" : "") + FormatFixedDot(98 - k * 0.05, 2);
        marks += k > 1 ? (k % 5 == 0 ? "|w" : "|Gp") : "Gp";
      }
      v[f::RC2] = std::string("98.00");
      v[f::Typ] = std::string("W");
      v[f::Ozn2] = at;
      v[f::Opis1] = levels;
      v[f::Opis2] = marks;
      objects.AppendRecord(v);
      auto b = Row(f::Opis2 + 1, 60 + i * 120.0, "odwiert");
      b[f::RC1] = std::string("100.00");
      b[f::Mat] = "O-" + std::to_string(i);
      // Levels and marks must keep the same number of parts, ten each here.
      b[f::Opis1] = std::string("99.5|99.0|98.4|98.3|97.0|96.5|96.0|95.0|94.2|93.0");
      b[f::Opis2] = std::string("Gp|w|Pd|Ps|S|Pg|PI|Gp|Pd|Ps");
      objects.AppendRecord(b);
    }
    route.Close();
    objects.Close();
  }

  cad::RecordingTarget recorder_{0};
};

// The static is built on the first call, which each benchmark makes before its timed loop, so
// filling the tables is not measured.
Project& TheProject() {
  static Project project;
  return project;
}

void BM_ElementsAndGeologyOf400PointProfile(benchmark::State& state) {
  Project& project = TheProject();
  size_t calls = 0;
  for (auto _ : state) {
    // Without clearing, the recorder would grow with every iteration and the calls counter would
    // no longer be that of a single drawing.
    project.Recorder().Clear();
    double frameTop = 0;
    profile::DrawElements(profile::Sheet(), 0, 0, 0, frameTop);
    profile::DrawGeology(profile::Sheet(), 0, 0, 0);
    calls = project.Recorder().Calls().size();
  }
  state.counters["calls"] = double(calls);
}
BENCHMARK(BM_ElementsAndGeologyOf400PointProfile)->Unit(benchmark::kMillisecond);

// Road strips of the given width at 40 places along the profile; per metre of strip.
void BM_RoadStripsAcross400PointProfile(benchmark::State& state) {
  Project& project = TheProject();
  const double width = double(state.range(0));
  // The count is taken once outside the loop, so the timing holds only the strips themselves.
  const int rows = project.TerrainRows();
  for (auto _ : state) {
    project.Recorder().Clear();
    for (int i = 0; i < 40; ++i)
      profile::DrawRoadSymbol(profile::Sheet(), 0, 0, 0, 1, rows, 100 + i * 120.0, 0, 100, 100, width, 1, "");
  }
  // Items are metres of strip: 40 * 10 = 400 an iteration for the narrow strips and 40 * 1000 =
  // 40000 for the wide ones, so the two item rates can be compared directly.
  state.SetItemsProcessed(int64_t(state.iterations()) * 40 * int64_t(width));
}
BENCHMARK(BM_RoadStripsAcross400PointProfile)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
