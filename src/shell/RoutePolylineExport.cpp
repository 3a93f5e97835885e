/*
 * Writes the current project's profile routes to a text file, one polyline a line.
 * ExportRoutePolylines drives three steps: ReadRoutePolylines gathers the nodes from the work
 * tables, FormatRoutePolylines makes the whole text in memory, and only then is the file replaced.
 * A node whose values cannot be written turns the whole export into a refusal before the disk is
 * touched. The formatting works on plain structures, without tables or shell, so it can be called
 * apart from them.
 */
#include "shell/RoutePolylineExport.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/ControlNames.h"
#include "data/ProjectFile.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/text/ShownNumber.h"
#include "platform/ui/ShellServices.h"

namespace shell {

namespace fs = std::filesystem;
namespace field = data::field;

// Clamping is done while the value is still a double, so a huge one never reaches the cast to int,
// where it would be undefined. 1 gives 3 decimals; 7 is held to 2 and gives 4.
int PolylineDecimals(double precision) {
  // The stored number is not checked where it is stored: a damaged one still gives 2..4 decimals.
  const double r = std::isfinite(precision) ? std::nearbyint(precision) : 0;
  return static_cast<int>(std::clamp(r, 0.0, 2.0)) + 2;
}

std::string PolylineNumber(double value, int decimals) {
  // to_chars is exact and knows no locale; a double's fixed form fits in 330 characters.
  char buffer[400];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string s(buffer, r.ec == std::errc() ? r.ptr : buffer);
  // Drops the sign of a value that rounded to zero: -0.001 at 2 decimals comes out as "-0.00" and
  // becomes "0.00", while "-0.01" holds another digit and keeps its sign.
  if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

TPolylineText FormatRoutePolylines(const TPolylineInput& in) {
  const int decimals = PolylineDecimals(in.Precision);
  TPolylineText out;
  for (const TPolylineProfile& profile : in.Profiles) {
    std::vector<TPolylineNode> nodes = profile.Nodes;
    // Checked before the sort, since a NaN chainage would break the ordering std::stable_sort
    // needs. The negated comparisons also catch NaN coordinates, for which "<" is false.
    for (const TPolylineNode& n : nodes)
      if (!std::isfinite(n.Mb) || !(std::fabs(n.X) < text::kShownNumberLimit) ||
          !(std::fabs(n.Y) < text::kShownNumberLimit)) {
        // Profiles before this one are already in the text; it is emptied so that a refusal never
        // comes with part of a file.
        out.Text.clear();
        out.Refusal = "Profil " + profile.Id + ", punkt " + n.Name + ": położenie nie jest liczbą.";
        return out;
      }
    std::stable_sort(nodes.begin(), nodes.end(), [](const TPolylineNode& a, const TPolylineNode& b) { return a.Mb < b.Mb; });
    // With precision 0, nodes (1, 2) and (3, 4) give "2 1.00,2.00 3.00,4.00;", or "2 2.00,1.00
    // 4.00,3.00;" in geodetic order; a profile without nodes gives "0;".
    out.Text += std::to_string(nodes.size());
    for (const TPolylineNode& n : nodes) {
      const double first = in.Geodetic ? n.Y : n.X, second = in.Geodetic ? n.X : n.Y;
      out.Text += " " + PolylineNumber(first, decimals) + "," + PolylineNumber(second, decimals);
    }
    // The program's text files end their lines as the numeric route files do.
    out.Text += ";\r\n";
  }
  return out;
}

std::string PolylineFileName(std::string_view projectId, int32_t projectNumber) {
  const bool blank = projectId.find_first_not_of(' ') == std::string_view::npos;
  return (blank ? std::to_string(projectNumber) : data::SafeFileNamePart(projectId)) + ".txt";
}

TPolylineInput ReadRoutePolylines(data::Program& p) {
  TPolylineInput in;
  if (p.DrawingConfig) in.Precision = p.DrawingConfig->OptionFloats[25];
  in.Geodetic = p.Controls.Checked(ctl::FormMain.CBGeoXY);
  tables::Cursor& project = p.DM->Projekty;
  if (!project.Active() || project.IsEmpty()) return in;
  const int64_t number = project.Fields(field::Projekt).AsInteger();
  // Cursors of its own, so that no cursor of the program moves.
  tables::Cursor profiles("polylineProfiles"), route("polylineRoute");
  profiles.SetTable(p.WorkDb(), "Baza2.db");
  route.SetTable(p.WorkDb(), "Baza3.db");
  profiles.Open();
  route.Open();
  // Compares as many leading fields as the key has, by position, so a key must list its values in
  // the table's field order. Both loops below stop at the first row that differs and so count on
  // rows of one key standing together.
  auto same = [](tables::Cursor& c, const std::vector<int64_t>& key) {
    for (size_t i = 0; i < key.size(); ++i)
      if (c.Fields(int(i)).AsInteger() != key[i]) return false;
    return true;
  };
  for (profiles.FindNearest({number}); !profiles.Eof() && same(profiles, {number}); profiles.Next()) {
    TPolylineProfile profile;
    profile.Id = data::TDP::ProfileIdOfRow(profiles);
    const std::vector<int64_t> key = {number, profiles.Fields(field::Kolektor).AsInteger(),
                                      profiles.Fields(field::Profil).AsInteger(), profiles.Fields(field::Trasa).AsInteger()};
    for (route.FindNearest({key[0], key[1], key[2], key[3]}); !route.Eof() && same(route, key); route.Next()) {
      const std::string kind = route.Fields(field::ID).AsString();
      if (kind != "PZ" && kind != "PW") continue;
      profile.Nodes.push_back({route.Fields(field::Pkt).AsString(), route.Fields(field::Mb).AsFloat(),
                               route.Fields(field::X).AsFloat(), route.Fields(field::Y).AsFloat()});
    }
    in.Profiles.push_back(std::move(profile));
  }
  return in;
}

std::optional<fs::path> ExportRoutePolylines(data::Program& p, const fs::path& textFolder) {
  data::BusyRun busy(p);
  tables::Cursor& project = p.DM->Projekty;
  if (!project.Active() || project.IsEmpty()) return std::nullopt;
  ui::ShellServices& sh = ui::Shell();
  const fs::path path =
      textFolder / PolylineFileName(project.Fields(field::ID).AsString(), project.Fields(field::Projekt).AsInteger());
  const TPolylineText text = FormatRoutePolylines(ReadRoutePolylines(p));
  if (!text.Refusal.empty()) {
    sh.ShowMessageBox("Uwaga !", text.Refusal, "Dane nie zostały zapisane.", false);
    return std::nullopt;
  }
  try {
    std::error_code ec;
    fs::create_directories(textFolder, ec);
    // Written beside and renamed over: a failure leaves the previous file whole.
    files::AtomicWriteFile(path, text.Text);
  } catch (const files::FileError& e) {
    sh.ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + path.string(),
                      "Przyczyna: " + files::FailureReason(e.Code()) + ".", true);
    return std::nullopt;
  }
  sh.ShowHintStrip(ui::kHintMessage, "Dane zostały zapisane w pliku: " + path.string());
  return path;
}

}  // namespace shell
