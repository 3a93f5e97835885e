#pragma once
// The print job: the print window's choice turned into tables for the printer, the CAD file of
// tables or the text file, over the auxiliary cursors. The window hands its PrintWindowChoice and
// what it read of the other windows (TPrintWindows) to RunPrintJob.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printing/PrintCanvas.h"
#include "printing/PrintSettings.h"

namespace data {
class Program;
}

namespace printing {

// The printer as the platform gives it: asks the print dialog and opens the document. The job's
// widest table (mm on paper) lets it turn the page to landscape. Null when the user cancelled.
using TOpenPrinter = std::function<std::unique_ptr<PrintCanvas>(double widestTableMm)>;

struct TPrintLinks {
  TOpenPrinter OpenPrinter;
  // Lets pending window messages run (the cancel button of the print window).
  std::function<void()> ProcessEvents;
  // The job begins and ends on the printer: "Przerwij..." enabled and "Zamknij" disabled, and back.
  std::function<void(bool running)> PrinterRunning;
  // "Przerwij..." was pressed while the messages ran: the document is dropped.
  std::function<bool()> AbortRequested;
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
  bool Aborted = false;        // "Przerwij...": the document was dropped
  bool Finished = false;       // the printed document was ended whole (its file written)
};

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
TPrintJobResult RunPrintJob(data::Program& p, const PrintWindowChoice& choice, const TPrintWindows& windows,
                            const TPrintLinks& links);

}  // namespace printing
