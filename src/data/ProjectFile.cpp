#include "data/ProjectFile.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <ctime>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "data/BackgroundWrite.h"
#include "data/SettingsModules.h"
#include "data/MainCursorSet.h"
#include "data/Version30Import.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "data/DrawingConfig.h"
#include "data/TableLayouts.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Table.h"
#include "platform/tables/TextRecoding.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace fs = std::filesystem;
using tables::DatabaseError;
using tables::DbErrorKind;
using tables::FieldType;
using tables::RecordPtr;
using tables::TableSchema;

namespace {

// ---- records in memory -------------------------------------------------------------------------

// The rows are converted by meaning below; files already written fix where each meaning is.
static_assert(field::Projekt == 0 && field::Kolektor == 1 && field::Trasa == 3 && field::Wersja == 4 &&
              field::Obiekt == 5 && field::PZ == 6 && field::ODC == 7 && field::Mb == 8 && field::ID == 9 &&
              field::Nr == 10 && field::Kt == 13 && field::Az == 14 && field::X == 15 && field::Y == 16 &&
              field::RN1 == 19 && field::RN2 == 20 && field::RN3 == 21 && field::K3 == 25 && field::K4 == 26 &&
              field::kCommonRowCount == 41 && field::OtherEnd(field::PZ) == 41);

// A record of a known layout, read only.
struct RowView {
  const TableSchema* schema;
  const std::vector<uint32_t>* offsets;
  const uint8_t* p;

  const uint8_t* At(int i) const { return p + (*offsets)[i]; }
  uint16_t Size(int i) const { return schema->fields[i].size; }
  bool Null(int i) const { return tables::IsNullField(At(i), Size(i)); }
  std::string_view Raw(int i) const { return tables::DecodeAlphaRaw(At(i), Size(i)); }
  std::string Text(int i) const { return text::Cp1250ToUtf8(Raw(i)); }
  int32_t Long(int i) const { return Null(i) ? 0 : tables::DecodeLong(At(i)); }
  double Number(int i) const { return Null(i) ? 0 : tables::DecodeNumber(At(i)); }
};

// A record being built in a layout.
struct RowBuf {
  const TableSchema* schema;
  const std::vector<uint32_t>* offsets;
  RecordPtr bytes;

  RowBuf(const TableSchema& s, const std::vector<uint32_t>& o, RecordPtr reuse = nullptr)
      : schema(&s), offsets(&o), bytes(std::move(reuse)) {
    if (!bytes) bytes.reset(new uint8_t[s.RecordSize()]);
    std::memset(bytes.get(), 0, s.RecordSize());
  }
  uint8_t* At(int i) { return bytes.get() + (*offsets)[i]; }
  uint16_t Size(int i) const { return schema->fields[i].size; }
  RowView View() const { return {schema, offsets, bytes.get()}; }
  void Clear(int i) { tables::ClearField(At(i), Size(i)); }
  void SetLong(int i, int32_t v) { tables::EncodeLong(At(i), v); }
  void SetNumber(int i, double v) { tables::EncodeNumber(At(i), v); }
  void SetRaw(int i, std::string_view cp1250) {
    Clear(i);
    tables::EncodeAlphaRaw(At(i), Size(i), cp1250);
  }
  void SetText(int i, std::string_view utf8) { SetRaw(i, text::Utf8ToCp1250(utf8)); }
};

bool SameStorage(FieldType a, FieldType b) {
  auto longish = [](FieldType t) { return t == FieldType::Long || t == FieldType::AutoInc; };
  return a == b || (longish(a) && longish(b));
}

// Copies a field as stored (no value is ever cut or rounded: the layouts agree on type and width),
// converting only between differing layouts.
void CopyField(const RowView& from, int fi, RowBuf& to, int ti) {
  const auto& fd = from.schema->fields[fi];
  const auto& td = to.schema->fields[ti];
  if (fd.size == td.size && SameStorage(fd.type, td.type)) {
    std::memcpy(to.At(ti), from.At(fi), td.size);
    return;
  }
  tables::EncodeField(td, to.At(ti), tables::DecodeField(fd, from.At(fi)));
}

// Copies `count` consecutive fields: in one piece where both layouts store every one of them
// alike (the common row in the file and in the work tables), as CopyField does otherwise.
void CopyFields(const RowView& from, int fi, RowBuf& to, int ti, int count) {
  for (int k = 0; k < count; ++k) {
    const auto& fd = from.schema->fields[fi + k];
    const auto& td = to.schema->fields[ti + k];
    if (fd.size != td.size || !SameStorage(fd.type, td.type)) {
      for (int j = 0; j < count; ++j) CopyField(from, fi + j, to, ti + j);
      return;
    }
  }
  std::memcpy(to.At(ti), from.At(fi), (*from.offsets)[fi + count] - (*from.offsets)[fi]);
}

int32_t RoundHalfEven(double v) {
  if (!std::isfinite(v) || v > 2.0e9 || v < -2.0e9) return 0;
  return static_cast<int32_t>(std::nearbyint(v));
}

// A damaged file found while its rows are checked.
class DamagedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- the six project tables --------------------------------------------------------------------

struct ProjectTable {
  const char* tag;
  const char* file;
  bool twoRow;
};
constexpr ProjectTable kProjectTables[] = {
    {"1", "Baza1.db", false}, {"2", "Baza2.db", false},  {"3", "Baza3.db", true},
    {"4", "Baza4.db", true},  {"5", "Baza11.db", false}, {"6", "Baza12.db", false},
};

const TableLayout& FileLayout() { return TableLayoutOf(kWorkCopyName); }
const std::vector<uint32_t>& FileOffsets() {
  static const std::vector<uint32_t> offsets = FileLayout().schema.Offsets();
  return offsets;
}

// ---- shared helpers ----------------------------------------------------------------------------

ui::Controls& Ui() { return App().Controls; }

void Hook(const std::function<void()>& f) {
  if (f) f();
}

bool MainWindowShown() { return Ui().Checked(ctl::FormMain.exists); }

std::string NoticeFirstLine() {
  Program& p = App();
  return MainWindowShown() ? std::string() : p.ProgramTitle + " " + p.VersionText;
}

bool IsKnownState(std::string_view s) {
  for (const char* k : {kStateCurrent, kStateUnsaved, kStateRecovered, kStateInterrupted, kStateNew, kStateReadOnly,
                        kStateEmpty})
    if (s == k) return true;
  return s == kStateVersion3 || s == kStateVersion3ReadOnly;
}

// The last element of a name taken from a file, with either separator: a bare file name or "".
std::string BareNameFromFile(std::string_view name) {
  const size_t cut = name.find_last_of("/\\");
  std::string bare(cut == std::string_view::npos ? name : name.substr(cut + 1));
  if (bare == "." || bare == "..") return {};
  for (char ch : bare)
    if (static_cast<unsigned char>(ch) < 0x20) return {};
  return bare;
}

// A map row ("0"): the DXF map (when `dxfAllowed`) or a bitmap map appended to the list; a row
// without a usable bare file name carries no map.
void TakeMapRow(const RowView& r, TPlanMaps& maps, bool dxfAllowed) {
  const std::string name = BareNameFromFile(r.Text(FileField(maprow::FileName)));
  if (name.empty()) return;
  std::string upper = name.size() >= 4 ? name.substr(name.size() - 4) : std::string();
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (upper == ".DXF") {
    if (dxfAllowed) maps.DxfMapRef = {r.Text(FileField(maprow::Folder)), name};
    return;
  }
  TRecordMapa m;
  m.Folder = r.Text(FileField(maprow::Folder));
  m.FileName = name;
  for (int c = 0; c < 3; ++c) {
    m.Cells[c].Value = r.Number(FileField(maprow::CellValue[c]));
    m.Cells[c].Text = r.Text(FileField(maprow::CellText[c]));
  }
  maps.BitmapMapList.push_back(std::move(m));
}

// ---- staging of a file read --------------------------------------------------------------------

struct StagedTable {
  const ProjectTable* def;
  tables::TableSchema schema;
  std::vector<uint32_t> offsets;
  std::vector<RecordPtr> rows;
};

struct StagedFile {
  std::vector<StagedTable> tables;  // in kProjectTables order
  RecordPtr header;                 // the header row as stored
  TPlanMaps maps;
  bool droppedRepeated = false;
  std::string programId;
};

class FileStager {
 public:
  FileStager(const tables::ParadoxData& data, std::string_view version, int32_t offset, bool opening)
      : data_(data), offset_(offset), opening_(opening) {
    const char first = version.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(version[0])));
    oldest_ = first == 'A' || first == 'B' || first == 'C' || first == 'D';
    versionFirst_ = first;
    complete_ = version.empty() || version[0] != '{';
    for (const ProjectTable& t : kProjectTables) {
      StagedTable s{&t, TableLayoutOf(t.file).schema, {}, {}};
      s.offsets = s.schema.Offsets();
      out_.tables.push_back(std::move(s));
    }
    if (App().DMC && App().DMC->Config.Active()) {
      tables::Cursor& cfg = App().DMC->Config;
      if (!cfg.IsEmpty()) {
        w6_ = cfg.FieldByName("W6").AsInteger();
        w7_ = cfg.FieldByName("W7").AsInteger();
      }
    }
  }

  StagedFile Run() {
    const auto& rows = data_.records;
    if (rows.empty()) throw DamagedFile("no header row");
    const size_t recSize = FileLayout().schema.RecordSize();
    out_.header.reset(new uint8_t[recSize]);
    std::memcpy(out_.header.get(), rows[0].get(), recSize);
    out_.programId = View(0).Text(FileField(headerrow::ProgramId));
    for (size_t i = 1; i < rows.size(); ++i) {
      const RowView r = View(i);
      const std::string_view tag = r.Raw(kTagField);
      if (tag.size() == 2 && tag[1] == '.') {
        // The second row of a pair is consumed with its first; one standing alone is damage.
        if (tag[0] == '3' || tag[0] == '4') throw DamagedFile("row " + std::to_string(i) + ": lone second row");
        continue;
      }
      if (tag.size() != 1 || tag[0] < '0' || tag[0] > '7') continue;
      switch (tag[0]) {
        case '0':
          if (opening_) MapRow(r);
          break;
        case '7':
          if (opening_) ImportKindRow(r);
          break;
        case '1': ProjectRow(r); break;
        case '2': TableRow(1, r, false); break;
        case '3':
        case '4': {
          if (i + 1 >= rows.size()) throw DamagedFile("row " + std::to_string(i) + ": pair cut short");
          const RowView second = View(i + 1);
          const std::string expected = std::string(1, tag[0]) + ".";
          if (second.Raw(kTagField) != expected)
            throw DamagedFile("row " + std::to_string(i + 1) + ": not the pair's second row");
          TwoRowRecord(tag[0] == '3' ? 2 : 3, r, second, tag[0] == '3' && oldest_);
          ++i;
          break;
        }
        case '5': TableRow(4, r, true); break;
        case '6': TextRow(r); break;
        default: break;
      }
    }
    return std::move(out_);
  }

 private:
  RowView View(size_t i) const { return {&FileLayout().schema, &FileOffsets(), data_.records[i].get()}; }

  int32_t Number(const RowView& r) const {
    if (r.Null(FileField(field::Projekt))) throw DamagedFile("row without a project number");
    const int32_t n = r.Long(FileField(field::Projekt));
    if (n < 1 || n > kMaxProjectNumber) throw DamagedFile("project number out of range: " + std::to_string(n));
    return n + offset_;
  }

  RowBuf NewRow(int t) { return RowBuf(out_.tables[t].schema, out_.tables[t].offsets); }

  void Keep(int t, RowBuf& row) { out_.tables[t].rows.push_back(std::move(row.bytes)); }

  // The key of a keyed table must stay unique; a repeat is a damaged file.
  void CheckKey(int t, const RowBuf& row) {
    const StagedTable& s = out_.tables[t];
    std::string key(reinterpret_cast<const char*>(row.bytes.get()), s.schema.KeySize());
    if (!keys_[t].insert(std::move(key)).second)
      throw DamagedFile(std::string("repeated row in group ") + s.def->tag);
  }

  void ProjectRow(const RowView& r) {
    const int32_t number = Number(r);
    largest_ = std::max(largest_, number);
    RowBuf row = NewRow(0);
    CopyFields(r, FileField(field::Projekt), row, field::Projekt, field::kCommonRowCount);
    row.SetLong(field::Projekt, number);
    const bool older = versionFirst_ == '3' || versionFirst_ == '5';
    if (oldest_ || older) {
      // The network kind (Mb) decides the flow and the level reference.
      const int32_t flow = RoundHalfEven(r.Number(FileField(field::Mb))) > 0 ? 1 : 0;
      row.SetLong(field::ODC, flow);
      row.SetNumber(field::Kt, flow);
    }
    if (oldest_) {
      row.SetLong(field::Trasa, 0);
      CopyField(r, FileField(field::Trasa), row, field::PZ);
      row.Clear(field::Az);
      CopyField(r, FileField(field::RN2), row, field::X);
      CopyField(r, FileField(field::RN1), row, field::Y);
      row.Clear(field::RN1);
      row.Clear(field::RN2);
      const double t = r.Number(FileField(field::K4));
      row.SetNumber(field::K3, t > 0 ? std::atan(t) * 180.0 / std::numbers::pi : 90.0);
    } else if (older) {
      row.Clear(field::RN3);
    }
    CheckKey(0, row);
    Keep(0, row);
  }

  // Profile rows (t 1) and drawing-configuration rows (t 4).
  void TableRow(int t, const RowView& r, bool drawing) {
    const int32_t number = Number(r);
    RowBuf row = NewRow(t);
    CopyFields(r, FileField(field::Projekt), row, field::Projekt, field::kCommonRowCount);
    row.SetLong(field::Projekt, number);
    if (t == 1) {
      // Record numbers must stay unique: a number met before, and every appended one, is new.
      const int32_t nr = r.Long(FileField(field::Nr));
      if (!opening_ || r.Null(FileField(field::Nr)) || !profileNumbers_.insert(nr).second) row.Clear(field::Nr);
    }
    if (drawing) DrawingRow(r, row);
    CheckKey(t, row);
    Keep(t, row);
  }

  void DrawingRow(const RowView& r, RowBuf& row) {
    using namespace drawingrow;
    const int32_t index = r.Long(FileField(RowNo));
    if (index == 11) {
      const int32_t v = RoundHalfEven(r.Number(FileField(OptionFloat)));
      if (!r.Null(FileField(OptionFloat)) && (v < 0 || v > 6)) {
        carry_ = r.Number(FileField(OptionFloat));
        hasCarry_ = true;
      }
    } else if (index == 18) {
      if (hasCarry_ && RoundHalfEven(r.Number(FileField(OptionFloat))) == 0) row.SetNumber(OptionFloat, carry_);
    } else if (index == 28) {
      if (r.Raw(FileField(Caption2)) == "HECTOMETR") row.SetRaw(Caption2, "HECTOMETER");
    }
    if (!complete_) return;
    // A plan style the file lacks starts as the row's profile style.
    if (r.Null(FileField(PlanHeight))) CopyField(r, FileField(ProfileHeight), row, PlanHeight);
    if (r.Null(FileField(PlanWidth))) CopyField(r, FileField(ProfileWidth), row, PlanWidth);
    if (r.Null(FileField(PlanStyleName))) {
      std::string t(r.Raw(FileField(ProfileStyleName)));
      if (t.size() > 4) t = "Plan" + t.substr(4);
      row.SetRaw(PlanStyleName, t);
    }
    if (r.Null(FileField(PlanFont))) CopyField(r, FileField(ProfileFont), row, PlanFont);
    if (index == 25 && r.Long(FileField(OptionWord)) == 0) row.SetLong(OptionWord, w6_ >= 1 ? w6_ : 1);
    if (index == 26 && r.Long(FileField(OptionWord)) == 0) row.SetLong(OptionWord, w7_ >= 1 ? w7_ : 0);
  }

  void TextRow(const RowView& r) {
    if (r.Null(FileField(field::Projekt))) return;
    const int32_t raw = r.Long(FileField(field::Projekt));
    // Rows of projects the file has not named are dropped; so are categories outside 0..7.
    if (raw < 1 || raw > kMaxProjectNumber || raw + offset_ > largest_) return;
    const int32_t category = r.Long(FileField(field::Kolektor));  // N1: the category
    if (opening_) {
      if (category < 0 || category > 7) return;
      auto& ids = repeated_[{raw, category}];
      if (!ids.insert(std::string(r.Raw(FileField(field::ID)))).second) {
        out_.droppedRepeated = true;
        return;
      }
    }
    RowBuf row = NewRow(5);
    CopyFields(r, FileField(field::Projekt), row, field::Projekt, field::kCommonRowCount);
    row.SetLong(field::Projekt, raw + offset_);
    // The record number is part of the key: a repeat gets a new one.
    std::string key(reinterpret_cast<const char*>(row.bytes.get()), out_.tables[5].schema.KeySize());
    if (!keys_[5].insert(key).second) row.Clear(field::Nr);
    Keep(5, row);
  }

  void TwoRowRecord(int t, const RowView& first, const RowView& second, bool oldest) {
    if (first.Null(FileField(field::ID)) && first.Null(FileField(field::Mb))) return;
    const int32_t number = Number(first);
    RowBuf row = NewRow(t);
    CopyFields(first, FileField(field::Kolektor), row, field::Kolektor, field::Wersja - field::Kolektor);
    CopyFields(first, FileField(field::PZ), row, field::PZ, field::Nr - field::PZ);  // all but the record number Nr
    CopyFields(first, FileField(field::Pkt), row, field::Pkt, field::kCommonRowCount - field::Pkt);
    row.SetLong(field::Projekt, number);
    row.SetLong(field::Wersja, 1);
    row.SetLong(field::Obiekt, 1);
    // The second row holds the other end: its PZ..Opis2 are OPZ..OOpis2.
    CopyFields(second, FileField(field::PZ), row, field::OtherEnd(field::PZ), field::kCommonRowCount - field::PZ);
    if (oldest) {
      CopyField(first, FileField(field::K3), row, field::OtherEnd(field::K1));
      for (int k : {field::K2, field::K3, field::K4}) row.Clear(field::OtherEnd(k));
    }
    Keep(t, row);
  }

  void MapRow(const RowView& r) { TakeMapRow(r, out_.maps, true); }

  void ImportKindRow(const RowView& r) {
    TImportKindEntry e;
    e.Key = static_cast<int64_t>(r.Long(FileField(kindrow::Key)));
    auto cut = [](std::string s, size_t n) {
      return text::Cp1250ToUtf8(text::Utf8ToCp1250(s).substr(0, n));
    };
    e.Stat = cut(r.Text(FileField(field::Stat)), 5);
    e.Typ = cut(r.Text(FileField(field::Typ)), 15);
    e.Rodz = cut(r.Text(FileField(field::Rodz)), 15);
    e.Mat = cut(r.Text(FileField(field::Mat)), 15);
    e.Dn = cut(r.Text(FileField(field::Dn)), 15);
    out_.maps.ImportKindList.push_back(std::move(e));
  }

  const tables::ParadoxData& data_;
  int32_t offset_;
  bool opening_;
  bool oldest_ = false, complete_ = false;
  char versionFirst_ = 0;
  int32_t largest_ = 0;
  int32_t w6_ = 0, w7_ = 0;
  double carry_ = 0;
  bool hasCarry_ = false;
  std::set<int32_t> profileNumbers_;
  std::map<std::pair<int32_t, int32_t>, std::set<std::string>> repeated_;
  std::set<std::string> keys_[6];
  StagedFile out_;
};

// ---- applying a staged file --------------------------------------------------------------------

void ApplyHeader(const RowView& h) {
  using namespace headerrow;
  Program& p = App();
  ui::Controls& ui = Ui();
  const int32_t current = h.Long(FileField(CurrentProject));
  p.CurrentProject = current < 1 ? 1 : current;
  ui.SetItemIndex(ctl::PlanView.SNrMapa, h.Long(FileField(MapNumber)));
  ui.SetChecked(ctl::ProfileView.CBKolizje, (h.Long(FileField(Collisions)) & 1) != 0);
  ui.SetChecked(ctl::ProfileView.CBKolizjeWewn, (h.Long(FileField(Collisions)) & 2) != 0);
  ui.SetText(ctl::PlanView.EditWX, FormatInt(h.Long(FileField(OriginX))));
  ui.SetText(ctl::PlanView.EditWY, FormatInt(h.Long(FileField(OriginY))));
  p.PlanMaps.OriginX = h.Long(FileField(OriginX));
  p.PlanMaps.OriginY = h.Long(FileField(OriginY));
  ui.SetChecked(ctl::FormMain.CBGeoXY, h.Long(FileField(GeoXY)) > 0);
  ui.SetItemIndex(ctl::PlanView.CmBoxSkalaX, h.Null(FileField(PlanScale)) ? 3 : h.Long(FileField(PlanScale)));
  auto digits = [](std::string_view t) -> int {
    try {
      return DigitsToInt(t);
    } catch (const std::exception&) {
      return 0;
    }
  };
  ui.SetItemIndex(ctl::PlanView.CmBoxRysunek, digits(h.Text(FileField(DetailLevel))));
  ui.SetItemIndex(ctl::PlanView.ODSetMap, h.Long(FileField(MapSet)));
  ui.SetItemIndex(ctl::FormGDR.RGSkala, digits(h.Text(FileField(DrawingScale))));
  for (int i = 0; i < kMapLayers; ++i)
    p.PlanMaps.MapLayerChoice[i] = RoundHalfEven(h.Number(FileField(FirstMapLayer + i)));
}

ui::TFileViewState ViewStateOf(const RowView& h) {
  using namespace headerrow;
  ui::TFileViewState v;
  v.PlanPanX = h.Number(FileField(PlanPanX));
  v.PlanPanY = h.Number(FileField(PlanPanY));
  v.PlanWidth = h.Number(FileField(PlanWidth));
  v.ProfilePanX = h.Text(FileField(ProfilePanX));
  v.ProfilePanY = h.Text(FileField(ProfilePanY));
  v.ProfileWidth = h.Text(FileField(ProfileWidth));
  return v;
}

// Inserts staged rows into the work tables; rows that keep their record number go first, so that
// the numbers given to the others never meet them.
void InsertStaged(StagedFile& staged) {
  Program& p = App();
  tables::Database& work = p.WorkDb();
  tables::Session::ActionScope action(p.Session);
  for (StagedTable& s : staged.tables) {
    tables::Table& t = work.OpenTable(s.def->file);
    if (!t.Schema().SameLayout(s.schema))
      throw DatabaseError(DbErrorKind::LayoutMismatch, std::string("Work table ") + s.def->file + " differs");
    for (int pass = 0; pass < 2; ++pass)
      for (RecordPtr& r : s.rows) {
        if (!r) continue;  // stored by the first pass
        const bool fresh = tables::IsNullField(r.get() + s.offsets[field::Nr], 4);
        if (fresh == (pass == 1)) t.Insert(std::move(r));
      }
  }
}

// Deletes from the six tables every row of a project above `offset` (an append that failed).
void RemoveAppended(int32_t offset) {
  tables::Database& work = App().WorkDb();
  tables::Session::ActionScope action(App().Session);
  for (const ProjectTable& d : kProjectTables) {
    tables::Table& t = work.OpenTable(d.file);
    for (size_t i = t.RowCount(); i-- > 0;)
      if (tables::DecodeLong(t.Row(i) + t.Offsets()[field::Projekt]) > offset) t.Delete(i);
  }
}

int32_t LargestProjectNumber() {
  tables::Table& t = App().WorkDb().OpenTable("Baza1.db");
  int32_t largest = 0;
  for (size_t i = 0; i < t.RowCount(); ++i)
    largest = std::max(largest, tables::DecodeLong(t.Row(i) + t.Offsets()[field::Projekt]));
  return largest;
}

void RefreshCursorsAfterRead() {
  Program& p = App();
  if (p.DM) {
    p.DM->RefreshProjectTables();
    p.DM->FirstAllProjectTables();
  }
  if (p.DP) p.DP->RefreshAuxTables();
}

// ---- writing -----------------------------------------------------------------------------------

void SetIfIndex(tables::Field& f, int v) {
  if (v >= 0) f.SetInteger(v);
}

// The rows of one project table for a file (project 0: all), after the rows already built; rows
// of the file's layout from `spare` are filled before any is allocated. `rows` are the table's, or
// held rows of it (a write away from the window's thread reads nothing else).
void AppendTableRows(const ProjectTable& d, const TableSchema& ts, const std::vector<uint32_t>& to,
                     const std::vector<const uint8_t*>& rows, int32_t project, std::vector<RecordPtr>& out,
                     std::vector<RecordPtr>& spare) {
  const TableSchema& fs_ = FileLayout().schema;
  const auto& fo = FileOffsets();
  auto next = [&spare]() -> RecordPtr {
    if (spare.empty()) return nullptr;
    RecordPtr r = std::move(spare.back());
    spare.pop_back();
    return r;
  };
  for (const uint8_t* bytes : rows) {
    const RowView src{&ts, &to, bytes};
    if (project != 0 && src.Long(field::Projekt) != project) continue;
    RowBuf row(fs_, fo, next());
    row.SetRaw(kTagField, d.tag);
    CopyFields(src, field::Projekt, row, FileField(field::Projekt), field::kCommonRowCount);
    out.push_back(std::move(row.bytes));
    if (!d.twoRow) continue;
    // The other end (OPZ..OOpis2) goes in a second row, in the place of PZ..Opis2.
    RowBuf second(fs_, fo, next());
    second.SetRaw(kTagField, std::string(d.tag) + ".");
    CopyFields(src, field::Projekt, second, FileField(field::Projekt), field::PZ - field::Projekt);
    CopyFields(src, field::OtherEnd(field::PZ), second, FileField(field::PZ), field::kCommonRowCount - field::PZ);
    out.push_back(std::move(second.bytes));
  }
}

// The rows of the six project tables for a file, after the rows already built.
void AppendProjectRows(int32_t project, std::vector<RecordPtr>& out, std::vector<RecordPtr>& spare) {
  tables::Database& work = App().WorkDb();
  std::vector<const uint8_t*> rows;
  for (const ProjectTable& d : kProjectTables) {
    tables::Table& t = work.OpenTable(d.file);
    rows.clear();
    for (size_t i = 0; i < t.RowCount(); ++i) rows.push_back(t.Row(i));
    AppendTableRows(d, t.Schema(), t.Offsets(), rows, project, out, spare);
  }
}

// A save's checkpoint that could not write the work tables into their folder (a full disk, a
// folder that cannot be written). Nothing is lost: the journal holds every change, and a later
// checkpoint writes them. what(): the cause and the folder, for the user.
class WorkTablesNotWritten : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Why writing into `folder` failed: the system's error of the file step, else what the folder says
// of itself now (no room, no right to write); 0 when neither tells.
int WriteFailureCode(const DatabaseError& e, const fs::path& folder) {
  if (e.Fault().code != 0) return e.Fault().code;
  try {
    std::rethrow_if_nested(e);
  } catch (const files::FileError& f) {
    if (f.Code() != 0) return f.Code();
  } catch (...) {
  }
  try {
    if (files::FreeSpace(folder) == 0) return ENOSPC;
  } catch (const files::FileError&) {
  }
  return ::access(folder.c_str(), W_OK) == 0 ? 0 : errno;
}

// What the user is told of a checkpoint that could not write the work tables.
std::string WorkTablesFailure(const DatabaseError& e, const fs::path& folder) {
  return "Przyczyna: " + files::FailureReason(WriteFailureCode(e, folder)) + " (folder " + folder.string() + ").";
}

// The rows of a project file built by a save, and the rows of the last save kept for the next one
// to fill anew: allocating as many again, and having the system zero their memory, was a third of
// a large save.
struct FileRowsOfLastSave {
  std::vector<RecordPtr> rows;
};

// Rebuilds the work copy for a save and returns the rows of the file. A save is a checkpoint of
// the work tables; then the header, map and attribute rows go through the journal and are
// committed there, so that a start after a crash replays them onto whatever work copy file it
// finds and reads this save's header. The project rows join them only in the rows returned, never
// in the work copy: its table and the journal stay in step with what its file and the journal
// hold, and nothing but the target, flushed, is written from them (a second file renamed over the
// work copy's could be in place before its bytes after a power cut).
std::vector<RecordPtr> RebuildWorkCopy(std::string_view state, int32_t project) {
  Program& p = App();
  tables::Database& work = p.WorkDb();
  try {
    work.Checkpoint();
  } catch (const DatabaseError& e) {
    if (e.Kind() != DbErrorKind::FileAccess) throw;
    throw WorkTablesNotWritten(WorkTablesFailure(e, work.Folder()));
  }
  std::vector<RecordPtr> spare = std::move(p.LayerState<FileRowsOfLastSave>().rows);
  {
    // Emptied and given its header rows in one batch: a start never replays the emptying alone.
    tables::Session::ActionScope batch(p.Session);
    work.OpenTable(kWorkCopyName).Empty();
    WriteProjectFileHeader(true, state);
  }
  work.Commit();
  tables::Table& copy = work.OpenTable(kWorkCopyName);
  std::vector<RecordPtr> rows;
  rows.reserve(copy.RowCount() + spare.size());
  for (size_t i = 0; i < copy.RowCount(); ++i) {
    RecordPtr r(new uint8_t[copy.RecordSize()]);
    std::memcpy(r.get(), copy.Row(i), copy.RecordSize());
    rows.push_back(std::move(r));
  }
  AppendProjectRows(project, rows, spare);
  return rows;
}

// Gives the rows of a save back for the next one.
void KeepRowsForNextSave(std::vector<RecordPtr> rows) { App().LayerState<FileRowsOfLastSave>().rows = std::move(rows); }

// How the rows of a file are written: under the table name of the work copy for a save, under the
// target's own for an emergency save.
tables::ParadoxWriteOptions WorkCopyWriteOptions(std::string_view tableName) {
  tables::ParadoxWriteOptions o;
  o.tableName = std::string(tableName);
  return o;
}

std::string WorkCopyTableName() { return fs::path(kWorkCopyName).stem().string(); }

// The size of the file the rows make, before it is written.
uint64_t FileSizeOf(const std::vector<RecordPtr>& rows) {
  return tables::ParadoxFileSize(FileLayout().schema, rows.size(), WorkCopyWriteOptions(WorkCopyTableName()));
}

// The errno of a failed write: the file error's own, also under the table engine's error that
// carries it; EIO when there is none.
int ErrnoOf(const std::exception& e) {
  if (const auto* f = dynamic_cast<const files::FileError*>(&e)) return f->Code() ? f->Code() : EIO;
  try {
    std::rethrow_if_nested(e);
  } catch (const files::FileError& f) {
    return f.Code() ? f.Code() : EIO;
  } catch (...) {
  }
  return EIO;
}

// Writes the rows of a save to the target (beside it, flushed and renamed). The errno of the
// failure, 0 when it was written.
int WriteFileRowsTo(const fs::path& target, std::string_view tableName, const std::vector<RecordPtr>& rows) {
  try {
    std::vector<const uint8_t*> ptrs;
    ptrs.reserve(rows.size());
    for (const RecordPtr& r : rows) ptrs.push_back(r.get());
    tables::WriteParadoxFile(target, FileLayout().schema, ptrs, WorkCopyWriteOptions(tableName));
    return 0;
  } catch (const std::exception& e) {
    return ErrnoOf(e);
  }
}

std::string Megabytes(uint64_t bytes, int decimals) {
  return FormatFixed8(static_cast<double>(bytes) / 1000000.0, decimals);
}

}  // namespace

// ---- reading -----------------------------------------------------------------------------------

void ReportFileOpenError(std::string_view line1, std::string_view line2) {
  ui::Shell().ShowMessageBox("Niemożliwe odczytanie pliku", line1, line2, true);
  Hook(App().Hooks.ResumeAutosave);
  ui::Shell().HideWaitNotice();
}

namespace {

// After an opening error: the commands back on, the flag cleared. The work tables and the file
// values are left alone: nothing of the file has been taken.
void AfterOpenError() {
  Program& p = App();
  if (p.Hooks.EnableMainCommands) p.Hooks.EnableMainCommands(true);
  p.Changed({.Captions = true});
  p.BusyFlag = false;
}

void ReportDamaged() {
  ReportFileOpenError("Błąd zewnętrzny!", "Błędny format pliku z danymi.");
  AfterOpenError();
}

}  // namespace

namespace {

// Whether a table has the fields of a project file.
bool HasFileLayout(const TableSchema& got) {
  const TableSchema& want = FileLayout().schema;
  bool same = got.fields.size() == want.fields.size();
  for (size_t i = 0; same && i < want.fields.size(); ++i)
    same = got.fields[i].type == want.fields[i].type && got.fields[i].size == want.fields[i].size &&
           text::EqualsIgnoreCase(got.fields[i].name, want.fields[i].name);
  return same;
}

}  // namespace

bool ProbeFileVersion(const fs::path& file, TOpenedFile& out) {
  out = TOpenedFile{};
  out.Path = file;
  try {
    out.Rows = std::make_shared<tables::ParadoxData>(tables::ReadParadoxFile(file));
  } catch (const std::exception&) {
    ReportFileOpenError("Błąd zewnętrzny!", "Błędny format lub brak pliku z danymi.");
    AfterOpenError();
    return false;
  }
  const tables::ParadoxData& d = *out.Rows;
  std::string first;
  const int tag = d.schema.FieldIndex("Tabela");
  if (!d.records.empty() && tag >= 0 && d.schema.fields[tag].type == FieldType::Alpha) {
    const auto offsets = d.schema.Offsets();
    first = text::Cp1250ToUtf8(tables::DecodeAlphaRaw(d.records[0].get() + offsets[tag], d.schema.fields[tag].size));
  }
  if (IsVersion3Tag(first)) {
    out.Version = "3.0";
    out.Version3 = true;
    return OpenVersion3File(out);
  }
  out.Version = first;
  return OpenCurrentFormatFile(out);
}

bool OpenCurrentFormatFile(TOpenedFile& file) {
  // The rows are copied as stored into the work tables, whose text is 1250.
  try {
    tables::RecodeTo1250(*file.Rows, file.Path.filename().string());
  } catch (const DatabaseError&) {
    ReportDamaged();
    return false;
  }
  if (!HasFileLayout(file.Rows->schema) || file.Rows->records.empty()) {
    ReportDamaged();
    return false;
  }
  file.Version3 = false;
  return true;
}

bool OpenVersion3File(TOpenedFile& file) {
  try {
    OpenVersion3Table(file.Path);
  } catch (const DatabaseError& e) {
    if (e.Kind() == DbErrorKind::LayoutMismatch) {
      file.Version3 = false;
      return OpenCurrentFormatFile(file);
    }
    ReportFileOpenError("Błąd zewnętrzny!", "Błędny format lub brak pliku z danymi.");
    AfterOpenError();
    return false;
  }
  file.Version3 = true;
  return true;
}

bool LoadFileIntoWorkTables(TOpenedFile& file, std::string_view message, int32_t projectOffset) {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  const bool opening = projectOffset <= 0;
  const std::string shownPath = file.Path.string();
  Ui().SetText(ctl::FormMain.Caption, (opening ? "Odczyt pliku " : "Dołączenie do pliku ") + shownPath);
  sh.ShowWaitNotice("", message, file.Version3 ? "Odczyt pliku z wersji " + file.Version : std::string());

  std::error_code ec;
  if (file.Version3) {
    if (!opening) {
      p.DM->Table32.Close();
      return false;  // the command refuses an append of such a file before it gets here
    }
    try {
      p.BusyFlag = true;
      p.DM->ResetWorkDatabase();
      if (p.FatalCloseArmed) {
        p.DM->Table32.Close();
        p.BusyFlag = false;
        return false;
      }
      ImportVersion3File();
    } catch (const std::exception&) {
      // Part of the file may have reached the work tables: they are emptied and left untitled.
      try {
        p.DM->Table32.Close();
        p.DM->ResetWorkDatabase();
        RefreshCursorsAfterRead();
      } catch (const std::exception&) {
      }
      p.File.FilePath = p.File.FileTitle = TFileValues::kUntitled;
      p.File.FileFolder = p.ProjectsFolder;
      p.File.FileState = kStateNew;
      ReportFileOpenError("Błąd zewnętrzny!", "Błędny format pliku z danymi.");
      AfterOpenError();
      return false;
    }
    p.File.FilePath = file.Path.string();
    p.File.FileFolder = file.Path.parent_path();
    p.File.FileTitle = file.Path.stem().string();
    p.File.LoadedVersion = "3.0";
    p.File.FileState = Version3FileState(file.Path);
    RefreshCursorsAfterRead();
    p.BusyFlag = false;
    p.Changed({.FileState = true});
    ApplyRouteModel();
    return true;
  }

  if (!file.Rows) {
    ReportDamaged();
    return false;
  }
  // Appended numbers start after every project present, whatever the count passed.
  int32_t offset = 0;
  if (!opening) offset = std::max(projectOffset, LargestProjectNumber());
  if (offset > kMaxProjectNumber) {
    ReportDamaged();
    return false;
  }

  StagedFile staged;
  try {
    staged = FileStager(*file.Rows, file.Version, offset, opening).Run();
  } catch (const std::exception&) {
    ReportDamaged();
    return false;
  }

  const RowView header{&FileLayout().schema, &FileOffsets(), staged.header.get()};
  p.File.LoadedProgramId = staged.programId;
  if (staged.programId != p.ProgramId) sh.ShowWaitNotice("-", "-", "Odczyt z edytora:  Profil " + staged.programId);

  try {
    if (opening) {
      p.BusyFlag = true;
      p.DM->ResetWorkDatabase();
      if (p.FatalCloseArmed) {
        p.BusyFlag = false;
        return false;
      }
      if (p.DP) {
        p.DP->RefreshProjectSummary();
        p.DP->RefreshProfileSummary();
      }
    }
    p.BusyFlag = true;
    InsertStaged(staged);
  } catch (const std::exception&) {
    // The work tables are in between: an append takes its rows back out; an open leaves empty
    // untitled tables, never a part of the file under its name.
    try {
      if (opening) {
        p.DM->ResetWorkDatabase();
        p.File.FilePath = p.File.FileTitle = TFileValues::kUntitled;
        p.File.FileFolder = p.ProjectsFolder;
        p.File.FileState = kStateNew;
      } else {
        RemoveAppended(offset);
      }
      RefreshCursorsAfterRead();
    } catch (const std::exception&) {
    }
    ReportFileOpenError("Błąd zewnętrzny!", "Błędny format pliku z danymi.");
    AfterOpenError();
    return false;
  }
  // Inside a command's action the tables are written once, when the action ends.
  if (p.Session.ActionDepth() == 0) p.WorkDb().Checkpoint();

  p.File.LoadedVersion = file.Version;
  if (opening) {
    p.File.FilePath = file.Path.string();
    p.File.FileFolder = file.Path.parent_path();
    p.File.FileTitle = file.Path.stem().string();
    ApplyHeader(header);
    std::string state = kStateCurrent;
    const std::string folderText = header.Text(FileField(headerrow::Folder));
    const std::string stateText = header.Text(FileField(headerrow::State));
    if (folderText == kStateCurrent || folderText == kStateRecovered || folderText == kStateUnsaved) state = folderText;
    else if (!stateText.empty() && IsKnownState(stateText)) state = stateText;
    p.File.FileState = state;
    if (p.File.FileTitle == kAutosaveTitle) {
      // The file the copy was made from, as a proposal for its name; only a bare name is taken
      // from the copy, and only a folder that exists.
      const TWholeFileName whole = WholeFileNameOf(folderText, header.Text(FileField(headerrow::Title)));
      const std::string bare = BareNameFromFile(whole.Title);
      fs::path folder = stateText.empty() ? fs::path() : whole.Folder;
      if (folder.empty() || !folder.is_absolute() || !fs::is_directory(folder, ec)) folder = p.ProjectsFolder;
      const std::string name = bare.empty() ? std::string(kAutosaveTitle) : bare;
      p.File.FilePath = (folder / (name + (stateText.empty() ? "" : ".db"))).string();
      p.File.FileFolder = folder;
    }
    // The plan's maps live with its sheet, which exists from the start, window or not.
    p.Tell(&TProgramListener::PlanMapsDropped);
    const int32_t originX = p.PlanMaps.OriginX, originY = p.PlanMaps.OriginY;
    const auto layers = p.PlanMaps.MapLayerChoice;
    p.PlanMaps = std::move(staged.maps);
    p.PlanMaps.OriginX = originX;
    p.PlanMaps.OriginY = originY;
    p.PlanMaps.MapLayerChoice = layers;
  } else {
    p.File.FileState = kStateCurrent;
  }
  const bool targetReadOnly = files::IsReadOnly(opening ? file.Path : fs::path(p.File.FilePath));
  if (targetReadOnly) p.File.FileState = kStateReadOnly;

  if (p.Hooks.RestoreViewState) p.Hooks.RestoreViewState(0, ViewStateOf(header), sh);
  if (staged.droppedRepeated)
    sh.ShowHintStrip(ui::kHintWarning,
                     "Usunięto powtórzone wartości konfiguracyjne - plik należy zapisać i otworzyć ponownie.");

  RefreshCursorsAfterRead();
  p.BusyFlag = false;
  p.Changed({.FileState = true});
  ApplyRouteModel();
  return true;
}

bool ReadProjectFileAt(const fs::path& file, int32_t projectOffset) {
  TOpenedFile opened;
  if (!ProbeFileVersion(file, opened)) return false;
  return LoadFileIntoWorkTables(opened, projectOffset > 0 ? "Import pliku" : "Odczyt pliku", projectOffset);
}

void ReadWorkCopyHeaderAndMaps() {
  Program& p = App();
  tables::Table& copy = p.WorkDb().OpenTable(kWorkCopyName);
  p.PlanMaps.BitmapMapList.clear();
  if (copy.RowCount() == 0) return;
  const RowView header{&copy.Schema(), &copy.Offsets(), copy.Row(0)};
  ApplyHeader(header);
  if (copy.RowCount() < 2) {
    p.PlanMaps.MapLayerChoice = {};
    return;
  }
  p.PlanMaps.DxfMapRef = {};
  for (size_t i = 1; i < copy.RowCount(); ++i) {
    const RowView r{&copy.Schema(), &copy.Offsets(), copy.Row(i)};
    // The DXF map, when there is one, is the first row after the header.
    if (r.Raw(kTagField) == "0") TakeMapRow(r, p.PlanMaps, i == 1);
  }
}

// ---- the whole name of the open file ------------------------------------------------------------

namespace {

// The whole folder and bare name of the open file, kept beside the work tables (WholeFileNameOf).
constexpr const char* kOpenFileNote = "OtwartyPlik.txt";

// One line of the note: "\" and line ends escaped, so that any folder name fits in a line.
std::string NoteLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out + "\n";
}

std::vector<std::string> NoteLines(std::string_view bytes) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\\' && i + 1 < bytes.size()) {
      const char e = bytes[++i];
      lines.back() += e == 'n' ? '\n' : e == 'r' ? '\r' : e;
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

fs::path OpenFileNotePath(const fs::path& workFolder) { return workFolder / kOpenFileNote; }
fs::path OpenFileNotePath() { return OpenFileNotePath(App().WorkFolder); }

// The project file that was open when the work copy's header was last written, from the note
// beside the work tables; nullopt when none is named.
std::optional<fs::path> LastOpenFile(const fs::path& workFolder) {
  try {
    std::error_code ec;
    const fs::path note = OpenFileNotePath(workFolder);
    if (!fs::is_regular_file(note, ec)) return std::nullopt;
    const std::vector<std::string> lines = NoteLines(files::ReadFile(note));
    if (lines.size() < 4 || lines[2].empty() || lines[3].empty()) return std::nullopt;
    return fs::path(lines[2]) / (lines[3] + ".db");
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Keeps the whole folder and name with the texts the header stored for them. A note that cannot be
// written leaves the stored texts to name the file, as they always did.
void KeepWholeFileName(std::string_view storedFolder, std::string_view storedTitle, const fs::path& folder,
                       std::string_view title) {
  const std::string note =
      NoteLine(storedFolder) + NoteLine(storedTitle) + NoteLine(folder.string()) + NoteLine(title);
  const fs::path path = OpenFileNotePath();
  try {
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && files::ReadFile(path) == note) return;
    files::AtomicWriteFile(path, note);
  } catch (const std::exception&) {
  }
}

}  // namespace

TWholeFileName WholeFileNameOf(std::string_view storedFolder, std::string_view storedTitle) {
  try {
    std::error_code ec;
    const fs::path path = OpenFileNotePath();
    if (fs::is_regular_file(path, ec)) {
      const std::vector<std::string> lines = NoteLines(files::ReadFile(path));
      if (lines.size() >= 4 && lines[0] == storedFolder && lines[1] == storedTitle && !lines[2].empty() &&
          !lines[3].empty())
        return {fs::path(lines[2]), lines[3]};
    }
  } catch (const std::exception&) {
  }
  return {fs::path(std::string(storedFolder)), std::string(storedTitle)};
}

std::optional<std::string> RebuildWorkCopyFile(const fs::path& workFolder, const fs::path& file) {
  std::error_code ec;
  if (!text::EqualsIgnoreCase(file.filename().string(), kWorkCopyName) || !fs::equivalent(file.parent_path(), workFolder, ec))
    return std::nullopt;
  // The file last open holds the header, map and attribute rows of its save, and its rows; the
  // journal, replayed onto the rebuilt work copy, brings what came after.
  std::vector<RecordPtr> rows;
  std::string from = "jako pustą tabelę";
  if (const std::optional<fs::path> saved = LastOpenFile(workFolder); saved && fs::is_regular_file(*saved, ec)) {
    try {
      tables::ParadoxData d = tables::ReadParadoxFile(*saved);
      tables::RecodeTo1250(d, saved->filename().string());
      if (HasFileLayout(d.schema) && !d.records.empty()) {
        rows = std::move(d.records);
        from = "z pliku " + saved->string();
      }
    } catch (const std::exception&) {
    }
  }
  std::vector<const uint8_t*> ptrs;
  ptrs.reserve(rows.size());
  for (const RecordPtr& r : rows) ptrs.push_back(r.get());
  try {
    tables::WriteParadoxFile(file, FileLayout().schema, ptrs, WorkCopyWriteOptions(WorkCopyTableName()));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return from;
}

// ---- writing -----------------------------------------------------------------------------------

void WriteProjectFileHeader(bool newFile, std::string_view state) {
  Program& p = App();
  ui::Controls& ui = Ui();
  tables::Cursor& dest = p.DM->TableDest;
  tables::Database& work = p.WorkDb();
  dest.Close();
  dest.SetTable(work, kWorkCopyName);
  if (newFile) work.EmptyTable(kWorkCopyName);
  dest.Open();
  struct CloseAtEnd {
    tables::Cursor& c;
    ~CloseAtEnd() {
      try {
        if (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert) c.Cancel();
        c.Close();
      } catch (...) {
      }
    }
  } closer{dest};
  dest.First();
  if (dest.IsEmpty()) dest.Append();
  else dest.Edit();
  auto f = [&](int k) -> tables::Field& { return dest.Fields(FileField(k)); };
  {
    using namespace headerrow;
    dest.Fields(kTagField).SetString(p.VersionText);
    if (p.DM->Projekty.Active() && !p.DM->Projekty.IsEmpty())
      f(CurrentProject).SetInteger(p.DM->Projekty.Fields(field::Projekt).AsInteger());
    else
      f(CurrentProject).SetInteger(p.CurrentProject);
    f(InUse).SetInteger(1);
    f(GeoXY).SetInteger(ui.Checked(ctl::FormMain.CBGeoXY) ? 1 : 0);
    f(Collisions).SetInteger((ui.Checked(ctl::ProfileView.CBKolizje) ? 1 : 0) +
                             (ui.Checked(ctl::ProfileView.CBKolizjeWewn) ? 2 : 0));
    f(MapNumber).SetInteger(std::max(0, ui.ItemIndex(ctl::PlanView.SNrMapa)));
    f(OriginX).SetInteger(p.PlanMaps.OriginX);
    f(OriginY).SetInteger(p.PlanMaps.OriginY);
    SetIfIndex(f(PlanScale), ui.ItemIndex(ctl::PlanView.CmBoxSkalaX));
    f(DetailLevel).SetString(FormatInt(std::max(0, ui.ItemIndex(ctl::PlanView.CmBoxRysunek))));
    f(DrawingScale).SetString(FormatInt(std::max(0, ui.ItemIndex(ctl::FormGDR.RGSkala))));
    for (int i = 0; i < kMapLayers; ++i) f(FirstMapLayer + i).SetFloat(p.PlanMaps.MapLayerChoice[i]);
    f(ProgramId).SetString(p.ProgramId);
    f(State).SetString(state);
    f(Folder).SetString(p.File.FileFolder.string());
    f(Title).SetString(p.File.FileTitle);
    KeepWholeFileName(f(Folder).AsString(), f(Title).AsString(), p.File.FileFolder, p.File.FileTitle);
    SetIfIndex(f(MapSet), ui.ItemIndex(ctl::PlanView.ODSetMap));
    if (p.Hooks.SaveViewState) {
      ui::TFileViewState v;
      p.Hooks.SaveViewState(v);
      f(PlanPanX).SetFloat(v.PlanPanX);
      f(PlanPanY).SetFloat(v.PlanPanY);
      f(PlanWidth).SetFloat(v.PlanWidth);
      f(ProfilePanX).SetString(v.ProfilePanX);
      f(ProfilePanY).SetString(v.ProfilePanY);
      f(ProfileWidth).SetString(v.ProfileWidth);
    }
  }
  dest.Post();

  if (newFile) {
    const TPlanMaps& maps = p.PlanMaps;
    if (!maps.DxfMapRef.FileName.empty()) {
      dest.Append();
      dest.Fields(kTagField).SetString("0");
      f(maprow::Index).SetInteger(0);
      f(maprow::Folder).SetString(maps.DxfMapRef.Folder);
      f(maprow::FileName).SetString(maps.DxfMapRef.FileName);
      dest.Post();
    }
    for (size_t i = 0; i < maps.BitmapMapList.size(); ++i) {
      const TRecordMapa& m = maps.BitmapMapList[i];
      if (m.FileName.empty()) continue;
      dest.Append();
      dest.Fields(kTagField).SetString("0");
      f(maprow::Index).SetInteger(static_cast<int32_t>(i + 1));
      f(maprow::Folder).SetString(m.Folder);
      f(maprow::FileName).SetString(m.FileName);
      for (int c = 0; c < 3; ++c) {
        f(maprow::CellValue[c]).SetFloat(static_cast<double>(m.Cells[c].Value));
        f(maprow::CellText[c]).SetString(m.Cells[c].Text);
      }
      dest.Post();
    }
    for (size_t i = 0; i < maps.ImportKindList.size(); ++i) {
      const TImportKindEntry& e = maps.ImportKindList[i];
      dest.Append();
      dest.Fields(kTagField).SetString("7");
      f(kindrow::Index).SetInteger(static_cast<int32_t>(i + 1));
      f(kindrow::Key).SetInteger(static_cast<int32_t>(static_cast<uint32_t>(e.Key & 0xFFFFFFFFu)));
      f(field::Stat).SetString(e.Stat);
      f(field::Typ).SetString(e.Typ);
      f(field::Rodz).SetString(e.Rodz);
      f(field::Dn).SetString(e.Dn);
      f(field::Mat).SetString(e.Mat);
      dest.Post();
    }
  }
  dest.Close();

  if (state != kStateRecovered) {
    if (p.DMC && p.DMC->Config.Active()) {
      tables::Cursor& cfg = p.DMC->Config;
      if (cfg.State() == tables::DataSetState::Browse) {
        cfg.First();
        if (cfg.IsEmpty()) cfg.Append();
        else cfg.Edit();
      }
      cfg.FieldByName("Txt1").SetString(state);
      cfg.FieldByName("Txt2").SetString(p.File.FileFolder.string());
      cfg.FieldByName("Txt3").SetString(p.File.FileTitle);
      cfg.Post();
    }
    if (p.Hooks.FormatGroupCaption) ui.SetText(ctl::FormMain.Caption, p.Hooks.FormatGroupCaption("PULPIT"));
  }
}

bool EmergencySaveToFile(const fs::path& target, std::string_view message, int32_t project) {
  Program& p = App();
  const bool wasBusy = p.BusyFlag;
  try {
    p.BusyFlag = true;
    std::vector<RecordPtr> rows = RebuildWorkCopy(message == "Automatyczny zapis" ? kStateRecovered : kStateCurrent, project);
    p.BusyFlag = wasBusy;
    const bool written = WriteFileRowsTo(target, target.stem().string(), rows) == 0;
    KeepRowsForNextSave(std::move(rows));
    return written;
  } catch (const std::exception&) {
    p.BusyFlag = wasBusy;
    return false;
  }
}

namespace {

// A write of the target that failed with `copyError`: the emergency road (the rows written again
// under the target's own table name) where the disk has room or says nothing of it, and the user
// told how it ended.
void ReportFailedWrite(ui::ShellServices& sh, const fs::path& target, int copyError,
                       const std::vector<RecordPtr>& fileRows) {
  const fs::path folder = target.parent_path();
  uint64_t freeBytes = 0;
  try {
    freeBytes = files::FreeSpace(folder);
  } catch (const std::exception&) {
    freeBytes = 0;
  }
  if (freeBytes < 1 || freeBytes >= 10000000ull) {
    // The rows of the file (only the asked project for an export).
    const int writeError =
        fileRows.empty() ? copyError : WriteFileRowsTo(target, target.stem().string(), fileRows);
    if (writeError == 0) {
      sh.ShowHintStrip(ui::kHintMessage, target.string() + "   Zapis wykonany metodą awaryjną");
    } else {
      // Neither way reached the file: the user must know the data are not in it.
      sh.ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + target.string(),
                        "Przyczyna: " + files::FailureReason(copyError ? copyError : writeError) + ".", true);
    }
  } else {
    sh.ShowMessageBox("Zbyt mało miejsca na dysku! (" + folder.string() + ")",
                      "Dane nie zostały zapisane (wolne: " + Megabytes(freeBytes, 2) + " MB)",
                      "Zapisz dane na innym dysku.", true);
  }
}

// The steps of a save: the rebuild (unless `copyOf` names a file just saved from the work copy as
// it stands), the questions, the one flushed write of the target (a flushed copy of `copyOf`), the
// emergency road when it fails.
SaveEnd SaveWorkCopy(const fs::path& target, std::string_view message, int32_t project, const fs::path* copyOf) {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  const bool autosave = message == "Automatyczny zapis";
  if (autosave) sh.ShowHintStrip(ui::kHintMessage, std::string(message) + " do pliku:   " + target.string());
  else sh.ShowWaitNotice(NoticeFirstLine(), message, "");

  struct AtEnd {
    ~AtEnd() {
      ui::Shell().HideWaitNotice();
      App().Changed({.Captions = true});
    }
  } atEnd;

  std::vector<RecordPtr> rows;
  struct KeepRows {
    std::vector<RecordPtr>& rows;
    ~KeepRows() {
      if (!rows.empty()) KeepRowsForNextSave(std::move(rows));
    }
  } keepRows{rows};
  if (!copyOf) {
    p.BusyFlag = true;
    try {
      rows = RebuildWorkCopy(autosave ? kStateRecovered : kStateCurrent, project);
    } catch (const WorkTablesNotWritten& e) {
      // The save ends here, told as a failed write is; the program goes on with every change.
      p.BusyFlag = false;
      sh.ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + target.string(), e.what(), true);
      return SaveEnd::WorkTablesNotWritten;
    } catch (...) {
      p.BusyFlag = false;
      throw;
    }
    p.BusyFlag = false;
  }

  // The rows of the file: this save's, or for a copy of a file just saved (nothing committed since)
  // the rows that save wrote.
  const std::vector<RecordPtr>& fileRows = copyOf ? p.LayerState<FileRowsOfLastSave>().rows : rows;
  std::error_code ec;
  const bool exists = fs::exists(target, ec);
  if (exists && files::IsReadOnly(target)) {
    if (sh.AskYesNo("Zapis pliku tylko do odczytu !", "Czy zapisać plik: ", target.string()) != ui::TModalAnswer::Yes)
      return SaveEnd::NotWritten;
    try {
      files::SetReadOnly(target, false);
    } catch (const files::FileError&) {
    }
  }

  if (message == "Zapis pliku bieżącego" && exists) {
    const uint64_t now = FileSizeOf(fileRows);
    const uint64_t old = fs::file_size(target, ec);
    if (now < old) {
      const std::string nowMb = Megabytes(now, 3), oldMb = Megabytes(old, 3);
      const auto answer = sh.AskYesNo("Zapis pliku bieżącego !",
                                      "Zapisywany plik ma rozmiar " + nowMb + "MB  mniejszy od poprzedniej wersji " +
                                          oldMb + "MB",
                                      "Czy kontynuować zapis: " + target.string() + "?");
      if (answer == ui::TModalAnswer::Yes && old > now * 10) {
        sh.ShowMessageBox("Uwaga !", "System bezpieczeństwa ostrzega przed nadpisaniem danych",
                          "o rozmiarze " + nowMb + "MB na plik " + "o rozmiarze " + oldMb + "MB", true);
      }
      if (answer != ui::TModalAnswer::Yes || old > now * 10) {
        p.SetDataModified(true);
        if (p.Hooks.SaveProjectFileAs) p.Hooks.SaveProjectFileAs(0);
        return SaveEnd::NotWritten;
      }
    }
  }

  int copyError = 0;
  if (copyOf) {
    try {
      files::CopyFileOverwrite(*copyOf, target);
    } catch (const files::FileError& e) {
      copyError = e.Code() ? e.Code() : EIO;
    } catch (const std::exception&) {
      copyError = EIO;
    }
  } else {
    copyError = WriteFileRowsTo(target, WorkCopyTableName(), rows);
  }
  if (copyError != 0) {
    ReportFailedWrite(sh, target, copyError, fileRows);
    return SaveEnd::NotWritten;
  }

  if (p.File.RestartRequired) {
    sh.ShowMessageBox("Uwaga !", "Dane zostały zapisane pomyślnie.", "Program należy uruchomić ponownie.", false);
    Hook(p.Hooks.CloseMainWindow);
  }
  return SaveEnd::Written;
}

}  // namespace

SaveEnd SaveWorkCopyTo(const fs::path& target, std::string_view message, int32_t project) {
  return SaveWorkCopy(target, message, project, nullptr);
}

bool SaveWorkCopyToFile(const fs::path& target, std::string_view message, int32_t project) {
  return SaveWorkCopyTo(target, message, project) == SaveEnd::Written;
}

bool SaveCopyOfSavedFile(const fs::path& saved, const fs::path& target, std::string_view message) {
  return SaveWorkCopy(target, message, 0, &saved) == SaveEnd::Written;
}

// ---- the autosave, away from the window ----------------------------------------------------------

namespace {

void TellTablesNotWritten(const std::string& what, const fs::path& folder, const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DatabaseError& e) {
    ui::Shell().ShowMessageBox("Błąd zapisu pliku!", what + folder.string(), WorkTablesFailure(e, folder), true);
  } catch (const std::exception& e) {
    ui::Shell().ShowMessageBox("Błąd zapisu pliku!", what + folder.string(), std::string("Przyczyna: ") + e.what(), true);
  }
}

// A background checkpoint's part on the window's thread: true while it has more to do away. A
// failure is told; nothing is lost: the journal keeps every change, and the next checkpoint
// writes them.
bool ContinueCheckpoint(tables::BackgroundCheckpoint& checkpoint, const std::string& what, const fs::path& folder) {
  try {
    return checkpoint.Continue();
  } catch (const std::exception&) {
    // Told once until a checkpoint of the folder succeeds: the next ones are tried quietly.
    if (!checkpoint.FailedBefore()) TellTablesNotWritten(what, folder, std::current_exception());
  }
  return false;
}

// What an autosave's write away from the window reads and leaves: the work copy's rows and the
// project tables' held as they stood at the tick, the checkpoint of the work tables under way.
struct AutosaveWrite {
  fs::path target;
  std::shared_ptr<tables::BackgroundCheckpoint> checkpoint;
  tables::Table::HeldRows copy;
  struct Held {
    const ProjectTable* table;
    tables::Table::HeldRows rows;
    std::vector<uint32_t> offsets;
  };
  std::vector<Held> tables;
  std::vector<RecordPtr> spare, rows;
  int writeError = 0;
  bool fileWritten = false, fileTold = false;

  // Away: the file's rows built and written (flushed, renamed), then the checkpoint's part.
  void Away() {
    if (!fileWritten) {
      fileWritten = true;
      try {
        const size_t size = FileLayout().schema.RecordSize();
        rows.reserve(copy.rows.size() + spare.size());
        for (const uint8_t* r : copy.rows.Rows()) {
          RecordPtr row(new uint8_t[size]);
          std::memcpy(row.get(), r, size);
          rows.push_back(std::move(row));
        }
        for (const Held& h : tables)
          AppendTableRows(*h.table, h.rows.schema, h.offsets, h.rows.rows.Rows(), 0, rows, spare);
        writeError = WriteFileRowsTo(target, WorkCopyTableName(), rows);
      } catch (const std::bad_alloc&) {
        writeError = ENOMEM;
      }
    }
    if (checkpoint) checkpoint->RunAway();
  }

  // Back on the window's thread: the file's end told once, then the checkpoint's part; true while
  // the checkpoint has more to do away.
  bool Back() {
    ui::ShellServices& sh = ui::Shell();
    if (!fileTold) {
      fileTold = true;
      copy = {};
      tables.clear();  // the holds end on the tables' thread
      if (writeError != 0) ReportFailedWrite(sh, target, writeError, rows);
      KeepRowsForNextSave(std::move(rows));
      App().Changed({.Captions = true});
      if (writeError == 0 && App().File.RestartRequired) {
        sh.ShowMessageBox("Uwaga !", "Dane zostały zapisane pomyślnie.", "Program należy uruchomić ponownie.", false);
        Hook(App().Hooks.CloseMainWindow);
      }
    }
    if (!checkpoint) return false;
    if (ContinueCheckpoint(*checkpoint, "Tabele robocze nie zostały zapisane do folderu: ", App().WorkDb().Folder())) return true;
    checkpoint.reset();
    return false;
  }
};

}  // namespace

bool StartAutosave(const fs::path& target) {
  Program& p = App();
  ui::ShellServices& sh = ui::Shell();
  BackgroundWrite& writer = p.LayerState<BackgroundWrite>();
  if (writer.Busy()) return false;  // the last tick's write is still under way
  // Inside an open action its commit would hold part of that action.
  sh.ShowHintStrip(ui::kHintMessage, "Automatyczny zapis do pliku:   " + target.string());
  tables::Database& work = p.WorkDb();
  auto job = std::make_shared<AutosaveWrite>();
  job->target = target;
  (void)FileOffsets();  // made here: the writer's thread only reads it
  {
    BusyScope busy(p);
    {
      // Emptied and given its header rows in one batch: a start never replays the emptying alone.
      tables::Session::ActionScope batch(p.Session);
      work.OpenTable(kWorkCopyName).Empty();
      WriteProjectFileHeader(true, kStateRecovered);
    }
    work.Commit();
    try {
      job->checkpoint = work.StartBackgroundCheckpoint();
    } catch (const DatabaseError& e) {
      if (e.Kind() != DbErrorKind::FileAccess) throw;
      // As a save's: told, and the save ends here; the program goes on with every change.
      sh.ShowMessageBox("Błąd zapisu pliku!", "Dane nie zostały zapisane do pliku: " + target.string(),
                        WorkTablesFailure(e, work.Folder()), true);
      return false;
    }
    job->copy = work.OpenTable(kWorkCopyName).HoldRows();
    for (const ProjectTable& d : kProjectTables) {
      tables::Table& t = work.OpenTable(d.file);
      job->tables.push_back({&d, t.HoldRows(), t.Offsets()});
    }
    job->spare = std::move(p.LayerState<FileRowsOfLastSave>().rows);
  }
  return writer.Start(sh, {.away = [job] { job->Away(); }, .back = [job] { return job->Back(); }});
}

bool StartCheckpointAway(Program& p, tables::Database& db) {
  ui::ShellServices& sh = ui::Shell();
  if (!sh.CanHandBack()) return false;
  BackgroundWrite& writer = p.LayerState<BackgroundWrite>();
  if (writer.Busy()) return true;
  const std::shared_ptr<tables::BackgroundCheckpoint> job = db.StartBackgroundCheckpoint();
  if (!job) return true;
  const fs::path folder = db.Folder();
  return writer.Start(sh, {.away = [job] { job->RunAway(); },
                           .back = [job, folder] { return ContinueCheckpoint(*job, "Tabele nie zostały zapisane do folderu: ", folder); }});
}

void TellCheckpointFailed(tables::Database& db, const std::exception_ptr& error) {
  TellTablesNotWritten("Tabele nie zostały zapisane do folderu: ", db.Folder(), error);
}

void WaitForBackgroundWrite() { App().LayerState<BackgroundWrite>().Wait(); }

bool BackgroundWriteRunning() { return App().LayerState<BackgroundWrite>().Busy(); }

// ---- names of the saved copies -----------------------------------------------------------------

std::string SaveDateText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return std::to_string(tm.tm_year + 1900) + "-" + std::to_string(tm.tm_mon + 1) + "-" + std::to_string(tm.tm_mday);
}

std::string SafeFileNamePart(std::string_view textIn) {
  std::string out;
  for (char ch : textIn) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u < 0x20 || ch == '/' || ch == '\\' || ch == ':' || ch == '*' || ch == '?' || ch == '"' || ch == '<' ||
        ch == '>' || ch == '|')
      out += '_';
    else
      out += ch;
  }
  const size_t b = out.find_first_not_of(' ');
  out = b == std::string::npos ? std::string() : out.substr(b, out.find_last_not_of(' ') - b + 1);
  if (out.empty() || out == "." || out == "..") return "_";
  return out;
}

fs::path BackupCopyPath(std::string_view date) {
  Program& p = App();
  return p.BackupFolder / (SafeFileNamePart(p.File.FileTitle) + " (" + std::string(date) + ").dbk");
}

fs::path TemporaryArchivePath() {
  Program& p = App();
  return p.ArchiveFolder / (SafeFileNamePart(p.File.FileTitle) + " (tymczasowy).db");
}

fs::path DatedArchivePath(std::string_view date) {
  Program& p = App();
  return p.ArchiveFolder / (SafeFileNamePart(p.File.FileTitle) + " (" + std::string(date) + ").db");
}

fs::path ExportProposedPath(std::string_view projectId) {
  Program& p = App();
  return p.ProjectsFolder /
         (SafeFileNamePart(p.File.FileTitle) + " (" + SafeFileNamePart(projectId) + ").db");
}

fs::path AutosavePath() { return App().ProjectsFolder / "$$$.db"; }

bool MakeBackupCopy(std::string_view date) {
  Program& p = App();
  if (p.File.FileTitle == TFileValues::kUntitled || p.File.FileTitle == kDemoTitle) return true;
  if (!p.DMC || !p.DMC->Config.Active() || p.DMC->Config.IsEmpty() ||
      p.DMC->Config.FieldByName("W4").AsInteger() != 1)
    return true;
  const fs::path backup = BackupCopyPath(date);
  try {
    std::error_code ec;
    fs::create_directories(p.BackupFolder, ec);
    if (files::IsReadOnly(backup)) files::SetReadOnly(backup, false);
    files::CopyFileOverwrite(p.File.FilePath, backup);
    return true;
  } catch (const std::exception&) {
    ui::Shell().ShowMessageBox("Uwaga !", "Niemożliwe utworzenie kopii poprzedniej wersji",
                                  "Nazwa pliku: " + p.File.FilePath, true);
    return false;
  }
}

}  // namespace data
