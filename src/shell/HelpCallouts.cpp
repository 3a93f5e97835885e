// Units Pomoc (the callouts' layout) and the windows' SetupHelpCallouts (their sheets).
#include "shell/HelpCallouts.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace shell {

// The sign of anchorX carries the side: its absolute value is the marker's centre, and a negative
// value puts the text to the left of it. textY is the edge of the text that faces the marker, so
// it is the text's top when the text hangs below and its bottom when it stands above. Coordinates
// are those of the parent window.
CalloutGeometry LayOutCallout(bool hasText, int anchorX, int markerY, int textY, int textWidth, int textHeight,
                              int parentWidth) {
  CalloutGeometry g;
  // A slot without a text returns the default-built geometry: no marker, text or line is computed
  // for it.
  if (!hasText) return g;
  const int c = std::abs(anchorX);
  g.Marker = {c - kMarkerSize / 2, markerY - kMarkerSize / 2, kMarkerSize, kMarkerSize, true};
  // A text that would run past the right border turns left without being asked. With an anchor at
  // 900, a width of 200 and a parent 1000 wide, 1100 > 1000, so the text spans 700 to 900 and ends
  // at the marker's centre. The left border is not checked here; SpreadTexts does that.
  const bool left = anchorX < 0 || c + textWidth > parentWidth;
  // The comparison uses the marker's top, not its centre, so a textY equal to markerY still counts
  // as below.
  const bool below = g.Marker.Top < textY;
  // Above the marker textY is the bottom edge, so the height is taken off to get the top: textY
  // 300 with a height of 16 gives a top of 284.
  g.Text = {left ? c - textWidth : c, below ? textY : textY - textHeight, textWidth, textHeight, true};
  const int markerCentre = g.Marker.Top + kMarkerSize / 2;
  // The line joins the marker's centre to the nearer edge of the text.
  const int from = below ? markerCentre : g.Text.Top + g.Text.Height;
  const int to = below ? g.Text.Top : markerCentre;
  // The length is cut at zero because a text edge may lie inside the marker's box, where the
  // difference turns negative.
  g.Line = {c - kLeaderWidth / 2, from, kLeaderWidth, std::max(0, to - from), true};
  return g;
}

namespace {

// The sheets' titles; sheet 8's by its variant, chosen in TextsOf.
struct SheetTexts {
  // The sheet number is the key TextsOf searches kSheets by; kRouteVariants is picked by index
  // instead.
  int Sheet;
  // Set in each row of both tables; HelpSheetTitle and HelpSheetLayout turn it into a std::string
  // without testing for null.
  const char* Title;
};

// Sheet 8 has no row here because its title depends on the context. A number found neither here
// nor handled as sheet 8 gets no title, and HelpSheetLayout then returns an empty layout, even if
// ControlCalloutsOf had callouts for it.
const SheetTexts kSheets[] = {
    {1, "Pasek narzędzi"},
    {2, "Pulpit programu"},
    {3, "Parametry edytora"},
    {4, "Opcje wydruku"},
    {5, "Struktura sieci"},
    {6, "Opis wylotu"},
    {7, "Parametry profilu"},
    {9, "Charakterystyka węzłów"},
    {10, "Wymiary węzłów"},
    {11, "Opis punktów włączeń"},
    {12, "Przebieg odcinków"},
    {13, "Opis odcinków"},
    {14, "Wykopy"},
    {15, "Wykaz obiektów"},
    {16, "Opis obiektów"},
    {17, "Elementy dodatkowe (sprzężone z obiektem)"},
    {18, "Odwierty geologiczne"},
    {19, "Warstwy geologiczne"},
    {20, "Podgląd planu sytuacyjnego"},
    {21, "Podgląd profilu podłużnego"},
    {22, "Parametry generatora"},
    {23, "Zestawienie opisów"},
    {24, "Warstwy rysunkowe"},
    {25, "Style tekstu"},
    {26, "Kreskowanie"},
    {27, "Opcje 1 - Zawartość rysunku"},
    {28, "Opcje 2 - Rozmieszczenie opisów"},
    {29, "Konfiguracja tabeli"},
    {30, "Zawartość tabeli"},
    {31, "Konfiguracja opisów"},
    {32, "Konfiguracja uzbrojenia"},
    {33, "Konfiguracja armatury"},
    {34, "Konfiguracja elementów"},
    {35, "Konfiguracja odcinków"},
    {36, "Konfiguracja studni"},
};

// The order is fixed by the index in TextsOf: 2 for terrain plus 1 for space. It has to match
// kRouteVariantCallouts in ControlCalloutsOf, or a title would stand over another variant's
// callouts.
const SheetTexts kRouteVariants[] = {
    {8, "A. Punkty trasy"},
    {8, "B. Współrzędne punktów trasy"},
    {8, "C. Rzędne terenu"},
    {8, "D. Współrzędne punktów terenu"},
};

// Where a callout's marker stands on its control.
enum class At {
  // The default, and the one kind of place for which MarkerYOf uses Fy.
  Box,       // at the fractions (Fx, Fy) of the control's box
  RowLine,   // a grid column on the line under its last row (the text turns above it beyond 200
             // pixels on the sheets that say so)
  LastRow,   // a grid column on its last row
  // Half a row under the control's top, whatever the number of rows.
  FirstRow,  // a grid column on its first row (the values the others default to)
  // The height comes from the callout's Y; the control still supplies the horizontal position.
  FixedY,    // at the given height
};

// A callout standing on a named control of its window: the marker where `Where` says (Dx pixels
// further right), the text's edge facing the marker TextDy below it (above when negative), the
// text left of the marker with Left.
struct ControlCallout {
  // Null or empty leaves the slot unused: LayOutOnControls passes over it. The tables are filled
  // by position, so the order of these fields is part of every row below.
  const char* Text = nullptr;
  // Handed out unchanged by HelpSheetControls. The place found for it must come back in the same
  // slot of HelpSheetContext::Controls.
  const char* Control = nullptr;
  // A usual offset, not a final one: LayOutOnControls may change its sign near a window border or
  // under low rows, and SpreadTexts may replace it.
  int TextDy = 0;
  // Fx applies to every kind of place, Fy to At::Box alone. Rows that name another place write
  // 0.5, 0.5 merely to reach the field after them.
  double Fx = 0.5, Fy = 0.5;
  At Where = At::Box;
  // Becomes a negative AnchorX, which LayOutCallout reads as "text on the left".
  bool Left = false;
  // Added after the fraction of the width is taken, so it stays a fixed number of pixels however
  // wide the control is.
  int Dx = 0;
  int Y = 0;  // At::FixedY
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
// An empty {} keeps the callouts after it in their slots. Slot numbers matter, since names, places
// and texts are matched by index alone.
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
// Slots 0 and 5 are empty where the plan's table has PanelKonfig and SBMapa; the other five name
// the same controls at the same offsets as there.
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
// Differs from the plan's table in slot 3 alone, which stands on CmBoxPZ1 instead of CBUCS2.
const ControlCallouts kProfileGeneratorCallouts = {{
    {"Dokładność wykonania rysunku", "CmBoxRysunek", 60, 0.85},
    {"Skala rysunkowa", "CmBoxSkalaX", 110, 0.15},
    {"Zakres wydruku", "RGTrasa", 40},
    {"Ograniczenie profilu do wybranych PZ", "CmBoxPZ1", 20},
    {"Selektywny wybór profili", "CBLpProfil1", 20},
    {"Format rysunku", "DBFormat", 20},
    {"Opcje rysunkowe", "DBRodzKresk", 20},
}};

// The network sheet (5 to 7): its grids' columns on the row line, the texts at fixed offsets.
constexpr At R = At::RowLine;
// Sheets 5 to 7 are not among those of TurnsBelowRows, so a negative offset here is what places a
// text over the row line. Neighbouring columns get different offsets to keep their texts at
// different heights.
const ControlCallouts kNetworkStructure = {{
    {"Numer porządkowy profilu", "DBGrid11|Wersja", 50, 0.5, 0.5, R},
    {"Numer strukturalny profilu", "DBGrid11|Kolektor", 20, 0.5, 0.5, R},
    {"Numer sieci lub miejsce włączenia", "DBGrid11|PZ", -20, 0.5, 0.5, R},
    {"Kolejność włączenia", "DBGrid11|Stat", 20, 0.5, 0.5, R},
    {"Kopiowanie, Obracanie, Szukanie profilu", "BObrot", -15},
    {"Nazwa punktu włączenia (pierwszy pusty)", "DBGrid1|Pkt", -20, 0.5, 0.5, R},
    {"Oznaczenie profilu", "DBGrid1|ID", 50, 0.5, 0.5, R},
}};
// The outlet description sits in the last listed slot and asks for its text on the left of the
// marker.
const ControlCallouts kNetworkOutlets = {{
    {"Dane dotyczące wylotu profilu", "DBGrid12|Pkt", 50, 0.5, 0.5, R},
    {}, {}, {}, {}, {},
    {"Opis wylotu", "DBGrid2|Ozn1", 50, 0.5, 0.5, R, true},
}};
const ControlCallouts kNetworkParameters = {{
    {"Początkowa wartość metrażu", "DBGrid3|Mb", 50, 0.5, 0.5, R},
    {"Odstęp między profilami", "DBGrid3|Odl", 20, 0.5, 0.5, R},
    {"Poziom porównawczy", "DBGrid3|RTi", -50, 0.5, 0.5, R},
    {"Indywidualna skala pozioma", "DBGrid3|Skala", -20, 0.5, 0.5, R},
    {"Strefa ochronna", "DBGrid3|RN4", -20, 0.5, 0.5, R},
    {"Wartości graniczne spadku profilu", "DBGrid3|RC1", -50, 0.5, 0.5, R},
    {"Wartości graniczne zagłębienia profilu", "DBGrid3|RC3", 50, 0.5, 0.5, R},
}};

// The route sheet (8 to 11). PRZEBIEG shows its linear grid (DBGrid21) or, with "&Przestrzeń",
// the spatial one (DBGrid1).
const ControlCallouts kRoutePoints = {{
    {"Status punktu", "DBGrid11|#0", 20, 0.5, 0.5, R},
    {"Opcja modelu trasy", "CBProjektPZ", 20},
    {"Rodzaj dostawianego punktu trasy", "RGPunkt", 20},
    {"Odległość od początku trasy (tylko do odczytu)", "DBGrid21|Mb", 50, 0.5, 0.5, R},
    {"Obowiązkowe oznaczenie punktów", "DBGrid21|PZ", 80, 0.5, 0.5, R},
    {"Odległość między punktami", "DBGrid21|Odl.", 20, 0.5, 0.5, R},
    {"Poziom porównawczy wewnątrz profilu", "DBGrid21|PP", 50, 0.5, 0.5, R},
}};
// The slots not listed are value-initialised: their Text is null and they are skipped. The three
// grid texts extend to the left, at 20, 50 and 80 pixels from the row line.
const ControlCallouts kRouteCoordinates = {{
    {"Przełącznik danych przestrzennych", "CBPlanXY", 20},
    {"Import współrzędnych z programu CAD (schowek)", "CBEditXY", 50},
    {"Załamanie odcinka", "DBGrid1|Zał.[°]", 20, 0.5, 0.5, R, true},
    {"Azymut odcinka", "DBGrid1|Az. [°]", 50, 0.5, 0.5, R, true},
    {"Współrzędne X, Y", "DBGrid1|X", 80, 0.5, 0.5, R, true},
}};
const ControlCallouts kRouteTerrain = {{
    {"Odległość od początku trasy", "DBGrid21|Mb", 20, 0.5, 0.5, R},
    {"Opcjonalne oznaczenie punktów", "DBGrid21|PZ", 50, 0.5, 0.5, R},
    {"Odległość od punktu trasy", "DBGrid21|Odl.", 80, 0.5, 0.5, R},
    {"Podgląd punktów terenu", "CBTeren", 20},
    {"Teren istniejący", "DBGrid21|Ter. istn.", 20, 0.5, 0.5, R},
    {"Teren projektowany", "DBGrid21|Ter. proj.", 50, 0.5, 0.5, R},
    {"Poziom porównawczy między punktami trasy", "DBGrid21|PP", 110, 0.5, 0.5, R},
}};
// One callout covers the read-only columns, anchored on the first column its text names.
const ControlCallouts kRouteTerrainCoordinates = {{
    {}, {}, {}, {}, {}, {},
    {"Załamanie, azymut i współrzędne terenu - tylko do odczytu", "DBGrid1|Zał.[°]", 20, 0.5, 0.5, R, true},
}};
const ControlCallouts kRouteNodes = {{
    {"Biblioteka obiektów węzłowych", "SBBiblioteka", 20},
    {"Typ węzła", "DBGrid2|Typ", 20, 0.5, 0.5, R},
    {"Rodzaj węzła", "DBGrid2|Rodz", 50, 0.5, 0.5, R},
    {"Szerokość węzła", "DBGrid2|Szer.", 80, 0.5, 0.5, R},
    {"Opis węzła", "DBGrid2|Opis nad tabelą", 20, 0.5, 0.5, R},
    {"Opis w tabeli", "DBGrid2|Tabela", 50, 0.5, 0.5, R},
    {"Wymiar węzła", "DBGrid2|H pref.", 110, 0.5, 0.5, R},
}};
const ControlCallouts kRouteDimensions = {{
    {"Rzędna górna (dla studni - rzędna włazu)", "DBGrid3|Rz. górna", 20, 0.5, 0.5, R},
    {"Rzędna dolna (dla studni - rzędna dna)", "DBGrid3|Rz. dolna", 50, 0.5, 0.5, R},
    {"Grubość płyty stropowej", "DBGrid3|PP", 80, 0.5, 0.5, R},
    {"Wysokość kręgów kominowych", "DBGrid3|Kr.- komin", 110, 0.5, 0.5, R},
    {"Wysokość kręgów części dolnej", "DBGrid3|Kr.- komora", 20, 0.5, 0.5, R},
    {"Liczba kręgów", "DBGrid3|liczba", 50, 0.5, 0.5, R},
    {"Grubość fundamentów", "DBGrid3|F1", 80, 0.5, 0.5, R},
}};
// The marker stands at three tenths of the column's width instead of its middle; the remaining
// slots stay unused.
const ControlCallouts kRouteConnections = {{
    {"Automatyczny opis włączenia kolejnego profilu", "DBGrid4|Włączenie 1", 20, 0.3, 0.5, R},
}};

// The segments sheet (12 to 14).
const ControlCallouts kSegmentCourse = {{
    {"Kierunek obliczeń", "LabelPrzebieg", 20},
    {"Wymiar odcinka wylotowego", "DBGridODn", -20},
    {"Wymiar odcinka", "DBGrid1|ODn", 20, 0.5, 0.5, At::LastRow},
    {"Próg", "DBGrid1|ORC1", 50, 0.5, 0.5, At::LastRow},
    {"Rzędna początkowa", "DBGrid1|ORC2", 80, 0.5, 0.5, At::LastRow},
    {"Spadek", "DBGrid1|ORC3", 20, 0.5, 0.5, At::LastRow},
    {"Rzędna końcowa", "DBGrid1|ORC4", 50, 0.5, 0.5, At::LastRow},
}};
// Four callouts fanned at the description's column, each leader passing left of the texts nearer
// to the row line (the order turns with the texts, HelpSheetLayout).
const ControlCallouts kSegmentMaterial = {{
    {"Zakreskowany (szary): automatyczny (powtórzenie wymiaru)", "DBGrid2|Ozn2", 20, 0, 0.5, R, false, 20},
    {"Zakreskowany (oliwka): automatyczny (katalogowy)", "DBGrid2|Ozn2", 50, 0, 0.5, R, false, 15},
    {"Poprzedzony znakiem '+': wartość dodana do opisu", "DBGrid2|Ozn2", 80, 0, 0.5, R, false, 10},
    {"Pozostałe: opis indywidualny", "DBGrid2|Ozn2", 110, 0, 0.5, R, false, 5},
}};
// Slot 5 is completed in CalloutsOf, which writes its text by index. Moving the row means changing
// the index there too.
const ControlCallouts kSegmentTrenches = {{
    {"Nazwa odcinka", "DBGrid13|OID", 20, 0.5, 0.5, R},
    {"Parametr szerokości wykopu", "DBGrid3|ODw", 50, 0.5, 0.5, R},
    {"Opis wykopu na rysunku", "CB2102", 20, 0.3},
    {"Położenie linii bazowej opisu", "Edit22", 50},
    {"Wartość opisu wykopu", "DBGrid3|OOzn1", 20, 0.5, 0.5, R},
    // The first row's values are what the profile's (or the project's) rows default to.
    {"", "DBGrid3|K1", 80, 0.5, 0.5, At::FirstRow},
}};

// The objects sheet (15 to 17); the active group's button is chosen in HelpSheetLayout.
const ControlCallouts kObjectsList = {{
    {"Lokalizacja obiektu", "DBGrid1|[mb]", 20, 0.5, 0.5, R},
    {"Wprowadzanie samej odległości do PZ", "CBKontynuacja", 15, 0.1},
    {"Oznaczenie obiektu", "DBGrid1|Ozn", 20, 0.5, 0.5, R, true},
    {"Rzędne obiektu", "DBGrid1|[m]", 50, 0.5, 0.5, R},
    {"Wymiar obiektu (0-10 [m], od 11 [mm])", "DBGrid1|[mm,m]", -20, 0.5, 0.5, R},
    {"Aktywna grupa obiektów", "SBUzbrojenie", 15},
    {"Biblioteka obiektów (Typ i Rodzaj)", "SBBiblioteka", -15},
}};
// Slots 1 and 2 are unused. The offsets of 20 and 50 are mirrored to above the row line once that
// line lies below kHighRows.
const ControlCallouts kObjectsDescriptions = {{
    {"Dane w tabeli pod obiektem", "DBGrid2|Tabela", 20, 0.5, 0.5, R},
    {}, {},
    {"Pierwsza linia opisu", "DBGrid2|Opis 1", 50, 0.5, 0.5, R},
    {"Druga linia opisu", "DBGrid2|Opis 2", 20, 0.5, 0.5, R},
    {"Położenie opisu", "DBGrid2|Odl.", 50, 0.5, 0.5, R, true},
}};
const ControlCallouts kObjectsExtras = {{
    {"Typ, Rodzaj dodatkowego elementu", "DBGrid3|Element II", 20, 0.5, 0.5, R},
    {},
    {"Oznaczenie obiektu", "DBGrid3|Ozn", 50, 0.5, 0.5, R},
    {"Pierwsza linia opisu", "DBGrid3|Opis 1", 20, 0.5, 0.5, R},
    {"Druga linia opisu", "DBGrid3|Opis 2", 50, 0.5, 0.5, R},
    {"Położenie opisu", "DBGrid3|Odl.", 80, 0.5, 0.5, R, true},
    {"Biblioteka dodatków (Element II i Rodzaj)", "SBBiblioteka", 20},
}};

// The boreholes and layers sheet (18, 19).
const ControlCallouts kBoreholes = {{
    {"Lokalizacja odwiertu", "DBGrid1|Mb", 20, 0.5, 0.5, R},
    {"Oznaczenie odwiertu", "DBGrid1|Mat", 50, 0.5, 0.5, R},
    {"Rzędna odniesienia", "DBGrid1|RC1", 20, 0.5, 0.5, R},
    {"Zagłębienie warstw", "ZO1", 20},
    {"Oznaczenie warstw", "OO1", 50},
}};
// Mixes grid columns, which follow the row line, with single edit fields, which are marked at the
// middle of their own box. Turning above low rows affects the grid columns alone.
const ControlCallouts kLayers = {{
    {"Lokalizacja pierwszego punktu", "DBGrid2|Mb", 20, 0.5, 0.5, R},
    {"Oznaczenie pierwszego punktu warstwy", "DBGrid2|Typ", 50, 0.5, 0.5, R},
    {"Rzędna pierwszego punktu warstwy", "DBGrid2|RC2", 80, 0.5, 0.5, R},
    {"Rzędna odniesienia (dla warstw poza trasą)", "DBGrid2|RC1", 20, 0.5, 0.5, R},
    {"Lokalizacja kolejnych punktów warstwy", "OP1", 110, 0.5, 0.5, At::Box, false, 0},
    {"Rzędna kolejnych punktów warstwy (opcjonalna)", "RP3", 80},
    {"Oznaczenie kolejnych punktów warstwy (opcjonalne)", "LP5", 50},
}};

// The vertical descriptions list (23).
const ControlCallouts kDescriptionsList = {{
    {"Filtr opisów", "RGOpis", 20, 0.3},
    {"Dane bieżącego obiektu", "GroupBox1", 20, 0.6, 0.7},
    {"Wykaz pionowych opisów nad tabelą profilu", "DBGrid1|Opis1", 20, 0.3, 0.5, R},
}};

// The drawing configuration (24 to 26): the columns of its left table, the texts over the rows.
const ControlCallouts kDrawingLayers = {{
    {"Nazwa warstwy", "DBGrid1|#0", 20, 0.5, 0.05},
    {"Rodzaj linii", "DBGrid1|#1", 50, 0.5, 0.05},
    {"Kolor warstwy", "DBGrid1|#2", 80, 0.5, 0.05},
    {"Grubość linii", "DBGrid1|#3", 110, 0.5, 0.05},
    {"Wartość niedostępna (tylko do odczytu)", "DBGrid2|#1", 20, 0.5, 0.05},
    {"Symulacja koloru warstwy (tylko nr 0-9)", "Panel1", 140, 0.3},
}};
// With Fy at 0.05 a grid 400 pixels high is marked 20 pixels under its top, and the texts step
// down over the rows at 30-pixel intervals from there.
const ControlCallouts kDrawingTexts = {{
    {"Nazwa stylu", "DBGrid1|#0", 20, 0.5, 0.05},
    {"Rodzaj czcionki", "DBGrid1|#1", 50, 0.5, 0.05},
    {"Wysokość czcionki", "DBGrid1|#2", 80, 0.5, 0.05},
    {"Współczynnik szerokości czcionki", "DBGrid1|#3", 110, 0.5, 0.05},
}};
const ControlCallouts kDrawingHatches = {{
    {"Nazwa kreskowania (niewykorzystana)", "DBGrid1|#0", 20, 0.5, 0.05},
    {"Rodzaj kreskowania (wg konfiguracja CAD)", "DBGrid1|#1", 50, 0.5, 0.05},
    {"Kąt kreskowania", "DBGrid1|#2", 80, 0.5, 0.05},
    {"Skala kreskowania (indywidualna)", "DBGrid1|#3", 110, 0.5, 0.05},
}};

// The options (27, 28).
const ControlCallouts kOptionsDrawing = {{
    {"Opcje rysunkowe węzłów", "FrameNodes", -20, 0.3, 0.1},
    {"Opcje rysunkowe obiektów", "CB1305", 20, 0.2},
    {}, {},
    {"Wymiary ramki rysunkowej względem rysunku", "EditR2", 20},
    {"Przedłużenie ramki", "CBRamka10", 20, 0.1},
    {"Umowna szerokość arkusza rysunku", "EditR7", -20},
}};
const ControlCallouts kOptionsDescriptions = {{
    {"Schemat rysunkowy węzła", "CB1204", 20, 0.2},
    {"Dołączenie zał. do opisu węzła", "RG1209", 20, 0.3},
    {"Dotyczy również odnośników sprzężonych z obiektami", "RG2201", 20},
    {"Opcje przydatne w przypadku zagęszczenia opisów", "CB2301", 20, 0.2},
    {"Konwersja wybranej grupy na wielkie litery", "CB2701", 20, 0.2},
}};

// The table configuration (29, 30).
const ControlCallouts kTableRows = {{
    {"Opis dwuwierszowy", "CBTabGrid", -20, 0.2},
    {"Opis poziomu porównawczego", "CBPoziom", 20, 0.3},
    {"Podgląd nagłówka tabeli", "DBGrid1|Opis1", 20, 0.3, 0.1},
    {"Wysokość wiersza tabeli", "DBGrid1|Mb", 50, 0.5, 0.1},
    {"Włączenie/wyłączenie wybranego wiersza", "CheckBox1", 20, 0.2},
}};
const ControlCallouts kTableContents = {{
    {"Rysunkowa zmiana jednostki spadku i symbolu hektometru", "CB101", 20, 0.2},
    {"Zaokrąglanie/obcinanie wartości", "CB104", 20, 0.2},
    {"Pominięcie w tabeli wartości (dodatkowych) położonych zbyt blisko siebie", "CB107", 20, 0.2},
    {"Włączenie/wyłączenie wartości w tabeli pod obiektem", "CB301", 20, 0.2},
}};

// The descriptions and default sets (31 to 36): their tables' columns near the top rows.
const ControlCallouts kDictionary = {{
    {"Identyfikator wartości", "DBGrid1|N9", 20, 0.5, 0.05},
    {"Wartość identyfikatora w opisach automatycznych (metoda: znaczenie)", "DBGrid1|N39", 50, 0.3, 0.05},
    {"Wartość identyfikatora w opisach automatycznych (metoda: tłumaczenie)", "DBGrid1|N40", 80, 0.3, 0.05},
    {"Opcje zaawansowane", "GBoxUserSlownik", -20, 0.2},
    {}, {},
    {"Biblioteka nazw wewnętrznych", "PanelEdycja", 20, 0.5, 0.2},
}};
// The shared pattern of sheets 32 to 34: slots 0 and 3 are the same for all three, slots 1 and 2
// take a text with its column, slot 6 the library's button. All parameters are plain strings, so
// swapped arguments still compile and show a text on the wrong column.
constexpr ControlCallouts DefaultSet(const char* library, const char* second, const char* secondColumn,
                                     const char* third, const char* thirdColumn, const char* libraryText) {
  // The returned rows keep the pointers they are given, so the arguments must outlive the table;
  // the string literals passed below do.
  return {{
      {"Identyfikator typu", "DBGrid2|N9", 20, 0.5, 0.05},
      {second, secondColumn, 50, 0.5, 0.05},
      {third, thirdColumn, 80, 0.5, 0.05},
      {"Domyślny opis", "DBGrid2|N39", 110, 0.3, 0.05},
      {}, {},
      {libraryText, library, 20},
  }};
}
const ControlCallouts kUtilitySets =
    DefaultSet("SBUzbrojenie", "Domyślna rzędna", "DBGrid2|N27", "Domyślny wymiar", "DBGrid2|Wymiar", "Biblioteka uzbrojenia");
const ControlCallouts kFittingSets =
    DefaultSet("SBArmatura", "Domyślna rzędna", "DBGrid2|N27", "Domyślny wymiar", "DBGrid2|N34", "Biblioteka armatury");
// The second value is a length and comes from N28, where the utilities and the fittings have a
// level from N27.
const ControlCallouts kElementSets =
    DefaultSet("SBElementy", "Domyślna długość", "DBGrid2|N28", "Domyślny wymiar", "DBGrid2|N34", "Biblioteka elementów");
const ControlCallouts kSegmentCatalogue = {{
    {"Identyfikator wymiaru", "DBGrid3|N9", 20, 0.5, 0.05},
    {"Wymiar zewnętrzny", "DBGrid3|N27", 50, 0.5, 0.05},
    {"Grubość ścianek", "DBGrid3|N28", 80, 0.5, 0.05},
    {"Izolacja", "DBGrid3|N29", 110, 0.5, 0.05},
    {}, {},
    {"Opis odcinka", "DBGrid3|N39", 20, 0.3, 0.05},
}};
// A staircase of texts under one row of markers.
constexpr int kStair = 100;
// With the markers at height 100 the text edges lie at 300, 270, 240, 210, 180, 150 and 120, one
// step of 30 pixels per row of the table, provided the window leaves room for them.
const ControlCallouts kManholeCatalogue = {{
    {"Identyfikator wymiaru", "DBGrid4|N9", 200, 0.5, 0.5, At::FixedY, false, 0, kStair},
    {"Wysokość włazu", "DBGrid4|N27", 170, 0.5, 0.5, At::FixedY, false, 0, kStair},
    {"Grubość płyty stropowej", "DBGrid4|N28", 140, 0.5, 0.5, At::FixedY, false, 0, kStair},
    {"Grubość pierścienia odciążającego", "DBGrid4|N29", 110, 0.5, 0.5, At::FixedY, false, 0, kStair},
    {"Wysokość kręgów kominowych", "DBGrid4|N30", 80, 0.5, 0.5, At::FixedY, false, 0, kStair},
    {"Wysokość kręgów części dolnej", "DBGrid4|N32", 50, 0.5, 0.5, At::FixedY, false, 0, kStair},
    {"Grubość fundamentów", "DBGrid4|N33", 20, 0.5, 0.5, At::FixedY, false, 0, kStair},
}};

// Picks the constant table for a sheet, with the context deciding for sheets 8 and 22. The result
// points at static data and must not be freed; it is null for an unknown number, which callers
// have to test before CalloutsOf.
const ControlCallouts* ControlCalloutsOf(int sheet, const HelpSheetContext& c) {
  // Indexed like kRouteVariants: points, coordinates, terrain, terrain coordinates.
  static const ControlCallouts* const kRouteVariantCallouts[] = {&kRoutePoints, &kRouteCoordinates, &kRouteTerrain,
                                                                 &kRouteTerrainCoordinates};
  switch (sheet) {
    case 1: return &kToolBarCallouts;
    case 2: return &kDesktopCallouts;
    case 3: return &kWorkModeCallouts;
    case 4: return &kPrintCallouts;
    case 5: return &kNetworkStructure;
    case 6: return &kNetworkOutlets;
    case 7: return &kNetworkParameters;
    // Terrain in the spatial view gives 2 + 1 = 3, the terrain coordinates; with both flags off
    // the index is 0. Two flags cannot leave the range 0 to 3.
    case 8: return kRouteVariantCallouts[(c.RouteTerrain ? 2 : 0) + (c.RouteSpace ? 1 : 0)];
    case 9: return &kRouteNodes;
    case 10: return &kRouteDimensions;
    case 11: return &kRouteConnections;
    case 12: return &kSegmentCourse;
    case 13: return &kSegmentMaterial;
    case 14: return &kSegmentTrenches;
    case 15: return &kObjectsList;
    case 16: return &kObjectsDescriptions;
    case 17: return &kObjectsExtras;
    case 18: return &kBoreholes;
    case 19: return &kLayers;
    case 20: return &kPlanCallouts;
    case 21: return &kProfileCallouts;
    // The same sheet number serves both views, so a wrong PlanView yields names of controls from
    // the other view.
    case 22: return c.PlanView ? &kPlanGeneratorCallouts : &kProfileGeneratorCallouts;
    case 23: return &kDescriptionsList;
    case 24: return &kDrawingLayers;
    case 25: return &kDrawingTexts;
    case 26: return &kDrawingHatches;
    case 27: return &kOptionsDrawing;
    case 28: return &kOptionsDescriptions;
    case 29: return &kTableRows;
    case 30: return &kTableContents;
    case 31: return &kDictionary;
    case 32: return &kUtilitySets;
    case 33: return &kFittingSets;
    case 34: return &kElementSets;
    case 35: return &kSegmentCatalogue;
    case 36: return &kManholeCatalogue;
    default: return nullptr;
  }
}

// The sheets whose texts on a grid's row line turn above it once it lies low in the window; the
// network sheet keeps its offsets.
bool TurnsBelowRows(int sheet) { return (sheet >= 8 && sheet <= 19) || sheet == 23; }
// In pixels of the window, compared strictly: a marker at 200 keeps its text below, one at 201
// turns it above.
constexpr int kHighRows = 200;

// The callouts of the sheet as this window shows it: the objects sheet's active group, sheet 14's
// defaults by the profile.
ControlCallouts CalloutsOf(int sheet, const HelpSheetContext& c) {
  // A copy, so that the changes below do not reach the shared constant table. The sheet must be
  // known: the pointer is used without a test.
  ControlCallouts items = *ControlCalloutsOf(sheet, c);
  if (sheet == 14)
    items[5].Text = c.BranchProfile ? "Wartości domyślne dla profilu" : "Wartości domyślne dla projektu";
  if (sheet == 15) {
    static const char* const kGroups[] = {"SBUzbrojenie", "SBArmatura", "SBElementy", "SBUzbrojenie"};
    // Values out of range are pulled to the nearest end: -1 selects group 0 and 7 selects group 3.
    // Both of these stand on the SBUzbrojenie button.
    const int g = std::clamp(c.ObjectsGroup, 0, 3);
    items[5].Control = kGroups[g];
    // Only for SBElementy does the text go to the left of the marker.
    items[5].Left = g == 2;
  }
  return items;
}

// Room a callout's text needs beside its edge: it turns to the other side of its marker rather
// than leave the window.
constexpr int kTextRoom = 24;

// Gives the marker's centre height in the window. Only RowLine and LastRow use the line; the other
// kinds ignore it.
int MarkerYOf(const ControlCallout& item, const ControlPlace& at, const HelpSheetContext& c) {
  // A negative Line means that no row line is known, and the control's bottom edge serves instead.
  // The cap keeps the marker in sight when the grid runs past the window: with a height of 600 a
  // line at 640 becomes 580.
  const int line = std::min(at.Line >= 0 ? at.Line : at.Top + at.Height, c.Height - 20);
  switch (item.Where) {
    case At::RowLine: return line;
    // Half a row above the line is the middle of the last row. The lower bound keeps the marker
    // from rising above the first row's middle: Top 100, RowHeight 20 and a line at 115 give
    // max(110, 105) = 110.
    case At::LastRow: return std::max(at.Top + at.RowHeight / 2, line - at.RowHeight / 2);
    case At::FirstRow: return at.Top + at.RowHeight / 2;
    case At::FixedY: return item.Y;
    case At::Box: break;
  }
  // Reached for At::Box. The cast drops the fraction: a height of 45 at 0.5 adds 22.
  return at.Top + static_cast<int>(at.Height * item.Fy);
}

// Boxes that merely touch do not overlap: one ending at 100 and one starting at 100 pass. A box
// that is not shown overlaps nothing.
bool Overlap(const CalloutBox& a, const CalloutBox& b) {
  return a.Shown && b.Shown && a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
         b.Top < a.Top + a.Height;
}

// Texts whose usual place overlaps an earlier text or another marker, or leaves the window, go
// to the first free place of a fan around their marker: further away on the same side, then on
// the other side, then with the text on the other side of the marker.
void SpreadTexts(THelpCallouts& h, const HelpSheetContext& c) {
  // Both arrays are indexed by slot. Markers are filled in full before any text is placed; texts
  // fill up as the main loop goes on.
  std::array<CalloutBox, kCallouts> markers{}, texts{};
  // Goes through LayOutCallout so that the tested box includes its own turn to the left at the
  // right border.
  auto box = [&](int i, int anchorX, int textY) {
    return LayOutCallout(true, anchorX, h.MarkerY[i], textY, c.TextWidth[i], c.TextHeight, c.Width);
  };
  // Computing the markers once is enough: they depend on the absolute AnchorX and on MarkerY, and
  // the search below changes only the sign of the former and leaves the latter alone.
  for (int i = 0; i < kCallouts; ++i)
    if (!h.Texts[i].empty()) markers[i] = box(i, h.AnchorX[i], h.TextY[i]).Marker;
  // A lower slot has precedence: a text is tested against the texts already placed before it, but
  // against the markers of all other slots, including later ones. Its own marker is left out,
  // since the text starts at that marker's centre.
  auto fits = [&](int i, const CalloutBox& t) {
    // A text may touch the window's border exactly; one pixel beyond rejects the place.
    if (t.Left < 0 || t.Top < 0 || t.Left + t.Width > c.Width || t.Top + t.Height > c.Height) return false;
    for (int j = 0; j < kCallouts; ++j) {
      if (j < i && Overlap(t, texts[j])) return false;
      if (j != i && Overlap(t, markers[j])) return false;
    }
    return true;
  };
  for (int i = 0; i < kCallouts; ++i) {
    if (h.Texts[i].empty()) continue;
    const int dy = h.TextY[i] - h.MarkerY[i];
    // A zero offset counts as below, so the fan still has a direction to start in.
    const int side = dy < 0 ? -1 : 1;
    // The usual place is tried first, so a text that fits there does not move.
    std::vector<std::pair<int, int>> tries{{h.AnchorX[i], dy}};
    // Adds 28 places: two anchors, two directions, seven distances. The distances start again at
    // 20 whatever the usual offset was, so a text usually 80 away may also end up nearer. For an
    // anchor that LayOutCallout already turns left at the border, the negated one gives the same
    // boxes.
    for (int x : {h.AnchorX[i], -h.AnchorX[i]})
      for (int s : {side, -side})
        for (int d : {20, 50, 80, 110, 140, 170, 200}) tries.emplace_back(x, s * d);
    for (const auto& [x, d] : tries) {
      const CalloutBox t = box(i, x, h.MarkerY[i] + d).Text;
      // When no place fits, the loop ends without a change and the text keeps its usual place,
      // overlap included.
      if (!fits(i, t)) continue;
      h.AnchorX[i] = x;
      h.TextY[i] = h.MarkerY[i] + d;
      break;
    }
    // Recorded even when nothing fitted, so that later texts keep clear of where this one really
    // stands.
    texts[i] = box(i, h.AnchorX[i], h.TextY[i]).Text;
  }
}

// Works in three steps whose order counts: the usual places from the table, the reordering of
// sheet 13's fan, then the search for free places, which starts from the result of the first two.
// `items` must be the table the places in c.Controls were looked up for, because the two are
// joined by index.
void LayOutOnControls(int sheet, THelpCallouts& h, const ControlCallouts& items, const HelpSheetContext& c) {
  const bool turns = TurnsBelowRows(sheet);
  for (int i = 0; i < kCallouts; ++i) {
    const ControlCallout& item = items[static_cast<size_t>(i)];
    const ControlPlace& at = c.Controls[static_cast<size_t>(i)];
    // A skipped slot leaves its text in h empty, and SpreadTexts takes that as the sign to ignore
    // it.
    if (!item.Text || !*item.Text || !at.Shown) continue;
    h.Texts[i] = item.Text;
    // A control at 100 with a width of 80, Fx 0.5 and Dx 20 gives 100 + 40 + 20 = 160.
    const int x = at.Left + static_cast<int>(at.Width * item.Fx) + item.Dx;
    h.AnchorX[i] = item.Left ? -x : x;
    h.MarkerY[i] = MarkerYOf(item, at, c);
    int dy = item.TextDy;
    // Runs before the check for room, so that the check sees the direction really used. Taking the
    // negative absolute value leaves offsets that already point up as they are.
    if (turns && (item.Where == At::RowLine || item.Where == At::LastRow) && h.MarkerY[i] > kHighRows)
      dy = -std::abs(dy);
    // Changes the direction once and does not check the new side. In a window 600 high, a marker
    // at 560 with an offset of 20 needs 560 + 20 + 24 = 604, so the text goes 20 above instead.
    // SpreadTexts settles the cases where neither side is free.
    if ((dy > 0 && h.MarkerY[i] + dy + kTextRoom > c.Height) || (dy < 0 && h.MarkerY[i] + dy - kTextRoom < 0)) dy = -dy;
    h.TextY[i] = h.MarkerY[i] + dy;
  }
  // The fan of one column: once its texts stand above the row line, the farthest text takes the
  // leftmost leader, so that every leader passes left of the texts nearer to the line.
  if (sheet == 13 && h.TextY[0] < h.MarkerY[0]) {
    // Each slot takes the offsets of its mirror: slot 0 gets Dx 5 and stands 110 above the line,
    // slot 3 gets Dx 20 and stands 20 above. The texts thus still read from slot 0 at the top to
    // slot 3 at the bottom. The bound of 4 is the number of rows in kSegmentMaterial.
    for (int i = 0; i < 4; ++i) {
      const ControlPlace& at = c.Controls[static_cast<size_t>(i)];
      if (!at.Shown) continue;
      // The plain left edge is enough because these rows have Fx 0 and do not ask for their text
      // on the left.
      h.AnchorX[i] = at.Left + items[static_cast<size_t>(3 - i)].Dx;
      h.TextY[i] = h.MarkerY[i] - std::abs(items[static_cast<size_t>(3 - i)].TextDy);
    }
  }
  // Without a text height the boxes cannot be compared, so the texts stay at their usual places;
  // TextWidth is read only past this test.
  if (c.TextHeight > 0) SpreadTexts(h, c);
}

// Sheet 8 is answered before the search because kSheets has no row for it. The result points into
// a constant table, or is null for an unknown sheet.
const SheetTexts* TextsOf(int sheet, const HelpSheetContext& c) {
  if (sheet == 8) return &kRouteVariants[(c.RouteTerrain ? 2 : 0) + (c.RouteSpace ? 1 : 0)];
  for (const SheetTexts& s : kSheets)
    if (s.Sheet == sheet) return &s;
  return nullptr;
}

}  // namespace

// The first half of the exchange with the window: it returns the control names by slot, the window
// fills c.Controls in the same order, and HelpSheetLayout reads them back. Sheet, ObjectsGroup,
// PlanView and the route flags must be the same in both calls, or places would be matched to
// another table. Unused slots give an empty name.
std::array<std::string, kCallouts> HelpSheetControls(int sheet, const HelpSheetContext& c) {
  std::array<std::string, kCallouts> names{};
  // Needed before CalloutsOf, which uses the table's pointer untested.
  if (!ControlCalloutsOf(sheet, c)) return names;
  const ControlCallouts items = CalloutsOf(sheet, c);
  for (size_t i = 0; i < names.size(); ++i)
    if (items[i].Control) names[i] = items[i].Control;
  return names;
}

// Gives an empty string for a sheet without a title, so the caller needs no test for null.
std::string HelpSheetTitle(int sheet, const HelpSheetContext& c) {
  const SheetTexts* s = TextsOf(sheet, c);
  return s ? s->Title : "";
}

// The second half: expects c.Controls filled by the names from HelpSheetControls, along with the
// window's size and the measured texts. An unknown sheet returns an empty layout.
THelpCallouts HelpSheetLayout(int sheet, const HelpSheetContext& c) {
  THelpCallouts h;
  const SheetTexts* s = TextsOf(sheet, c);
  if (!s) return h;
  h.Title = s->Title;
  // The title is already set at this point, so a sheet whose controls are all hidden still returns
  // its title, with no callouts.
  if (ControlCalloutsOf(sheet, c)) LayOutOnControls(sheet, h, CalloutsOf(sheet, c), c);
  return h;
}

}  // namespace shell
