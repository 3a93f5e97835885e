#pragma once
// Route and terrain points of the current profile exchanged with surveying and CAD tools as
// fixed-width text ("<name>.xyz" route points, "<name>.txt" terrain points, code page 1250, CR LF),
// and the batch templates ("<name>.str") naming the row ranges that belong to each profile. The
// numeric import window calls the three commands at the end; everything above them is a rule of
// its inputs.
//
// A file is checked whole before anything changes: a bad line is named to the user and the tables
// stay as they were. The writer and the reader share one column layout, and a value that does not
// fit its column is refused rather than cut, so that a file the program writes reads back equal.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace sheets::numeric {

// ---- the column layout ------------------------------------------------------------------------

// The twelve columns in file order (settings X1 to X10, G1, G2).
enum Column : int { kId, kPkt, kX, kY, kRTi, kRTp, kTyp, kRodz, kDn, kDk, kStartLevel, kEndLevel, kColumnCount };
// The grid titles of the twelve width settings.
std::string_view ColumnTitle(int column);

// A column wider than this is a typing error, not a layout.
inline constexpr int kMaxColumnWidth = 255;

struct Layout {
  std::array<int, kColumnCount> Start{}, Width{};  // 0-based start; width 0: the column is left out
  int LineLength = 0;                              // characters of a line, CR LF not counted
  bool Has(int column) const { return Width[static_cast<size_t>(column)] > 0; }
};
// The layout of a route file (all twelve columns) or of a terrain file (the first six). A
// negative width counts as its absolute value for the writer and the reader alike.
Layout LayoutFor(const std::array<int64_t, kColumnCount>& widths, bool terrain);
// The message for a width setting out of range (nullopt when all are usable).
std::optional<std::string> WidthRefusal(const std::array<int64_t, kColumnCount>& widths);

// A text right-aligned in its column; nullopt when it is longer than the column.
std::optional<std::string> PadField(std::string_view cp1250, int width);

// ---- reading ----------------------------------------------------------------------------------

// One line of a file as read: texts trimmed and in UTF-8, numbers checked. A missing number (an
// empty field, or a column left out) is nullopt; 0 is a number like any other.
struct FilePoint {
  int64_t Row = 0;   // the row number the user sees ("Wiersz nr")
  std::string Name;  // "" without a name column
  double X = 0, Y = 0;
  std::optional<double> Level1, Level2;
  std::string Level1Text, Level2Text;  // 2 decimals with the program's decimal mark, "" when missing
  std::string Typ, Rodz, Dn, Dk, StartLevel, EndLevel;
};

struct ReadRequest {
  Layout Format;
  bool Terrain = false;
  std::string Section;         // lines up to and including the first containing it are skipped
  int64_t FirstRow = 0;        // 0: from the first
  int64_t LastRow = 0;         // 0: to the end (of the section)
};

// Why a file was refused: the box's lines. Row 0 when no line is to blame.
struct ReadRefusal {
  int64_t Row = 0;
  std::string Line1, Line2;
};

struct ParsedFile {
  std::vector<FilePoint> Points;
  std::optional<ReadRefusal> Refusal;  // set: nothing is to be changed
  bool Cancelled = false;              // the user declined to skip a line of the wrong length
};

// Checks and reads a whole file (the raw bytes, code page 1250). A line of the wrong length ends a
// section; without a section `skipWrongLength` (the row number) decides: true skips the line,
// false cancels the reading. An empty function cancels.
ParsedFile ParseRouteFile(std::string_view bytes, const ReadRequest& request,
                          const std::function<bool(int64_t row)>& skipWrongLength);

// The numeric import window's work sheet (name, X, Y, Z per row, as typed) as points: X and Y are
// required, Z is optional and becomes both levels with its text in Level1Text. A cell that does
// not read refuses the whole sheet, naming its row (from 1, as the sheet shows it).
using SheetCells = std::array<std::string, 4>;
ParsedFile ParseWorkSheet(const std::vector<SheetCells>& rows);

// The chainage key PZ (hundredths of a metre) must fit 32 bits.
inline constexpr double kMaxChainage = 20'000'000.0;
// The distance between two points as a step of the route: zero steps become 0.1 mm, so that two
// points at one place keep their order.
double RouteStep(double x0, double y0, double x1, double y1);

// ---- writing ----------------------------------------------------------------------------------

// One point to write: the texts of its columns (UTF-8; numbers already formatted).
using LineTexts = std::array<std::string, kColumnCount>;
struct ComposedFile {
  std::string Bytes;                    // code page 1250, CR LF
  std::optional<ReadRefusal> Refusal;  // a value too long for its column, with its line
};
ComposedFile ComposeRouteFile(const Layout& format, const std::vector<LineTexts>& lines);

// ---- batch templates --------------------------------------------------------------------------

struct TemplateLine {
  int64_t Row = 0;  // the template's own line number (the first line is 1 and ignored)
  std::string Pkt, Id;
  int64_t RouteFirst = 0, RouteLast = 0, TerrainFirst = 0, TerrainLast = 0;
};
struct ParsedTemplate {
  std::vector<TemplateLine> Lines;
  std::optional<ReadRefusal> Refusal;
};
// Every line after the first: the name in characters 1-8, the identifier in 9-24 and four row
// numbers in windows of 24 characters starting 22 apart (each window's last two characters are
// the next one's first two). A row number is every digit of its window in order.
ParsedTemplate ParseBatchTemplate(std::string_view bytes);

// ---- file names -------------------------------------------------------------------------------

// A name typed in the window's boxes: a bare name, without folder parts, "." or "..".
bool IsBareFileName(std::string_view name);

// ---- the commands -----------------------------------------------------------------------------

// What the commands take from the numeric import window.
struct FileRequest {
  std::filesystem::path RoutesFolder;
  std::string RouteName, TerrainName;  // bare names without extension; "" when the box is empty
  std::string Section;                 // the section text
  bool DeleteTerrain = true;           // "Usuń dotychczasowe" / "Dodaj do istniejących"
};

// What the commands tell the window.
struct FileLinks {
  // The information label.
  std::function<void(std::string_view text)> SetInfo;
  // Milliseconds of a steady clock; tests and benchmarks count notices on their own clock.
  std::function<int64_t()> Clock;
  // A profile appended by a template line becomes the current one (the network sheet's job).
  std::function<bool(std::string_view id, std::string_view pkt)> AppendProfile;
};

// The shell's wait notice between rows ("wiersz nr ..."): the first update and then at most one per
// interval.
class NoticeThrottle {
 public:
  NoticeThrottle(const FileLinks& links, int64_t intervalMs = 100) : links_(links), interval_(intervalMs) {}
  void Row(std::string_view line1, int64_t row);
  void Now(std::string_view line1, std::string_view line2);  // always shown
  int Updates() const { return updates_; }

 private:
  const FileLinks& links_;
  int64_t interval_;
  std::optional<int64_t> last_;
  int updates_ = 0;
};

// "Odczyt danych z pliku" / "Zapis danych do pliku".
void RunFileCommand(data::Program& p, const FileRequest& request, bool write, const FileLinks& links);
// "Według szablonu".
void RunBatchTemplate(data::Program& p, const FileRequest& request, const FileLinks& links);

// "Wstaw do profilu": the work sheet's points appended to the current profile's route (item 0) or
// to its terrain with the level as RTi (1) or RTp (2), as one action recomputed once. true when
// the points went in (the window empties itself then).
bool InsertPastedPoints(data::Program& p, const std::vector<SheetCells>& rows, int item, const FileRequest& request,
                        const FileLinks& links);

// The single operations, as the commands run them (no journal action of their own).
void WriteRoutePointFile(data::Program& p, const FileRequest& request, bool terrain, const FileLinks& links);
// true when the file was read in (whole or to a refused line).
bool ReadRoutePointFile(data::Program& p, const FileRequest& request, bool terrain, int64_t firstRow,
                        int64_t lastRow, const FileLinks& links, NoticeThrottle* notices = nullptr);

}  // namespace sheets::numeric
