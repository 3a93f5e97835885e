// The callouts' geometry and the help sheets' row line and layouts.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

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

// A grid's column at the given row line (rows 18 pixels high), in a window 800 x 500.
shell::HelpSheetContext AtRowLine(int line) {
  shell::HelpSheetContext c;
  for (auto& at : c.Controls) at = {300, 100, 60, 380, true, line, 18};
  return c;
}

TEST(HelpRowLine, FollowsTheRowsAndStopsAboveTheBottom) {
  struct Case {
    const char* what;
    int sheet, line, marker, text;
  };
  const Case cases[] = {
      {"empty table: the line under the titles", 18, 91, 91, 111},
      {"one more row moves the marker down with it", 18, 109, 109, 129},
      {"a long table stops 20 pixels above the bottom", 18, 600, 480, 460},
      {"at 200 the text stays below", 18, 200, 200, 220},
      {"beyond 200 it turns above the line", 18, 201, 201, 181},
      {"the network sheet keeps its offset below", 5, 201, 201, 251},
      {"the segments' course stands on the last row", 12, 200, 191, 211},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int i = k.sheet == 12 ? 2 : 0;
    const shell::THelpCallouts h = shell::HelpSheetLayout(k.sheet, AtRowLine(k.line));
    ASSERT_FALSE(h.Texts[i].empty());
    EXPECT_EQ(h.AnchorX[i], 330);
    EXPECT_EQ(h.MarkerY[i], k.marker);
    EXPECT_EQ(h.TextY[i], k.text);
  }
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
  shell::HelpSheetContext trenches = AtRowLine(150);
  trenches.BranchProfile = true;
  EXPECT_EQ(shell::HelpSheetLayout(14, trenches).Texts[5], "Wartości domyślne dla profilu");
  trenches.BranchProfile = false;
  EXPECT_EQ(shell::HelpSheetLayout(14, trenches).Texts[5], "Wartości domyślne dla projektu");

  // Sheet 13: texts below the row line up to 200, above beyond it, the leaders passing left.
  shell::THelpCallouts s13 = shell::HelpSheetLayout(13, AtRowLine(200));
  EXPECT_EQ(s13.TextY[0], 220);
  EXPECT_EQ(s13.AnchorX[0], 320);
  EXPECT_EQ(s13.AnchorX[3], 305);
  s13 = shell::HelpSheetLayout(13, AtRowLine(201));
  EXPECT_EQ(s13.TextY[0], 91);
  EXPECT_EQ(s13.AnchorX[0], 305);
  EXPECT_EQ(s13.TextY[3], 181);
  EXPECT_EQ(s13.AnchorX[3], 320);

  // Sheet 15: the group marker stands on the selected group's button; "&Elementy" puts its text
  // left.
  shell::HelpSheetContext objects = AtRowLine(150);
  const char* groupButton[] = {"SBUzbrojenie", "SBArmatura", "SBElementy", "SBUzbrojenie"};
  for (int g = 0; g < 4; ++g) {
    objects.ObjectsGroup = g;
    EXPECT_EQ(shell::HelpSheetControls(15, objects)[5], groupButton[g]) << g;
    EXPECT_EQ(shell::HelpSheetLayout(15, objects).AnchorX[5] < 0, g == 2) << g;
  }
  EXPECT_EQ(shell::HelpSheetLayout(15, AtRowLine(300)).TextY[3], 250);

  // Every sheet has a title, and a text for each control it names that the window shows.
  for (int n = 1; n <= shell::kHelpSheets; ++n) {
    SCOPED_TRACE(n);
    const shell::HelpSheetContext none;
    EXPECT_FALSE(shell::HelpSheetTitle(n, none).empty());
    const shell::THelpCallouts hidden = shell::HelpSheetLayout(n, none);
    const shell::THelpCallouts shown = shell::HelpSheetLayout(n, AtRowLine(150));
    const std::array<std::string, shell::kCallouts> names = shell::HelpSheetControls(n, none);
    for (int i = 0; i < shell::kCallouts; ++i) {
      EXPECT_TRUE(hidden.Texts[i].empty()) << i;
      EXPECT_EQ(shown.Texts[i].empty(), names[i].empty()) << i;
    }
    EXPECT_NE(shown.Texts[n == 21 ? 1 : 0], "");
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
}

// With the texts' sizes known, a text whose place overlaps an earlier text or another marker, or
// leaves the window, goes to the next free place around its marker.
TEST(HelpSheetLayout, TextsKeepOffOneAnotherAndInsideTheWindow) {
  shell::HelpSheetContext c = AtRowLine(150);
  c.TextWidth.fill(200);
  c.TextHeight = 22;
  // The columns 110 pixels apart, the seventh 20 pixels beside the first: both texts 50 below the
  // row line would lie one over the other. The last column's text would pass the right edge.
  for (int i = 0; i < shell::kCallouts; ++i) c.Controls[i].Left = 20 + 110 * i;
  c.Controls[6].Left = c.Controls[0].Left + 20;
  c.Controls[5].Left = 760;
  const shell::THelpCallouts h = shell::HelpSheetLayout(5, c);
  std::vector<shell::CalloutBox> texts;
  for (int i = 0; i < shell::kCallouts; ++i) {
    if (h.Texts[i].empty()) continue;
    const shell::CalloutGeometry g = LayOutCallout(true, h.AnchorX[i], h.MarkerY[i], h.TextY[i], 200, 22, c.Width);
    EXPECT_GE(g.Text.Left, 0) << i;
    EXPECT_LE(g.Text.Left + g.Text.Width, c.Width) << i;
    EXPECT_GE(g.Text.Top, 0) << i;
    EXPECT_LE(g.Text.Top + g.Text.Height, c.Height) << i;
    for (const shell::CalloutBox& t : texts)
      EXPECT_FALSE(t.Left < g.Text.Left + g.Text.Width && g.Text.Left < t.Left + t.Width &&
                   t.Top < g.Text.Top + g.Text.Height && g.Text.Top < t.Top + t.Height)
          << i;
    texts.push_back(g.Text);
  }
  // Without the sizes the places are the sheet's own.
  c.TextHeight = 0;
  EXPECT_EQ(shell::HelpSheetLayout(5, c).TextY[6], 200);
}

}  // namespace
