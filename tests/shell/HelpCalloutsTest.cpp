// The callouts' geometry and the help sheets' row line and layouts.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "shell/HelpCallouts.h"

namespace {

using shell::CalloutBox;
using shell::LayOutCallout;

struct CalloutCase {
  const char* what;
  int anchorX, markerY, textY, width, height, parentWidth;
  CalloutBox marker, text, line;
};

TEST(HelpCalloutGeometry, PlacesMarkerTextAndLineByTheEdgeCases) {
  const CalloutCase cases[] = {
      {"text right of and below the marker", 100, 40, 70, 120, 20, 800,
       {95, 35, 10, 10, true}, {100, 70, 120, 20, true}, {99, 40, 3, 30, true}},
      {"negative x puts the text left", -100, 40, 70, 120, 20, 800,
       {95, 35, 10, 10, true}, {-20, 70, 120, 20, true}, {99, 40, 3, 30, true}},
      {"overflow past the right edge puts the text left", 990, 40, 170, 150, 20, 1000,
       {985, 35, 10, 10, true}, {840, 170, 150, 20, true}, {989, 40, 3, 130, true}},
      {"text that just fits stays right", 850, 40, 170, 150, 20, 1000,
       {845, 35, 10, 10, true}, {850, 170, 150, 20, true}, {849, 40, 3, 130, true}},
      {"marker below textY puts the text above, bottom at textY", 200, 300, 250, 100, 20, 800,
       {195, 295, 10, 10, true}, {200, 230, 100, 20, true}, {199, 250, 3, 50, true}},
      {"marker top equal to textY counts as not above: text above", 200, 105, 100, 100, 20, 800,
       {195, 100, 10, 10, true}, {200, 80, 100, 20, true}, {199, 100, 3, 5, true}},
      {"marker top one above textY: text below", 200, 104, 100, 100, 20, 800,
       {195, 99, 10, 10, true}, {200, 100, 100, 20, true}, {199, 104, 3, 0, true}},
      {"zero x and negative zero alike (x 0 is not negative)", 0, 15, 70, 50, 20, 800,
       {-5, 10, 10, 10, true}, {0, 70, 50, 20, true}, {-1, 15, 3, 55, true}},
      {"negative x and overflow together: still left", -780, 40, 70, 100, 20, 800,
       {775, 35, 10, 10, true}, {680, 70, 100, 20, true}, {779, 40, 3, 30, true}},
  };
  for (const CalloutCase& c : cases) {
    const shell::CalloutGeometry g = LayOutCallout(true, c.anchorX, c.markerY, c.textY, c.width, c.height, c.parentWidth);
    EXPECT_EQ(g.Marker, c.marker) << c.what;
    EXPECT_EQ(g.Text, c.text) << c.what;
    EXPECT_EQ(g.Line, c.line) << c.what;
  }
}

TEST(HelpCalloutGeometry, EmptyTextShowsNeitherMarkerTextNorLine) {
  const shell::CalloutGeometry g = LayOutCallout(false, 100, 40, 70, 120, 20, 800);
  EXPECT_FALSE(g.Marker.Shown);
  EXPECT_FALSE(g.Text.Shown);
  EXPECT_FALSE(g.Line.Shown);
}

TEST(HelpRowLine, FollowsTheRowsAndStopsAboveTheBottom) {
  struct Case {
    const char* what;
    int r, expected;
  };
  const Case cases[] = {
      {"sheet, empty table", shell::SheetRowLine(0, 30, 40, 500), 91},
      {"sheet, one more row moves 21 down", shell::SheetRowLine(1, 30, 40, 500), 112},
      {"sheet, long table capped", shell::SheetRowLine(100, 30, 40, 500), 480},
      {"objects, empty", shell::ObjectsRowLine(0, 60, 500), 132},
      {"objects, two rows", shell::ObjectsRowLine(2, 60, 500), 153},
      {"objects, capped", shell::ObjectsRowLine(50, 60, 400), 380},
      {"descriptions list, empty", shell::DescriptionsRowLine(0, 50, 500), 92},
      {"descriptions list, three rows", shell::DescriptionsRowLine(3, 50, 500), 134},
      {"descriptions list, capped", shell::DescriptionsRowLine(40, 50, 300), 280},
  };
  for (const Case& c : cases) EXPECT_EQ(c.r, c.expected) << c.what;
}

TEST(HelpSheetLayout, GivesTheTitlesTextsAndLayoutsOfTheSheets) {
  shell::HelpSheetContext c;
  // Sheet 1: the fourth callout is unused; a text at the right edge has to go left of its marker.
  const shell::THelpCallouts one = shell::HelpSheetLayout(1, c);
  EXPECT_EQ(one.Title, "Pasek narzędzi");
  EXPECT_TRUE(one.Texts[3].empty());
  EXPECT_EQ(LayOutCallout(true, 990, 40, 170, 200, 20, 1000).Text.Left, 790);

  // Route sheet PRZEBIEG: the variant follows the two check boxes.
  const struct {
    bool space, terrain;
    const char* title;
  } variants[] = {{false, false, "A. Punkty trasy"},
                  {true, false, "B. Współrzędne punktów trasy"},
                  {false, true, "C. Rzędne terenu"},
                  {true, true, "D. Współrzędne punktów terenu"}};
  for (const auto& v : variants) {
    c.RouteSpace = v.space;
    c.RouteTerrain = v.terrain;
    EXPECT_EQ(shell::HelpSheetTitle(8, c), v.title);
  }

  // Sheet 14's sixth text by the current profile's branch number.
  c.BranchProfile = true;
  EXPECT_EQ(shell::HelpSheetLayout(14, c).Texts[5], "Wartości domyślne dla profilu");
  c.BranchProfile = false;
  EXPECT_EQ(shell::HelpSheetLayout(14, c).Texts[5], "Wartości domyślne dla projektu");

  // Sheet 13: texts below the row line up to 200, above beyond it, the leaders passing left.
  c.RowLine = 200;
  shell::THelpCallouts s13 = shell::HelpSheetLayout(13, c);
  EXPECT_EQ(s13.TextY[0], 220);
  EXPECT_EQ(s13.AnchorX[0], 365);
  c.RowLine = 201;
  s13 = shell::HelpSheetLayout(13, c);
  EXPECT_EQ(s13.TextY[0], 91);
  EXPECT_EQ(s13.AnchorX[0], 350);

  // Sheet 15: the group marker follows the selected group; "&Elementy" puts its text left.
  c.RowLine = 150;
  const int groupX[] = {80, 105, -260, 80};
  for (int g = 0; g < 4; ++g) {
    c.ObjectsGroup = g;
    EXPECT_EQ(shell::HelpSheetLayout(15, c).AnchorX[5], groupX[g]) << g;
  }
  c.RowLine = 300;
  EXPECT_EQ(shell::HelpSheetLayout(15, c).TextY[3], 250);

  // Every sheet has a title; those whose windows lay out their own callouts have no texts here.
  const shell::HelpSheetContext plain;
  for (int n = 1; n <= shell::kHelpSheets; ++n) {
    EXPECT_FALSE(shell::HelpSheetTitle(n, plain).empty()) << n;
    const shell::THelpCallouts h = shell::HelpSheetLayout(n, plain);
    const bool own = n <= 4 || (n >= 20 && n <= 22);
    EXPECT_EQ(h.Texts[0].empty(), own) << n;
  }
  EXPECT_EQ(shell::HelpSheetTitle(36, c), "Konfiguracja studni");
  EXPECT_TRUE(shell::HelpSheetLayout(0, c).Title.empty());
  EXPECT_TRUE(shell::HelpSheetLayout(37, c).Title.empty());
}

}  // namespace

namespace {

// Sheets 1 to 4 and 20 to 22: the texts, each marker on the control its text names wherever the
// window has put that control, nothing for a control the window does not show, and a text near
// the bottom turned above its marker.
TEST(HelpSheetLayout, PrintAndViewSheetsStandOnTheControlsTheyName) {
  using Texts = std::array<const char*, shell::kCallouts>;
  const struct {
    int sheet;
    bool plan;
    Texts texts;
  } sheets[] = {
      {1, true,
       {"Pasek menu", "Formularze danych projektowych", "Formularze okien podglądu", "",
        "Przełącznik zakresu obliczeń", "Aktualny stan obliczeń", "Parametry globalne projektu"}},
      {2, true,
       {"Przycisk dostępu do pulpitu", "Tabela projektów", "Parametry edytora", "Nawigator projektów",
        "Informacja o zawartości bieżącego projektu", "", "Nawigator profili"}},
      {3, true,
       {"Spadek sieci", "Projektowana rzędna sieci", "Metoda określania zagłębień", "Kierunek projektowania sieci",
        "Metoda wprowadzania trasy", "Domyślny kierunek projektowania profilu", "Opcje opisowe"}},
      {4, true,
       {"Opcje wydruku", "Lista profili do wyboru (aktywna po zaznaczeniu opcji \"Dokładnie\")", "Zakres wydruku",
        "Drukowanie selektywne", "Wybór urządzenia", "Wybór arkusza danych (tylko z poziomu pulpitu)",
        "Wybór tabel do jednoczesnego wydrukowania"}},
      {20, true,
       {"Konfiguracja podglądu", "Ustawienia generatora", "Obsługa widoku (prawy klawisz myszki)", "Zakres podglądu",
        "Obszar podglądu planu sytuacyjnego", "Ładowanie map DXF, JPEG, BMP i WMF", "Wydruk roboczy"}},
      {21, false,
       {"", "Ustawienia generatora", "Obsługa widoku (prawy klawisz myszki)", "Zakres podglądu",
        "Obszar podglądu profilu podłużnego", "", "Wydruk roboczy"}},
      {22, true,
       {"Dokładność wykonania rysunku", "Skala rysunkowa", "Zakres wydruku",
        "Układ współrzędnych w punkcie 0.0,0.0 [cm]", "Selektywny wybór profili", "Format rysunku",
        "Opcje rysunkowe"}},
      {22, false,
       {"Dokładność wykonania rysunku", "Skala rysunkowa", "Zakres wydruku", "Ograniczenie profilu do wybranych PZ",
        "Selektywny wybór profili", "Format rysunku", "Opcje rysunkowe"}},
  };
  for (const auto& s : sheets) {
    SCOPED_TRACE(std::to_string(s.sheet) + (s.plan ? " plan" : " profile"));
    shell::HelpSheetContext c;
    c.Width = 1200;
    c.Height = 700;
    c.PlanView = s.plan;
    const std::array<std::string, shell::kCallouts> names = shell::HelpSheetControls(s.sheet, c);
    // Every control shown, each in its own box.
    for (int i = 0; i < shell::kCallouts; ++i) c.Controls[i] = {100 + 140 * i, 30 + 20 * i, 120, 40, true};
    const shell::THelpCallouts h = shell::HelpSheetLayout(s.sheet, c);
    EXPECT_EQ(h.Title, shell::HelpSheetTitle(s.sheet, c));
    for (int i = 0; i < shell::kCallouts; ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(h.Texts[i], s.texts[i]);
      EXPECT_EQ(names[i].empty(), h.Texts[i].empty()) << "a used callout names its control";
      if (h.Texts[i].empty()) continue;
      const shell::ControlPlace& at = c.Controls[i];
      EXPECT_GE(h.AnchorX[i], at.Left);
      EXPECT_LT(h.AnchorX[i], at.Left + at.Width);
      EXPECT_GE(h.MarkerY[i], at.Top);
      EXPECT_LT(h.MarkerY[i], at.Top + at.Height);
      // The text stands clear of its marker, inside the window.
      EXPECT_GE(std::abs(h.TextY[i] - h.MarkerY[i]), shell::kMarkerSize);
      EXPECT_GE(h.TextY[i], 0);
      EXPECT_LE(h.TextY[i], c.Height);
    }
    // A control the window does not show leaves its callout out; the others stay.
    c.Controls[1].Shown = false;
    const shell::THelpCallouts without = shell::HelpSheetLayout(s.sheet, c);
    EXPECT_TRUE(without.Texts[1].empty());
    EXPECT_EQ(without.Texts[6], h.Texts[6]);
    // A control at the window's bottom: its text goes above the marker rather than out.
    c.Controls[6] = {300, c.Height - 12, 100, 10, true};
    const shell::THelpCallouts low = shell::HelpSheetLayout(s.sheet, c);
    EXPECT_LT(low.TextY[6], low.MarkerY[6] - shell::kMarkerSize / 2);
  }
  // The other sheets name no controls.
  for (int n : {5, 8, 23, 36})
    for (const std::string& name : shell::HelpSheetControls(n, {})) EXPECT_TRUE(name.empty()) << n;
}

}  // namespace
