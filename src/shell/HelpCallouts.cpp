// Units Pomoc (the callouts' layout) and the windows' SetupHelpCallouts (their sheets).
#include "shell/HelpCallouts.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace shell {

CalloutGeometry LayOutCallout(bool hasText, int anchorX, int markerY, int textY, int textWidth, int textHeight,
                              int parentWidth) {
  CalloutGeometry g;
  if (!hasText) return g;
  const int c = std::abs(anchorX);
  g.Marker = {c - kMarkerSize / 2, markerY - kMarkerSize / 2, kMarkerSize, kMarkerSize, true};
  const bool left = anchorX < 0 || c + textWidth > parentWidth;
  const bool below = g.Marker.Top < textY;
  g.Text = {left ? c - textWidth : c, below ? textY : textY - textHeight, textWidth, textHeight, true};
  const int markerCentre = g.Marker.Top + kMarkerSize / 2;
  // The line joins the marker's centre to the nearer edge of the text.
  const int from = below ? markerCentre : g.Text.Top + g.Text.Height;
  const int to = below ? g.Text.Top : markerCentre;
  g.Line = {c - kLeaderWidth / 2, from, kLeaderWidth, std::max(0, to - from), true};
  return g;
}

namespace {
int Capped(int r, int clientHeight) { return std::min(r, clientHeight - 20); }
}  // namespace

int SheetRowLine(int rows, int pageTop, int gridTop, int clientHeight) {
  return Capped(kGridRowHeight * std::max(rows, 0) + pageTop + gridTop + kGridRowHeight, clientHeight);
}

int ObjectsRowLine(int rows, int gridTop, int clientHeight) {
  return Capped(rows > 0 ? gridTop + 51 + kGridRowHeight * rows : gridTop + 72, clientHeight);
}

int DescriptionsRowLine(int rows, int gridTop, int clientHeight) {
  return Capped(rows > 0 ? gridTop + kGridRowHeight * rows + kGridRowHeight : gridTop + 42, clientHeight);
}

namespace {

using Texts = std::initializer_list<std::pair<int, const char*>>;

struct SheetTexts {
  int Sheet;
  const char* Title;
  Texts Items;
};

// Sheet 8 has four variants and sheet 14 one text of two; they are chosen in HelpSheetLayout.
const SheetTexts kSheets[] = {
    {1, "Pasek narzędzi",
     {{1, "Pasek menu"}, {2, "Formularze danych projektowych"}, {3, "Formularze okien podglądu"},
      {5, "Przełącznik zakresu obliczeń"}, {6, "Aktualny stan obliczeń"}, {7, "Parametry globalne projektu"}}},
    {2, "Pulpit programu",
     {{1, "Przycisk dostępu do pulpitu"}, {2, "Tabela projektów"}, {3, "Parametry edytora"},
      {4, "Nawigator projektów"}, {5, "Informacja o zawartości bieżącego projektu"}, {7, "Nawigator profili"}}},
    {3, "Parametry edytora",
     {{1, "Spadek sieci"}, {2, "Projektowana rzędna sieci"}, {3, "Metoda określania zagłębień"},
      {4, "Kierunek projektowania sieci"}, {5, "Metoda wprowadzania trasy"},
      {6, "Domyślny kierunek projektowania profilu"}, {7, "Opcje opisowe"}}},
    // The print settings and the drawing views: their callouts stand on named controls (below).
    {4, "Opcje wydruku", {}},
    {5, "Struktura sieci",
     {{1, "Numer porządkowy profilu"}, {2, "Numer strukturalny profilu"}, {3, "Numer sieci lub miejsce włączenia"},
      {4, "Kolejność włączenia"}, {5, "Kopiowanie, Obracanie, Szukanie profilu"},
      {6, "Nazwa punktu włączenia (pierwszy pusty)"}, {7, "Oznaczenie profilu"}}},
    {6, "Opis wylotu", {{1, "Dane dotyczące wylotu profilu"}, {7, "Opis wylotu"}}},
    {7, "Parametry profilu",
     {{1, "Początkowa wartość metrażu"}, {2, "Odstęp między profilami"}, {3, "Poziom porównawczy"},
      {4, "Indywidualna skala pozioma"}, {5, "Strefa ochronna"}, {6, "Wartości graniczne spadku profilu"},
      {7, "Wartości graniczne zagłębienia profilu"}}},
    {9, "Charakterystyka węzłów",
     {{1, "Biblioteka obiektów węzłowych"}, {2, "Typ węzła"}, {3, "Rodzaj węzła"}, {4, "Szerokość węzła"},
      {5, "Opis węzła"}, {6, "Opis w tabeli"}, {7, "Wymiar węzła"}}},
    {10, "Wymiary węzłów",
     {{1, "Rzędna górna (dla studni - rzędna włazu)"}, {2, "Rzędna dolna (dla studni - rzędna dna)"},
      {3, "Grubość płyty stropowej"}, {4, "Wysokość kręgów kominowych"}, {5, "Wysokość kręgów części dolnej"},
      {6, "Liczba kręgów"}, {7, "Grubość fundamentów"}}},
    {11, "Opis punktów włączeń", {{1, "Automatyczny opis włączenia kolejnego profilu"}}},
    {12, "Przebieg odcinków",
     {{1, "Kierunek obliczeń"}, {2, "Wymiar odcinka wylotowego"}, {3, "Wymiar odcinka"}, {4, "Próg"},
      {5, "Rzędna początkowa"}, {6, "Spadek"}, {7, "Rzędna końcowa"}}},
    {13, "Opis odcinków",
     {{1, "Zakreskowany (szary): automatyczny (powtórzenie wymiaru)"},
      {2, "Zakreskowany (oliwka): automatyczny (katalogowy)"}, {3, "Poprzedzony znakiem '+': wartość dodana do opisu"},
      {4, "Pozostałe: opis indywidualny"}}},
    {14, "Wykopy",
     {{1, "Nazwa odcinka"}, {2, "Parametr szerokości wykopu"}, {3, "Opis wykopu na rysunku"},
      {4, "Położenie linii bazowej opisu"}, {5, "Wartość opisu wykopu"}}},
    {15, "Wykaz obiektów",
     {{1, "Lokalizacja obiektu"}, {2, "Wprowadzanie samej odległości do PZ"}, {3, "Oznaczenie obiektu"},
      {4, "Rzędne obiektu"}, {5, "Wymiar obiektu (0-10 [m], od 11 [mm])"}, {6, "Aktywna grupa obiektów"},
      {7, "Biblioteka obiektów (Typ i Rodzaj)"}}},
    {16, "Opis obiektów",
     {{1, "Dane w tabeli pod obiektem"}, {4, "Pierwsza linia opisu"}, {5, "Druga linia opisu"},
      {6, "Położenie opisu"}}},
    {17, "Elementy dodatkowe (sprzężone z obiektem)",
     {{1, "Typ, Rodzaj dodatkowego elementu"}, {3, "Oznaczenie obiektu"}, {4, "Pierwsza linia opisu"},
      {5, "Druga linia opisu"}, {6, "Położenie opisu"}, {7, "Biblioteka dodatków (Element II i Rodzaj)"}}},
    {18, "Odwierty geologiczne",
     {{1, "Lokalizacja odwiertu"}, {2, "Oznaczenie odwiertu"}, {3, "Rzędna odniesienia"}, {4, "Zagłębienie warstw"},
      {5, "Oznaczenie warstw"}}},
    {19, "Warstwy geologiczne",
     {{1, "Lokalizacja pierwszego punktu"}, {2, "Oznaczenie pierwszego punktu warstwy"},
      {3, "Rzędna pierwszego punktu warstwy"}, {4, "Rzędna odniesienia (dla warstw poza trasą)"},
      {5, "Lokalizacja kolejnych punktów warstwy"}, {6, "Rzędna kolejnych punktów warstwy (opcjonalna)"},
      {7, "Oznaczenie kolejnych punktów warstwy (opcjonalne)"}}},
    {20, "Podgląd planu sytuacyjnego", {}},
    {21, "Podgląd profilu podłużnego", {}},
    {22, "Parametry generatora", {}},
    {23, "Zestawienie opisów",
     {{1, "Filtr opisów"}, {2, "Dane bieżącego obiektu"}, {3, "Wykaz pionowych opisów nad tabelą profilu"}}},
    {24, "Warstwy rysunkowe",
     {{1, "Nazwa warstwy"}, {2, "Rodzaj linii"}, {3, "Kolor warstwy"}, {4, "Grubość linii"},
      {5, "Wartość niedostępna (tylko do odczytu)"}, {6, "Symulacja koloru warstwy (tylko nr 0-9)"}}},
    {25, "Style tekstu",
     {{1, "Nazwa stylu"}, {2, "Rodzaj czcionki"}, {3, "Wysokość czcionki"}, {4, "Współczynnik szerokości czcionki"}}},
    {26, "Kreskowanie",
     {{1, "Nazwa kreskowania (niewykorzystana)"}, {2, "Rodzaj kreskowania (wg konfiguracja CAD)"},
      {3, "Kąt kreskowania"}, {4, "Skala kreskowania (indywidualna)"}}},
    {27, "Opcje 1 - Zawartość rysunku",
     {{1, "Opcje rysunkowe węzłów"}, {2, "Opcje rysunkowe obiektów"}, {5, "Wymiary ramki rysunkowej względem rysunku"},
      {6, "Przedłużenie ramki"}, {7, "Umowna szerokość arkusza rysunku"}}},
    {28, "Opcje 2 - Rozmieszczenie opisów",
     {{1, "Schemat rysunkowy węzła"}, {2, "Dołączenie zał. do opisu węzła"},
      {3, "Dotyczy również odnośników sprzężonych z obiektami"}, {4, "Opcje przydatne w przypadku zagęszczenia opisów"},
      {5, "Konwersja wybranej grupy na wielkie litery"}}},
    {29, "Konfiguracja tabeli",
     {{1, "Opis dwuwierszowy"}, {2, "Opis poziomu porównawczego"}, {3, "Podgląd nagłówka tabeli"},
      {4, "Wysokość wiersza tabeli"}, {5, "Włączenie/wyłączenie wybranego wiersza"}}},
    {30, "Zawartość tabeli",
     {{1, "Rysunkowa zmiana jednostki spadku i symbolu hektometru"}, {2, "Zaokrąglanie/obcinanie wartości"},
      {3, "Pominięcie w tabeli wartości (dodatkowych) położonych zbyt blisko siebie"},
      {4, "Włączenie/wyłączenie wartości w tabeli pod obiektem"}}},
    {31, "Konfiguracja opisów",
     {{1, "Identyfikator wartości"}, {2, "Wartość identyfikatora w opisach automatycznych (metoda: znaczenie)"},
      {3, "Wartość identyfikatora w opisach automatycznych (metoda: tłumaczenie)"}, {4, "Opcje zaawansowane"},
      {7, "Biblioteka nazw wewnętrznych"}}},
    {32, "Konfiguracja uzbrojenia",
     {{1, "Identyfikator typu"}, {2, "Domyślna rzędna"}, {3, "Domyślny wymiar"}, {4, "Domyślny opis"},
      {7, "Biblioteka uzbrojenia"}}},
    {33, "Konfiguracja armatury",
     {{1, "Identyfikator typu"}, {2, "Domyślna rzędna"}, {3, "Domyślny wymiar"}, {4, "Domyślny opis"},
      {7, "Biblioteka armatury"}}},
    {34, "Konfiguracja elementów",
     {{1, "Identyfikator typu"}, {2, "Domyślna długość"}, {3, "Domyślny wymiar"}, {4, "Domyślny opis"},
      {7, "Biblioteka elementów"}}},
    {35, "Konfiguracja odcinków",
     {{1, "Identyfikator wymiaru"}, {2, "Wymiar zewnętrzny"}, {3, "Grubość ścianek"}, {4, "Izolacja"},
      {7, "Opis odcinka"}}},
    {36, "Konfiguracja studni",
     {{1, "Identyfikator wymiaru"}, {2, "Wysokość włazu"}, {3, "Grubość płyty stropowej"},
      {4, "Grubość pierścienia odciążającego"}, {5, "Wysokość kręgów kominowych"},
      {6, "Wysokość kręgów części dolnej"}, {7, "Grubość fundamentów"}}},
};

const SheetTexts kRouteVariants[] = {
    {8, "A. Punkty trasy",
     {{1, "Status punktu"}, {2, "Opcja modelu trasy"}, {3, "Rodzaj dostawianego punktu trasy"},
      {4, "Odległość od początku trasy (tylko do odczytu)"}, {5, "Obowiązkowe oznaczenie punktów"},
      {6, "Odległość między punktami"}, {7, "Poziom porównawczy wewnątrz profilu"}}},
    {8, "B. Współrzędne punktów trasy",
     {{1, "Przełącznik danych przestrzennych"}, {2, "Import współrzędnych z programu CAD (schowek)"},
      {3, "Załamanie odcinka"}, {4, "Azymut odcinka"}, {5, "Współrzędne X, Y"}}},
    {8, "C. Rzędne terenu",
     {{1, "Odległość od początku trasy"}, {2, "Opcjonalne oznaczenie punktów"}, {3, "Odległość od punktu trasy"},
      {4, "Podgląd punktów terenu"}, {5, "Teren istniejący"}, {6, "Teren projektowany"},
      {7, "Poziom porównawczy między punktami trasy"}}},
    {8, "D. Współrzędne punktów terenu", {{7, "Załamanie, azymut i współrzędne terenu - tylko do odczytu"}}},
};

// A callout standing on a named control of its window: the marker at the fractions (Fx, Fy) of
// the control's box, the text's edge facing the marker TextDy below it (above when negative).
struct ControlCallout {
  const char* Text = nullptr;
  const char* Control = nullptr;
  int TextDy = 0;
  double Fx = 0.5, Fy = 0.5;
};
using ControlCallouts = std::array<ControlCallout, kCallouts>;

// The main window (sheets 1 to 3): its tool bar, desktop and the project's work modes.
const ControlCallouts kToolBarCallouts = {{
    {"Pasek menu", "PanelNr", 60, 0.1},
    {"Formularze danych projektowych", "SBSiec", 200},
    {"Formularze okien podglądu", "SBPlan", 130},
    {},
    {"Przełącznik zakresu obliczeń", "RBProfileAll", 40},
    {"Aktualny stan obliczeń", "STxtObliczenia", -40, 0.2},
    {"Parametry globalne projektu", "WorkModes", -30, 0.6, 0.05},
}};
const ControlCallouts kDesktopCallouts = {{
    {"Przycisk dostępu do pulpitu", "SBPulpit", 90},
    {"Tabela projektów", "ProjectGrid", 60, 0.3, 0.3},
    {"Parametry edytora", "WorkModes", 30, 0.15, 0.3},
    {"Nawigator projektów", "DBNavigator1", -40},
    {"Informacja o zawartości bieżącego projektu", "DBEditOpis1", -40, 0.3},
    {},
    {"Nawigator profili", "DBNavigator2", 40},
}};
const ControlCallouts kWorkModeCallouts = {{
    {"Spadek sieci", "CmBoxSpadek", -30, 0.3},
    {"Projektowana rzędna sieci", "CmBoxSiec", -60, 0.6},
    {"Metoda określania zagłębień", "CmBoxZg", 30, 0.2},
    {"Kierunek projektowania sieci", "CmBoxConfig", -60, 0.2},
    {"Metoda wprowadzania trasy", "RGModel", -30, 0.6},
    {"Domyślny kierunek projektowania profilu", "RG1401", 60, 0.7},
    {"Opcje opisowe", "RG1104", 40, 0.3},
}};

// The print settings' panel (sheet 4).
const ControlCallouts kPrintCallouts = {{
    {"Opcje wydruku", "GBOpcjePrint", 40},
    {"Lista profili do wyboru (aktywna po zaznaczeniu opcji \"Dokładnie\")", "SBLBox2", 20},
    {"Zakres wydruku", "GBZakres", -20, 0.3, 0.2},
    {"Drukowanie selektywne", "CBLpProfil2", 15, 0.1},
    {"Wybór urządzenia", "RGZapis", -20},
    {"Wybór arkusza danych (tylko z poziomu pulpitu)", "RGZawartosc0", 20, 0.2},
    {"Wybór tabel do jednoczesnego wydrukowania", "CBBilans1", 20, 0.2},
}};

// The drawing views (20, 21); the pane carries two callouts, the view's handling and its area.
const ControlCallouts kPlanCallouts = {{
    {"Konfiguracja podglądu", "PanelKonfig", 70},
    {"Ustawienia generatora", "SBGenerator", 130},
    {"Obsługa widoku (prawy klawisz myszki)", "PB01", 25, 0.3, 0.25},
    {"Zakres podglądu", "RGTrasa", 60},
    {"Obszar podglądu planu sytuacyjnego", "PB01", 30, 0.5, 0.55},
    {"Ładowanie map DXF, JPEG, BMP i WMF", "SBMapa", 40},
    {"Wydruk roboczy", "SBDrukuj", 70},
}};
const ControlCallouts kProfileCallouts = {{
    {},
    {"Ustawienia generatora", "SBGenerator", 130},
    {"Obsługa widoku (prawy klawisz myszki)", "PB01", 25, 0.3, 0.25},
    {"Zakres podglądu", "RGTrasa", 60},
    {"Obszar podglądu profilu podłużnego", "PB01", 30, 0.5, 0.55},
    {},
    {"Wydruk roboczy", "SBDrukuj", 70},
}};

// The generator's panel docked in a view (22): the view's drawing settings and the panel's own.
// The two boxes of one column are marked at either end, so that neither line crosses a text.
const ControlCallouts kPlanGeneratorCallouts = {{
    {"Dokładność wykonania rysunku", "CmBoxRysunek", 60, 0.85},
    {"Skala rysunkowa", "CmBoxSkalaX", 110, 0.15},
    {"Zakres wydruku", "RGTrasa", 40},
    {"Układ współrzędnych w punkcie 0.0,0.0 [cm]", "CBUCS2", 40},
    {"Selektywny wybór profili", "CBLpProfil1", 20},
    {"Format rysunku", "DBFormat", 20},
    {"Opcje rysunkowe", "DBRodzKresk", 20},
}};
const ControlCallouts kProfileGeneratorCallouts = {{
    {"Dokładność wykonania rysunku", "CmBoxRysunek", 60, 0.85},
    {"Skala rysunkowa", "CmBoxSkalaX", 110, 0.15},
    {"Zakres wydruku", "RGTrasa", 40},
    {"Ograniczenie profilu do wybranych PZ", "CmBoxPZ1", 20},
    {"Selektywny wybór profili", "CBLpProfil1", 20},
    {"Format rysunku", "DBFormat", 20},
    {"Opcje rysunkowe", "DBRodzKresk", 20},
}};

const ControlCallouts* ControlCalloutsOf(int sheet, const HelpSheetContext& c) {
  switch (sheet) {
    case 1: return &kToolBarCallouts;
    case 2: return &kDesktopCallouts;
    case 3: return &kWorkModeCallouts;
    case 4: return &kPrintCallouts;
    case 20: return &kPlanCallouts;
    case 21: return &kProfileCallouts;
    case 22: return c.PlanView ? &kPlanGeneratorCallouts : &kProfileGeneratorCallouts;
    default: return nullptr;
  }
}

// Room a callout's text needs beside its edge: it turns to the other side of its marker rather
// than leave the window.
constexpr int kTextRoom = 24;

void LayOutOnControls(THelpCallouts& h, const ControlCallouts& items, const HelpSheetContext& c) {
  for (int i = 0; i < kCallouts; ++i) {
    const ControlCallout& item = items[static_cast<size_t>(i)];
    const ControlPlace& at = c.Controls[static_cast<size_t>(i)];
    if (!item.Text || !at.Shown) continue;
    h.Texts[i] = item.Text;
    h.AnchorX[i] = at.Left + static_cast<int>(at.Width * item.Fx);
    h.MarkerY[i] = at.Top + static_cast<int>(at.Height * item.Fy);
    int dy = item.TextDy;
    if ((dy > 0 && h.MarkerY[i] + dy + kTextRoom > c.Height) || (dy < 0 && h.MarkerY[i] + dy - kTextRoom < 0)) dy = -dy;
    h.TextY[i] = h.MarkerY[i] + dy;
  }
}

const SheetTexts* TextsOf(int sheet, const HelpSheetContext& c) {
  if (sheet == 8) return &kRouteVariants[(c.RouteTerrain ? 2 : 0) + (c.RouteSpace ? 1 : 0)];
  for (const SheetTexts& s : kSheets)
    if (s.Sheet == sheet) return &s;
  return nullptr;
}

void Set(THelpCallouts& h, std::initializer_list<int> x, std::initializer_list<int> my, std::initializer_list<int> ty) {
  std::copy(x.begin(), x.end(), h.AnchorX.begin());
  std::copy(my.begin(), my.end(), h.MarkerY.begin());
  std::copy(ty.begin(), ty.end(), h.TextY.begin());
}

// The sheets whose callouts point at grid columns on the row line, their texts below it while it
// lies high in the window and above it beyond 200 pixels.
bool FollowsRows(int sheet) { return (sheet >= 8 && sheet <= 19) || sheet == 23; }

// Where no layout is given: markers spread along the row line (or along a fixed line for the
// controls of a configuration window), the texts fanned at 20, 50, 80 and 110 pixels from it.
void SpreadLayout(THelpCallouts& h, int line, bool flip, int width) {
  const int step = std::max(40, (width - 80) / kCallouts);
  for (int i = 0; i < kCallouts; ++i) {
    const int off = 20 + 30 * (i % 4);
    h.AnchorX[i] = std::min(40 + step * i, width - 20);
    h.MarkerY[i] = line;
    h.TextY[i] = flip ? line - off : line + off;
  }
}

}  // namespace

std::array<std::string, kCallouts> HelpSheetControls(int sheet, const HelpSheetContext& c) {
  std::array<std::string, kCallouts> names{};
  if (const ControlCallouts* items = ControlCalloutsOf(sheet, c))
    for (size_t i = 0; i < names.size(); ++i)
      if ((*items)[i].Control) names[i] = (*items)[i].Control;
  return names;
}

std::string HelpSheetTitle(int sheet, const HelpSheetContext& c) {
  const SheetTexts* s = TextsOf(sheet, c);
  return s ? s->Title : "";
}

THelpCallouts HelpSheetLayout(int sheet, const HelpSheetContext& c) {
  THelpCallouts h;
  const SheetTexts* s = TextsOf(sheet, c);
  if (!s) return h;
  h.Title = s->Title;
  if (const ControlCallouts* items = ControlCalloutsOf(sheet, c)) {
    LayOutOnControls(h, *items, c);
    return h;
  }
  for (const auto& [n, text] : s->Items) h.Texts[n - 1] = text;
  if (sheet == 14)
    h.Texts[5] = c.BranchProfile ? "Wartości domyślne dla profilu" : "Wartości domyślne dla projektu";
  const int r = c.RowLine;
  const bool high = r <= 200;
  switch (sheet) {
    case 5:
    case 6:
      Set(h, {20, 100, 150, 360, 610, 420, 520}, {r, r, r, r, 40, r, r},
          {r + 50, r + 20, r - 20, r + 20, 25, r - 20, r + 50});
      if (sheet == 6) h.AnchorX = {220, 300, 360, 420, 480, 540, -650};
      break;
    case 7:
      Set(h, {170, 220, 270, 320, 770, 540, 700}, {r, r, r, r, r, r, r},
          {r + 50, r + 20, r - 50, r - 20, r - 20, r - 50, r + 50});
      break;
    case 13:
      if (high) Set(h, {365, 360, 355, 350}, {r, r, r, r}, {r + 20, r + 50, r + 80, r + 110});
      else Set(h, {350, 355, 360, 365}, {r, r, r, r}, {r - 110, r - 80, r - 50, r - 20});
      break;
    case 15: {
      static constexpr int kGroupX[] = {80, 105, -260, 80};
      const int g = kGroupX[std::clamp(c.ObjectsGroup, 0, 3)];
      if (high) Set(h, {40, 105, -370, 450, 510, g, 445}, {r, 80, r, r, r, 35, 40}, {r + 20, 95, r + 20, r + 20, r - 20, 50, 25});
      else Set(h, {40, 105, -370, 450, 510, g, 445}, {r, 80, r, r, r, 35, 40}, {r - 20, 95, r - 20, r - 50, r - 20, 50, 25});
      break;
    }
    case 36:
      Set(h, {220, 300, 360, 420, 480, 540, 720}, {100, 100, 100, 100, 100, 100, 100},
          {300, 270, 240, 210, 180, 150, 120});
      break;
    default:
      if (FollowsRows(sheet)) SpreadLayout(h, r, !high, c.Width);
      else SpreadLayout(h, 60, false, c.Width);
      break;
  }
  return h;
}

}  // namespace shell
