#pragma once
// The print job: the print window's settings turned into tables for the printer, the CAD file of
// tables or the text file, over the auxiliary cursors. The window fills TPrintSettings (or reads
// them with ReadPrintSettings) and the windows' visibility (TPrintWindows), then calls RunPrintJob.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printing/PrintCanvas.h"

namespace data {
class Program;
}

namespace printing {

enum class TPrintOutput : int { Printer = 0, Cad = 1, Text = 2 };

// Content masks by table kind 0..8: the sum of the bits of the checked boxes of each group
// (CONFIG D1..D7); kinds 7 and 8 are always 1.
using TPrintMasks = std::array<int32_t, 9>;

struct TPrintSettings {
  TPrintOutput Output = TPrintOutput::Printer;  // RGZapis
  int ContentKind = -1;  // 0..6, 8 descriptions, -1 all groups 0..6 ("Całość")
  TPrintMasks Boxes{0, 0, 0, 0, 0, 0, 0, 1, 1};  // checked boxes per group (D1..D7)
  bool NoPageHeader = false;  // A1
  bool NoGrid = false;        // A2
  bool SeparatePages = false; // A3
  bool OneAndHalfRows = false;// A4
  int ValueKind = 0;          // A7: 0 absolute, 1 screen, 2 user
  bool TextNoHeader = false;  // B1
  bool TextNoColumns = false; // B2
  bool TextDelimit = false;   // B3
  bool TextDoubleQuote = false;  // B4: delimiter '"' instead of "'"
  bool TextCombined = false;  // B5: one combined table per group
  int Scope = 0;              // D8: 0 project, 1 collector, 2 branch, 3 current profile
  bool Exact = false;         // D9: the project's exact list replaces the scope
  std::string FileName;       // FileEdit: the text file's name without folder and extension
  TPrintFont Font{"", 10};    // the font dialog's choice
};

// CONFIG's settings (A1..A4, A7, B1..B5, D1..D9) as the window stores them.
TPrintSettings ReadPrintSettings(data::Program& p);

// What the job needs to know of the other windows: which one is open and which page it shows.
struct TPrintWindows {
  // The data sheet that is the active and visible form: 0 network, 1 route, 2 segments, 3 objects;
  // -1 none. Its page from 1.
  int ActiveSheet = -1;
  int SheetPage = 1;
  // The objects sheet: CBObiektyAll and its RGZakres item.
  bool ObjectsAll = false;
  int ObjectsRange = 0;
  // The statement windows shown: earthworks, balance, node list; their active page from 1.
  bool EarthworksVisible = false, BalanceVisible = false, NodeListVisible = false;
  int EarthworksPage = 1, BalancePage = 1, NodeListPage = 1;
  // The node list window's CBPrintCB and field boxes (CBMb, CBPZ, CBXY, CBRTi, CBRTp, CBTypRodz,
  // CBDn, CBRz1, CBRz2 in this order).
  bool NodeListPrintFields = false;
  std::array<bool, 9> NodeListFields{};
  int NodeListScope = 0;  // 0 nodes, 1 wells, 2 gullies
  // The descriptions window exists (the content kind is then 8).
  bool DescriptionsExist = false;
  // The main window's "Wsp. geodezyjne": X and Y columns swap their fields.
  bool GeodeticXY = false;
};

// The printer as the platform gives it: asks the print dialog and opens the document. The job's
// widest table (mm on paper) lets it turn the page to landscape. Null when the user cancelled.
using TOpenPrinter = std::function<std::unique_ptr<PrintCanvas>(double widestTableMm)>;

struct TPrintLinks {
  TOpenPrinter OpenPrinter;
  // Lets pending window messages run (the cancel button of the print window).
  std::function<void()> ProcessEvents;
  // The job begins and ends on the printer: "Przerwij..." enabled and "Zamknij" disabled, and back.
  std::function<void(bool running)> PrinterRunning;
  // The text file's folder; empty: CONFIG Path7, else "DANE" under the data folder.
  std::filesystem::path TextFolder;
  // The date of the headers (year-month-day); empty: today.
  std::string Today;
};

struct TPrintJobResult {
  bool AnyTable = false;
  std::filesystem::path File;  // the written file (text output)
  int Pages = 0;               // printed pages
  int NarrowedTables = 0;      // tables narrowed to the page's width
};

TPrintMasks FillPrintMasks(const TPrintSettings& s, const TPrintWindows& w);

// The profiles a table kind is emitted for, as positions in the project's profiles, in order (a
// profile named twice by the exact list is emitted twice); `once`: one emission over the scope.
struct TPrintScope {
  int Scope = 0;
  bool Exact = false;
  std::string List;
  std::vector<std::array<int32_t, 4>> Profiles;  // collector, branch, connection, running number
  std::array<int32_t, 3> Current{};
};
std::vector<size_t> PlanPrintProfiles(const TPrintScope& in, int kind, bool statementWindowShown, bool& once);
// The profiles whose rows the network table lists.
std::vector<size_t> NetworkRows(const TPrintScope& in);

// Runs the job; the auxiliary profile, its master fields and the cursors' filters are as before
// afterwards, also when it fails. Hints and messages go to the shell.
TPrintJobResult RunPrintJob(data::Program& p, const TPrintSettings& settings, const TPrintWindows& windows,
                            const TPrintLinks& links);

}  // namespace printing
