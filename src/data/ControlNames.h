#pragma once
// The names of the windows and controls whose state the core reads and writes through the control
// registry (platform/ui/Controls.h), written once. Code names a control as ctl::FormMain.CBGeoXY,
// so a misspelt name does not compile; each window binds its widgets to the same constants.
#include <array>

#include "platform/ui/Controls.h"

namespace ctl {

// Every window type starts with its name; its controls are named after it.
#define CTL(name) ui::ControlId name{Name, #name}
// Seven boxes of one column (name1 .. name7).
#define CTL7(name)                                                                                 \
  std::array<ui::ControlId, 7> name {                                                             \
    {{Name, #name "1"}, {Name, #name "2"}, {Name, #name "3"}, {Name, #name "4"}, {Name, #name "5"}, \
     {Name, #name "6"}, {Name, #name "7"}}                                                          \
  }

// The drawing-configuration window.
struct FormDwgControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(exists);
  // Visible while the window shows its tabs (on its own or docked in a view).
  CTL(TabControl1);
  // TEKSTY: 0 "Plan", 1 "Profil".
  CTL(RGStyl);
  // The project's route colour in the plan.
  CTL(EditNr);
};
inline constexpr FormDwgControls FormDwg{"FormDwg"};

// The drawing generator's panel.
struct FormGDRControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(CBErase);
  CTL(CBLpProfil1);
  CTL(CBNazwaProjektu);
  CTL(CBUCSWorld);
  CTL(CBUzbrojenie);
  CTL(CBWersjaPL);
  CTL(CBox3D);
  CTL(DBCBFonty);
  CTL(DBCBKolor);
  CTL(DBEdit1);
  CTL(DBFormat);
  // Radio groups whose items change: the text holds the items, one a line.
  CTL(DBRodzKresk);
  CTL(DBSkalaKresk);
  CTL(DBWarstwyKresk);
  CTL(Edit1);
  CTL(EditLTscale);
  CTL(EditOSMOde);
  // The labels of the script options (enabled with them).
  CTL(Label2);
  CTL(Label3);
  CTL(Label4);
  CTL(Label5);
  CTL(Label6);
  CTL(Label7);
  CTL(LabelCAD);
  // The caption above the profile pick list ("Proszę czekać ...", "Lista profili:").
  CTL(LabelLista);
  CTL(LabelOpis);
  CTL(LabelSkala);
  CTL(LblPath);
  // The profile pick list: its items in the text, one a line.
  CTL(LBoxProfil);
  // Visible while the panel is shown; PanelPlan only while it is docked in the plan view.
  CTL(PanelGenerator);
  CTL(PanelPlan);
  CTL(RGSkala);
  CTL(RGWersja);
  // Checked while the button is down.
  CTL(SBLBox1);
};
inline constexpr FormGDRControls FormGDR{"FormGDR"};

// The boreholes and layers sheet.
struct FormGeologiaControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  // The boreholes grid (page "ODWIERTY") and the layers grid (page "WARSTWY"): ItemIndex is the
  // N-number of the selected column (-1 none).
  CTL(DBGrid1);
  CTL(DBGrid2);
  CTL(LabelOdwiert);
  // Checked while the grid's last key was the Down arrow.
  CTL(MovedDown);
  CTL(PageControl1);
  // The restore-point buttons and counters.
  CTL(SBPunktPrzywr);
  CTL(SBCofnij);
  CTL(SBDalej);
  CTL(LabelHistoria);
  CTL(LabelCofnij);
  // Checked while the sheet is shown.
  CTL(Showing);
  // The detail boxes: a borehole's depths and layer names; a layer's three lists.
  CTL7(ZO);
  CTL7(OO);
  CTL7(OP);
  CTL7(RP);
  CTL7(LP);
  // The drawing options: boxes (Checked), reference modes and corners (ItemIndex).
  CTL(CB1703);
  CTL(CB1704);
  CTL(CB1705);
  CTL(CB1706);
  CTL(CB1707);
  CTL(RG2);
  CTL(RG3);
  CTL(ComboBox2);
  CTL(ComboBox3);
};
inline constexpr FormGeologiaControls FormGeologia{"FormGeologia"};

// The main window.
struct FormMainControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(Caption);
  CTL(CBGeoXY);
  CTL(CmBoxConfig);
  CTL(CmBoxObliczenia);
  CTL(CmBoxSiec);
  CTL(CmBoxSpadek);
  CTL(Commands);
  CTL(exists);
  CTL(GroupBox0);
  CTL(Label7);
  CTL(LiczbaProfili);
  CTL(LiczbaProjekty);
  CTL(LpArm);
  CTL(LpArm2);
  CTL(LpCfgOdc);
  CTL(LpCfgSl);
  CTL(LpCfgUS);
  CTL(LpCfgUT);
  CTL(LpElem);
  CTL(LpElem2);
  CTL(LpNavProfil);
  CTL(LpProfilu);
  CTL(LpPZ);
  CTL(LpStatusProfilu);
  CTL(LpUzbr);
  CTL(LpUzbr2);
  CTL(LpWL);
  CTL(LpWylot);
  CTL(OpenDialog);
  CTL(OstatniPlik);
  CTL(RBProfileAll);
  CTL(RBProfileLokal);
  CTL(RGModel);
  // The plan window's button: checked while the window is open.
  CTL(SBPlan);
  CTL(STxtObliczenia);
  // Work options, option word 11 (combo boxes hold their item index in one bit) and word 14.
  CTL(CmBoxZg);
  CTL(CB1103);
  CTL(RG1104);
  CTL(CB1106);
  CTL(CB1107);
  CTL(CmBoxTeren);
  CTL(CmBoxSp);
  CTL(CB1120Sp);
  CTL(RG1401);
  // "Konfiguracja": the network kind, flow, level reference and slope direction switch only while
  // it is checked.
  CTL(CBKonfiguracja);
  // The pipe cross-section of the project row ("okrągły", "prost.").
  CTL(RGPrzekr);
  // The project's two description edits and their labels.
  CTL(DBEditOpis1);
  CTL(DBEditOpis2);
  CTL(LabelOpis1);
  CTL(LabelOpis2);
};
inline constexpr FormMainControls FormMain{"FormMain"};

// The main menu.
struct FormMenuControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(Zapiszbiezacytemat1);
  // The restore-point commands of "Edycja".
  CTL(Zapiszpunktprzywracania1);
  CTL(Cofnij1);
  CTL(Dalej1);
};
inline constexpr FormMenuControls FormMenu{"FormMenu"};

// The objects sheet.
struct FormObiektyControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  // "&Powtórzenie poprzedniego węzła": a new row's distance is measured from the previous point.
  CTL(CBKontynuacja);
  // "Synchronizacja z trasą": the list follows the current route or segment row.
  CTL(CBTrasa);
  // The grids of the tabs "OBIEKT", "OPIS", "DODATEK": ItemIndex is the N-number of the selected
  // column (-1 none).
  CTL(DBGrid1);
  CTL(DBGrid2);
  CTL(DBGrid3);
  CTL(EditXY);
  // Checked while the grid's last key was the Down arrow.
  CTL(MovedDown);
  CTL(PageControl1);
  // 0 "&Uzbrojenie", 1 "&Armatura", 2 "&Elementy", 3 "B&loki".
  CTL(RGZakres);
  // The restore-point buttons and counters.
  CTL(SBPunktPrzywr);
  CTL(SBCofnij);
  CTL(SBDalej);
  CTL(LabelHistoria);
  CTL(LabelCofnij);
  // Checked while the sheet is shown.
  CTL(Showing);
  CTL(TabControl1);
  // The sheet's own controls: the kind filter, the placement view, the library and kind buttons,
  // the labels over the level columns and the unit titles of DBGrid1's RC2 and Dn columns.
  CTL(CBObiektyAll);
  CTL(ColumnDn);
  CTL(ColumnRC2);
  CTL(DBGrid11);
  CTL(DBGrid12);
  CTL(Label1);
  CTL(Label2);
  CTL(Label3);
  CTL(Label4);
  CTL(LabelFormat);
  CTL(LabelLokal);
  CTL(LabelOdl);
  CTL(RGView);
  CTL(SBArmatura);
  CTL(SBBiblioteka);
  CTL(SBElementy);
  CTL(SBUzbrojenie);
  CTL(Wklej1);
};
inline constexpr FormObiektyControls FormObiekty{"FormObiekty"};

// The segments sheet.
struct FormOdcinkiControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  // The drawing options of the pages: bits 0 to 3 of option word 21, numeric options 21 and 22.
  CTL(CB2101);
  CTL(CB2102);
  CTL(CB2103);
  CTL(CB2104);
  CTL(Edit21);
  CTL(Edit22);
  CTL(CBEdycja);
  CTL(CBPobierz);
  // DBGrid1 to DBGrid3: ItemIndex is the N-number of the selected column (-1 none).
  CTL(DBGrid1);
  CTL(DBGrid2);
  CTL(DBGrid3);
  CTL(DBText3);
  CTL(DBText4);
  CTL(DBText5);
  CTL(DBText6);
  CTL(LabelORC2);
  CTL(LabelORC4);
  CTL(LabelProfil1);
  CTL(LabelProfil2);
  CTL(LabelPrzebieg);
  // The segment catalogue's list: the text holds the labels, one a line.
  CTL(ListOdc1);
  // Checked while the grid's last key was the Down arrow.
  CTL(MovedDown);
  CTL(PageControl1);
  CTL(Panel1);
  CTL(RGDec);
  // The joining rule of sewer segments: 0 "dno", 1 "oś", 2 "strop".
  CTL(RG15);
  CTL(SBKatalog);
  // The restore-point buttons and counters.
  CTL(SBPunktPrzywr);
  CTL(SBCofnij);
  CTL(SBDalej);
  CTL(LabelHistoria);
  CTL(LabelCofnij);
  // Checked while the sheet is shown.
  CTL(Showing);
};
inline constexpr FormOdcinkiControls FormOdcinki{"FormOdcinki"};

// The options window: option groups 12, 13, 17 (bits 0 and 1), 19, 20, 22, 23, 24, 27, 28, option
// numbers 1, 5, 6, 12, 13, 18, 23, 25 and the drawing frame values. Its controls keep their state
// here while the window is closed.
struct FormOpcjeControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(exists);
  CTL(CB1201);
  CTL(CB1202);
  CTL(RG1203);
  CTL(CB1204);
  CTL(RG1205);
  CTL(CB1206);
  CTL(RG1207);
  CTL(CB1208);
  CTL(RG1209);
  CTL(CB1210);
  CTL(RG1211);
  CTL(CB1212);
  CTL(RG1213);
  CTL(CB1214);
  CTL(CB1215);
  CTL(RG1212);
  CTL(CB1301);
  CTL(CB1302);
  CTL(CB1303);
  CTL(CB1304);
  CTL(CB1305);
  CTL(CB1306);
  CTL(CB1307);
  CTL(CB1308);
  CTL(CB1309);
  CTL(CB1216);
  CTL(CB1701);
  CTL(CB1702);
  CTL(CB1905);
  CTL7(CB200);
  CTL(RG2201);
  CTL(RG2202);
  CTL(RG2203);
  CTL(CB2301);
  CTL(CB2302);
  CTL(CB2303);
  CTL7(CB240);
  CTL(CB2408);
  CTL(CB2409);
  CTL(CB2410);
  CTL7(CB270);
  CTL7(CB280);
  CTL(ComboBox1);
  CTL(ComboBox5);
  CTL(ComboBox6);
  CTL(Edit12);
  CTL(Edit13);
  CTL(Edit18);
  CTL(Edit23);
  CTL(RGDec);
  CTL7(EditR);
  CTL(CBRamka10);
  // Visible while the window shows its pages; ItemIndex: 0 "RYSUNEK", 1 "OPISY".
  CTL(PageControl1);
  // The labels beside Edit13 (their texts follow RG1205) and those of Edit12.
  CTL(Label13Plus);
  CTL(Label13Minus);
  CTL(Label12Below);
  CTL(Label12Above);
  CTL(Label12Unit);
  // The note under CB1304: enabled (coloured) while CB1304 is ticked.
  CTL(Memo1);
};
inline constexpr FormOpcjeControls FormOpcje{"FormOpcje"};

// The table-configuration window: the 28 rows of the table under the profile, the comparison
// line, option groups 1..10 and option numbers 11 and 15.
struct FormTabControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(exists);
  // Visible while the window shows its pages; ItemIndex: 0 "TABELA PROJEKTU", 1 "ZAWARTOŚĆ".
  CTL(PageControl1);
  CTL(CBPoziom);
  // The current profile's comparison level, read-only.
  CTL(LabelPoziom);
  CTL(Edit1);
  CTL(Edit2);
  CTL(CBTabGrid);
  CTL(CBox1);
  CTL(CBox2);
  // Group 1 beyond CB101..CB110.
  CTL(CBLiniaPP);
  CTL(CBZmianaPP);
  CTL(CBSpadkiPZ);
  CTL(CBLiniaSP);
  CTL(CBNrProfilu);
  CTL(CBZRTi);
  // CheckBox1..CheckBox28: the rows drawn.
  std::array<ui::ControlId, 28> CheckBox{{{Name, "CheckBox1"}, {Name, "CheckBox2"}, {Name, "CheckBox3"}, {Name, "CheckBox4"}, {Name, "CheckBox5"}, {Name, "CheckBox6"}, {Name, "CheckBox7"}, {Name, "CheckBox8"}, {Name, "CheckBox9"}, {Name, "CheckBox10"}, {Name, "CheckBox11"}, {Name, "CheckBox12"}, {Name, "CheckBox13"}, {Name, "CheckBox14"}, {Name, "CheckBox15"}, {Name, "CheckBox16"}, {Name, "CheckBox17"}, {Name, "CheckBox18"}, {Name, "CheckBox19"}, {Name, "CheckBox20"}, {Name, "CheckBox21"}, {Name, "CheckBox22"}, {Name, "CheckBox23"}, {Name, "CheckBox24"}, {Name, "CheckBox25"}, {Name, "CheckBox26"}, {Name, "CheckBox27"}, {Name, "CheckBox28"}}};
  // CB101..CB110 (group 1 bits 0..9), CB201, CB202.
  std::array<ui::ControlId, 10> CB10{{{Name, "CB101"}, {Name, "CB102"}, {Name, "CB103"}, {Name, "CB104"}, {Name, "CB105"}, {Name, "CB106"}, {Name, "CB107"}, {Name, "CB108"}, {Name, "CB109"}, {Name, "CB110"}}};
  std::array<ui::ControlId, 2> CB20{{{Name, "CB201"}, {Name, "CB202"}}};
  // CB<g>01..CB<g>06 of groups 3..10 (value kinds), index [g - 3][kind - 1].
  std::array<std::array<ui::ControlId, 6>, 8> CBValue{{{{{Name, "CB301"}, {Name, "CB302"}, {Name, "CB303"}, {Name, "CB304"}, {Name, "CB305"}, {Name, "CB306"}}}, {{{Name, "CB401"}, {Name, "CB402"}, {Name, "CB403"}, {Name, "CB404"}, {Name, "CB405"}, {Name, "CB406"}}}, {{{Name, "CB501"}, {Name, "CB502"}, {Name, "CB503"}, {Name, "CB504"}, {Name, "CB505"}, {Name, "CB506"}}}, {{{Name, "CB601"}, {Name, "CB602"}, {Name, "CB603"}, {Name, "CB604"}, {Name, "CB605"}, {Name, "CB606"}}}, {{{Name, "CB701"}, {Name, "CB702"}, {Name, "CB703"}, {Name, "CB704"}, {Name, "CB705"}, {Name, "CB706"}}}, {{{Name, "CB801"}, {Name, "CB802"}, {Name, "CB803"}, {Name, "CB804"}, {Name, "CB805"}, {Name, "CB806"}}}, {{{Name, "CB901"}, {Name, "CB902"}, {Name, "CB903"}, {Name, "CB904"}, {Name, "CB905"}, {Name, "CB906"}}}, {{{Name, "CB1001"}, {Name, "CB1002"}, {Name, "CB1003"}, {Name, "CB1004"}, {Name, "CB1005"}, {Name, "CB1006"}}}}};
};
inline constexpr FormTabControls FormTab{"FormTab"};

// The vertical-descriptions sheet.
struct FormOpisyControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(exists);
  // The kind filter: 0 "Całość" ... 4 "Skrzyżowania".
  CTL(RGOpis);
  CTL(DBGrid1);
};
inline constexpr FormOpisyControls FormOpisy{"FormOpisy"};

// The network sheet.
struct FormSiecControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  // The grids of the pages "STRUKTURA", "WYLOTY", "PARAMETRY": ItemIndex is the N-number of the
  // selected column (-1 none).
  CTL(DBGrid1);
  CTL(DBGrid2);
  CTL(DBGrid3);
  // The fixed grids beside them.
  CTL(DBGrid11);
  CTL(DBGrid12);
  CTL(DBGrid13);
  // The buttons of "STRUKTURA" and the sheet's "Rozwiń".
  CTL(BKopiuj);
  CTL(BObrot);
  CTL(BDodaj);
  CTL(BUsun);
  CTL(BSzukaj);
  CTL(SBPlanTrasy);
  CTL(SBTop);
  // The automatic outlet description above "WYLOTY" (its text).
  CTL(DBEditWylot);
  // Checked while the grid's last key was the Down arrow.
  CTL(MovedDown);
  // The active page: 0 "STRUKTURA" (TabSheet1), 1 "WYLOTY", 2 "PARAMETRY".
  CTL(PageControl1);
  // The restore-point buttons and counters.
  CTL(SBPunktPrzywr);
  CTL(SBCofnij);
  CTL(SBDalej);
  CTL(LabelHistoria);
  CTL(LabelCofnij);
  // Checked while the sheet is shown.
  CTL(Showing);
};
inline constexpr FormSiecControls FormSiec{"FormSiec"};

// The numeric import window: the text page (pasted coordinates) and the file page.
struct FormGeoXYControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  // The active page: 0 "Okno tekstowe", 1 "Plik XYZ, TXT".
  CTL(PageControl1);
  CTL(Memo1);
  CTL(SGrid);
  CTL(CBSeparator);
  CTL(EditSep);
  // 0 "Trasa", 1 "RTi", 2 "RTp".
  CTL(RGTrasaTeren);
  CTL(PanelPZ);
  CTL(BBSprawdz);
  CTL(BBWstaw);
  CTL(BBKasuj);
  CTL(BBPlikTxt);
  CTL(LabelDirPlan);
  CTL(BBKatalog);
  CTL(Edit1);
  CTL(UpDown1);
  CTL(BBPlik1);
  CTL(Edit2);
  CTL(UpDown2);
  CTL(BBPlik2);
  CTL(DBGrid1);
  CTL(PanelWiersz);
  CTL(DBEdit1);
  CTL(DBEdit2);
  CTL(Label2);
  CTL(EditStart);
  CTL(UpDown3);
  // 0 "Usuń dotychczasowe", 1 "Dodaj do istniejących".
  CTL(RGPunkty);
  CTL(CBExport);
  CTL(BBWykonaj);
  CTL(SBAllinone);
  CTL(LabelInfo);
};
inline constexpr FormGeoXYControls FormGeoXY{"FormGeoXY"};

// The route sheet.
struct FormTrasaControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(CBEditXY);
  CTL(CBPlanXY);
  CTL(CBProjektPZ);
  CTL(CBTeren);
  // The grids: ItemIndex is the N-number of the selected column (-1 none); DBGrid1 and the
  // coordinate grid DBGrid21 share the first page, one of them visible; DBGrid2 is the second
  // page's, DBGrid3 the third's.
  CTL(DBGrid1);
  CTL(DBGrid2);
  CTL(DBGrid21);
  CTL(DBGrid3);
  CTL(DBGrid4);
  CTL(DBGrid5);
  CTL(DBGridTyp);
  CTL(DBEditDn);
  CTL(DBEditOzn1);
  CTL(EditXY);
  CTL(LabelSystem);
  // Checked while the grid's last key was the Down arrow.
  CTL(MovedDown);
  CTL(PageControl1);
  // ItemIndex 0 "2", 1 "3": the decimals of chainages and distances.
  CTL(RGDec);
  CTL(RGPunkt);
  CTL(SBBiblioteka);
  // The restore-point buttons and counters.
  CTL(SBPunktPrzywr);
  CTL(SBCofnij);
  CTL(SBDalej);
  CTL(LabelHistoria);
  CTL(LabelCofnij);
  // Checked while the sheet is shown.
  CTL(Showing);
};
inline constexpr FormTrasaControls FormTrasa{"FormTrasa"};

// The text-configuration window.
struct FormTxtControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  // TabControl1: 0 "SŁOWNIK" .. 5 "STUDNIE"; CBZestaw: "Zestawy domyślne"; RGStrona: 0 "z zestawu do
  // projektu", 1 "z projektu do zestawu".
  CTL(CBZestaw);
  CTL(exists);
  CTL(LabelInfo);
  CTL(LabelOdb);
  CTL(LabelOdbiorca);
  CTL(RGStrona);
  CTL(TabControl1);
};
inline constexpr FormTxtControls FormTxt{"FormTxt"};

// The application's screen: ActiveForm's text names the active window ("FormTrasa", ...).
struct ScreenControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(ActiveForm);
};
inline constexpr ScreenControls Screen{"Screen"};

// The plan and the profile sheet windows, which share their control names.
struct SheetViewControls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(CBBiezacy);
  CTL(CBInfo);
  CTL(CBKolizje);
  CTL(CBKolizjeWewn);
  CTL(CBOK1);
  CTL(CBPZ);
  CTL(CBTrasa);
  CTL(CBox1);
  CTL(CBox2);
  CTL(CBoxPZ1);
  CTL(CmBoxPZ1);
  CTL(CmBoxPZ2);
  CTL(CBZaokr);
  CTL(CmBoxFont);
  CTL(CmBoxRysunek);
  CTL(CmBoxSkalaX);
  CTL(SkalaY);
  CTL(EditWX);
  CTL(EditWY);
  CTL(LabelKt);
  CTL(LabelOdl);
  CTL(ODSetMap);
  // The drawing's panel (shown while the sheet shows a drawing) and its paint box.
  CTL(PanelAll);
  CTL(PB01);
  // The pointer: measuring, the zoom rectangle's switch, the split view and the status texts.
  CTL(CBPomiar);
  CTL(CBZoom);
  CTL(CBSplitter);
  CTL(STView1);
  CTL(STView2);
  CTL(RGGranica);
  CTL(RGPaint);
  CTL(RGTrasa);
  // "Generator": down while the generator panel is docked in the sheet.
  CTL(SBGenerator);
  // The profile's fixed comparison level (option word 11 bit 0).
  CTL(CB1101);
  // The plan's options panel: reference angle (word 18), coordinate precision (number 25), node and
  // segment labels (word 25), objects (word 26).
  CTL(RGKatOdn);
  CTL(RGDec);
  CTL(CBoxPZ2);
  CTL(CBoxPZ3);
  CTL(CBoxPZ4);
  CTL(CBoxOpisRz);
  CTL(RGTeren);
  CTL(RGOdc);
  CTL(RGWymiar);
  CTL(RGShortL);
  CTL(RGShortSp);
  CTL(RGShortDn);
  CTL(CBL);
  CTL(CBOpisUpperPZ);
  CTL(CBZg);
  CTL(CBoxObiekt1);
  CTL(CBoxObiekt2);
  CTL(CBoxObiekt3);
  CTL(CBoxStrzalka);
  CTL(CBoxOdwierty);
  CTL(CBoxWarstwy);
  CTL(CBPrzylacze);
  CTL(CBoxTeren);
  CTL(CBoxOpisTeren);
  CTL(RGOznUzbr);
  CTL(RGOznArm);
  CTL(RGOznRury);
  CTL(CBRzednaDna);
  CTL(RGKatOpisuRury);
  CTL(CBOznProf);
  CTL(CBKsztaltki);
  CTL(CBWlacz);
  CTL(CBSzerRur);
  // The labels the panel's enable rules switch with RGOdc.
  CTL(LabelSpadekL);
  CTL(LabelWymiar);
  CTL(SNrKol);
  CTL(SNrMapa);
  CTL(SNrRow);
  // The restore-point buttons and counters.
  CTL(SBPunktPrzywr);
  CTL(SBCofnij);
  CTL(SBDalej);
  CTL(LabelHistoria);
  CTL(LabelCofnij);
  // The top panel's display switches, read by the painter and the drawings.
  CTL(CBSiatka);
  CTL(CBMapa);
  CTL(CBZaznacz);
  CTL(CBWarstwa);
  CTL(CBKolor);
  // The plan's coordinate labels ("X =", "Y =", swapped with geodetic axes).
  CTL(LabelX);
  CTL(LabelY);
  // The tool buttons (down while their panel or mode is on) and the plan's options panel.
  CTL(SBRysunek);
  CTL(SBOpcje);
  CTL(SBTabela);
  CTL(SBVodura);
  CTL(SBImport);
  CTL(SBFiltr);
  CTL(SBDrukuj);
  CTL(SBMapa);
  CTL(PanelOpcje);
  // Checked while the sheet is shown.
  CTL(Showing);
  // Checked while the sheet's window exists: its pans, maps and editor are there to be set.
  CTL(exists);
};
inline constexpr SheetViewControls PlanView{"PlanView"};
inline constexpr SheetViewControls ProfileView{"ProfileView"};

// The workstation panels: settings, window placement, about.
struct FormPanel1Controls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(DBCBPodpowiedzi);
  CTL(DBCBHint);
  CTL(DBCBInfo);
  CTL(DBCBAlert);
  CTL(DBCBW5);
  CTL(DBCBBackup);
  CTL(SpinEdit1);
  CTL(LAutoZapis);
};
inline constexpr FormPanel1Controls FormPanel1{"FormPanel1"};
struct FormPanel2Controls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(DBRSiec);
  CTL(DBRTrasa);
  CTL(DBROdcinki);
  CTL(DBRObiekty);
  CTL(DBRGeologia);
  CTL(DBRPlan);
  CTL(DBRProfil);
  CTL(DBRTabel);
  CTL(DBRRozmiar);
  CTL(DBRRozmiarCfg);
  CTL(DBCBMonitor);
  CTL(CBoxSynchro);
};
inline constexpr FormPanel2Controls FormPanel2{"FormPanel2"};
struct FormPanel3Controls {
  std::string_view Name;
  ui::WindowId Window{Name};
  CTL(LabelPP);
  CTL(Numer);
  CTL(Data);
};
inline constexpr FormPanel3Controls FormPanel3{"FormPanel3"};

#undef CTL
#undef CTL7

}  // namespace ctl
