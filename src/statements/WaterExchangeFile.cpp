/*
 * Exports the current project's pipe segments as a fixed-width text file. Data moves one way: the
 * tables are read into plain structures, these are formatted into one UTF-8 text, and the text is
 * converted to code page 1250 and written. Formatting touches neither tables nor disk and yields
 * either a text or a refusal, so the export knows whether every value fits before it changes
 * anything in the folder.
 */
#include "statements/WaterExchangeFile.h"

#include <cmath>
#include <system_error>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/ProjectFile.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace statements {

namespace fs = std::filesystem;
namespace field = data::field;
namespace derived = data::derived;

namespace {

// A name in its column: control characters (which would break the line) as "_", cut to the
// width in characters, right-aligned.
std::string NameColumn(std::string_view name, int width) {
  // Replacing byte by byte is sound in UTF-8, because the bytes of a multi-byte character are all
  // 0x80 or above and never match these tests.
  std::string clean(name);
  for (char& c : clean)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  // Width is counted in characters, as code page 1250 stores one byte for each, so the columns
  // line up in the written file. The cut also keeps the padding count below from wrapping under
  // zero.
  std::string cut = text::Utf8Truncate(clean, static_cast<size_t>(width));
  const size_t length = text::Utf8Length(cut);
  return std::string(static_cast<size_t>(width) - length, ' ') + cut;
}

enum class Fit { Ok, NoNumber, TooWide };

// A number with `decimals` decimals to `digits` significant digits (the program's formatters),
// right-aligned in `width` (0: no column). A value whose whole part needs more digits than the
// formatter keeps, or whose text is wider than the column, does not fit: it is never cut.
Fit NumberColumn(double value, int decimals, int digits, int width, std::string& out) {
  if (!std::isfinite(value)) return Fit::NoNumber;
  // Leaves room for the decimals within the significant digits: 8 digits with 2 decimals allow
  // values below 10^6, so 999999 passes and 1000000 is refused; 12 digits with 4 decimals allow
  // values below 10^8.
  if (std::fabs(value) >= std::pow(10.0, digits - decimals)) return Fit::TooWide;
  std::string s = digits == 8 ? FormatFixed8(value, decimals) : FormatFixed12(value, decimals);
  // An exponent form would be a number in another notation than the column holds, so it counts as
  // too wide.
  if (s.find_first_of("eE") != std::string::npos) return Fit::TooWide;
  // No minus sign before a value that shows as zero.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.,") == std::string::npos) s.erase(0, 1);
  // The width test comes before the padding, whose unsigned subtraction would wrap for a longer
  // text. With width 0 only the digit limit applies.
  if (width > 0 && s.size() > static_cast<size_t>(width)) return Fit::TooWide;
  out = width > 0 ? std::string(static_cast<size_t>(width) - s.size(), ' ') + s : s;
  return Fit::Ok;
}

// The inside diameter in whole millimetres (halves to the even neighbour).
Fit DiameterColumn(double metres, int width, std::string& text, std::string& out) {
  // Under the default rounding mode 0.0625 m is 62.5 mm and becomes 62. NaN and infinity pass
  // through the rounding, so the test after it still catches them.
  const double mm = std::nearbyint(metres * 1000);
  if (!std::isfinite(mm)) return Fit::NoNumber;
  // Bounds the value before the cast to int, which is undefined for a double out of range. A
  // negative value such as -9999 passes here but has five characters, so the width test below
  // refuses it in a four-wide column.
  if (std::fabs(mm) >= 10000) return Fit::TooWide;
  text = std::to_string(static_cast<int>(mm));
  if (text.size() > static_cast<size_t>(width)) return Fit::TooWide;
  out = std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
  return Fit::Ok;
}

// One line of the size list after the "*". Text is the rounded inside diameter and serves as the
// key; Outside and Wall are already in millimetres.
struct PipeSize {
  std::string Text;
  double Outside, Wall;
  std::string Where;  // the segment it was first seen on
};

}  // namespace

TExchangeText FormatWaterExchangeFile(const TExchangeInput& in) {
  TExchangeText out;
  std::vector<PipeSize> sizes;
  std::string& t = out.Text;
  // Drops the lines gathered so far, so that a result never carries both a partial text and a
  // refusal. The first value that does not fit ends the whole run.
  auto refuse = [&](const std::string& where, const char* what, Fit fit) {
    out.Text.clear();
    out.Refusal = where + ": " + what + (fit == Fit::NoNumber ? " nie jest liczbą." : " nie mieści się w kolumnie pliku.");
    return out;
  };
  for (const TExchangeProfile& profile : in.Profiles) {
    const auto& nodes = profile.Nodes;
    // A segment joins a node to the one before it, so the first node gives no line and a profile
    // with fewer than two nodes gives none at all. The segment number is this index and starts
    // again at 1 in each profile.
    for (size_t i = 1; i < nodes.size(); ++i) {
      const TExchangeNode& previous = nodes[i - 1];
      const TExchangeNode& node = nodes[i];
      const std::string where = "Profil " + profile.Id + ", odcinek " + previous.Name + "-" + node.Name;
      std::string columns[12];
      const std::string number = std::to_string(i);
      // The number column is four wide, so a profile can have at most 9999 segments.
      if (number.size() > static_cast<size_t>(kSegmentWidths[0])) return refuse(where, "numer odcinka", Fit::TooWide);
      columns[0] = std::string(kSegmentWidths[0] - number.size(), ' ') + number;
      columns[1] = NameColumn(previous.Name + "-" + node.Name, kSegmentWidths[1]);
      columns[2] = NameColumn(node.StartName, kSegmentWidths[2]);
      columns[3] = NameColumn(node.Name, kSegmentWidths[3]);
      std::string diameter;
      if (Fit f = DiameterColumn(node.InsideDiameter, kSegmentWidths[5], diameter, columns[5]); f != Fit::Ok)
        return refuse(where, "średnica", f);
      // The start terrain comes from the previous node, since a node holds the terrain of its own
      // end only; the start coordinates are the node's own StartX and StartY. A digits value of 8
      // selects FormatFixed8, any other FormatFixed12.
      const struct {
        double value;
        int decimals, digits, column;
        const char* what;
      } numbers[] = {
          {node.Length, 2, 8, 4, "długość"},
          {node.StartX, 4, 12, 6, "X początku"},
          {node.StartY, 4, 12, 7, "Y początku"},
          {previous.Terrain, 2, 8, 8, "teren początku"},
          {node.X, 4, 12, 9, "X końca"},
          {node.Y, 4, 12, 10, "Y końca"},
          {node.Terrain, 2, 8, 11, "teren końca"},
      };
      for (const auto& n : numbers)
        if (Fit f = NumberColumn(n.value, n.decimals, n.digits, kSegmentWidths[n.column], columns[n.column]); f != Fit::Ok)
          return refuse(where, n.what, f);
      for (int c = 0; c < 12; ++c) {
        if (c > 0) t += ' ';
        t += columns[c];
      }
      t += "\r\n";
      // Sizes are told apart by the rounded text alone. If two segments both show "200", the
      // outside diameter and wall of the first one are listed and those of the second are not
      // compared. A diameter shown as "0" keeps its segment line but gets no size line.
      if (diameter != "0") {
        bool known = false;
        for (const PipeSize& s : sizes) known = known || s.Text == diameter;
        if (!known) sizes.push_back({diameter, node.OutsideDiameter * 1000, node.WallThickness * 1000, where});
      }
    }
  }
  t += "*\r\n";
  // These fields are separated by single spaces and not padded. The sizes stand in the order they
  // were first met, and a refusal names the segment that brought the size in.
  for (const PipeSize& s : sizes) {
    std::string outside, wall;
    if (Fit f = NumberColumn(s.Outside, 2, 12, 0, outside); f != Fit::Ok) return refuse(s.Where, "średnica zewnętrzna", f);
    if (Fit f = NumberColumn(s.Wall, 2, 12, 0, wall); f != Fit::Ok) return refuse(s.Where, "grubość ścianki", f);
    t += s.Text + " " + outside + " " + wall + "\r\n";
  }
  return out;
}

std::string WaterExchangeFileName(std::string_view projectId, int32_t projectNumber) {
  // Holds for an empty ID as well as for one made of spaces only.
  const bool blank = projectId.find_first_not_of(' ') == std::string_view::npos;
  return (blank ? "Projekt" + std::to_string(projectNumber) : data::SafeFileNamePart(projectId)) + ".pro";
}

TExchangeInput ReadWaterExchangeInput(data::Program& p) {
  TExchangeInput in;
  tables::Cursor& project = p.DM->Projekty;
  // Without a current project the input stays empty, and formatting it would give the "*" line
  // alone.
  if (!project.Active() || project.IsEmpty()) return in;
  const int32_t number = project.Fields(field::Projekt).AsInteger();
  tables::Cursor profiles("exchangeProfiles"), route("exchangeRoute");
  profiles.SetTable(p.WorkDb(), "Baza2.db");
  route.SetTable(p.WorkDb(), "Baza3.db");
  profiles.Open();
  route.Open();
  // Starts at the project's first row and stops at the first row of another project, so it relies
  // on the rows of one project lying together in the cursor's order.
  for (profiles.FindNearest({int64_t(number)}); !profiles.Eof() && profiles.Fields(field::Projekt).AsInteger() == number;
       profiles.Next()) {
    TExchangeProfile profile;
    profile.Id = data::TDP::ProfileIdOfRow(profiles);
    const int32_t key[] = {number, profiles.Fields(field::Kolektor).AsInteger(), profiles.Fields(field::Profil).AsInteger(),
                           profiles.Fields(field::Trasa).AsInteger()};
    // The same walk on all four key fields. If the profile has no route rows the loop ends at
    // once, and the profile is still added, with no nodes.
    for (route.FindNearest({int64_t(key[0]), int64_t(key[1]), int64_t(key[2]), int64_t(key[3])});
         !route.Eof() && route.Fields(field::Projekt).AsInteger() == key[0] &&
         route.Fields(field::Kolektor).AsInteger() == key[1] && route.Fields(field::Profil).AsInteger() == key[2] &&
         route.Fields(field::Trasa).AsInteger() == key[3];
         route.Next()) {
      const std::string kind = route.Fields(field::ID).AsString();
      if (kind != "PZ" && kind != "PW") continue;
      TExchangeNode n;
      n.Name = route.Fields(field::Pkt).AsString();
      n.StartName = route.Fields(field::OtherEnd(field::Pkt)).AsString();
      n.Length = route.Fields(field::Odl).AsFloat();
      // The pipe's sizes are taken from the fields of the other end, while position and terrain
      // below come from the row's own end.
      n.InsideDiameter = route.Fields(derived::OtherEnd(derived::Dn)).AsFloat();
      n.OutsideDiameter = route.Fields(derived::OtherEnd(derived::RC1)).AsFloat();
      n.WallThickness = route.Fields(derived::OtherEnd(derived::RC2)).AsFloat();
      n.StartX = route.Fields(field::OtherEnd(field::X)).AsFloat();
      n.StartY = route.Fields(field::OtherEnd(field::Y)).AsFloat();
      n.X = route.Fields(field::X).AsFloat();
      n.Y = route.Fields(field::Y).AsFloat();
      n.Terrain = route.Fields(field::RTp).AsFloat();
      profile.Nodes.push_back(std::move(n));
    }
    in.Profiles.push_back(std::move(profile));
  }
  return in;
}

std::optional<fs::path> ExportWaterNetworkFile(data::Program& p, const fs::path& textFolder) {
  data::BusyRun busy(p);
  tables::Cursor& project = p.DM->Projekty;
  if (!project.Active() || project.IsEmpty()) return std::nullopt;
  ui::ShellServices& sh = ui::Shell();
  const fs::path path = textFolder / WaterExchangeFileName(project.Fields(field::ID).AsString(),
                                                           project.Fields(field::Projekt).AsInteger());
  const TExchangeText text = FormatWaterExchangeFile(ReadWaterExchangeInput(p));
  // Tested before any folder is made, so a refusal changes nothing on disk.
  if (!text.Refusal.empty()) {
    sh.ShowMessageBox("Uwaga !", text.Refusal, "Plik dla programu HYLO nie został zapisany.", false);
    return std::nullopt;
  }
  try {
    // The overload with an error code does not throw filesystem_error, which the handler below
    // would not catch.
    std::error_code ec;
    fs::create_directories(textFolder, ec);
    // Written beside and renamed over: a failure leaves the previous file whole.
    files::AtomicWriteFile(path, text::Utf8ToCp1250(text.Text));
  } catch (const files::FileError& e) {
    sh.ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + path.string(),
                      "Przyczyna: " + files::FailureReason(e.Code()) + ".", true);
    return std::nullopt;
  }
  sh.ShowHintStrip(ui::kHintMessage, "Plik dla programu HYLO:   " + path.string());
  return path;
}

}  // namespace statements
