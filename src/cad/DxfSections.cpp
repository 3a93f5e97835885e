#include "cad/DxfSections.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

#include "cad/CadText.h"
#include "cad/DxfFormat.h"
#include "data/DrawingConfig.h"
#include "platform/text/CodePage.h"

namespace cad {
namespace {

// ---- HEADER ----------------------------------------------------------------------------------

struct HeaderVar {
  const char* Name;
  int Code1;
  const char* Value1;
  int Code2 = 0;
  const char* Value2 = nullptr;
  int Code3 = 0;
  const char* Value3 = nullptr;
};

constexpr const char* kVersion2000 = "AC1015";
constexpr const char* kVersionR12 = "AC1009";

// Version 2000 writes every variable; R12 leaves out $ACADMAINTVER. $ACADVER, $CLAYER and
// $HANDSEED are written by code.
const HeaderVar kHeader[] = {
    {"$ACADVER", 1, ""},
    {"$ACADMAINTVER", 70, "20"},
    {"$DWGCODEPAGE", 3, "ANSI_1250"},
    {"$INSBASE", 10, "0.0", 20, "0.0", 30, "0.0"},
    {"$EXTMIN", 10, "0.0", 20, "0.0", 30, "0.0"},
    {"$EXTMAX", 10, "1255.6983226257539", 20, "292.00936959382312", 30, "0.0"},
    {"$LIMMIN", 10, "0.0", 20, "0.0"},
    {"$LIMMAX", 10, "420.0", 20, "297.0"},
    {"$ORTHOMODE", 70, "0"},
    {"$REGENMODE", 70, "1"},
    {"$FILLMODE", 70, "1"},
    {"$QTEXTMODE", 70, "0"},
    {"$MIRRTEXT", 70, "0"},
    {"$DRAGMODE", 70, "2"},
    {"$LTSCALE", 40, "0.1"},
    {"$OSMODE", 70, "0"},
    {"$ATTMODE", 70, "1"},
    {"$TEXTSIZE", 40, "2.0"},
    {"$TRACEWID", 40, "1.0"},
    {"$TEXTSTYLE", 7, "STANDARD"},
    {"$CLAYER", 8, ""},
    {"$CELTYPE", 6, "BYLAYER"},
    {"$CECOLOR", 62, "256"},
    {"$DIMSCALE", 40, "1.0"},
    {"$DIMASZ", 40, "2.5"},
    {"$DIMEXO", 40, "0.625"},
    {"$DIMDLI", 40, "3.75"},
    {"$DIMRND", 40, "0.0"},
    {"$DIMDLE", 40, "0.0"},
    {"$DIMEXE", 40, "1.25"},
    {"$DIMTP", 40, "0.0"},
    {"$DIMTM", 40, "0.0"},
    {"$DIMTXT", 40, "2.5"},
    {"$DIMCEN", 40, "2.5"},
    {"$DIMTSZ", 40, "0.0"},
    {"$DIMTOL", 70, "0"},
    {"$DIMLIM", 70, "0"},
    {"$DIMTIH", 70, "0"},
    {"$DIMTOH", 70, "0"},
    {"$DIMSE1", 70, "0"},
    {"$DIMSE2", 70, "0"},
    {"$DIMTAD", 70, "1"},
    {"$DIMZIN", 70, "8"},
    {"$DIMBLK", 1, ""},
    {"$DIMASO", 70, "1"},
    {"$DIMSHO", 70, "1"},
    {"$DIMPOST", 1, ""},
    {"$DIMAPOST", 1, ""},
    {"$DIMALT", 70, "0"},
    {"$DIMALTD", 70, "3"},
    {"$DIMALTF", 40, "0.03937007874016"},
    {"$DIMLFAC", 40, "1.0"},
    {"$DIMTOFL", 70, "1"},
    {"$DIMTVP", 40, "0.0"},
    {"$DIMTIX", 70, "0"},
    {"$DIMSOXD", 70, "0"},
    {"$DIMSAH", 70, "0"},
    {"$DIMBLK1", 1, ""},
    {"$DIMBLK2", 1, ""},
    {"$DIMSTYLE", 2, "ISO-25"},
    {"$DIMCLRD", 70, "0"},
    {"$DIMCLRE", 70, "0"},
    {"$DIMCLRT", 70, "0"},
    {"$DIMTFAC", 40, "1.0"},
    {"$DIMGAP", 40, "0.625"},
    {"$LUNITS", 70, "2"},
    {"$LUPREC", 70, "4"},
    {"$SKETCHINC", 40, "1.0"},
    {"$FILLETRAD", 40, "0.0"},
    {"$AUNITS", 70, "0"},
    {"$AUPREC", 70, "0"},
    {"$MENU", 1, "."},
    {"$ELEVATION", 40, "0.0"},
    {"$PELEVATION", 40, "0.0"},
    {"$THICKNESS", 40, "0.0"},
    {"$LIMCHECK", 70, "0"},
    {"$BLIPMODE", 70, "0"},
    {"$CHAMFERA", 40, "0.0"},
    {"$CHAMFERB", 40, "0.0"},
    {"$SKPOLY", 70, "0"},
    {"$TDCREATE", 40, "2455118.6979834721"},
    {"$TDUPDATE", 40, "2455118.977701528"},
    {"$TDINDWG", 40, "0.0062988773"},
    {"$TDUSRTIMER", 40, "0.0062982986"},
    {"$USRTIMER", 70, "1"},
    {"$ANGBASE", 50, "0.0"},
    {"$ANGDIR", 70, "0"},
    {"$PDMODE", 70, "0"},
    {"$PDSIZE", 40, "0.0"},
    {"$PLINEWID", 40, "0.0"},
    {"$COORDS", 70, "1"},
    {"$SPLFRAME", 70, "0"},
    {"$SPLINETYPE", 70, "6"},
    {"$SPLINESEGS", 70, "8"},
    {"$ATTDIA", 70, "0"},
    {"$ATTREQ", 70, "1"},
    {"$HANDLING", 70, "1"},
    {"$HANDSEED", 5, ""},
    {"$SURFTAB1", 70, "6"},
    {"$SURFTAB2", 70, "6"},
    {"$SURFTYPE", 70, "6"},
    {"$SURFU", 70, "6"},
    {"$SURFV", 70, "6"},
    {"$UCSNAME", 2, ""},
    {"$UCSORG", 10, "0.0", 20, "0.0", 30, "0.0"},
    {"$UCSXDIR", 10, "1.0", 20, "0.0", 30, "0.0"},
    {"$UCSYDIR", 10, "0.0", 20, "1.0", 30, "0.0"},
    {"$PUCSNAME", 2, ""},
    {"$PUCSORG", 10, "0.0", 20, "0.0", 30, "0.0"},
    {"$PUCSXDIR", 10, "1.0", 20, "0.0", 30, "0.0"},
    {"$PUCSYDIR", 10, "0.0", 20, "1.0", 30, "0.0"},
    {"$USERI1", 70, "0"},
    {"$USERI2", 70, "0"},
    {"$USERI3", 70, "0"},
    {"$USERI4", 70, "0"},
    {"$USERI5", 70, "0"},
    {"$USERR1", 40, "0.0"},
    {"$USERR2", 40, "0.0"},
    {"$USERR3", 40, "0.0"},
    {"$USERR4", 40, "0.0"},
    {"$USERR5", 40, "0.0"},
    {"$WORLDVIEW", 70, "1"},
    {"$SHADEDGE", 70, "3"},
    {"$SHADEDIF", 70, "70"},
    {"$TILEMODE", 70, "1"},
    {"$MAXACTVP", 70, "64"},
    {"$PLIMCHECK", 70, "0"},
    {"$PEXTMIN", 10, "0.0", 20, "0.0", 30, "0.0"},
    {"$PEXTMAX", 10, "0.0", 20, "0.0", 30, "0.0"},
    {"$PLIMMIN", 10, "0.0", 20, "0.0"},
    {"$PLIMMAX", 10, "12.0", 20, "9.0"},
    {"$UNITMODE", 70, "0"},
    {"$VISRETAIN", 70, "1"},
    {"$PLINEGEN", 70, "0"},
    {"$PSLTSCALE", 70, "1"},
};

// ---- CLASSES ---------------------------------------------------------------------------------

struct ClassRecord {
  const char* RecordName;
  const char* ClassName;
  const char* Application;
  const char* ProxyFlags;
};

const ClassRecord kClasses[] = {
    {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes", "0"},
    {"ACDBPLACEHOLDER", "AcDbPlaceHolder", "ObjectDBX Classes", "0"},
    {"LAYOUT", "AcDbLayout", "ObjectDBX Classes", "0"},
    {"DICTIONARYVAR", "AcDbDictionaryVar", "ObjectDBX Classes", "0"},
    {"TABLESTYLE", "AcDbTableStyle", "ObjectDBX Classes", "4095"},
    {"MATERIAL", "AcDbMaterial", "ObjectDBX Classes", "1153"},
    {"VISUALSTYLE", "AcDbVisualStyle", "ObjectDBX Classes", "4095"},
    {"SCALE", "AcDbScale", "ObjectDBX Classes", "1153"},
    {"MLEADERSTYLE", "AcDbMLeaderStyle", "ACDB_MLEADERSTYLE_CLASS", "4095"},
    {"CELLSTYLEMAP", "AcDbCellStyleMap", "ObjectDBX Classes", "1152"},
};

// ---- LTYPE -----------------------------------------------------------------------------------

struct LineType {
  const char* Name;
  const char* Description;
  const char* Total;
  const char* Elements;  // blank-separated lengths as written
};

// The first two are version 2000's own; R12 starts at CONTINUOUS.
const LineType kLineTypes[] = {
    {"ByBlock", "", "0.0", ""},
    {"ByLayer", "", "0.0", ""},
    {"CONTINUOUS", "Solid line", "0.0", ""},
    {"CENTER", "Center ____ _ ____ _ ____ _ ____ _ ____ _ ____", "50.8", "31.75 -6.35 6.35 -6.35"},
    {"ACAD_ISO02W100", " linia kreskowa __ __ __ __ __ __ __ __ __ __ __ __ __", "15.0", "12.0 -3.0"},
    {"ACAD_ISO03W100", " linia kreska spacja __    __    __    __    __    __", "30.0", "12.0 -18.0"},
    {"ACAD_ISO04W100", " linia długa kreska kropka ____ . ____ . ____ . ____ . _", "30.0", "24.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO05W100", " linia długa kreska dwie kropki ____ .. ____ .. ____ .", "33.0",
     "24.0 -3.0 0.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO06W100", " linia długa kreska trzy kropki ____ ... ____ ... ____", "36.0",
     "24.0 -3.0 0.0 -3.0 0.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO07W100", " linia kropkowa ISO . . . . . . . . . . . . . . . . . .", "3.0", "0.0 -3.0"},
    {"ACAD_ISO08W100", " linia długa kreska krótka kreska ISO ____ __ ____ __ ____", "36.0",
     "24.0 -3.0 6.0 -3.0"},
    {"ACAD_ISO09W100", " linia długa kreska dwie krótkie kreski ISO ____ __ __ ____", "45.0",
     "24.0 -3.0 6.0 -3.0 6.0 -3.0"},
    {"ACAD_ISO10W100", " linia kreska kropka ISO __ . __ . __ . __ . __ . __ . __ .", "18.0",
     "12.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO11W100", " linia dwie kreski kropka ISO __ __ . __ __ . __ __ . __ _", "33.0",
     "12.0 -3.0 12.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO12W100", " linia kreska dwie kropki ISO __ . . __ . . __ . . __ . .", "21.0",
     "12.0 -3.0 0.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO13W100", " linia dwie kreski dwie kropki ISO __ __ . . __ __ . . _", "36.0",
     "12.0 -3.0 12.0 -3.0 0.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO14W100", "linia kreska trzy kropki ISO __ . . . __ . . . __ . . . _", "24.0",
     "12.0 -3.0 0.0 -3.0 0.0 -3.0 0.0 -3.0"},
    {"ACAD_ISO15W100", " linia dwie kreski trzy kropki ISO __ __ . . . __ __ . .", "39.0",
     "12.0 -3.0 12.0 -3.0 0.0 -3.0 0.0 -3.0 0.0 -3.0"},
    {"BATTING", "Batting SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS", "10.16254", "0.00254 -2.54 -5.08 -2.54"},
    {"BORDER", "Border __ __ . __ __ . __ __ . __ __ . __ __ .", "44.45", "12.70 -6.35 12.70 -6.35 0.0 -6.35"},
    {"BORDER2", "Border (.5x) __.__.__.__.__.__.__.__.__.__.__.", "22.225", "6.35 -3.175 6.35 -3.175 0.0 -3.175"},
    {"BORDERX2", "Border (2x) ____  ____  .  ____  ____  .  ___", "88.9", "25.40 -12.70 25.40 -12.70 0.0 -12.70"},
    {"CENTER2", "Center (.5x) ___ _ ___ _ ___ _ ___ _ ___ _ ___", "28.575", "19.05 -3.175 3.175 -3.175"},
    {"CENTERX2", "Center (2x) ________  __  ________  __  _____", "101.60", "63.5 -12.70 12.70 -12.70"},
    {"DASHDOT", "Dash dot __ . __ . __ . __ . __ . __ . __ . __", "25.40", "12.70 -6.35 0.0 -6.35"},
    {"DASHDOT2", "Dash dot (.5x) _._._._._._._._._._._._._._._.", "12.70", "6.35 -3.175 0.0 -3.175"},
    {"DASHDOTX2", "Dash dot (2x) ____  .  ____  .  ____  .  ___", "50.80", "25.40 -12.70 0.0 -12.70"},
    {"DASHED", "Dashed __ __ __ __ __ __ __ __ __ __ __ __ __ _", "19.05", "12.70 -6.35"},
    {"DASHED2", "Dashed (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "9.525", "6.35 -3.175"},
    {"DASHEDX2", "Dashed (2x) ____  ____  ____  ____  ____  ___", "38.1", "25.40 -12.70"},
    {"DIVIDE", "Divide ____ . . ____ . . ____ . . ____ . . ____", "31.75", "12.70 -6.35 0.0 -6.35 0.0 -6.35"},
    {"DIVIDE2", "Divide (.5x) __..__..__..__..__..__..__..__.._", "15.875", "6.35 -3.175 0.0 -3.175 0.0 -3.175"},
    {"DIVIDEX2", "Divide (2x) ________  .  .  ________  .  .  _", "63.50", "25.40 -12.70 0.0 -12.70 0.0 -12.70"},
    {"DOT", "Dot . . . . . . . . . . . . . . . . . . . . . . . .", "6.35", "0.0 -6.35"},
    {"DOT2", "Dot (.5x) ........................................", "3.175", "0.0 -3.175"},
    {"DOTX2", "Dot (2x) .  .  .  .  .  .  .  .  .  .  .  .  .  .", "12.70", "0.0 -12.70"},
    {"FENCELINE1", "Fenceline circle ----0-----0----0-----0----0-----0--", "36.83", "6.35 -2.54 -2.54 25.40"},
    {"FENCELINE2", "Fenceline square ----[]-----[]----[]-----[]----[]---", "36.83", "6.35 -2.54 -2.54 25.40"},
    {"GAS_LINE", "Gas line ----GAS----GAS----GAS----GAS----GAS----GAS--", "24.13", "12.70 -5.08 -6.35"},
    {"HIDDEN", "Hidden __ __ __ __ __ __ __ __ __ __ __ __ __ __", "9.525", "6.35 -3.175"},
    {"HIDDEN2", "Hidden (.5x) _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "4.7625", "3.175 -1.5875"},
    {"HIDDENX2", "Hidden (2x) ____ ____ ____ ____ ____ ____ ____", "19.05", "12.70 -6.35"},
    {"HOT_WATER_SUPPLY", "Hot water supply ---- HW ---- HW ---- HW ----", "22.86", "12.70 -5.08 -5.08"},
    {"JIS_02_0_7", "HIDDEN0.75 _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "1.35", "0.75 -0.6"},
    {"JIS_02_1_0", "HIDDEN01 _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "2.0", "1.0 -1.0"},
    {"JIS_02_1_2", "HIDDEN01.25  _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _", "2.5", "1.25 -1.25"},
    {"JIS_02_2_0", "HIDDEN02 __ __ __ __ __ __ __ __ __ __ __", "3.0", "2.0 -1.0"},
    {"JIS_02_4_0", "HIDDEN04 ____ ____ ____ ____ ____ ____ ____", "5.5", "4.0 -1.5"},
    {"JIS_08_11", "1SASEN11 ___ _ ___ _ ___ _ ___ _ ___ _ ___", "12.80", "11.0 -0.6 0.6 -0.6"},
    {"JIS_08_15", "1SASEN15 ____ _ ____ _ ____ _ ____ _ ____", "17.25", "15.0 -0.75 0.75 -0.75"},
    {"JIS_08_25", "1SASEN25 ________  __  ________  __  _____", "28.0", "25.0 -1.125 0.75 -1.125"},
    {"JIS_08_37", "1SASEN37 ________  __  ________  __  _____", "40.50", "37.5 -1.125 0.75 -1.125"},
    {"JIS_08_50", "1SASEN50 _______________  __  ____________", "53.0", "50.0 -1.125 0.75 -1.125"},
    {"JIS_09_08", "2SASEN8 __ _ _ __ _ _ __ _ _ __ _ _ __ _ _", "10.75", "8.0 -0.55 0.55 -0.55 0.55 -0.55"},
    {"JIS_09_15", "2SASEN15 ___ _ _ ___ _ _ ___ _ _ ___ _ _ ___", "18.90", "15.0 -0.9 0.6 -0.9 0.6 -0.9"},
    // A double-width blank of another code page stands here as two blanks: code page 1250 has no
    // such character.
    {"JIS_09_29", "2SASEN29 ______  __  __  ______  __  __  ___", "34.0", "29.0 -1.20 0.7 -1.20 0.7 -1.20"},
    {"JIS_09_50", "2SASEN50 ____________  __  __  _____________", "55.0", "50.0 -1.20 0.7 -1.20 0.7 -1.20"},
    {"PHANTOM", "Phantom ______  __  __  ______  __  __  ______", "63.5", "31.75 -6.35 6.35 -6.35 6.35 -6.35"},
    {"PHANTOM2", "Phantom (.5x) ___ _ _ ___ _ _ ___ _ _ ___ _ _", "31.75",
     "15.875 -3.175 3.175 -3.175 3.175 -3.175"},
    {"PHANTOMX2", "Phantom (2x) ____________    ____    ____   _", "127.0",
     "63.5 -12.70 12.70 -12.70 12.70 -12.70"},
    {"TRACKS", "Tracks -|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-|-", "7.62", "3.81 3.81"},
    {"ZIGZAG", "Zig zag /\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/\\/", "20.32254",
     "0.00254 -5.08 -10.16 -5.08"},
};
constexpr int kR12FirstLineType = 2;

// ---- APPID, DIMSTYLE ---------------------------------------------------------------------------

const char* const kAppIds[] = {"ACAD",       "ACADANNOTATIVE",     "ACAD_MLEADERVER",     "ACAD_PSEXT",
                               "ACADANNOPO", "ACAD_DSTYLE_DIMJAG", "ACAD_DSTYLE_DIMTALN", "ACAD_EXEMPT_FROM_CAD_STANDARDS"};

struct Pair {
  int Code;
  const char* Value;
};

const Pair kDimSetA[] = {{41, "0.18"},  {42, "0.0625"}, {43, "0.38"}, {44, "0.18"},  {45, "0.0"},
                         {46, "0.0"},   {47, "0.0"},    {48, "0.0"},  {140, "0.18"}, {141, "0.09"},
                         {142, "0.0"},  {143, "25.399999999999999"},  {144, "1.0"},  {145, "0.0"},
                         {146, "1.0"},  {147, "0.09"},  {71, "0"},    {72, "0"},     {73, "1"},
                         {74, "1"},     {75, "0"},      {76, "0"},    {77, "0"},     {78, "0"},
                         {170, "0"},    {171, "2"},     {172, "0"}};
const Pair kDimSetB[] = {{41, "2.5"},   {42, "0.625"},  {43, "3.75"}, {44, "1.25"},  {45, "0.0"},
                         {46, "0.0"},   {47, "0.0"},    {48, "0.0"},  {140, "2.5"},  {141, "2.5"},
                         {142, "0.0"},  {143, "0.03937007874016"},    {144, "1.0"},  {145, "0.0"},
                         {146, "1.0"},  {147, "0.625"}, {71, "0"},    {72, "0"},     {73, "0"},
                         {74, "0"},     {75, "0"},      {76, "0"},    {77, "1"},     {78, "8"},
                         {170, "0"},    {171, "3"},     {172, "1"}};

const Pair kVport[] = {{10, "0.0"}, {20, "0.0"}, {11, "1.0"}, {21, "1.0"}, {12, "627.83000584730053"},
                       {22, "143.49539290568049"}, {13, "0.0"}, {23, "0.0"}, {14, "10.0"}, {24, "10.0"},
                       {15, "10.0"}, {25, "10.0"}, {16, "0.0"}, {26, "0.0"}, {36, "1.0"}, {17, "0.0"},
                       {27, "0.0"}, {37, "0.0"}, {40, "685.35100791667253"}, {41, "1.839565741857659"},
                       {42, "50.0"}, {43, "0.0"}, {44, "0.0"}, {50, "0.0"}, {51, "0.0"}, {71, "0"},
                       {72, "1000"}, {73, "1"}, {74, "3"}, {75, "0"}, {76, "0"}, {77, "0"}, {78, "0"}};

void WritePairs(DxfSink& s, std::span<const Pair> pairs) {
  for (const auto& p : pairs) s.Fixed(p.Code, p.Value);
}

// ---- table records -----------------------------------------------------------------------------

// The table header; returns the table's handle as the file holds it, which its records name as
// their owner (none in R12).
std::string TableHead(DxfSink& s, const char* name, int64_t fixedHandle = 0, int64_t xdict = 0) {
  s.Fixed(0, "TABLE");
  s.Fixed(2, name);
  if (s.R12()) return {};
  const std::string handle = fixedHandle ? DxfHandle(fixedHandle, 1) : DxfHandle(s.NextTableHandle());
  s.Fixed(5, handle);
  if (xdict) {
    s.Fixed(102, "{ACAD_XDICTIONARY");
    s.FixedHandle(360, xdict);
    s.Fixed(102, "}");
  }
  s.Fixed(330, "0");
  s.Fixed(100, "AcDbSymbolTable");
  return handle;
}

// The head of a table entry; `handle` 0 takes the next entity handle, any other is a fixed one.
void EntryHead(DxfSink& s, const char* type, std::string_view table, const char* marker, int64_t handle = 0,
               int handleCode = 5) {
  s.Fixed(0, type);
  if (s.R12()) return;
  if (handle) {
    s.FixedHandle(handleCode, handle);
  } else {
    s.Handle(handleCode, s.NextEntityHandle());
  }
  s.Fixed(330, table);
  s.Fixed(100, "AcDbSymbolTableRecord");
  s.Fixed(100, marker);
}

void WriteVportTable(DxfSink& s) {
  const std::string t = TableHead(s, "VPORT");
  s.Int(70, 1);
  EntryHead(s, "VPORT", t, "AcDbViewportTableRecord", dxfh::kActiveViewport);
  s.Fixed(2, "*ACTIVE");
  s.Fixed(70, "0");
  WritePairs(s, kVport);
  s.Fixed(0, "ENDTAB");
}

std::span<const LineType> LineTypesOf(const DxfSink& s) {
  std::span<const LineType> all = kLineTypes;
  return s.R12() ? all.subspan(kR12FirstLineType) : all;
}

void WriteLinetypeTable(DxfSink& s) {
  const auto types = LineTypesOf(s);
  const std::string t = TableHead(s, "LTYPE");
  s.Int(70, static_cast<int64_t>(types.size()));
  for (const auto& lt : types) {
    const std::string_view name = lt.Name;
    EntryHead(s, "LTYPE", t, "AcDbLinetypeTableRecord", name == "ByBlock" ? dxfh::kByBlockLinetype : 0);
    s.Fixed(2, name);
    s.Fixed(70, "0");
    s.Text(3, lt.Description);
    std::vector<std::string_view> elements;
    for (std::string_view rest = lt.Elements; !rest.empty();) {
      const size_t blank = rest.find(' ');
      elements.push_back(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
    }
    s.Fixed(72, "65");
    s.Count(73, 5, static_cast<int64_t>(elements.size()));
    s.Fixed(40, lt.Total);
    for (const auto e : elements) {
      s.Fixed(49, e);
      if (!s.R12()) s.Fixed(74, "0");
    }
  }
  s.Fixed(0, "ENDTAB");
}

bool KnownLineType(std::string_view upperName) {
  for (const auto& lt : kLineTypes) {
    if (text::EqualsIgnoreCase(lt.Name, upperName)) return true;
  }
  return false;
}

// A layer's line type as the LAYER table writes it: one the LTYPE table defines, else CONTINUOUS,
// so that no layer refers to a line type the file lacks.
std::string LayerLineType(const std::string& configured) {
  std::string name = text::PolishUpper(EscapeCadName(configured, TOutputFormat::Dxf));
  if (name.empty() || !KnownLineType(name)) return "CONTINUOUS";
  return name;
}

void LayerRecord(DxfSink& s, std::string_view table, const std::string& name, int colour, const std::string& lineType) {
  EntryHead(s, "LAYER", table, "AcDbLayerTableRecord");
  s.Text(2, name);
  s.Fixed(70, "0");
  // A layer colour is 1..255; anything else (none set, "by layer", "by block") draws in white.
  if (colour >= 1 && colour <= 255) {
    s.Count(62, 5, colour);
  } else {
    s.Fixed(62, "7");
  }
  s.Text(6, lineType);
  if (!s.R12()) {
    s.Fixed(370, "-3");
    s.FixedHandle(390, dxfh::kPlotStyleNormal);
  }
}

void WriteLayerTable(DxfSink& s, int scope) {
  const auto& out = s.Output();
  const auto& layers = out.Config().LayerTable;
  const bool configured = scope == 0 || scope == 2;
  const int64_t projects = scope == 0 ? static_cast<int64_t>(out.PlanProjects.size()) : 0;
  const std::string t = TableHead(s, "LAYER", dxfh::kLayerTable, dxfh::kLayerDictionary);
  s.Count(70, 4, configured ? 29 + projects : 1);
  LayerRecord(s, t, "0", 7, "CONTINUOUS");
  if (configured) {
    for (int i = 1; i <= 28; ++i) LayerRecord(s, t, DxfLayerName(out, i), layers[i].Colour, LayerLineType(layers[i].LineType));
  }
  if (scope == 0) {
    for (const auto& p : out.PlanProjects) LayerRecord(s, t, std::to_string(p.Number), 8, "CONTINUOUS");
  }
  s.Fixed(0, "ENDTAB");
}

void FixedStyle(DxfSink& s, std::string_view table, const char* name, const char* lastHeight, const char* font,
                int64_t handle = 0) {
  EntryHead(s, "STYLE", table, "AcDbTextStyleTableRecord", handle);
  s.Fixed(2, name);
  s.Fixed(70, "0");
  s.Fixed(40, "0.0");
  s.Fixed(41, "1.0");
  s.Fixed(50, "0.0");
  s.Fixed(71, "0");
  s.Fixed(42, lastHeight);
  s.Fixed(3, font);
  s.Fixed(4, "");
}

void ConfiguredStyle(DxfSink& s, std::string_view table, int style) {
  const auto& entry = s.Output().Config().TextStyles[style];
  const std::string font = EscapeCadName(entry.Font, TOutputFormat::Dxf);
  std::string base = font, extension;
  if (text::PolishUpper(font) == "ARIAL") {
    extension = ".TTF";
  } else if (const size_t dot = font.rfind('.'); dot != std::string::npos) {
    extension = font.substr(dot);
    base = font.substr(0, font.find(extension));
    extension = text::PolishUpper(extension);
  } else {
    extension = ".SHX";
  }
  EntryHead(s, "STYLE", table, "AcDbTextStyleTableRecord");
  s.Text(2, DxfStyleName(s.Output(), style));
  s.Fixed(70, "0");
  s.Fixed(40, "0.0");
  s.Real(41, entry.WidthFactor, 1);
  s.Fixed(50, "0.0");
  s.Fixed(71, "0");
  s.Real(42, entry.Height, 1);
  s.Text(3, text::PolishUpper(base) + extension);
  s.Fixed(4, "");
  if (!s.R12() && extension == ".TTF") {
    s.Fixed(1001, "ACAD");
    s.Text(1000, base);
    s.Fixed(1071, "34");
  }
}

void WriteStyleTable(DxfSink& s, int scope) {
  const std::string t = TableHead(s, "STYLE");
  const bool configured = scope == 0 || scope == 2;
  s.Int(70, configured ? 31 : 3);
  FixedStyle(s, t, "STANDARD", "2.5", "txt.shx", s.R12() ? 0 : dxfh::kStandardStyle);
  FixedStyle(s, t, "ANNOTATIVE", "0.2", "txt");
  FixedStyle(s, t, "OPISOWY", "2.5", "txt.shx");
  if (configured) {
    const int first = scope == 0 ? 29 : 1;
    for (int i = first; i < first + 28; ++i) ConfiguredStyle(s, t, i);
  }
  s.Fixed(0, "ENDTAB");
}

void WriteEmptyTable(DxfSink& s, const char* name) {
  TableHead(s, name);
  s.Fixed(70, "0");
  s.Fixed(0, "ENDTAB");
}

void WriteAppidTable(DxfSink& s) {
  const std::string t = TableHead(s, "APPID");
  s.Int(70, static_cast<int64_t>(std::size(kAppIds)));
  for (const char* name : kAppIds) {
    EntryHead(s, "APPID", t, "AcDbRegAppTableRecord");
    s.Fixed(2, name);
    s.Fixed(70, "0");
  }
  s.Fixed(0, "ENDTAB");
}

void WriteDimstyleTable(DxfSink& s) {
  const std::string t = TableHead(s, "DIMSTYLE");
  s.Fixed(70, "4");
  if (!s.R12()) {
    s.Fixed(100, "AcDbDimStyleTable");
    s.Fixed(71, "0");
  }
  const struct {
    const char* Name;
    std::span<const Pair> Set;
  } styles[] = {{"STANDARD", kDimSetA}, {"ANNOTATIVE", kDimSetA}, {"ISO-25", kDimSetB}, {"OPISOWY", kDimSetB}};
  for (const auto& st : styles) {
    EntryHead(s, "DIMSTYLE", t, "AcDbDimStyleTableRecord", 0, 105);
    s.Fixed(2, st.Name);
    s.Fixed(70, "0");
    for (int code = 3; code <= 7; ++code) s.Fixed(code, "");
    s.Fixed(40, "1.0");
    WritePairs(s, st.Set);
    for (int code = 173; code <= 178; ++code) s.Fixed(code, "0");
  }
  s.Fixed(0, "ENDTAB");
}

// Version 2000 block records with the layouts they show; the paper-space records and the two
// R12-named blocks keep fixed handles.
struct BlockRecord {
  const char* Name;
  int64_t Handle;  // 0: the model-space record
  int64_t Layout;  // 0: none
  bool PaperSpace;
};
const BlockRecord kBlockRecords[] = {
    {"*Model_Space", dxfh::kModelSpaceRecord, dxfh::kModelLayout, false},
    {"*Paper_Space", dxfh::kPaperSpaceRecord, dxfh::kPaperLayout, true},
    {"*Paper_Space0", dxfh::kPaperSpace0Record, dxfh::kPaper0Layout, true},
    {"$MODEL_SPACE", dxfh::kModelSpaceR12Record, 0, false},
    {"$PAPER_SPACE", dxfh::kPaperSpaceR12Record, 0, false},
};

void WriteBlockRecordTable(DxfSink& s) {
  const std::string t = TableHead(s, "BLOCK_RECORD");
  s.Int(70, static_cast<int64_t>(std::size(kBlockRecords)));
  for (const auto& r : kBlockRecords) {
    EntryHead(s, "BLOCK_RECORD", t, "AcDbBlockTableRecord", r.Handle);
    s.Fixed(2, r.Name);
    s.FixedHandle(340, r.Layout);
  }
  s.Output().DxfOwner = dxfh::kModelSpaceRecord;
  s.Fixed(0, "ENDTAB");
}

// ---- BLOCKS ------------------------------------------------------------------------------------

void BlockPair(DxfSink& s, const char* name, int64_t owner, bool paperSpace) {
  s.Fixed(0, "BLOCK");
  if (s.R12()) {
    if (paperSpace) s.Fixed(67, "1");
  } else {
    s.Handle(5, s.NextEntityHandle());
    s.FixedHandle(330, owner);
    s.Fixed(100, "AcDbEntity");
    if (paperSpace) s.Fixed(67, "1");
  }
  s.Fixed(8, "0");
  if (!s.R12()) s.Fixed(100, "AcDbBlockBegin");
  s.Fixed(2, name);
  s.Fixed(70, "0");
  s.Fixed(10, "0.0");
  s.Fixed(20, "0.0");
  s.Fixed(30, "0.0");
  s.Fixed(3, name);
  s.Fixed(1, "");

  s.Fixed(0, "ENDBLK");
  s.Handle(5, s.NextEntityHandle());
  if (s.R12()) {
    if (paperSpace) s.Fixed(67, "1");
  } else {
    s.FixedHandle(330, owner);
    s.Fixed(100, "AcDbEntity");
    if (paperSpace) s.Fixed(67, "1");
  }
  s.Fixed(8, "0");
  if (!s.R12()) s.Fixed(100, "AcDbBlockEnd");
}

}  // namespace

uint64_t WriteDxfHeader(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "SECTION");
  s.Fixed(2, "HEADER");
  uint64_t handseedAt = 0;
  for (const auto& v : kHeader) {
    const std::string_view name = v.Name;
    if (s.R12() && name == "$ACADMAINTVER") continue;
    s.Fixed(9, name);
    if (name == "$ACADVER") {
      s.Fixed(1, s.R12() ? kVersionR12 : kVersion2000);
    } else if (name == "$CLAYER") {
      s.Fixed(8, "0");  // the one layer every file holds
    } else if (name == "$HANDSEED") {
      handseedAt = out.File().BytesWritten() + 5;  // after the code line "  5" and CR LF
      s.Fixed(5, std::string(kHandseedDigits, '0'));
    } else {
      s.Fixed(v.Code1, v.Value1);
      if (v.Code2) s.Fixed(v.Code2, v.Value2);
      if (v.Code3) s.Fixed(v.Code3, v.Value3);
    }
  }
  s.Fixed(0, "ENDSEC");
  return handseedAt;
}

void PatchDxfHandseed(uint64_t offset, TDrawingOutput& out) {
  if (offset == 0) return;
  const int64_t highest = std::max({out.DxfEntityHandle, out.DxfTableHandle, dxfh::kHighestFixed});
  out.File().Overwrite(offset, DxfHandle(highest + 1, kHandseedDigits));
}

void WriteDxfClasses(TDrawingOutput& out) {
  DxfSink s(out);
  if (s.R12()) return;
  s.Fixed(0, "SECTION");
  s.Fixed(2, "CLASSES");
  for (const auto& c : kClasses) {
    s.Fixed(0, "CLASS");
    s.Fixed(1, c.RecordName);
    s.Fixed(2, c.ClassName);
    s.Fixed(3, c.Application);
    s.Fixed(90, c.ProxyFlags);
    s.Fixed(280, "0");
    s.Fixed(281, "0");
  }
  s.Fixed(0, "ENDSEC");
}

void WriteDxfTables(int scope, TDrawingOutput& out) {
  DxfSink s(out);
  out.DxfTableScope = scope;
  s.Fixed(0, "SECTION");
  s.Fixed(2, "TABLES");
  WriteVportTable(s);
  WriteLinetypeTable(s);
  WriteLayerTable(s, scope);
  WriteStyleTable(s, scope);
  WriteEmptyTable(s, "VIEW");
  WriteEmptyTable(s, "UCS");
  WriteAppidTable(s);
  WriteDimstyleTable(s);
  if (!s.R12()) WriteBlockRecordTable(s);
  s.Fixed(0, "ENDSEC");
}

void WriteDxfBlocks(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "SECTION");
  s.Fixed(2, "BLOCKS");
  if (s.R12()) {
    BlockPair(s, "$MODEL_SPACE", 0, false);
    BlockPair(s, "$PAPER_SPACE", 0, true);
  } else {
    for (const auto& r : kBlockRecords) BlockPair(s, r.Name, r.Handle, r.PaperSpace);
  }
  s.Fixed(0, "ENDSEC");
}

void WriteDxfEntitiesStart(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "SECTION");
  s.Fixed(2, "ENTITIES");
}

void MoveDxfEntityHandleToEntities(TDrawingOutput& out) {
  // Never back: a handle taken by the tables must not come again.
  out.DxfEntityHandle = std::max({out.DxfEntityHandle, out.DxfTableHandle, int64_t{20000}});
}

void WriteDxfEndSection(TDrawingOutput& out) {
  DxfSink s(out);
  s.Fixed(0, "ENDSEC");
}

std::string DxfLayerName(const TDrawingOutput& out, int layer) {
  if (layer <= 0 || layer > 28) return "0";
  return text::PolishUpper(EscapeCadName(out.Config().LayerTable[layer].Name, TOutputFormat::Dxf));
}

std::string DxfStyleName(const TDrawingOutput& out, int style) {
  if (style < 1 || style > 56) return "STANDARD";
  std::string name = text::PolishUpper(EscapeCadName(out.Config().TextStyles[style].Name, TOutputFormat::Dxf));
  return name.empty() ? std::string("Standard") : name;
}

bool DxfScopeHasStyle(int scope, int style) {
  if (scope == 0) return style >= 29 && style <= 56;
  if (scope == 2) return style >= 1 && style <= 28;
  return false;
}

}  // namespace cad
