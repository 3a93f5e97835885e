#include "platform/text/CodePage.h"
#include "data/Version30Import.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/NewProject.h"
#include "data/Program.h"
#include "data/ProjectFileFormat.h"
#include "data/RowFields.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/ui/MessageLog.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace fs = std::filesystem;
using tables::Cursor;
using tables::DatabaseError;
using tables::DbErrorKind;
using tables::FieldType;
using tables::Value;

namespace {

// The old tables in the order of their names in the program; the position is the table number 1..20.
constexpr std::array<std::string_view, 20> kOldTables = {
    "Projekty", "Profile", "Trasa",    "Profile2", "Trasa2", "TerIs",    "TerPr",
    "Warstwy",  "GeoPr",   "Odwierty", "UzTer",    "UzSieci", "Elem",    "Bloki",
    "Wykopy",   "WykopyPr", "Slownik", "Skroty",   "Uzbrojen", "Armatura"};

// 1..20; 0 for a name that is none of them.
int OldTableNumber(std::string_view name) {
  for (size_t i = 0; i < kOldTables.size(); ++i)
    if (kOldTables[i] == name) return static_cast<int>(i) + 1;
  return 0;
}

bool ChecksRepeats(int table) { return (table >= 3 && table <= 8) || (table >= 10 && table <= 15); }

// Nearest integer, halves to even; values outside int32 (a damaged file) are held at its ends.
int32_t RoundInt(double v) {
  if (!std::isfinite(v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int64_t CentimetreKey(double metres) {
  if (!std::isfinite(metres)) return 0;
  const long double r = std::nearbyintl(static_cast<long double>(metres) * 100.0L);
  constexpr long double kLimit = 9.0e18L;
  if (r >= kLimit) return static_cast<int64_t>(kLimit);
  if (r <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(r);
}

// CentimetreKey(metres) <= key, without rounding every row of a scan: the product rounds half to
// even, so it stays at or below the key while it is below key + 0.5, or at it for an even key.
bool KeyNotAbove(double metres, int64_t key) {
  if (!std::isfinite(metres)) return 0 <= key;
  const long double v = static_cast<long double>(metres) * 100.0L;
  const long double half = static_cast<long double>(key) + 0.5L;
  if (v < half) return true;
  if (v > half) return false;
  return key % 2 == 0;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Characters `from` (1-based) to `from` + count - 1 of the text.
std::string CharsOf(std::string_view s, size_t from, size_t count) {
  const std::string head = text::Utf8Truncate(s, from - 1);
  return text::Utf8Truncate(s.substr(head.size()), count);
}

// The chainage of the repeated-row message: 2 decimals of at most 7 significant digits, scientific
// when the whole part has more digits than that.
std::string ChainageText(double v) {
  char buf[64];
  if (!std::isfinite(v)) return "0";
  if (std::fabs(v) >= 1e7) {
    std::snprintf(buf, sizeof buf, "%.6E", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.6e", v);
    std::snprintf(buf, sizeof buf, "%.2f", std::strtod(buf, nullptr));
  }
  std::string s(buf);
  for (char& c : s)
    if (c == '.') c = text::DecimalSeparator;
  return s;
}

// The current row of Table32, read by position: column k is Ck of the version-3.0 layout (column 0
// is Tabela), whose meaning depends on the old table the row belongs to, so the conversions below
// name columns by that number. A column the file lacks reads as null; a text that is no number
// reads as 0 where a number is wanted.
class OldRow {
 public:
  explicit OldRow(Cursor& c) : c_(c) {}

  tables::Field* Column(int k) const { return k >= 0 && k < c_.FieldCount() ? &c_.Fields(k) : nullptr; }
  bool Null(int k) const {
    const tables::Field* f = Column(k);
    return !f || f->IsNull();
  }
  std::string Text(int k) const {
    const tables::Field* f = Column(k);
    return f ? f->AsString() : std::string();
  }
  double Num(int k) const {
    const tables::Field* f = Column(k);
    if (!f || f->IsNull()) return 0;
    double v = 0;
    try {
      v = f->AsFloat();
    } catch (const std::exception&) {
      return 0;
    }
    return std::isfinite(v) ? v : 0;
  }
  // The number, or null when the column is empty: copied values keep "no value" apart from 0.
  Value NumValue(int k) const {
    if (Null(k)) return std::monostate{};
    return Num(k);
  }
  int32_t Int(int k) const {
    const tables::Field* f = Column(k);
    if (!f || f->IsNull()) return 0;
    switch (f->Type()) {
      case FieldType::Short:
      case FieldType::Long:
      case FieldType::AutoInc: return f->AsInteger();
      default: return RoundInt(Num(k));
    }
  }

 private:
  Cursor& c_;
};

Value TextValue(std::string s) {
  if (s.empty()) return std::monostate{};
  return Value(std::move(s));
}

Value IntValue(int64_t v) { return Value(v); }

Program& P() { return App(); }

// "-" for an empty entry, empty for "AUTO" in any case, else the entry.
std::string MarkEntry(const std::string& s, bool dashWhenEmpty) {
  if (s.empty()) return dashWhenEmpty ? "-" : std::string();
  if (UpperAscii(s) == "AUTO") return {};
  return s;
}

// Table32's current row sets ProjektyPom on the project of that identifier (as the project rows
// stored it: cut to the field's width).
bool FindProjectById(const std::string& id) {
  Cursor& c = P().DP->ProjektyPom;
  tables::Field& f = c.Fields(field::ID);
  const std::string key = text::Utf8Truncate(id, f.Size());
  if (!c.Eof() && !c.IsEmpty() && f.AsString() == key) return true;
  for (c.First(); !c.Eof(); c.Next())
    if (f.AsString() == key) return true;
  return false;
}

// ProfilePom on profile (n, 1, branch) of ProjektyPom's project; false when there is none.
bool LocateImportedProfile(int32_t n, int32_t branch) {
  Cursor& c = P().DP->ProfilePom;
  auto on = [&] {
    return !c.IsEmpty() && c.Fields(field::Projekt).AsInteger() == n && c.Fields(field::Kolektor).AsInteger() == 1 &&
           c.Fields(field::Profil).AsInteger() == branch;
  };
  if (on()) return true;
  return c.FindKey({int64_t(n), int64_t(1), int64_t(branch)}) && on();
}

// The rows the import passes over. A damaged file may hold thousands, so the user gets one box at
// the end: a single row as it is, several as their count, with each row in the message log.
class SkippedRows {
 public:
  void Repeated(const std::string& table, std::string detail) {
    ++repeated_;
    Add("Wykryto i pominięto powtórzony rekord w tabeli: " + table, std::move(detail));
  }
  void Lost(const OldRow& r, const std::string& table) {
    ++lost_;
    Add("Wykryto i pominięto zagubiony rekord w tabeli: " + table,
        "Projekt: " + r.Text(1) + "   Profil: " + r.Text(2));
  }

  void Report() {
    constexpr std::string_view kCaption = "Uwaga !";
    const int64_t total = repeated_ + lost_;
    if (total == 0) return;
    if (total == 1) {
      ui::Shell().ShowMessageBox(kCaption, rows_[0].first, rows_[0].second, true);
      return;
    }
    const auto& folder = ui::Shell().DataFolder();
    bool logged = true;
    for (const auto& [line1, line2] : rows_) logged = ui::AppendMessageLog(folder, kCaption, line1, line2) && logged;
    if (const int64_t more = total - static_cast<int64_t>(rows_.size()); more > 0) {
      const std::string line1 = "Pominięto jeszcze " + std::to_string(more) + " " + RecordsWord(more);
      const std::string line2 = "Nie wymieniono ich, aby dziennik nie urósł ponad miarę.";
      logged = ui::AppendMessageLog(folder, kCaption, line1, line2) && logged;
    }
    const std::string line1 = "Wykryto i pominięto " + std::to_string(total) + " " + RecordsWord(total) +
                              " (powtórzone: " + std::to_string(repeated_) + ", zagubione: " +
                              std::to_string(lost_) + ").";
    const std::string line2 =
        logged ? "Wykaz pominiętych rekordów zapisano w pliku " + std::string(ui::kMessageLogName) + "."
               : "Pierwszy z nich: " + rows_[0].first + ", " + rows_[0].second + ".";
    ui::Shell().ShowMessageBox(kCaption, line1, line2, true);
  }

 private:
  // Rows kept for the log; the count goes on past them.
  static constexpr size_t kLoggedRows = 1000;

  static const char* RecordsWord(int64_t n) {
    const int64_t tens = n % 100, units = n % 10;
    if (n == 1) return "rekord";
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14)) return "rekordy";
    return "rekordów";
  }

  void Add(std::string line1, std::string line2) {
    if (rows_.size() < kLoggedRows) rows_.emplace_back(std::move(line1), std::move(line2));
  }

  std::vector<std::pair<std::string, std::string>> rows_;
  int64_t repeated_ = 0, lost_ = 0;
};

std::string RepeatedRowLine(const OldRow& r) { return "Profil " + r.Text(2) + ", mb= " + ChainageText(r.Num(3)); }

// Closes Table32 however the import ends, and drops the file's table from the session so that the
// file is not held and a later read sees it afresh.
class Table32Closer {
 public:
  explicit Table32Closer(Cursor& c) : c_(c) {}
  ~Table32Closer() {
    try {
      tables::Table* t = c_.GetTable();
      c_.Close();
      if (t && t->CursorCount() == 0 && t->Db()) t->Db()->Unload(std::string(t->FileName()));
    } catch (const std::exception&) {
      // The table stays loaded; the next open drops it.
    }
  }
  Table32Closer(const Table32Closer&) = delete;
  Table32Closer& operator=(const Table32Closer&) = delete;

 private:
  Cursor& c_;
};

// Network kind 0..3 from the old kind number 1..4; anything else is taken as kind 0 (sewer), so
// that no project gets a kind the program has no configuration set for.
int32_t NetworkKind(int32_t oldKind) { return oldKind >= 1 && oldKind <= 4 ? oldKind - 1 : 0; }

// The seven items of a list, each followed by "|".
std::string SevenItems(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < 7; ++i) {
    if (i < items.size()) out += items[i];
    out += '|';
  }
  return out;
}

// Each character of the option text as '0', '1' or something else, by character (not byte).
std::vector<char> OptionChars(std::string_view s) {
  std::vector<char> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    out.push_back(b < 0x80 ? static_cast<char>(b) : '?');
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  return out;
}

// The option map comes from resources/import30/options.txt, turned into kVersion3OptionRules at
// build time (tools/make_resource_tables.cpp). A rule applies when the option text has
// `Character` at `Position` or, for AxisLevels, when the project's levels are at the axis; it
// changes the option words FirstWord..LastWord. Rules apply in order: a later Assign wins.
enum class OptionChange { Set, Clear, Assign };
struct OptionRule {
  bool AxisLevels;
  int Position;
  char Character;
  int FirstWord, LastWord;
  OptionChange Change;
  int32_t Value;
};

#include "Import30OptionRules.inc"

}  // namespace

bool IsVersion3Tag(std::string_view firstTabela) { return firstTabela == kVersion3Tag; }

bool IsReadOnlyFile(const fs::path& file) {
  try {
    return files::IsReadOnly(file);
  } catch (const std::exception&) {
    return false;
  }
}

std::string Version3FileState(const fs::path& file) {
  return std::string(IsReadOnlyFile(file) ? kStateVersion3ReadOnly : kStateVersion3);
}

void OpenVersion3Table(const fs::path& file) {
  Program& p = P();
  Cursor& t = p.DM->Table32;
  if (t.Active()) t.Close();
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  tables::Database& db = p.Session.Open(folder);
  const std::string name = file.filename().string();
  if (tables::Table* loaded = db.Loaded(name); loaded && loaded->CursorCount() == 0) db.Unload(name);
  t.SetTable(db, name);
  t.Open();
  // A table of the current project-file layout whose header happens to read "Temat" is no
  // version-3.0 file: the caller reads it as a current one.
  if (t.GetTable()->Schema().FieldIndex("N0") == FileField(field::Projekt)) {
    t.Close();
    db.Unload(name);
    throw DatabaseError(DbErrorKind::LayoutMismatch, "Plik " + name + " nie jest plikiem wersji 3.0.");
  }
}

void ApplyVersion3Options(TDrawingConfig& config, std::string_view options, double levelReference) {
  const std::vector<char> ch = OptionChars(options);
  const bool axisLevels = RoundInt(levelReference) > 0;
  for (const OptionRule& rule : kVersion3OptionRules) {
    const size_t pos = static_cast<size_t>(rule.Position);
    if (!(rule.AxisLevels ? axisLevels : pos < ch.size() && ch[pos] == rule.Character)) continue;
    for (int g = rule.FirstWord; g <= rule.LastWord; ++g) {
      int32_t& w = config.OptionWords[g];
      switch (rule.Change) {
        case OptionChange::Set: w |= rule.Value; break;
        case OptionChange::Clear: w &= ~rule.Value; break;
        case OptionChange::Assign: w = rule.Value; break;
      }
    }
  }
}

void SeekRowAtOrBefore(Cursor& rows, double x) {
  tables::Field& mb = rows.Fields(field::Mb);
  const int64_t key = CentimetreKey(x);
  rows.First();
  while (!rows.Eof() && KeyNotAbove(mb.AsFloat(), key)) rows.Next();
  if (!rows.Eof() && x < mb.AsFloat()) rows.Prior();
}

// ---- conversions ------------------------------------------------------------------------------

void ConvertVersion3Project(int32_t n) {
  Program& p = P();
  const OldRow r(p.DM->Table32);
  const int32_t kind = r.Num(13) > 0 ? NetworkKind(r.Int(13)) : 0;
  std::vector<Value> v(field::kCommonRowCount);
  v[field::Projekt] = IntValue(n);
  v[field::Kolektor] = v[field::Profil] = v[field::Trasa] = IntValue(0);
  v[field::Wersja] = IntValue(r.Num(22) > 0 ? 37 : 0);
  v[field::Obiekt] = IntValue(0);
  const std::string model = r.Text(30);
  v[field::PZ] = IntValue(model == "Umowny" ? 0 : model == "Lokal" ? 1 : 2);
  v[field::ODC] = IntValue(kind > 0 ? 1 : 0);
  v[field::Mb] = double(kind);
  v[field::ID] = TextValue(r.Text(1));
  v[field::Nr] = IntValue(RoundInt(ParseLeadingFloat(r.Text(29))));
  v[field::Odl] = double(r.Int(14) > 0 ? r.Int(14) - 1 : 0);
  const double levelReference = kind > 0 ? 1 : 0;
  v[field::Kt] = levelReference;
  v[field::X] = r.NumValue(10);
  v[field::Y] = r.NumValue(8);
  v[field::RTp] = ParseLeadingFloat(r.Text(16));
  v[field::RN3] = 10.0;
  v[field::K3] = 90.0;
  v[field::RC1] = r.Num(7) > 0 ? r.Text(7) : std::string("Auto");
  v[field::RC2] = r.Num(9) > 0 ? r.Text(9) : std::string("Auto");
  v[field::RC3] = FormatFixed8(r.Num(17), 1);
  v[field::RC4] = FormatFixed8(r.Num(18), 1);
  v[field::Rodz] = TextValue(r.Text(27));
  v[field::Opis1] = TextValue(r.Text(31));
  Cursor& projects = p.DM->Projekty;
  projects.AppendRecord(v);

  // The drawing configuration: the defaults of the network kind, then the old options. Entries
  // without a default row start empty rather than from the previous project's values.
  if (!p.DrawingConfig) p.DrawingConfig = std::make_unique<TDrawingConfig>();
  TDrawingConfig& cfg = *p.DrawingConfig;
  cfg = TDrawingConfig{};
  LoadDefaultDrawingConfig(kind + 1);
  ApplyVersion3Options(cfg, r.Text(32), levelReference);
  if (r.Num(3) > 0) cfg.OptionWords[11] |= 1;
  if (r.Num(6) > 0) cfg.OptionWords[11] |= 2;
  if (r.Num(11) > 0) cfg.OptionWords[11] |= 4;
  cfg.OptionWords[11] |= 8;
  if (r.Num(10) >= 1000) cfg.OptionWords[1] |= 2;
  for (int i = 0; i < kDrawingConfigRows; ++i) AppendDrawingConfigRow(n, i, DrawingConfigPageMarker(i));
}

void ConvertVersion3Profile(int32_t n) {
  Program& p = P();
  const OldRow r(p.DM->Table32);
  std::vector<Value> v(field::kCommonRowCount);
  v[field::Projekt] = IntValue(n);
  v[field::Kolektor] = IntValue(1);
  v[field::Profil] = IntValue(r.Int(2));
  v[field::Trasa] = v[field::Wersja] = v[field::Obiekt] = IntValue(0);
  v[field::PZ] = IntValue(RoundInt(ParseLeadingFloat(r.Text(4))));
  v[field::ODC] = IntValue(0);
  if (r.Num(3) > 0) v[field::Mb] = r.Num(3);
  v[field::ID] = TextValue(r.Text(30));
  v[field::Pkt] = TextValue(r.Text(5));
  if (r.Num(6) > 0 && r.Num(6) != 2) v[field::Odl] = r.Num(6);
  if (const std::string s = r.Text(16); !s.empty()) v[field::RTi] = std::trunc(ParseLeadingFloat(s));
  v[field::RTp] = r.NumValue(18);
  if (r.Num(21) > 0) v[field::K1] = r.Num(21);
  if (r.Num(22) > 0) v[field::K2] = r.Num(22);
  for (int k = 0; k < 4; ++k) v[field::RC1 + k] = TextValue(r.Text(23 + k));
  if (r.Int(14) == 1) v[field::Typ] = std::string("koniec profilu");
  v[field::Dn] = TextValue(r.Text(15));
  v[field::Opis1] = TextValue(r.Text(31));
  p.DM->Profile.AppendRecord(v);
}

void ConvertVersion3RoutePoint(int32_t n) {
  Program& p = P();
  const OldRow r(p.DM->Table32);
  const double c3 = r.Num(3);
  std::vector<Value> v(field::OtherEnd(field::kCommonRowCount));  // through the other end
  v[field::Projekt] = IntValue(n);
  v[field::Kolektor] = IntValue(1);
  v[field::Profil] = IntValue(r.Int(2));
  v[field::Trasa] = IntValue(0);
  v[field::Wersja] = v[field::Obiekt] = IntValue(1);
  v[field::PZ] = IntValue(RoundInt(c3 * 100));
  v[field::ODC] = IntValue(c3 == 0 ? -1 : RoundInt((c3 - r.Num(6)) * 100));
  v[field::Mb] = r.NumValue(3);
  v[field::ID] = std::string("PZ");
  v[field::Pkt] = TextValue(r.Text(5));
  v[field::Odl] = r.NumValue(6);
  v[field::Kt] = r.NumValue(11);
  v[field::Az] = r.NumValue(12);
  v[field::X] = r.NumValue(8);
  v[field::Y] = r.NumValue(10);
  for (int k = 0; k < 6; ++k) v[field::RTi + k] = r.NumValue(17 + k);
  v[field::RC1] = TextValue(r.Text(15));
  v[field::RC2] = TextValue(r.Text(16));
  v[field::Typ] = TextValue(r.Text(27));
  v[field::Rodz] = TextValue(r.Text(28));
  v[field::Dn] = TextValue(r.Text(29));
  v[field::Ozn1] = TextValue(MarkEntry(r.Text(32), true));
  v[field::Ozn2] = TextValue(MarkEntry(r.Text(31), true));
  if (r.Int(13) != 0) v[field::OtherEnd(field::PZ)] = IntValue(r.Int(13));
  v[field::OtherEnd(field::ODC)] = IntValue(0);
  v[field::OtherEnd(field::Mb)] = 0.0;
  const std::string c4 = r.Text(4);
  if (c3 == 0) {
    // The reference to the profile the route starts at. The old wording "do profilu nr: " fills
    // the field by itself; the program's own wording for connected profiles leaves room for the
    // number.
    if (r.Int(2) != 1) v[field::OtherEnd(field::ID)] = TextValue("do nr: " + CharsOf(c4, 2, 3));
  } else {
    v[field::OtherEnd(field::ID)] = TextValue(c4 + " - " + r.Text(5));
  }
  v[field::OtherEnd(field::Pkt)] = TextValue(c4);
  v[field::OtherEnd(field::Odl)] = 0.0;
  v[field::OtherEnd(field::X)] = r.NumValue(7);
  v[field::OtherEnd(field::Y)] = r.NumValue(9);
  for (int k = 0; k < 4; ++k) v[field::OtherEnd(field::RC1) + k] = TextValue(r.Text(23 + k));
  v[field::OtherEnd(field::Dn)] = TextValue(r.Text(14));
  p.DM->Trasa.AppendRecord(v);
}

namespace {

void Terrain(int32_t n, bool design) {
  Program& p = P();
  const OldRow r(p.DM->Table32);
  const double c3 = r.Num(3);
  Cursor& rows = design ? p.DP->TerenSpr : p.DP->TrasaPom;
  SeekRowAtOrBefore(rows, c3);
  const bool found = !rows.IsEmpty();
  const int32_t key = found ? rows.Fields(field::PZ).AsInteger() : 0;
  if (found && std::fabs(c3 - rows.Fields(field::Mb).AsFloat()) <= 0.1) {
    rows.Edit();
    if (design) {
      rows.Fields(field::RTp).SetValue(r.NumValue(18));
      rows.Fields(field::OtherEnd(field::RTp)).SetValue(r.NumValue(18));
    } else {
      rows.Fields(field::RTi).SetValue(r.NumValue(17));
      rows.Fields(field::RTp).SetValue(r.NumValue(17));
      rows.Fields(field::OtherEnd(field::RTi)).SetValue(r.NumValue(17));
    }
    rows.Post();
    return;
  }
  std::vector<Value> v(field::OtherEnd(field::RTp) + 1);
  v[field::Projekt] = IntValue(n);
  v[field::Kolektor] = IntValue(1);
  v[field::Profil] = IntValue(r.Int(2));
  v[field::Trasa] = IntValue(0);
  v[field::Wersja] = v[field::Obiekt] = IntValue(1);
  v[field::PZ] = v[field::ODC] = IntValue(key);
  v[field::Mb] = r.NumValue(3);
  v[field::ID] = std::string("punkt");
  v[field::Pkt] = std::string(".");
  v[field::Odl] = r.NumValue(6);
  v[field::RTi] = r.NumValue(17);
  v[field::RTp] = design ? r.NumValue(18) : r.NumValue(17);
  v[field::OtherEnd(field::RTi)] = r.NumValue(17);
  if (design) v[field::OtherEnd(field::RTp)] = r.NumValue(18);
  p.DM->Trasa.AppendRecord(v);
}

}  // namespace

bool ConvertVersion3ExistingTerrain(int32_t n) {
  const OldRow r(P().DM->Table32);
  if (!LocateImportedProfile(n, r.Int(2))) return false;
  Terrain(n, false);
  return true;
}

bool ConvertVersion3DesignTerrain(int32_t n) {
  const OldRow r(P().DM->Table32);
  if (!LocateImportedProfile(n, r.Int(2))) return false;
  Terrain(n, true);
  return true;
}

void ConvertVersion3Object(int32_t n, std::string_view kind) {
  Program& p = P();
  const OldRow r(p.DM->Table32);
  Value r1 = r.NumValue(19), r2 = r.NumValue(20);
  const double n1 = r.Num(19), n2 = r.Num(20);
  std::array<std::string, 4> rc;
  for (int k = 0; k < 4; ++k) rc[k] = r.Text(23 + k);
  std::string typ = r.Text(27), rodz = r.Text(28), dn = r.Text(29), mat = r.Text(30), stat;
  std::string ozn1, ozn2, opis1, opis2;
  const std::string c30 = r.Text(30), c31 = r.Text(31), c32 = r.Text(32);

  if (kind == "uzbr") {
    stat = c30;
    mat.clear();
  }
  if (kind == "elem" || kind == "bloki") {
    rc[1] = n1 > 0 ? FormatFixed8(n1, 2) : std::string();
    std::string_view rest = c30;
    if (rest.starts_with('|')) rest.remove_prefix(1);
    const std::string cut = text::Utf8Truncate(rest, 15);
    const size_t slash = cut.find('/');
    if (slash == std::string::npos) {
      rc[2] = cut;
      rc[3].clear();
    } else {
      rc[2] = cut.substr(0, slash);
      rc[3] = text::Utf8Truncate(std::string_view(cut).substr(slash + 1), 15);
    }
    mat.clear();
  }
  if (kind == "bloki") {
    dn = n1 > 0 ? FormatFixed8(n1, 1) : std::string();
    if (n2 > 0) dn += "/" + FormatFixed8(n2, 1);
    r1 = 0.0;
    r2 = 0.0;
  }
  if (kind != "odwiert") {
    ozn1 = MarkEntry(c31, true);
    ozn2 = MarkEntry(c32, kind == "elem");
    if (kind == "uzbr" && typ == "Inne") {
      typ = "!" + rodz;
      rodz = ozn1;
      ozn1.clear();
      mat = dn;
      dn.clear();
    }
  } else {
    rc[2] = n1 > 0 ? FormatFixed8(n1, 1) : std::string();
    rc[3] = n2 > 0 ? FormatFixed8(n2, 1) : std::string();
    r1 = 0.0;
    r2 = 0.0;
    const auto a = SplitText20(c31, U',');
    const auto b = SplitText20(c32, U',');
    opis1 = SevenItems(std::vector<std::string>(a.begin(), a.begin() + 7));
    opis2 = SevenItems(std::vector<std::string>(b.begin(), b.begin() + 7));
  }
  if (kind == "warstwa") {
    rc[1] = rc[0];
    rc[0].clear();
    mat.clear();
    ozn1.clear();
    ozn2.clear();
  }

  std::vector<Value> v(field::kCommonRowCount);
  v[field::Projekt] = IntValue(n);
  v[field::Kolektor] = IntValue(1);
  v[field::Profil] = IntValue(r.Int(2));
  v[field::Trasa] = IntValue(0);
  v[field::Wersja] = v[field::Obiekt] = IntValue(1);
  v[field::PZ] = v[field::ODC] = IntValue(RoundInt((r.Num(3) - r.Num(6)) * 100));
  v[field::Mb] = r.NumValue(3);
  v[field::ID] = std::string(kind);
  v[field::Pkt] = TextValue(r.Text(5));
  v[field::Odl] = r.NumValue(6);
  v[field::RTi] = r.NumValue(17);
  v[field::RTp] = r.NumValue(18);
  v[field::RN1] = r1;
  v[field::RN2] = r2;
  v[field::RN3] = r.NumValue(21);
  v[field::RN4] = r.NumValue(22);
  for (int k = 0; k < 4; ++k) v[field::RC1 + k] = TextValue(rc[k]);
  v[field::Stat] = TextValue(stat);
  v[field::Typ] = TextValue(typ);
  v[field::Rodz] = TextValue(rodz);
  v[field::Dn] = TextValue(dn);
  v[field::Mat] = TextValue(mat);
  v[field::Ozn1] = TextValue(ozn1);
  v[field::Ozn2] = TextValue(ozn2);
  v[field::Opis1] = TextValue(opis1);
  v[field::Opis2] = TextValue(opis2);
  p.DM->Obiekty.AppendRecord(v);
}

void ConvertVersion3Geology() {
  Program& p = P();
  Cursor& t = p.DM->Table32;
  const OldRow r(t);
  if (!FindProjectById(r.Text(1))) return;
  const int32_t n = p.DP->ProjektyPom.Fields(field::Projekt).AsInteger();

  // The group: the following "GeoPr" rows with the same layer chainage (rows named "Cfg" between
  // them are passed over, as everywhere in the file).
  const std::string table = r.Text(0);
  const double c = r.Num(7);
  std::vector<std::string> depths, names, descriptions;
  std::string firstName;
  int32_t branch = r.Int(2);
  bool first = true;
  while (!t.Eof()) {
    const std::string tag = r.Text(0);
    if (tag == "Cfg") {
      t.Next();
      continue;
    }
    if (tag != table || r.Num(7) != c) break;
    if (first) firstName = r.Text(23);
    first = false;
    if (depths.size() < 7) {
      depths.push_back(FormatFixed8(r.Num(3), 2));
      names.push_back(r.Text(23));
      descriptions.push_back(r.Text(30));
    }
    branch = r.Int(2);
    t.Next();
  }
  // Back onto the group's last row, so that the caller's move lands on the row after it. At the end
  // of the file the cursor stays on its last row.
  if (!t.Eof()) {
    t.Prior();
    while (!t.Bof() && r.Text(0) == "Cfg") t.Prior();
  }

  Cursor& layers = p.DP->WarstwyPom;
  if (!LocateImportedProfile(n, branch)) return;
  layers.Refresh();
  tables::Field& mb = layers.Fields(field::Mb);
  for (layers.First(); !layers.Eof(); layers.Next()) {
    if (mb.AsFloat() != c) continue;
    layers.Edit();
    layers.Fields(field::Ozn2).SetString(SevenItems(depths));
    layers.Fields(field::Opis1).SetString(SevenItems(names));
    layers.Fields(field::Opis2).SetString(SevenItems(descriptions));
    if (std::fabs(ParseLeadingFloat(firstName)) <= 10) layers.Fields(field::RC2).SetString(firstName);
    layers.Post();
    return;
  }
}

void ConvertVersion3TextRow(int32_t n, int32_t category) {
  Program& p = P();
  const OldRow r(p.DM->Table32);
  std::vector<Value> v(field::kCommonRowCount);
  v[field::Projekt] = IntValue(n);
  v[field::Kolektor] = IntValue(category);
  const std::string id = r.Text(27);
  v[field::Profil] = IntValue(LetterIndex(id));
  v[field::ID] = TextValue(id);
  v[field::Pkt] = TextValue(r.Text(5));
  v[field::Odl] = r.NumValue(6);
  for (int k = 0; k < 6; ++k) v[field::RTi + k] = r.NumValue(17 + k);
  for (int k = 0; k < 4; ++k) v[field::RC1 + k] = TextValue(r.Text(23 + k));
  v[field::Rodz] = TextValue(r.Text(28));
  v[field::Dn] = TextValue(r.Text(29));
  v[field::Ozn2] = TextValue(r.Text(30));
  v[field::Opis1] = TextValue(r.Text(31));
  v[field::Opis2] = TextValue(r.Text(32));
  p.DM->CfgTxt.AppendRecord(v);
}

// ---- the import -------------------------------------------------------------------------------

namespace {

// The rows of Table32 from its first, table by table; the rows passed over go to `skipped`.
void ConvertVersion3Rows(SkippedRows& skipped) {
  Program& p = P();
  Cursor& t = p.DM->Table32;
  const OldRow r(t);
  t.First();
  if (t.Eof()) return;

  std::string prevTable = r.Text(0), prevId;
  int32_t prevProfile = -1;
  double prevChainage = -1.0;
  if (prevTable == kVersion3Tag) t.Next();

  while (!t.Eof()) {
    const std::string name = r.Text(0);
    const int table = OldTableNumber(name);
    if (table == 0) {
      t.Next();
      continue;
    }
    std::string kind;
    switch (table) {
      case 2: p.DP->ProjektyPom.Refresh(); break;
      case 8: kind = "warstwa"; break;
      case 10: kind = "odwiert"; break;
      case 11: kind = "uzbr"; break;
      case 12: kind = "arm"; break;
      case 13: kind = "elem"; break;
      case 14: kind = "bloki"; break;
      default: break;
    }
    int32_t n = 0;
    prevId = " ";

    while (!t.Eof() && r.Text(0) == name) {
      const std::string id = r.Text(1);
      const int32_t profile = r.Int(2);
      const double chainage = r.Num(3);
      bool pass = false;
      if (ChecksRepeats(table) && name == prevTable && id == prevId && profile == prevProfile &&
          chainage == prevChainage) {
        skipped.Repeated(name, RepeatedRowLine(r));
        pass = true;
      }
      if (!pass && table != 1) {
        if (FindProjectById(id)) {
          n = p.DP->ProjektyPom.Fields(field::Projekt).AsInteger();
        } else {
          skipped.Lost(r, name);
          pass = true;
        }
      }
      if (!pass && table == 1 && id != prevId) ++n;

      if (!pass) {
        try {
          switch (table) {
            case 1: ConvertVersion3Project(n); break;
            case 2: ConvertVersion3Profile(n); break;
            case 3:
              ConvertVersion3RoutePoint(n);
              p.DP->TrasaPom.Refresh();
              break;
            case 6:
              if (!ConvertVersion3ExistingTerrain(n)) skipped.Lost(r, name);
              p.DP->TerenSpr.Refresh();
              break;
            case 7:
              if (!ConvertVersion3DesignTerrain(n)) skipped.Lost(r, name);
              break;
            case 8:
            case 10:
            case 11:
            case 12:
            case 13:
            case 14: ConvertVersion3Object(n, kind); break;
            case 9: ConvertVersion3Geology(); break;
            case 17:
            case 18: ConvertVersion3TextRow(n, 0); break;
            case 19: ConvertVersion3TextRow(n, 1); break;
            case 20: ConvertVersion3TextRow(n, 2); break;
            default: break;  // old tables without a counterpart
          }
        } catch (const DatabaseError& e) {
          if (e.Kind() != DbErrorKind::KeyViolation) throw;
          // A second row for a key already imported (a project identifier or a profile number
          // given twice): the first one stands.
          skipped.Repeated(name, table == 1 ? "Projekt: " + id : RepeatedRowLine(r));
        }
      }

      // The row the conversion left the cursor on (the last of a geological group) is the previous
      // one for the next row.
      prevId = r.Text(1);
      prevProfile = r.Int(2);
      prevChainage = r.Num(3);
      prevTable = r.Text(0);
      t.Next();
      while (!t.Eof() && r.Text(0) == "Cfg") t.Next();
    }
  }
}

}  // namespace

void ImportVersion3File() {
  Program& p = P();
  Cursor& t = p.DM->Table32;
  Table32Closer closer(t);
  BusyScope busy(p);
  tables::Session::ActionScope action(p.Session);

  // No crossings until the user asks for them; the plan's origin starts at zero.
  p.Controls.SetChecked(ctl::ProfileView.CBKolizje, false);
  p.Controls.SetChecked(ctl::ProfileView.CBKolizjeWewn, false);
  p.Controls.SetText(ctl::PlanView.EditWX, "0");
  p.Controls.SetText(ctl::PlanView.EditWY, "0");

  if (!t.Active()) t.Open();
  SkippedRows skipped;
  try {
    ConvertVersion3Rows(skipped);
  } catch (...) {
    skipped.Report();  // what was passed over before the error, which goes on to the caller
    throw;
  }
  skipped.Report();
}

}  // namespace data
