// The default configuration sets of the four network kinds (CONFIG1.DB): what new projects, the
// "restore defaults" buttons and the drawing code take from them. Checked on the resource files
// the build converts and, once the build fills it, on the template table itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"

namespace {

namespace fs = std::filesystem;

// One CONFIG1.DB row as texts by field number N0..N40; an absent value is null.
struct Row {
  std::array<std::optional<std::string>, 41> f;

  std::string Text(int n) const { return f[n].value_or(""); }
  bool Has(int n) const { return f[n].has_value() && !f[n]->empty(); }
  std::optional<double> Num(int n) const {
    if (!Has(n)) return std::nullopt;
    const std::string& s = *f[n];
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
  }
  double NumOr0(int n) const { return Num(n).value_or(0.0); }
  long Int(int n) const { return std::lround(NumOr0(n)); }
};

using RowsByKind = std::map<int, std::vector<Row>>;

// Field numbers by meaning.
enum : int {
  kKind = 0, kRowNo = 1, kPage = 2, kOn = 6, kWord = 7, kHeight = 8, kLayer = 9, kColour = 10,
  kProfileStyle = 11, kFrame = 12, kLevelRef = 13, kScaleX = 15, kScaleY = 16, kNumber = 17,
  kWeight = 18, kProfileHeight = 19, kProfileWidth = 20, kHatchAngle = 21, kHatchScale = 22,
  kPlanHeight = 23, kPlanWidth = 24, kHatchName = 31, kLineType = 32, kProfileFont = 33,
  kPattern = 34, kPlanStyle = 35, kPlanFont = 36, kCaption1 = 39, kCaption2 = 40,
};
// The same fields read as project parameters on row 0.
enum : int {
  kRouteModel = 6, kFlow = 7, kNetworkKind = 8, kRouteColour = 10, kTitleBlock = 11,
  kDetailLevel = 12, kTwoLineCaptions = 17, kDrainage = 19, kWarningTape = 20, kClearance = 22,
  kBedding = 23, kCover = 24, kWallAngle = 25, kMinSlope = 27, kMaxSlope = 28, kMinDepth = 29,
  kMaxDepth = 30, kNodeType = 32, kPipeSize = 34,
};

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Values of one line, split at "|" (not at "\|"), trimmed; "..." keeps its inner blanks.
std::vector<std::string> SplitValues(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cur += '|';
      ++i;
    } else if (line[i] == '|') {
      out.push_back(Trim(cur));
      cur.clear();
    } else {
      cur += line[i];
    }
  }
  out.push_back(Trim(cur));
  for (auto& v : out)
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return out;
}

fs::path ResourceFolder() {
#ifdef SETTINGS_RESOURCES_DIR
  return fs::path(SETTINGS_RESOURCES_DIR);
#else
  return fs::path(FIXTURES_DIR).parent_path().parent_path() / "resources" / "settings";
#endif
}

RowsByKind ReadResourceFiles() {
  RowsByKind rows;
  for (const auto& entry : fs::directory_iterator(ResourceFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("CONFIG1-", 0) != 0 || entry.path().extension() != ".rows") continue;
    std::ifstream in(entry.path());
    std::vector<int> columns;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
      ++lineNo;
      const std::string t = Trim(line);
      if (t.empty() || t[0] == '#') continue;
      if (t.rfind("columns:", 0) == 0) {
        for (const auto& c : SplitValues(t.substr(8))) columns.push_back(std::stoi(c.substr(1)));
        continue;
      }
      const auto values = SplitValues(t);
      if (values.size() != columns.size()) {
        ADD_FAILURE() << name << ":" << lineNo << ": " << values.size() << " values for "
                      << columns.size() << " columns";
        continue;
      }
      Row r;
      for (size_t i = 0; i < columns.size(); ++i)
        if (!values[i].empty()) r.f[columns[i]] = values[i];
      rows[static_cast<int>(r.Int(kKind))].push_back(r);
    }
  }
  return rows;
}

std::string NumberText(double v) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

RowsByKind ReadTemplateTable() {
  RowsByKind rows;
  const fs::path path = fs::path(TEMPLATE_DIR) / "CONFIG1.DB";
  if (!fs::exists(path)) return rows;
  const auto data = tables::ReadParadoxFile(path);
  const auto offsets = data.schema.Offsets();
  for (const auto& rec : data.records) {
    Row r;
    for (size_t i = 0; i < data.schema.fields.size(); ++i) {
      const auto& fd = data.schema.fields[i];
      if (fd.name.size() < 2 || fd.name[0] != 'N') continue;
      const int n = std::stoi(fd.name.substr(1));
      if (n < 0 || n > 40) continue;
      const auto v = tables::DecodeField(fd, rec.get() + offsets[i]);
      if (const auto* s = std::get_if<std::string>(&v)) r.f[n] = *s;
      else if (const auto* k = std::get_if<int64_t>(&v)) r.f[n] = std::to_string(*k);
      else if (const auto* d = std::get_if<double>(&v)) r.f[n] = NumberText(*d);
    }
    rows[static_cast<int>(r.Int(kKind))].push_back(r);
  }
  return rows;
}

enum class Source { ResourceFiles, TemplateTable };

void PrintTo(Source s, std::ostream* os) {
  *os << (s == Source::ResourceFiles ? "resource files" : "template table");
}

const RowsByKind& Rows(Source s) {
  static const RowsByKind files = ReadResourceFiles();
  static const RowsByKind table = ReadTemplateTable();
  return s == Source::ResourceFiles ? files : table;
}

// The line types of the CAD files' line-type table: a layer that names another one would refer
// to nothing in a DXF drawing.
const std::set<std::string>& CadLineTypes() {
  static const std::set<std::string> names = {
      "CONTINUOUS", "CENTER", "ACAD_ISO02W100", "ACAD_ISO03W100", "ACAD_ISO04W100",
      "ACAD_ISO05W100", "ACAD_ISO06W100", "ACAD_ISO07W100", "ACAD_ISO08W100", "ACAD_ISO09W100",
      "ACAD_ISO10W100", "ACAD_ISO11W100", "ACAD_ISO12W100", "ACAD_ISO13W100", "ACAD_ISO14W100",
      "ACAD_ISO15W100", "BATTING", "BORDER", "BORDER2", "BORDERX2", "CENTER2", "CENTERX2",
      "DASHDOT", "DASHDOT2", "DASHDOTX2", "DASHED", "DASHED2", "DASHEDX2", "DIVIDE", "DIVIDE2",
      "DIVIDEX2", "DOT", "DOT2", "DOTX2", "FENCELINE1", "FENCELINE2", "GAS_LINE", "HIDDEN",
      "HIDDEN2", "HIDDENX2", "HOT_WATER_SUPPLY", "JIS_02_0_7", "JIS_02_1_0", "JIS_02_1_2",
      "JIS_02_2_0", "JIS_02_4_0", "JIS_08_11", "JIS_08_15", "JIS_08_25", "JIS_08_37",
      "JIS_08_50", "JIS_09_08", "JIS_09_15", "JIS_09_29", "JIS_09_50", "PHANTOM", "PHANTOM2",
      "PHANTOMX2", "TRACKS", "ZIGZAG"};
  return names;
}

std::string Upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

size_t Chars(const std::string& utf8) {
  return static_cast<size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

bool HasBlank(const std::string& s) { return s.find_first_of(" \t") != std::string::npos; }

class DefaultConfigSet : public testing::TestWithParam<std::tuple<Source, int>> {
 protected:
  void SetUp() override {
    const auto& all = Rows(std::get<0>(GetParam()));
    if (std::get<0>(GetParam()) == Source::TemplateTable && all.empty())
      GTEST_FAIL() << "the build has not filled the template CONFIG1.DB";
    const auto it = all.find(Kind());
    ASSERT_NE(it, all.end()) << "no rows of network kind " << Kind();
    rows_ = it->second;
    std::sort(rows_.begin(), rows_.end(),
              [](const Row& a, const Row& b) { return a.Int(kRowNo) < b.Int(kRowNo); });
    ASSERT_EQ(rows_.size(), 29u);
  }
  int Kind() const { return std::get<1>(GetParam()); }
  bool Sewer() const { return Kind() == 1; }
  const Row& R(int i) const { return rows_[i]; }
  const Row& Project() const { return rows_[0]; }
  bool TableOn(int i) const { return R(i).Int(kOn) == 1; }
  long Word(int g) const { return R(g).Int(kWord); }

  std::vector<Row> rows_;
};

TEST_P(DefaultConfigSet, RowsAreNumberedZeroTo28OnTheirPages) {
  for (int i = 0; i <= 28; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(R(i).Int(kKind), Kind());
    EXPECT_EQ(R(i).Int(kRowNo), i);  // the loaders take the rows in key order, one per index
    ASSERT_TRUE(R(i).Has(kPage));
    EXPECT_EQ(R(i).Int(kPage), i == 0 ? 0 : (i <= 14 ? -1 : -2));
  }
}

// The configuration window refuses empty, blank-holding and repeated names; the CAD files write
// layer names in capitals, so they must differ in capitals too.
TEST_P(DefaultConfigSet, LayersAreNamedOnceWithKnownLineTypesAndColours) {
  std::set<std::string> names;
  for (int i = 1; i <= 28; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const std::string name = R(i).Text(kLayer);
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(HasBlank(name));
    EXPECT_TRUE(names.insert(Upper(name)).second) << "repeated layer " << name;
    EXPECT_TRUE(CadLineTypes().count(Upper(R(i).Text(kLineType))))
        << "line type " << R(i).Text(kLineType);
    EXPECT_GE(R(i).Int(kColour), 1);  // 0 would leave the layer without a colour of its own
    EXPECT_LE(R(i).Int(kColour), 255);
    ASSERT_TRUE(R(i).Num(kWeight).has_value());
    EXPECT_GT(*R(i).Num(kWeight), 0.0);  // a zero weight draws the layer's lines invisible
  }
}

// Default rows are copied as stored: no 0.8 fallback for a missing width factor, no height
// fallback for a text style.
TEST_P(DefaultConfigSet, TextStylesHaveNamesFontsHeightsAndWidthFactors) {
  std::set<std::string> profileNames, planNames;
  for (int i = 1; i <= 28; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const std::string profile = R(i).Text(kProfileStyle), plan = R(i).Text(kPlanStyle);
    EXPECT_FALSE(profile.empty());
    EXPECT_FALSE(plan.empty());
    EXPECT_FALSE(HasBlank(profile) || HasBlank(plan));
    EXPECT_LE(Chars(profile), 8u);
    EXPECT_TRUE(profileNames.insert(Upper(profile)).second) << "repeated style " << profile;
    EXPECT_TRUE(planNames.insert(plan).second) << "repeated style " << plan;
    for (int font : {kProfileFont, kPlanFont}) {
      EXPECT_FALSE(R(i).Text(font).empty());
      EXPECT_FALSE(HasBlank(R(i).Text(font)));
    }
    for (int value : {kProfileHeight, kPlanHeight}) {
      EXPECT_GT(R(i).NumOr0(value), 0.5) << "height N" << value << " (sheet millimetres)";
      EXPECT_LT(R(i).NumOr0(value), 10.0) << "height N" << value << " (sheet millimetres)";
    }
    for (int value : {kProfileWidth, kPlanWidth}) {
      EXPECT_GT(R(i).NumOr0(value), 0.3);
      EXPECT_LE(R(i).NumOr0(value), 1.5);
    }
  }
}

// Rows whose hatch the profile content fills: road and pavement slabs, the track bed, trench
// beddings and covers, well foundations, slabs, walls, rings, benching and seals.
TEST_P(DefaultConfigSet, HatchesThatTheProfileDrawsHavePatternsAndScales) {
  std::set<std::string> names;
  for (int i = 1; i <= 28; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const std::string name = R(i).Text(kHatchName);
    if (!name.empty()) {
      EXPECT_FALSE(HasBlank(name));
      EXPECT_TRUE(names.insert(name).second) << "repeated hatch " << name;
    }
    if (!R(i).Text(kPattern).empty()) {
      EXPECT_GT(R(i).NumOr0(kHatchScale), 0.0);  // a zero scale writes scale 0 into sections
    }
  }
  for (int i : {1, 2, 3, 7, 9, 10, 11, 12, 14, 22}) {
    EXPECT_FALSE(R(i).Text(kPattern).empty()) << "hatch " << i;
  }
}

// Every row carries a positive height (copied as stored into new projects, so a row switched on
// later is not flat) and captions; the shown rows are tall enough for the vertical values that
// hang from their top, in the value style's height.
TEST_P(DefaultConfigSet, TableRowsHaveCaptionsAndRoomForTheirValues) {
  const double h2 = R(2).NumOr0(kProfileHeight) * R(2).NumOr0(kProfileWidth);
  auto valueChars = [](int row) -> int {
    if (row >= 1 && row <= 7) return 7;    // a level such as 1234.56
    if (row >= 8 && row <= 14) return 5;   // a depth such as 12.34
    if (row == 17 || row == 18) return 6;  // an angle such as 123.4°
    if (row == 24 || row == 25) return 10; // a coordinate such as 5912345.67
    if (row == 27) return 7;               // a chainage
    return 0;
  };
  EXPECT_FALSE(Project().Text(kCaption1).empty()) << "comparison-level caption";
  for (int i = 1; i <= 28; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const long on = R(i).Int(kOn);
    EXPECT_TRUE(on == 0 || on == 1);
    EXPECT_GT(R(i).NumOr0(kHeight), 0.0);
    EXPECT_FALSE(R(i).Text(kCaption1).empty());
    if (on == 1 && valueChars(i) > 0) {
      EXPECT_GE(R(i).NumOr0(kHeight) * 10.0, 1.0 + valueChars(i) * h2)
          << "row height " << R(i).NumOr0(kHeight) << " cm";
    }
  }
  int shown = 0;
  for (int i = 1; i <= 27; ++i) shown += TableOn(i);
  EXPECT_GT(shown, 0) << "without a shown row 1..27 no table and no header are drawn";
  EXPECT_TRUE(TableOn(15)) << "slopes and lengths";
  EXPECT_TRUE(TableOn(16)) << "sizes and materials";
  EXPECT_TRUE(TableOn(27)) << "distances";
  EXPECT_TRUE(TableOn(28)) << "hectometres and node names";
}

// The comparison level and its caption share one line of the header column, in the style of
// the comparison level; the row captions must not be much wider than that column.
TEST_P(DefaultConfigSet, CaptionColumnStaysNarrow) {
  const double h10 = R(10).NumOr0(kProfileHeight) * R(10).NumOr0(kProfileWidth);
  const double h1 = R(1).NumOr0(kProfileHeight) * R(1).NumOr0(kProfileWidth);
  const double startOffset = 20.0;
  double width = (6 + Chars(Project().Text(kCaption1)) + 12) * h10 - startOffset;
  for (int i = 1; i <= 28; ++i)
    if (TableOn(i)) width = std::max(width, Chars(R(i).Text(kCaption1)) * h1 * 1.05);
  EXPECT_GT(width, 30.0);
  EXPECT_LT(width, 80.0) << "caption column in sheet millimetres";
}

// The frame must hold the table with room for the profile above it, and its switch for
// lengths in whole sheets is shown ticked only for an odd value of millimetres.
TEST_P(DefaultConfigSet, FrameHoldsTheTableAndTheProfile) {
  auto mm = [&](int row) { return R(row).NumOr0(kFrame) * 10.0; };
  EXPECT_GT(mm(1), 0.0) << "no frame at all";
  double table = 0;
  for (int i = 1; i <= 28; ++i)
    if (TableOn(i)) table += R(i).NumOr0(kHeight) * 10.0;
  const double below = 2 + R(7).NumOr0(kProfileHeight) + mm(5);
  EXPECT_GE(mm(1) - 2 * mm(2) - table - below, 100.0) << "room for the profile in sheet mm";
  for (int i = 2; i <= 7; ++i) EXPECT_GE(mm(i), 0.0) << "frame value " << i;
  const long tenth = std::lround(mm(10));
  EXPECT_TRUE(tenth == 0 || tenth % 2 == 1) << "frame value 10 = " << mm(10) << " mm";
  if (tenth != 0) {
    EXPECT_GT(mm(7) - mm(3), 0.0) << "usable sheet width";
  }
}

TEST_P(DefaultConfigSet, OptionWordsAndNumbersHoldValuesTheirControlsCanShow) {
  for (int g = 1; g <= 28; ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    ASSERT_TRUE(R(g).Has(kWord));
    EXPECT_GE(Word(g), 0);
  }
  EXPECT_LE(Word(14), 1);            // calculation direction
  EXPECT_LT(Word(15), 3);            // joining of sewer segments: the radio group shows 0..2
  EXPECT_LE(Word(18), 3);            // plan reference angle
  EXPECT_NE(Word(25) & 0x600, 0x600);  // short-segment label: a two-bit index up to 2
  EXPECT_EQ(Word(16) & 0x1, 0);      // bit 0 of group 16 is always clear
  auto number = [&](int g) { return R(g).NumOr0(kNumber); };
  for (int g : {1, 2, 3, 5, 6}) {  // leader corners
    EXPECT_EQ(number(g), std::round(number(g))) << "corner " << g;
    EXPECT_GE(number(g), 0.0);
    EXPECT_LE(number(g), 3.0);
  }
  for (int g : {11, 15}) {  // rounding steps
    EXPECT_GE(number(g), 0.0);
    EXPECT_LE(number(g), 6.0);
  }
  EXPECT_GE(number(25), 0.0);  // coordinate decimals 2..4
  EXPECT_LE(number(25), 2.0);
}

// Row 0 becomes the new project's parameters; the limits drive every level computation.
TEST_P(DefaultConfigSet, ProjectRowGivesWorkableParameters) {
  const Row& p = Project();
  EXPECT_EQ(p.Int(kNetworkKind), Kind() - 1);
  EXPECT_EQ(p.Int(kRouteModel), 1);
  for (int f : {kMinSlope, kMaxSlope, kMinDepth, kMaxDepth})
    EXPECT_TRUE(p.Has(f)) << "limit N" << f << " empty";
  for (int f : {kMinSlope, kMaxSlope}) {
    if (p.Text(f) == "/") continue;
    ASSERT_TRUE(p.Num(f).has_value()) << "slope limit " << p.Text(f);
    EXPECT_GT(*p.Num(f), 0.0);
  }
  if (p.Num(kMinSlope) && p.Num(kMaxSlope)) {
    EXPECT_LT(*p.Num(kMinSlope), *p.Num(kMaxSlope));
  }
  ASSERT_TRUE(p.Num(kMinDepth).has_value()) << p.Text(kMinDepth);
  ASSERT_TRUE(p.Num(kMaxDepth).has_value()) << p.Text(kMaxDepth);
  EXPECT_GT(*p.Num(kMinDepth), 0.5);
  EXPECT_GT(*p.Num(kMaxDepth), *p.Num(kMinDepth) + 0.5);
  // The profile window knows these scales only; any other shows as 1:500 beside another value.
  const std::set<long> scales = {100, 200, 250, 500, 1000, 2000, 5000, 10000};
  EXPECT_TRUE(scales.count(p.Int(kScaleX))) << p.Text(kScaleX);
  EXPECT_GT(p.NumOr0(kScaleY), 0.0);
  EXPECT_GE(p.Int(kDetailLevel), 0);
  EXPECT_LE(p.Int(kDetailLevel), 3);
  EXPECT_TRUE(p.Int(kTwoLineCaptions) == 0 || p.Int(kTwoLineCaptions) == 1);
  EXPECT_GE(p.Int(kRouteColour), 0);
  EXPECT_LE(p.Int(kRouteColour), 255);
  // Values above 10 are dropped when a project takes them.
  EXPECT_LE(p.NumOr0(kDrainage), 10.0);
  EXPECT_LE(p.NumOr0(kWarningTape), 10.0);
  EXPECT_GE(p.NumOr0(kBedding), 0.0);
  EXPECT_GE(p.NumOr0(kCover), 0.0);
  EXPECT_GE(p.NumOr0(kClearance), 0.0);
  if (p.Has(kWallAngle)) {
    EXPECT_GT(p.NumOr0(kWallAngle), 0.0);
    EXPECT_LE(p.NumOr0(kWallAngle), 90.0);
  }
  // A title block named here must exist as a drawing in every user's blocks folder.
  EXPECT_TRUE(p.Text(kTitleBlock).empty());
  double size = 0;
  const std::string dn = p.Text(kPipeSize);
  std::from_chars(dn.data(), dn.data() + dn.size(), size);
  EXPECT_GT(size, 10.0) << "default pipe size in millimetres: " << dn;
}

// Gravity sewers store invert levels and show them; pressure networks store axis levels, flow
// under pressure and show the axis.
TEST_P(DefaultConfigSet, KindSetsFlowLevelReferenceAndTheShownLevel) {
  const Row& p = Project();
  if (Sewer()) {
    EXPECT_EQ(p.Int(kFlow), 0);
    EXPECT_EQ(p.NumOr0(kLevelRef), 0.0);
    EXPECT_TRUE(TableOn(6)) << "invert levels";
    EXPECT_FALSE(p.Text(kNodeType).empty()) << "sewer nodes default to wells";
    EXPECT_EQ(Word(15), 2) << "sewer pipes of different sizes joined crown to crown";
  } else {
    EXPECT_GT(p.Int(kFlow), 0);
    EXPECT_NE(p.NumOr0(kLevelRef), 0.0);
    EXPECT_TRUE(TableOn(5)) << "axis levels";
    EXPECT_EQ(Word(12) & 0x1, 0x1) << "pipe axis drawn";
  }
  // The switch of the comparison-level text that new projects take is kept in the flow field.
  EXPECT_TRUE(p.Int(kFlow) == 0 || p.Int(kFlow) == 1);
}

std::string ParamName(const testing::TestParamInfo<std::tuple<Source, int>>& info) {
  static const char* kinds[] = {"", "Kanalizacja", "Wodociag", "SiecCieplna", "SiecGazowa"};
  return std::string(std::get<0>(info.param) == Source::ResourceFiles ? "Files" : "Template") +
         "_" + kinds[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(NetworkKinds, DefaultConfigSet,
                         testing::Combine(testing::Values(Source::ResourceFiles,
                                                          Source::TemplateTable),
                                          testing::Range(1, 5)),
                         ParamName);

// The converted table holds exactly what the resource files say.
TEST(DefaultConfigSets, TemplateTableMatchesTheResourceFiles) {
  const auto& table = Rows(Source::TemplateTable);
  ASSERT_FALSE(table.empty()) << "the build has not filled the template CONFIG1.DB";
  const auto& files = Rows(Source::ResourceFiles);
  ASSERT_EQ(table.size(), files.size());
  for (const auto& [kind, fileRows] : files) {
    ASSERT_TRUE(table.count(kind)) << "kind " << kind;
    const auto& tableRows = table.at(kind);
    ASSERT_EQ(tableRows.size(), fileRows.size()) << "kind " << kind;
    for (const Row& want : fileRows) {
      const auto got = std::find_if(tableRows.begin(), tableRows.end(), [&](const Row& r) {
        return r.Int(kRowNo) == want.Int(kRowNo);
      });
      ASSERT_NE(got, tableRows.end()) << "kind " << kind << " row " << want.Int(kRowNo);
      for (int n = 0; n <= 40; ++n) {
        SCOPED_TRACE("kind " + std::to_string(kind) + " row " + std::to_string(want.Int(kRowNo)) +
                     " N" + std::to_string(n));
        EXPECT_EQ(got->Has(n), want.Has(n));
        if (want.Num(n) && got->Num(n)) {
          EXPECT_DOUBLE_EQ(*got->Num(n), *want.Num(n));
        } else {
          EXPECT_EQ(got->Text(n), want.Text(n));
        }
      }
    }
  }
}

}  // namespace
