#pragma once
// Tables as a text file: fixed-width right-aligned columns or cells separated by single blanks,
// texts optionally enclosed in a delimiter. Collects the file's text (UTF-8); the job writes it in
// code page 1250.
#include <string>
#include <string_view>
#include <vector>

#include "printing/CellValues.h"
#include "printing/PrintLayouts.h"

namespace printing {

struct TTextOptions {
  bool NoColumns = false;    // B2: cells separated by one blank
  bool Delimit = false;      // B3
  char Delimiter = '\'';     // B4: ' or "
};

class TextExportWriter {
 public:
  explicit TextExportWriter(TTextOptions o) : o_(o) {}

  // The text delimited: a delimiter inside it is doubled.
  std::string Delimited(std::string_view text) const;
  void Line(std::string_view text = {});
  // A row of cells; the head row has kind -1. `endLine` false ends it with ";" (the node list's
  // coordinate table).
  void Row(bool endLine, const std::vector<TPrintCell>& cells, const std::vector<TPrintColumn>& columns,
           TPrintTableKind kind);
  void HeadRow(const std::vector<TPrintColumn>& columns);
  // Text with no line end.
  void Raw(std::string_view text) { out_ += text; }

  const std::string& Text() const { return out_; }

 private:
  TTextOptions o_;
  std::string out_;
};

// A line break inside a value would split its row: it becomes a blank.
std::string OneLine(std::string_view text);

// The file name typed in the print window made safe: its last path part without the extension
// ".txt", characters that no file name may hold replaced; "Dane" when nothing is left.
std::string SafeTextFileName(std::string_view typed);

}  // namespace printing
