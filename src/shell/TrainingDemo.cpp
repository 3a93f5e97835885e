#include "shell/TrainingDemo.h"

#include <algorithm>
#include <system_error>

namespace shell {

namespace fs = std::filesystem;

DemoDelays DemoSpeedDelays(int speed) {
  const int slow = kDemoSpeedMax - std::clamp(speed, 0, kDemoSpeedMax);
  return {slow * 100 + 100, slow * 200 + 100};
}

const std::vector<DemoStepInfo>& DemoSteps() {
  static const std::vector<DemoStepInfo> steps = {
      {1, "Trasa profilu", "Wytyczenie trasy profilu"},
      {2, "Teren istniejący", "Wprowadzenie rzędnych terenu istn."},
      {3, "Teren projektowany", "Wprowadzenie rzędnych terenu proj."},
      {4, "Węzły", "Zmiana typu i rodzaju węzła"},
      {5, "Przebieg profilu", "Określenie rzędnej początkowej i wymiaru sieci"},
      {6, "Opis odcinków", "Opis materiału odcinków"},
      {7, "Uzbrojenie terenu", "Określenie kolizji z uzbrojeniem terenu"},
      {8, "Opis uzbrojenia", "Określenie opisów uzbrojenia terenu"},
      {9, "Armatura sieci", "Określenie armatury sieci pomiędzy węzłami"},
      {10, "Rury ochronne", "Rury ochronne"},
      {11, "Podsypka, obsypka", "Podsypka i obsypka na odcinkach profilu"},
      {12, "Odwierty geologiczne", "Odwierty geologiczne"},
      {13, "Warstwy geologiczne", "Warstwy geologiczne"},
      {16, "Odnośniki", "Odnośniki"},
      {17, "Teksty", "Teksty"},
      {18, "Wymiary", "Wymiary"},
      {19, "Wektory", "Wektory"},
      {21, "Tabela opisowa", "Zawartość tabeli opisowej"},
      {22, "Tabelka firmowa", "Wprowadzenie tabelki zakładowej"},
  };
  return steps;
}

const DemoStepInfo* FindDemoStep(int step) {
  for (const DemoStepInfo& s : DemoSteps())
    if (s.Step == step) return &s;
  return nullptr;
}

std::vector<int> DemoPrerequisites(int step, int routeRows, bool rtpNegative, int objectRows) {
  std::vector<int> first;
  const bool shortRoute = routeRows < 7;
  if (step == 2 || step == 3) {
    if (shortRoute) first.push_back(1);
    if (step == 3 && rtpNegative) first.push_back(2);
  } else if (step >= 4 && step <= 21 && step != 14 && step != 15 && step != 20) {
    if (shortRoute) first = {1, 2};
  }
  if (step == 8 && objectRows < 7) first.push_back(7);
  return first;
}

int NextDemoStep(int step) {
  if (step >= kDemoStop) return kDemoStop;
  const int next = step + 1;
  if (next >= 23 && next < 97) return 97;
  return next;
}

fs::path DemoFilePath(const fs::path& projectsFolder) { return projectsFolder / kDemoFileName; }

bool IsDemoFile(const fs::path& openFile, const fs::path& projectsFolder) {
  if (openFile.empty() || projectsFolder.empty()) return false;
  std::error_code e1, e2;
  const fs::path a = fs::weakly_canonical(openFile, e1), b = fs::weakly_canonical(DemoFilePath(projectsFolder), e2);
  if (e1 || e2) return false;
  return a == b;
}

std::vector<DemoEntry> DemoStepEntries(int step, const DemoStepInput& in) {
  std::vector<DemoEntry> out;
  auto add = [&](DemoWindow w, int page, int row, const char* field, std::string value, bool append = false) {
    out.push_back({w, page, row, append, field, std::move(value)});
  };
  constexpr DemoWindow R = DemoWindow::Route, S = DemoWindow::Segments;
  switch (step) {
    case 1:
      for (const char* odl : {"28", "43", "14", "25", "36", "27"}) add(R, 0, -1, "Odl", odl, true);
      break;
    case 2: {
      const char* levels[] = {"227.32", "227.67", "228.89", "229.56", "229.76", "229.43", "229.12"};
      for (int r = 0; r < 7 && r < in.RouteRows; ++r) add(R, 0, r, "ORTi", levels[r]);
      break;
    }
    case 3: {
      const char* levels[] = {"229.29", "229.86", "230.27"};
      for (int r = 2; r < 5 && r < in.RouteRows; ++r) add(R, 0, r, "ORTp", levels[r - 2]);
      break;
    }
    case 4:
      for (int r = 0; r < in.RouteRows; ++r) {
        add(R, 1, r, "Typ", r == 3 ? "Studnia" : "Komora");
        if (r == 3) add(R, 1, r, "Rodz", "Kaskadowa");
      }
      break;
    case 5: {
      const struct {
        int row;
        const char* field;
        const char* value;
      } entries[] = {{1, "ORC2", "222.76"}, {1, "ORC3", "2"},   {2, "ORC3", "2"}, {3, "ORC3", "2"},
                     {4, "ORC2", "-3.5"},   {4, "ORC3", "1.5"}, {5, "ORC3", "0.4"}};
      for (const auto& e : entries)
        if (e.row < in.SegmentRows) add(S, 0, e.row, e.field, e.value);
      break;
    }
    case 6:
      for (int r = 0; r < in.SegmentRows; ++r) add(S, 1, r, "Ozn2", "+PEHD");
      break;
    case 11:
      for (int r = 0; r < in.SegmentRows; ++r) {
        add(S, 2, r, "K1", "0.2");
        add(S, 2, r, "K2", "0.3");
      }
      break;
    case 22: add(DemoWindow::Project, 0, 0, "Pkt", "tabdemo"); break;
    default: break;
  }
  return out;
}

}  // namespace shell
