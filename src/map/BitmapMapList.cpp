// Rules of the plan's bitmap map list.
#include "map/BitmapMapList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "data/NumberText.h"
#include "platform/files/FileServices.h"
#include "map/MapPicture.h"

namespace view {

namespace fs = std::filesystem;

namespace {

// The last part of a stored or typed name, whichever separator it was written with.
std::string_view BareName(std::string_view name) {
  // A name that ends in a separator gives an empty view, which FindIn refuses and ResolveMapPath
  // answers with no file. "C:\MAPY\a.bmp" gives "a.bmp".
  const size_t cut = name.find_last_of("/\\");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool RegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// "." and ".." would name folders rather than entries, and an empty folder stands for one that is
// not set. A match must also be a regular file, so a subfolder with the wanted name counts as not
// found.
std::optional<fs::path> FindIn(const fs::path& folder, std::string_view name) {
  if (folder.empty() || name.empty() || name == "." || name == "..") return std::nullopt;
  std::optional<fs::path> found = files::FindCaseInsensitive(folder, name);
  if (found && RegularFile(*found)) return found;
  return std::nullopt;
}

// equivalent asks the file system, so two spellings or a link to one folder match. It gives false
// with an error when a folder does not exist, and the normalised texts are compared then. An empty
// path matches nothing, so an unset folder never yields a key.
bool SameFolder(const fs::path& a, const fs::path& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

std::string Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return std::string(t);
}

// A typed number: digits with blanks between groups, one decimal mark, a sign. The loose parser
// would read "1e3" as 13 and "abc" as 0; such texts are no number here.
std::optional<double> Number(std::string_view text) {
  const std::string t = Trim(text);
  if (t.find_first_not_of("0123456789 ,.-") != std::string::npos || t.find_first_of("0123456789") == std::string::npos)
    return std::nullopt;
  // An exception from the parser and a result that is not finite both count as no number, so
  // callers have one failure to handle.
  try {
    const double v = ::ParseFloatLoose(t);
    if (std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

constexpr double kPixelBound = 2147483647.0;

}  // namespace

TResolvedMap ResolveMapPath(std::string_view folder, std::string_view fileName, const TMapFolders& folders) {
  const std::string_view name = BareName(fileName);
  TResolvedMap r;
  if (name.empty()) return r;
  // A key is final: when its folder lacks the file, the result stays empty and the other folder is
  // not tried.
  if (folder == kProjectsFolderKey) {
    if (auto p = FindIn(folders.Projects, name)) r.Path = *p;
    return r;
  }
  if (folder == kMapsFolderKey) {
    if (auto p = FindIn(folders.Maps, name)) r.Path = *p;
    return r;
  }
  // Only a folder without a backslash is tried as a path here; one with a backslash goes straight
  // to the search below.
  if (!folder.empty() && folder.find('\\') == std::string_view::npos) {
    if (auto p = FindIn(fs::path(std::string(folder)), name)) {
      r.Path = *p;
      return r;
    }
  }
  // A folder of another system, or one that is gone: the same name where maps are kept.
  for (const fs::path& f : {folders.Projects, folders.Maps}) {
    // The projects folder comes first, so it wins when both folders hold the name.
    if (auto p = FindIn(f, name)) {
      r.Path = *p;
      r.Note = "Mapy \"" + std::string(name) + "\" nie ma w folderze \"" + std::string(folder) +
               "\"; wczytano plik " + p->string() + ".";
      return r;
    }
  }
  return r;
}

fs::path FindReferencedDxf(const fs::path& mapFolder, std::string_view fileName) {
  if (fileName.find_first_of("/\\") != std::string_view::npos) return {};
  // The bytes are read as unsigned because a signed char would make those of accented letters
  // negative, and so below 0x20.
  for (unsigned char c : fileName)
    if (c < 0x20 || c == 0x7F) return {};
  return FindIn(mapFolder, fileName).value_or(fs::path());
}

std::string MapFolderKey(const fs::path& folder, const TMapFolders& folders) {
  // Maps is compared first, so its key is stored when both settings name the same folder.
  if (SameFolder(folder, folders.Maps)) return std::string(kMapsFolderKey);
  if (SameFolder(folder, folders.Projects)) return std::string(kProjectsFolderKey);
  return folder.string();
}

data::TRecordMapa NewMapEntry(const fs::path& file, const TMapFolders& folders) {
  data::TRecordMapa m;
  m.Folder = MapFolderKey(file.parent_path(), folders);
  m.FileName = file.filename().string();
  // With a scale of 0, PlaceMap would compute a width of 0 and not show the map.
  m.Cells[kScale].Value = kDefaultMapScale;
  return m;
}

std::string MapFileCellText(const data::TRecordMapa& m) {
  if (m.FileName.empty()) return {};
  if (m.Folder == kProjectsFolderKey || m.Folder == kMapsFolderKey || m.Folder.empty()) return m.FileName;
  // Folders of older files were written with "\".
  const char sep = m.Folder.find('\\') != std::string::npos ? '\\' : '/';
  // A folder that already ends in the separator, such as "C:\", does not get a second one. back()
  // needs the early return above, which handles an empty folder.
  return m.Folder + (m.Folder.back() == sep ? "" : std::string(1, sep)) + m.FileName;
}

TCellEdit ApplyMapCellEdit(std::vector<data::TRecordMapa>& list, int n, int column, std::string_view text,
                           const TMapFolders& folders) {
  TCellEdit e;
  if (n < 1 || column < 1 || column > 4) {
    e.Accepted = false;
    return e;
  }
  if (column == 1) {
    const std::string typed = Trim(text);
    std::optional<fs::path> found;
    std::string key;
    const std::string_view bare = BareName(typed);
    // The sizes differ exactly when the typed text holds a separator. Such a text must be an
    // absolute path to an existing file; a relative one like "sub/a.bmp" is refused.
    if (bare.size() != typed.size()) {
      const fs::path p(typed);
      if (p.is_absolute() && RegularFile(p)) {
        found = p;
        key = MapFolderKey(p.parent_path(), folders);
      }
    } else if (auto p = FindIn(folders.Projects, bare)) {
      found = p;
      key = kProjectsFolderKey;
    } else if (auto p = FindIn(folders.Maps, bare)) {
      found = p;
      key = kMapsFolderKey;
    }
    if (!found) {
      e.Accepted = false;
      e.Refusal = "Wskazany plik nie istnieje.";
      return e;
    }
    // Checked before the list grows, so a refused edit leaves the list as it was.
    if (!IsMapPictureName(*found)) {
      e.Accepted = false;
      e.Refusal = "Mapą bitową może być tylko plik BMP albo JPEG.";
      return e;
    }
    // Typing into row 5 of a list of 2 creates maps 3 to 5; the ones left without a file still get
    // the default scale.
    if (size_t(n) > list.size()) {
      list.resize(size_t(n));
      for (auto& m : list)
        if (m.FileName.empty() && m.Cells[kScale].Value == 0) m.Cells[kScale].Value = kDefaultMapScale;
    }
    // The reference is taken after resize, which may move the elements.
    data::TRecordMapa& m = list[size_t(n - 1)];
    m.Folder = key;
    m.FileName = found->filename().string();
    m.Cells[kScale] = {"", kDefaultMapScale};
    e.FileChanged = true;
    return e;
  }
  if (size_t(n) > list.size()) {
    e.Accepted = false;
    return e;
  }
  // Columns 2 to 4 map to cells 0 to 2, the order of TMapCell.
  data::TPoleMap& cell = list[size_t(n - 1)].Cells[size_t(column - 2)];
  const std::string typed = Trim(text);
  // Clearing a cell counts as 0, which resets it below: the calibration to 0, the scale to its
  // default.
  std::optional<double> v = typed.empty() ? std::optional<double>(0.0) : Number(typed);
  if (!v) {
    e.Accepted = false;
    e.Refusal = "Wpisany tekst nie jest liczbą.";
    return e;
  }
  if (column == 4) {
    cell = *v > 0 ? data::TPoleMap{typed, *v} : data::TPoleMap{"", kDefaultMapScale};
  } else {
    cell = *v != 0 ? data::TPoleMap{typed, *v} : data::TPoleMap{"", 0};
  }
  return e;
}

int SelectionAfterDelete(int selected, int deleted, int remaining) {
  if (remaining <= 0) return 0;
  int s = selected;
  // With map 3 selected, deleting map 1 gives 2 and deleting map 4 keeps 3. Deleting the selected
  // map 1 keeps 1, now the former second map.
  if (deleted < selected) s = selected - 1;
  else if (deleted == selected) s = selected < 2 ? selected : selected - 1;
  return ClampMapNumber(s, remaining);
}

int ClampMapNumber(int n, int count) { return n < 0 ? 0 : (n > count ? std::max(count, 0) : n); }

std::optional<std::pair<double, double>> ParseXYPair(std::string_view text) {
  // The first comma always separates the two parts, so "12,5" is x 12 and y 5; a decimal x needs a
  // point.
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) {
    auto x = Number(text);
    if (!x) return std::nullopt;
    return std::pair{*x, 0.0};
  }
  auto x = Number(text.substr(0, comma));
  auto y = Number(text.substr(comma + 1, 15));
  if (!x || !y) return std::nullopt;
  return std::pair{*x, *y};
}

std::optional<long double> CalibratedScale(long double scale, double measured, double trueDistance) {
  if (!(measured != 0) || !(trueDistance != 0) || !std::isfinite(measured) || !std::isfinite(trueDistance))
    return std::nullopt;
  // With scale 0.05, measured 50 and true 100, the ratio is 0.5 and the new scale 0.1. Distances
  // of opposite sign give a negative scale, refused below.
  const long double s = scale / (static_cast<long double>(measured) / trueDistance);
  if (!(s > 0) || !std::isfinite(static_cast<double>(s))) return std::nullopt;
  return s;
}

TMapPlacement PlaceMap(const TMapPlacementInput& in) {
  TMapPlacement p;
  // The negated comparisons also catch NaN; the result then stays zero and not shown.
  if (!(in.BaseHorzScale > 0) || !(in.Zoom > 0)) return p;
  const long double k = static_cast<long double>(in.Zoom) / in.BaseHorzScale;
  const long double l = std::nearbyint(static_cast<long double>(in.PanX) - in.SheetXMin * static_cast<long double>(in.Zoom));
  const long double t = std::nearbyint(in.SheetYMax * static_cast<long double>(in.Zoom) + in.PanY);
  const long double t2 = std::nearbyint(in.SheetYMax * static_cast<long double>(in.Zoom) + in.Pane2PanY);
  // A calibration is absolute or already relative to the origin, whichever lies nearer it: a
  // corner just left of or below a geodetic origin is absolute too, not millions of metres away.
  auto relative = [](long double v, long double origin) {
    // With origin 6,000,000, a value of 5,999,990 becomes -10, while 250 stays 250. A tie, as with
    // origin 0, keeps the value.
    return std::fabs(v - origin) < std::fabs(v) ? v - origin : v;
  };
  const long double x = relative(in.CalibrationX, in.OriginX);
  const long double y = relative(in.CalibrationY, in.OriginY);
  const long double widthM = in.WidthPx * in.Scale, heightM = in.HeightPx * in.Scale;
  const long double aspect = in.WidthPx > 0 ? static_cast<long double>(in.HeightPx) / in.WidthPx : 0;
  // Pixel rows grow downwards, so the top edge lies at the calibrated y plus the map's height.
  // With k 2, t 500, y 50 and a height of 50 m, top is 300; the 100 pixel height puts the lower
  // edge at 400.
  const long double left = l + x * k, top = t - (y + heightM) * k, top2 = t2 - (y + heightM) * k;
  const long double width = widthM * k, height = width * aspect;
  p.Left = double(left);
  p.Top = double(top);
  p.Top2 = double(top2);
  p.Width = double(width);
  p.Height = double(height);
  // The lower limit is one further out, as in a signed 32-bit integer: -2147483648.
  auto within = [](double v) { return std::isfinite(v) && v >= -kPixelBound - 1 && v <= kPixelBound; };
  p.Shown = within(p.Left) && within(p.Top) && within(p.Width) && within(p.Height) && within(p.Top2) &&
            p.Width > 0 && p.Height > 0 && p.Width <= 32768;
  return p;
}

TOriginValue ParseOrigin(std::string_view text) {
  TOriginValue o;
  const std::string t = Trim(text);
  // Handled before Number, which would refuse an empty text.
  if (t.empty()) return o;
  const std::optional<double> v = Number(t);
  if (!v) {
    o.Valid = false;
    return o;
  }
  const double r = std::nearbyint(*v);
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  // Tested after rounding, so 2147483647.4 still fits and is not reported as clamped.
  o.Clamped = r < lo || r > hi;
  // Clamping comes before the cast, since converting a double outside the integer's range is
  // undefined.
  o.Value = static_cast<int32_t>(std::clamp(r, lo, hi));
  return o;
}

}  // namespace view
