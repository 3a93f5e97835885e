// The default-value sets the program ships: the dictionary and the five catalogues of the
// descriptions window, each kept in a pair of settings tables (the names of the sets, the rows of
// the sets). A new project takes the rows of each pair's "+" set; the look-ups find a row by its
// category, its bucket (letter or pipe size) and its identifier, compared the way each look-up
// compares them. These tests check what the new-project code, the look-ups and the description
// builders rely on, on the resource files and, once the build has filled them, on the template
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "data/NumberText.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/text/CodePage.h"

namespace {

namespace fs = std::filesystem;

#ifdef SETTINGS_RESOURCES_DIR
const fs::path kResourceDir = SETTINGS_RESOURCES_DIR;
#else
const fs::path kResourceDir = fs::path(FIXTURES_DIR) / ".." / ".." / "resources" / "settings";
#endif

enum Category { kDictionary = 0, kUtilities = 1, kFittings = 2, kSegments = 3, kElements = 4, kWells = 5 };

struct PairSpec {
  const char* names;  // the table of set names
  const char* rows;   // the table of set rows
  int category;
  const char* tab;    // the tab of the descriptions window that edits the pair
};

constexpr PairSpec kPairs[] = {
    {"Config2.DB", "Config3.DB", kDictionary, "SŁOWNIK"},
    {"Config21.db", "Config31.db", kUtilities, "UZBROJENIE"},
    {"Config22.db", "Config32.db", kFittings, "ARMATURA"},
    {"Config25.db", "Config35.db", kElements, "ELEMENTY"},
    {"Config23.db", "Config33.db", kSegments, "ODCINKI"},
    {"Config26.db", "Config36.db", kWells, "STUDNIE"},
};

// Field names as stored, upper-cased.
const char* const kValueFields[] = {"N27", "N28", "N29", "N30", "N32", "N33", "N34", "N35", "N39", "N40"};

struct SetRow {
  std::string set;       // NrZest
  std::string category;  // N1 as text
  std::string bucket;    // N2 as text
  std::string id;        // N9
  std::map<std::string, std::string> values;  // the non-empty fields of kValueFields
  std::string where;     // file and line, or table

  std::string Value(const std::string& field) const {
    const auto it = values.find(field);
    return it == values.end() ? std::string() : it->second;
  }
};

struct SetPair {
  PairSpec spec{};
  std::vector<std::string> names;
  std::vector<SetRow> rows;

  // The set a new project takes: the first name, in name order, that begins with "+".
  std::string DefaultSet() const {
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& n : sorted)
      if (!n.empty() && n[0] == '+') return n;
    return {};
  }
  std::vector<const SetRow*> RowsOf(const std::string& set) const {
    std::vector<const SetRow*> out;
    for (const auto& r : rows)
      if (r.set == set) out.push_back(&r);
    return out;
  }
};

using SetPairs = std::vector<SetPair>;

// What a new project of a network kind starts from: its default pipe size and node size.
struct KindDefaults {
  std::string pipe;  // Dn
  std::string node;  // Dw
};

struct Shipped {
  SetPairs pairs;
  std::map<long, KindDefaults> kinds;  // by network kind 1..4
};

long AsLong(const std::string& s) {
  try {
    size_t used = 0;
    const long v = std::stol(s, &used);
    return used == s.size() ? v : LONG_MIN;
  } catch (const std::exception&) {
    return LONG_MIN;
  }
}

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// ---- Reading the resource files -----------------------------------------------------------------

// Cells of a row line: split at "|" (but not at "\|"), trimmed, quotes taken off.
std::vector<std::string> SplitCells(std::string_view line) {
  std::vector<std::string> cells;
  std::string cur;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cur += '|';
      ++i;
    } else if (line[i] == '|') {
      cells.push_back(cur);
      cur.clear();
    } else {
      cur += line[i];
    }
  }
  cells.push_back(cur);
  for (auto& c : cells) {
    c = Trim(c);
    if (c.size() >= 2 && c.front() == '"' && c.back() == '"') c = c.substr(1, c.size() - 2);
  }
  return cells;
}

// The table a resource file fills: its name up to the first "-" or ".".
std::string TableOfFile(const fs::path& file) {
  const std::string name = file.filename().string();
  return AsciiUpper(name.substr(0, name.find_first_of("-.")));
}

std::string TableName(const char* fileName) {
  const std::string s = fileName;
  return AsciiUpper(s.substr(0, s.find('.')));
}

struct FileRow {
  int line;
  std::map<std::string, std::string> values;  // by upper-cased field name; empty values left out
};

std::vector<FileRow> ReadRowsFile(const fs::path& file) {
  std::vector<FileRow> out;
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  std::vector<std::string> columns;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    if (trimmed.rfind("columns:", 0) == 0) {
      for (auto& c : SplitCells(trimmed.substr(8))) columns.push_back(AsciiUpper(c));
      continue;
    }
    const auto cells = SplitCells(trimmed);
    EXPECT_EQ(cells.size(), columns.size()) << file.filename() << ":" << lineNo;
    FileRow r{lineNo, {}};
    for (size_t i = 0; i < cells.size() && i < columns.size(); ++i)
      if (!cells[i].empty()) r.values[columns[i]] = cells[i];
    out.push_back(std::move(r));
  }
  return out;
}

void AddSetRows(const fs::path& file, SetPair& pair) {
  for (auto& fr : ReadRowsFile(file)) {
    auto& v = fr.values;
    SetRow r;
    r.set = v["NRZEST"];
    r.category = v["N1"];
    r.bucket = v["N2"];
    r.id = v["N9"];
    for (const char* f : kValueFields)
      if (v.count(f)) r.values[f] = v[f];
    r.where = file.filename().string() + ":" + std::to_string(fr.line);
    pair.rows.push_back(std::move(r));
  }
}

Shipped ReadResourceFiles() {
  Shipped shipped;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(kResourceDir))
    if (e.path().extension() == ".rows") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (const auto& spec : kPairs) {
    SetPair p;
    p.spec = spec;
    for (const auto& f : files) {
      if (TableOfFile(f) == TableName(spec.names))
        for (auto& fr : ReadRowsFile(f)) p.names.push_back(fr.values["NRZEST"]);
      if (TableOfFile(f) == TableName(spec.rows)) AddSetRows(f, p);
    }
    shipped.pairs.push_back(std::move(p));
  }
  for (const auto& f : files) {
    if (TableOfFile(f) != "CONFIG1") continue;
    for (auto& fr : ReadRowsFile(f))
      if (fr.values["N1"] == "0") shipped.kinds[AsLong(fr.values["N0"])] = {fr.values["N34"], fr.values["N35"]};
  }
  return shipped;
}

// ---- Reading the template tables ----------------------------------------------------------------

std::string FieldText(tables::Cursor& c, const char* name) {
  tables::Field* f = c.FindField(name);
  return f == nullptr || f->IsNull() ? std::string() : f->AsString();
}

// The template tables, read through the table engine from a copy (the engine keeps a journal
// beside the tables it opens, and the template folder is copied into configuration folders). One
// copy per process: the test runner may run the cases as parallel processes.
Shipped ReadTemplateTables() {
  const fs::path copy =
      fs::path(TEST_OUTPUT_DIR) / "files" / ("default-value-sets-" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::create_directories(copy);
  std::vector<const char*> files = {"CONFIG1.DB"};
  for (const auto& spec : kPairs) files.insert(files.end(), {spec.names, spec.rows});
  for (const char* t : files)
    fs::copy_file(fs::path(TEMPLATE_DIR) / t, copy / t, fs::copy_options::overwrite_existing);
  tables::Session session;
  tables::Database& db = session.Open(copy);
  Shipped shipped;
  {
    tables::Cursor kinds;
    kinds.SetTable(db, "CONFIG1.DB");
    kinds.Open();
    for (kinds.First(); !kinds.Eof(); kinds.Next())
      if (FieldText(kinds, "N1") == "0")
        shipped.kinds[AsLong(FieldText(kinds, "N0"))] = {FieldText(kinds, "N34"), FieldText(kinds, "N35")};
  }
  SetPairs& pairs = shipped.pairs;
  for (const auto& spec : kPairs) {
    SetPair p;
    p.spec = spec;
    tables::Cursor names;
    names.SetTable(db, spec.names);
    names.Open();
    for (names.First(); !names.Eof(); names.Next()) p.names.push_back(FieldText(names, "NrZest"));
    tables::Cursor rows;
    rows.SetTable(db, spec.rows);
    rows.Open();
    for (rows.First(); !rows.Eof(); rows.Next()) {
      SetRow r;
      r.set = FieldText(rows, "NrZest");
      r.category = FieldText(rows, "N1");
      r.bucket = FieldText(rows, "N2");
      r.id = FieldText(rows, "N9");
      for (const char* f : kValueFields)
        if (std::string v = FieldText(rows, f); !v.empty()) r.values[f] = v;
      r.where = std::string(spec.rows) + " row " + std::to_string(p.rows.size() + 1);
      p.rows.push_back(std::move(r));
    }
    pairs.push_back(std::move(p));
  }
  session.Close();
  fs::remove_all(copy);
  return shipped;
}

// ---- Fixture --------------------------------------------------------------------------------------

enum class Source { ResourceFiles, TemplateTables };

class DefaultValueSets : public ::testing::TestWithParam<Source> {
 protected:
  void SetUp() override {
    static std::map<Source, Shipped> loaded;
    if (!loaded.count(GetParam()))
      loaded[GetParam()] = GetParam() == Source::ResourceFiles ? ReadResourceFiles() : ReadTemplateTables();
    shipped_ = &loaded[GetParam()];
    pairs_ = &shipped_->pairs;
    if (GetParam() == Source::TemplateTables && pairs_->front().names.empty())
      GTEST_FAIL() << "the build has not filled the template tables from the resource files";
  }

  const SetPair& Pair(int category) const {
    for (const auto& p : *pairs_)
      if (p.spec.category == category) return p;
    throw std::logic_error("no pair");
  }
  // The rows a new project gets in a category.
  std::vector<const SetRow*> DefaultRows(int category) const {
    const SetPair& p = Pair(category);
    return p.RowsOf(p.DefaultSet());
  }

  const Shipped* shipped_ = nullptr;
  const SetPairs* pairs_ = nullptr;
};

// ---- Sets ---------------------------------------------------------------------------------------

TEST_P(DefaultValueSets, EachTabHasExactlyOneDefaultSetAndItHoldsRows) {
  for (const auto& p : *pairs_) {
    SCOPED_TRACE(p.spec.tab);
    EXPECT_FALSE(p.names.empty());
    std::set<std::string> unique;
    int plus = 0;
    for (const auto& n : p.names) {
      EXPECT_FALSE(n.empty()) << "a set without a name";
      EXPECT_TRUE(unique.insert(n).second) << "set " << n << " named twice";
      if (!n.empty() && n[0] == '+') ++plus;
    }
    // Renaming a set to "+..." strips the "+" of the others; two would leave the choice to the
    // sort order.
    EXPECT_EQ(plus, 1);
    EXPECT_FALSE(p.RowsOf(p.DefaultSet()).empty()) << "a new project would get no rows of this tab";
  }
}

TEST_P(DefaultValueSets, EveryRowBelongsToASetOfItsTabAndCarriesTheTabsCategory) {
  for (const auto& p : *pairs_) {
    const std::set<std::string> names(p.names.begin(), p.names.end());
    for (const auto& r : p.rows) {
      SCOPED_TRACE(r.where);
      // The windows show a set's rows through the set list; a row of an unknown set is never seen.
      EXPECT_TRUE(names.count(r.set)) << "set " << r.set << " does not exist";
      // A new project copies N1 as it stands: it decides the tab the row appears on and which
      // look-up finds it.
      EXPECT_EQ(AsLong(r.category), p.spec.category);
      EXPECT_FALSE(r.id.empty());
    }
  }
}

TEST_P(DefaultValueSets, BucketsAreWhatTheLookUpsFilterBy) {
  for (const auto& p : *pairs_) {
    for (const auto& r : p.rows) {
      SCOPED_TRACE(r.where + " " + r.id);
      if (p.spec.category == kSegments)
        EXPECT_EQ(AsLong(r.bucket), std::lround(ParseLeadingFloat(SkipToNumber(r.id))))
            << "the pipe size the identifier names";
      else
        EXPECT_EQ(AsLong(r.bucket), LetterIndex(r.id)) << "the letter A..Z the identifier begins with";
    }
  }
}

TEST_P(DefaultValueSets, NoRowIsHiddenBehindAnEarlierRowWithTheSameKey) {
  // The dictionary compares whole words in capitals, Polish letters included; the catalogues
  // compare in ASCII capitals. Of two rows that compare equal only the first is ever found.
  for (const auto& p : *pairs_) {
    for (const auto& set : p.names) {
      std::map<std::string, std::string> seen;
      for (const SetRow* r : p.RowsOf(set)) {
        const std::string key =
            p.spec.category == kDictionary ? text::PolishUpper(r->id) : AsciiUpper(r->id);
        const auto [it, fresh] = seen.emplace(key, r->where);
        EXPECT_TRUE(fresh) << r->where << " " << r->id << " repeats " << it->second;
      }
    }
  }
}

// ---- Dictionary ---------------------------------------------------------------------------------

TEST_P(DefaultValueSets, DictionaryEntriesGiveBothDescriptions) {
  // The meaning variant prints Opis1 and the translated variant Opis2 in place of the word; an
  // empty one would blank the word out of the description.
  for (const auto& r : Pair(kDictionary).rows) {
    EXPECT_FALSE(r.Value("N39").empty()) << r.where << " " << r.id;
    EXPECT_FALSE(r.Value("N40").empty()) << r.where << " " << r.id;
  }
}

// The words the program translates: the type and kind words the menus and the Ctrl+letter keys
// write, the state words, and the words of the labels it composes itself.
const std::vector<std::string> kTranslatedWords = {
    // crossing utilities
    "Kan.", "Rur.", "S.Cieplna", "Obudowa", "Wod.", "Gaz.", "Kabel", "Linia", "Droga", "Chodnik", "Tory",
    "Nasyp", "Rów", "Ogrodzenie", "Fundament", "Włączenie", "Przyłącze", "Trawka", "San.", "Deszcz.",
    "Ogólnospławna", "Drenażowa", "Telet.", "Tłoczny", "Spr. Pow.", "x1", "x2", "Prost.", "Okrąg.",
    "Miejski", "Przył.", "Dosyłowy", "P. Poż.", "Przem.", "Wiejski", "N/PR", "ŚR/PR", "W/PR", "Energ.",
    "Telek.", "Napow.", "Asfalt.", "Bet.", "Grunt.", "Żwirowa", "Żwirowy", "Kanału", "Przewodu",
    "Przykanalika", "Przyłącza", "Odgałęzienia", "Kanalizacyjne", "Wodociągowe", "Cieplne", "Gazowe",
    "Elektryczne",
    // nodes and fittings
    "Studnia", "Komora", "Zbiornik", "Osadnik", "Wpust", "Armatura", "Budynek", "Rynna", "Złączka",
    "Podpora", "Skrzynka", "Kolumna", "Hydrant", "Łuk", "Trójnik", "Zaślepka", "Obejma", "Znacznik",
    "Redukcja", "Studzienka", "Wylot", "Granica", "Lift", "Wlot", "Typowa", "Spadowa", "Przelewowa",
    "Kaskadowa", "Pomiarowa", "Wodomierzowa", "Startowa", "Kamionkowa", "Zasuw", "Pomp", "C.O.",
    "Podziemny", "Pionowy", "Poziomy", "Uliczny", "Koryto", "ACO", "Typ S", "Typ Z", "Pompa", "Zasuwa",
    "Zawór", "Odwadniacz", "Odpowietrznik", "Lewy", "Prawy", "Ściana", "Inst. C.O.", "Inst. Gaz.",
    "Przy Bud.", "Prostka", "Kompensator", "Kołnierzowa", "Kielichowa", "Przesuwna", "Stała", "Uliczna",
    "Naścienna", "Ścienna", "Wolnostojąca", "Wydmuchowa", "Nadziemny", "Bez zasuwy", "Z zasuwą", "Gięty",
    "Segmentowy", "Równoprzelotowy", "Redukcyjny", "Siodłowy", "PE", "Z odpowietrz.", "Z nawiertką",
    "Naprawcza", "Słupek", "Tabliczka", "działki", "zasyfonowany",
    // construction elements
    "Rura", "Sączek", "Podsypka", "Obsypka", "Tłuczeń", "Odnośnik", "Wymiar", "Tekst", "Wektor", "Blok",
    "Ochronna", "Przewiertowa", "Odwodn.", "Przeciskowa", "AROT", "Liniowy", "Piaskowa", "Ceglany",
    "Betonowy", "Oporowy",
    // states and labels
    "Istn.", "Proj.", "Likw.", "Niecz.", "Poł.", "Włącz.", "włączenie do", "kanału", "włączenie",
    "połączenie z", "przewodem", "Skrzyżowanie z", "skrzyż.", "Rz.o.=", "Rz.d.=", "szer.=", "L=",
    "Kąt =", "Zał.="};

TEST_P(DefaultValueSets, DefaultDictionaryCoversEveryWordTheProgramTranslates) {
  // A word without an entry is printed in brackets in the translated variant.
  std::set<std::string> entries;
  for (const SetRow* r : DefaultRows(kDictionary)) entries.insert(text::PolishUpper(r->id));
  for (const auto& w : kTranslatedWords) EXPECT_TRUE(entries.count(text::PolishUpper(w))) << w;
}

TEST_P(DefaultValueSets, StateWordTranslationsFitWhatTheDescriptionsKeep) {
  // A state word is printed with a capital and at most 11 characters.
  const std::set<std::string> states = {"ISTN.", "PROJ.", "LIKW.", "NIECZ.", "WYLOT", "POŁ.", "WŁĄCZ."};
  for (const auto& p : *pairs_) {
    if (p.spec.category != kDictionary) continue;
    for (const auto& r : p.rows) {
      if (!states.count(text::PolishUpper(r.id))) continue;
      EXPECT_LE(text::Utf8Length(r.Value("N39")), 11u) << r.where << " " << r.Value("N39");
      EXPECT_LE(text::Utf8Length(r.Value("N40")), 11u) << r.where << " " << r.Value("N40");
    }
  }
}

// ---- Catalogues looked up by type and kind --------------------------------------------------------

TEST_P(DefaultValueSets, EveryCatalogueRowSuppliesAValue) {
  // A kind's row hides its type's row, so a row without values would take the type's values away.
  const std::map<int, std::vector<std::string>> read = {
      {kUtilities, {"N27", "N28", "N34", "N39"}},
      {kFittings, {"N27", "N28", "N34", "N39"}},
      {kElements, {"N27", "N28", "N34", "N39"}},
      {kWells, {"N27", "N28", "N29", "N30", "N32", "N33", "N34", "N35"}}};
  for (const auto& [category, fields] : read) {
    for (const auto& r : Pair(category).rows) {
      bool any = false;
      for (const auto& f : fields) any = any || !r.Value(f).empty();
      EXPECT_TRUE(any) << r.where << " " << r.id;
    }
  }
}

// A level entry usable in every project: a level code, or a height relative to the reference
// ("@"), never a bare level that belongs to one site.
bool IsSiteIndependentLevel(const std::string& entry) {
  static const std::set<std::string> codes = {"DNO", "OŚ", "STROP", "SPAD", "AUTO", "PP", "TEREN"};
  if (codes.count(text::PolishUpper(entry))) return true;
  return entry.size() > 1 && entry[0] == '@' && ParseLeadingFloat(entry.substr(1)) != 0;
}

TEST_P(DefaultValueSets, CatalogueLevelsAreCodesOrRelativeHeights) {
  for (int category : {kUtilities, kFittings, kElements}) {
    for (const auto& r : Pair(category).rows) {
      // Elements keep their length, not a level, in RC2.
      std::vector<std::string> levels = {"N27"};
      if (category != kElements) levels.push_back("N28");
      for (const auto& f : levels) {
        if (const std::string v = r.Value(f); !v.empty()) {
          EXPECT_TRUE(IsSiteIndependentLevel(v)) << r.where << " " << r.id << ": " << v;
        }
      }
    }
  }
}

TEST_P(DefaultValueSets, CatalogueSizesAreNumbersTheBuildersRead) {
  for (int category : {kUtilities, kElements}) {
    for (const auto& r : Pair(category).rows) {
      if (const std::string dn = r.Value("N34"); !dn.empty()) {
        EXPECT_GT(ParseLeadingFloat(dn), 0) << r.where << " " << r.id << ": " << dn;
      }
      if (const std::string len = r.Value("N28"); category == kElements && !len.empty()) {
        EXPECT_GT(ParseLeadingFloat(len), 0) << r.where << " " << r.id << ": " << len;
      }
    }
  }
  // A node's size: "A" (sized from its pipes), or a number after at most one of the letters that
  // mark a rectangular chamber (B), a measured size (M) or a trapped gully (U, Z).
  for (const auto& r : Pair(kFittings).rows) {
    const std::string dn = r.Value("N34");
    if (dn.empty() || AsciiUpper(dn) == "A") continue;
    const bool lettered = std::string("BMUZbmuz").find(dn[0]) != std::string::npos;
    EXPECT_GT(ParseLeadingFloat(lettered ? dn.substr(1) : dn), 0) << r.where << " " << r.id << ": " << dn;
  }
}

TEST_P(DefaultValueSets, FittingSizesNameAShippedWell) {
  // A node without its own size takes the fitting row's size, and with it the well row of that
  // key for its construction.
  std::set<std::string> wells;
  for (const auto& r : Pair(kWells).rows) wells.insert(AsciiUpper(r.id));
  for (const auto& r : Pair(kFittings).rows) {
    if (const std::string dn = r.Value("N34"); !dn.empty()) {
      EXPECT_TRUE(wells.count(AsciiUpper(dn))) << r.where << " " << r.id << ": no well " << dn;
    }
  }
}

TEST_P(DefaultValueSets, EachNetworkKindFindsItsDefaultPipeAndNodeInItsOwnSets) {
  // The sets of the pipe and well tabs are named after the network kinds, so that a project of a
  // kind takes them; its default pipe size and node size must then find their rows there.
  const std::map<long, std::string> kindNames = {
      {1, "Kanalizacja"}, {2, "Wodociąg"}, {3, "Sieć cieplna"}, {4, "Sieć gazowa"}};
  auto setOfKind = [](const SetPair& p, const std::string& kind) {
    for (const auto& n : p.names)
      if (n == kind || n == "+" + kind) return n;
    return std::string();
  };
  auto hasKey = [](const SetPair& p, const std::string& set, const std::string& key) {
    for (const SetRow* r : p.RowsOf(set))
      if (AsciiUpper(r->id) == AsciiUpper(key)) return true;
    return false;
  };
  ASSERT_EQ(shipped_->kinds.size(), 4u) << "the default project row of every network kind";
  for (const auto& [kind, defaults] : shipped_->kinds) {
    SCOPED_TRACE(kindNames.at(kind));
    const std::string pipes = setOfKind(Pair(kSegments), kindNames.at(kind));
    ASSERT_FALSE(pipes.empty()) << "no pipe set for the kind";
    if (!defaults.pipe.empty()) {
      EXPECT_TRUE(hasKey(Pair(kSegments), pipes, defaults.pipe)) << "default pipe " << defaults.pipe;
    }
    if (!defaults.node.empty()) {
      const std::string wells = setOfKind(Pair(kWells), kindNames.at(kind));
      EXPECT_TRUE(!wells.empty() && hasKey(Pair(kWells), wells, defaults.node)) << "default node " << defaults.node;
    }
  }
}

TEST_P(DefaultValueSets, ShippedFittingAndPipeRowsStayEditable) {
  // Rows of these two tabs whose Opis2 is "---" refuse every edit.
  for (int category : {kFittings, kSegments})
    for (const auto& r : Pair(category).rows) EXPECT_NE(r.Value("N40"), "---") << r.where << " " << r.id;
}

// ---- Pipes ----------------------------------------------------------------------------------------

// The nominal size (m) that a segment's size text stands for: a number over 10 without "m" is
// millimetres, a number with "mm" too; anything else is metres.
double NominalSize(const std::string& sizeText) {
  const std::string u = SkipToNumber(sizeText);
  const double n = std::fabs(ParseLeadingFloat(u));
  const bool metreSign = u.find_first_of("mM") != std::string::npos;
  if (!metreSign && n > 10) return n * 0.001;
  if (u.find("mm") != std::string::npos) return n * 0.001;
  return n;
}

TEST_P(DefaultValueSets, PipeRowsDescribeThePipeTheirKeyNames) {
  for (const auto& p : *pairs_) {
    if (p.spec.category != kSegments) continue;
    for (const auto& r : p.rows) {
      SCOPED_TRACE(r.where + " " + r.id);
      // The segment's size text is upper-cased in ASCII before the look-up: a Polish letter in
      // the key would match only one way of typing it.
      EXPECT_TRUE(IsAscii(r.id));
      // A row counts as found only through its outside diameter.
      const double outside = ParseLeadingFloat(r.Value("N27")) * 0.001;
      ASSERT_GT(outside, 0);
      // Without a description the profile prints the bare size text.
      EXPECT_FALSE(r.Value("N39").empty());
      const std::string wallText = r.Value("N28");
      const double wall = wallText.empty() ? outside / 1.1 / 20 : ParseLeadingFloat(wallText) * 0.001;
      const double inside = outside - 2 * wall;
      // The nominal size (the number in the key) and the inside diameter differ by the wall of
      // an outside-diameter series at most; a key read as metres or a mistyped wall shows here.
      const double nominal = NominalSize(r.id);
      ASSERT_GT(nominal, 0);
      EXPECT_GT(inside, 0.75 * nominal) << "inside " << inside << " m for a nominal " << nominal << " m";
      EXPECT_LT(inside, 1.25 * nominal) << "inside " << inside << " m for a nominal " << nominal << " m";
      if (const std::string jacket = r.Value("N29"); !jacket.empty()) {
        EXPECT_GT(ParseLeadingFloat(jacket) * 0.001, outside) << "jacket " << jacket;
      }
    }
  }
}

// ---- Wells ----------------------------------------------------------------------------------------

TEST_P(DefaultValueSets, WellValuesAreConstructionHeights) {
  // Each value is read as a number; over 10 it is millimetres. A height of several metres is a
  // millimetre value that lost its digits.
  for (const auto& r : Pair(kWells).rows) {
    SCOPED_TRACE(r.where + " " + r.id);
    EXPECT_TRUE(IsAscii(r.id)) << "the node's size text is compared in ASCII capitals";
    for (const char* f : {"N27", "N28", "N29", "N30", "N32", "N33", "N34", "N35"}) {
      const std::string v = r.Value(f);
      if (v.empty()) continue;
      double metres = ParseLeadingFloat(v);
      if (metres > 10) metres /= 1000;
      EXPECT_GT(metres, 0) << f << " " << v;
      EXPECT_LE(metres, 2.5) << f << " " << v;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, DefaultValueSets, ::testing::Values(Source::ResourceFiles, Source::TemplateTables),
                         [](const ::testing::TestParamInfo<Source>& info) {
                           return info.param == Source::ResourceFiles ? std::string("ResourceFiles")
                                                                      : std::string("TemplateTables");
                         });

}  // namespace
