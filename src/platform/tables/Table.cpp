#include "platform/tables/Table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/FieldIndex.h"
#include "platform/tables/TextRecoding.h"

namespace tables {

namespace {

// Cursors taken off any table by this thread, and attached to one: a notice that sees the first
// count unchanged knows that no cursor it is about to tell was closed or destroyed by one told
// before; with the second it knows one attached since (opened on hearing it, or a new cursor
// where a destroyed one was), which reads the table as it now stands and is not told.
thread_local uint64_t detachments = 0;
thread_local uint64_t attachments = 0;

}  // namespace

// Tells the cursors there were when the notice began, leaving out one closed or destroyed
// meanwhile. They are copied to the stack when few: every post tells them.
template <class Tell>
void Table::TellEach(Tell tell) {
  const std::vector<Cursor*>& cursors = cursors_;
  const uint64_t before = detachments, attachedBefore = attachments;
  auto tellIfThere = [&](Cursor* c) {
    if (detachments == before ||
        (std::find(cursors.begin(), cursors.end(), c) != cursors.end() && c->attached_ <= attachedBefore))
      tell(c);
  };
  constexpr size_t kOnStack = 32;
  const size_t n = cursors.size();
  if (n <= kOnStack) {
    std::array<Cursor*, kOnStack> copy;
    std::copy(cursors.begin(), cursors.end(), copy.begin());
    for (size_t i = 0; i < n; ++i) tellIfThere(copy[i]);
    return;
  }
  for (Cursor* c : std::vector<Cursor*>(cursors)) tellIfThere(c);
}

Table::Table(std::string fileName, TableSchema schema, Database* db)
    : fileName_(std::move(fileName)), schema_(std::move(schema)), db_(db) {
  static std::atomic<uint64_t> tables{0};
  serial_ = ++tables;
  offsets_ = schema_.Offsets();
  recordSize_ = offsets_.back();
  keySize_ = schema_.KeySize();
  rows_.SetRowSize(recordSize_);
  for (size_t i = 0; i < schema_.fields.size(); ++i)
    if (schema_.fields[i].type == FieldType::AutoInc) autoIncFields_.push_back(static_cast<int>(i));
}

Table::~Table() {
  // Each cursor is let go before it hears, so that one a listener destroys meanwhile, or one it
  // has heard already, is not told again.
  while (!cursors_.empty()) {
    Cursor* c = cursors_.front();
    cursors_.erase(cursors_.begin());
    c->TableDestroyed();
  }
}

int Table::CompareKey(const uint8_t* a, const uint8_t* b) const { return std::memcmp(a, b, keySize_); }

// A table read in another code page is recoded before its first change, never after: the journal
// then holds 1250 records only, and recovery, which loads the file as it was and replays the
// journal onto it, recodes it at the same point of the same changes, with the same result. A
// table only read keeps its page and is never written. The recoding changes no data, so it makes
// the table no dirtier; its versions move, as rows may have moved.
std::vector<size_t> Table::RecodeTo1250() {
  if (codePage_ == 1250) return {};
  std::vector<RecordPtr> rows = rows_.TakeAll();
  Recoding recoded;
  try {
    recoded = RecodeRowsTo1250(schema_, rows, codePage_, fileName_);
  } catch (...) {
    rows_.Assign(std::move(rows));
    throw;
  }
  rows_.Assign(std::move(rows));
  codePage_ = 1250;
  lostCharacters_ = recoded.lostCharacters;
  lossNote_ = std::move(recoded.lossNote);
  indexes_.clear();
  ++dataVersion_;
  ++structVersion_;
  TellEach([&](Cursor* c) { c->TableRecoded(recoded.position); });
  return std::move(recoded.position);
}

std::vector<size_t> Table::RecodeTo1250(uint8_t* record) {
  const uint16_t from = codePage_;
  std::vector<size_t> moved = RecodeTo1250();
  if (from != codePage_) TextRecoder(schema_, from, fileName_).Recode(record, 0);
  return moved;
}

size_t Table::LowerBound(const uint8_t* prefix, size_t len) const {
  auto it = std::lower_bound(rows_.begin(), rows_.end(), prefix,
                             [len](const uint8_t* r, const uint8_t* p) {
                               return std::memcmp(r, p, len) < 0;
                             });
  return static_cast<size_t>(it - rows_.begin());
}

size_t Table::UpperBound(const uint8_t* prefix, size_t len) const {
  auto it = std::upper_bound(rows_.begin(), rows_.end(), prefix,
                             [len](const uint8_t* p, const uint8_t* r) {
                               return std::memcmp(p, r, len) < 0;
                             });
  return static_cast<size_t>(it - rows_.begin());
}

size_t Table::FindKey(const uint8_t* key) const {
  if (!Keyed()) return npos;
  size_t i = LowerBound(key, keySize_);
  if (i < rows_.size() && CompareKey(rows_[i], key) == 0) return i;
  return npos;
}

std::vector<size_t> Table::RowsWithValue(int field, const uint8_t* value) const {
  std::vector<size_t> out;
  const uint32_t off = offsets_[field];
  const uint16_t size = schema_.fields[field].size;
  if (!Keyed()) {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (std::memcmp(rows_[i] + off, value, size) == 0) out.push_back(i);
    return out;
  }
  FieldIndex* index = nullptr;
  for (const auto& ix : indexes_)
    if (ix->Field() == field) index = ix.get();
  if (!index) {
    indexes_.push_back(std::make_unique<FieldIndex>(field, off, size, keySize_));
    index = indexes_.back().get();
    for (const uint8_t* r : rows_) index->Change(nullptr, r);
  }
  for (std::string_view key : index->KeysOf(value)) {
    size_t i = FindKey(reinterpret_cast<const uint8_t*>(key.data()));
    if (i != npos && std::memcmp(rows_[i] + off, value, size) == 0) out.push_back(i);
  }
  std::sort(out.begin(), out.end());
  return out;
}

void Table::Reindex(const uint8_t* before, const uint8_t* after) {
  for (const auto& ix : indexes_) ix->Change(before, after);
  if (db_) db_->NoteRowChange(*this, before, after);
}

void Table::NoteAutoInc(const uint8_t* record) {
  for (int f : autoIncFields_) {
    const uint8_t* p = record + offsets_[f];
    if (!IsNullField(p, 4)) autoInc_ = std::max(autoInc_, DecodeLong(p));
  }
}

void Table::AssignAutoInc(uint8_t* record) {
  // A row that holds the largest number (a damaged file) leaves none for the next: refused before
  // any number is given, so that the counter stays as it was.
  int32_t wanted = 0;
  for (int f : autoIncFields_) wanted += IsNullField(record + offsets_[f], 4) ? 1 : 0;
  if (autoInc_ > std::numeric_limits<int32_t>::max() - wanted)
    throw DatabaseError(DbErrorKind::ConversionError, "Auto-increment numbers exhausted.");
  for (int f : autoIncFields_) {
    uint8_t* p = record + offsets_[f];
    if (IsNullField(p, 4)) EncodeLong(p, ++autoInc_);
  }
  NoteAutoInc(record);
}

void Table::Touch(bool structural) {
  ++dataVersion_;
  ++changes_;
  if (structural) ++structVersion_;
  dirty_ = true;
}

static void KeyViolation() { throw DatabaseError(DbErrorKind::KeyViolation, "Key violation."); }

size_t Table::Insert(uint8_t* record, size_t at) {
  RecordPtr r(new uint8_t[recordSize_]);
  std::memcpy(r.get(), record, recordSize_);
  RecodeTo1250(r.get());
  return InsertRow(std::move(r), at, record);
}

size_t Table::Insert(RecordPtr row, size_t at) {
  RecodeTo1250(row.get());
  return InsertRow(std::move(row), at, nullptr);
}

size_t Table::InsertRow(RecordPtr r, size_t at, uint8_t* completed) {
  // The row is numbered and its key checked before it is stored, so that a refused row neither
  // changes the caller's record nor uses up a number.
  const int32_t saved = autoInc_;
  AssignAutoInc(r.get());
  size_t pos;
  if (Keyed()) {
    pos = LowerBound(r.get(), keySize_);
    if (pos < rows_.size() && CompareKey(rows_[pos], r.get()) == 0) {
      autoInc_ = saved;
      KeyViolation();
    }
  } else {
    pos = (at == npos || at > rows_.size()) ? rows_.size() : at;
  }
  if (completed) std::memcpy(completed, r.get(), recordSize_);
  const uint8_t* stored = r.get();
  rows_.Insert(pos, std::move(r));
  Reindex(nullptr, rows_[pos]);
  Touch(true);
  if (db_) db_->LogInsert(*this, stored, pos);
  NotifyInserted(pos);
  return pos;
}

namespace {

// A copy of a record in a buffer lent from `spare` and given back when done. Each copy has a
// buffer of its own: an update's cascades may update the same table again.
class RecordCopy {
 public:
  RecordCopy(std::vector<std::vector<uint8_t>>& spare, const uint8_t* from, size_t size) : spare_(spare) {
    if (!spare_.empty()) {
      bytes_ = std::move(spare_.back());
      spare_.pop_back();
    }
    bytes_.assign(from, from + size);
  }
  RecordCopy(const RecordCopy&) = delete;
  RecordCopy& operator=(const RecordCopy&) = delete;
  ~RecordCopy() {
    try {
      spare_.push_back(std::move(bytes_));
    } catch (...) {  // no room to keep it: the next copy allocates
    }
  }
  uint8_t* data() { return bytes_.data(); }

 private:
  std::vector<std::vector<uint8_t>>& spare_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

size_t Table::Update(size_t index, const uint8_t* record) {
  if (index >= rows_.size()) throw DatabaseError(DbErrorKind::InvalidOperation, "Brak bieżącego rekordu.");
  if (codePage_ != 1250) {
    // The record given is in the page the rows were in: a copy is recoded with them.
    std::vector<uint8_t> rec(record, record + recordSize_);
    const std::vector<size_t> moved = RecodeTo1250(rec.data());
    return Update(moved[index], rec.data());
  }
  const uint8_t* row = rows_[index];
  if (std::memcmp(row, record, recordSize_) == 0) {
    // Nothing to store, journal or write back at the next checkpoint. Listeners hear of the post as
    // before, and the version moves with it, as cursors expect of every notice of a change.
    ++dataVersion_;
    NotifyChanged(index, nullptr);
    return index;
  }
  RecodeDetails();
  RecordCopy old(spareRecords_, row, recordSize_);
  RecordCopy rec(spareRecords_, record, recordSize_);  // the caller's buffer may be a detail row
  record = rec.data();
  if (!Keyed() || CompareKey(row, record) == 0) {
    CheckCascades(old.data(), record);
    uint8_t* stored = rows_.Writable(index);
    std::memcpy(stored, record, recordSize_);
    row = stored;
    Reindex(old.data(), row);
    NoteAutoInc(row);
    Touch(false);
    if (db_) db_->LogUpdate(*this, old.data(), index, record);
    NotifyChanged(index, nullptr);
    ApplyCascades(old.data(), record);
    return index;
  }
  // The key changed: the row moves to its new place.
  size_t target = LowerBound(record, keySize_);
  if (target < rows_.size() && CompareKey(rows_[target], record) == 0) KeyViolation();
  CheckCascades(old.data(), record);
  if (target > index) --target;
  if (target == index) {
    // Still between the same neighbours (a run of keys shifted in order): no rows to move.
    std::memcpy(rows_.Writable(index), record, recordSize_);
    NoteAutoInc(rows_[index]);
  } else {
    std::memcpy(rows_.Writable(index), record, recordSize_);
    NoteAutoInc(rows_[index]);
    // Only the rows between the old place and the new one move (a key moved a little in a large
    // table passes a few neighbours).
    const auto at = [this](size_t i) { return rows_.begin() + static_cast<std::ptrdiff_t>(i); };
    if (target > index) std::rotate(at(index), at(index + 1), at(target + 1));
    else std::rotate(at(target), at(index), at(index + 1));
  }
  Reindex(old.data(), record);
  Touch(true);
  if (db_) db_->LogUpdate(*this, old.data(), index, record);
  NotifyMoved(index, target);
  ApplyCascades(old.data(), record);
  return target;
}

void Table::Delete(size_t index) {
  if (index >= rows_.size()) throw DatabaseError(DbErrorKind::InvalidOperation, "Brak bieżącego rekordu.");
  if (const std::vector<size_t> moved = RecodeTo1250(); !moved.empty()) index = moved[index];
  RecodeDetails();
  RecordPtr r = rows_.Take(index);
  Reindex(r.get(), nullptr);
  Touch(true);
  if (db_) db_->LogDelete(*this, r.get(), index);
  NotifyDeleted(index);
  ApplyCascades(r.get(), nullptr);
}

std::vector<size_t> Table::RowsMatching(const std::vector<int>& fields, const Table& master,
                                        const std::vector<int>& masterFields,
                                        const uint8_t* masterRecord) const {
  std::vector<size_t> out;
  bool prefix = Keyed() && static_cast<int>(fields.size()) <= schema_.keyFieldCount;
  for (size_t k = 0; prefix && k < fields.size(); ++k) prefix = fields[k] == static_cast<int>(k);
  std::vector<uint8_t> probe(recordSize_, 0);
  for (size_t k = 0; k < fields.size(); ++k)
    std::memcpy(probe.data() + offsets_[fields[k]], masterRecord + master.offsets_[masterFields[k]],
                schema_.fields[fields[k]].size);
  auto matches = [&](const uint8_t* r) {
    for (int f : fields)
      if (std::memcmp(r + offsets_[f], probe.data() + offsets_[f], schema_.fields[f].size) != 0) return false;
    return true;
  };
  if (prefix) {
    size_t len = offsets_[fields.size()];
    size_t lo = LowerBound(probe.data(), len), hi = UpperBound(probe.data(), len);
    for (size_t i = lo; i < hi; ++i) out.push_back(i);
  } else {
    for (size_t i = 0; i < rows_.size(); ++i)
      if (matches(rows_[i])) out.push_back(i);
  }
  return out;
}

void Table::RecodeDetails() {
  // Their fields take this table's bytes: they are recoded before anything changes.
  const auto* rules = db_ ? db_->CascadesOf(*this) : nullptr;
  if (!rules) return;
  for (const auto& rule : *rules)
    if (Table* d = db_->Loaded(rule.detail)) d->RecodeTo1250();
}

void Table::CheckCascades(const uint8_t* oldRecord, const uint8_t* newRecord) const {
  const auto* rules = db_ ? db_->CascadesOf(*this) : nullptr;
  if (!rules || !newRecord) return;
  for (const auto& rule : *rules) {
    Table* d = db_->Loaded(rule.detail);
    if (!d || !d->Keyed()) continue;
    bool changed = false;
    for (int mf : rule.masterFields)
      if (std::memcmp(oldRecord + offsets_[mf], newRecord + offsets_[mf], schema_.fields[mf].size) != 0) changed = true;
    if (!changed) continue;
    // Rows already under the new values would join the moving ones and two sets of rows would
    // become one: refuse before anything changes.
    if (!d->RowsMatching(rule.detailFields, *this, rule.masterFields, newRecord).empty()) KeyViolation();
    auto moving = d->RowsMatching(rule.detailFields, *this, rule.masterFields, oldRecord);
    std::vector<uint8_t> rec(d->recordSize_);
    for (size_t i : moving) {
      std::memcpy(rec.data(), d->rows_[i], d->recordSize_);
      for (size_t k = 0; k < rule.detailFields.size(); ++k)
        std::memcpy(rec.data() + d->offsets_[rule.detailFields[k]], newRecord + offsets_[rule.masterFields[k]],
                    d->schema_.fields[rule.detailFields[k]].size);
      size_t hit = d->FindKey(rec.data());
      if (hit != npos && !std::binary_search(moving.begin(), moving.end(), hit)) KeyViolation();
    }
  }
}

void Table::ApplyCascades(const uint8_t* oldRecord, const uint8_t* newRecord) {
  const auto* rules = db_ ? db_->CascadesOf(*this) : nullptr;
  if (!rules) return;
  for (const auto& rule : *rules) {
    Table* d = db_->Loaded(rule.detail);
    if (!d) continue;
    if (newRecord) {
      bool changed = false;
      for (int mf : rule.masterFields)
        if (std::memcmp(oldRecord + offsets_[mf], newRecord + offsets_[mf], schema_.fields[mf].size) != 0)
          changed = true;
      if (!changed) continue;
    }
    if (newRecord && d->MoveKeyBlock(rule.detailFields, *this, rule.masterFields, oldRecord, newRecord)) continue;
    auto idx = d->RowsMatching(rule.detailFields, *this, rule.masterFields, oldRecord);
    // Work from copies: every change may move rows.
    std::vector<std::vector<uint8_t>> rows;
    rows.reserve(idx.size());
    for (size_t i : idx) rows.emplace_back(d->rows_[i], d->rows_[i] + d->recordSize_);
    if (!newRecord) {
      for (size_t k = rows.size(); k-- > 0;) {
        size_t at = d->Keyed() ? d->FindKey(rows[k].data()) : idx[k];
        if (at != npos) d->Delete(at);
      }
      continue;
    }
    for (size_t k = 0; k < rows.size(); ++k) {
      size_t at = d->Keyed() ? d->FindKey(rows[k].data()) : idx[k];
      if (at == npos) continue;
      std::vector<uint8_t> rec = rows[k];
      for (size_t f = 0; f < rule.detailFields.size(); ++f)
        std::memcpy(rec.data() + d->offsets_[rule.detailFields[f]], newRecord + offsets_[rule.masterFields[f]],
                    d->schema_.fields[rule.detailFields[f]].size);
      d->Update(at, rec.data());
    }
  }
}

bool Table::MoveKeyBlock(const std::vector<int>& fields, const Table& master, const std::vector<int>& masterFields,
                         const uint8_t* oldMaster, const uint8_t* newMaster) {
  // Rows under the same leading key fields lie together and keep their order under new ones; a
  // table with details of its own, or in another code page, goes the long way.
  if (!Keyed() || codePage_ != 1250 || static_cast<int>(fields.size()) > schema_.keyFieldCount) return false;
  for (size_t k = 0; k < fields.size(); ++k)
    if (fields[k] != static_cast<int>(k)) return false;
  if (const auto* own = db_ ? db_->CascadesOf(*this) : nullptr; own && !own->empty()) return false;
  std::vector<uint8_t> oldPrefix(recordSize_, 0), newPrefix(recordSize_, 0);
  for (size_t k = 0; k < fields.size(); ++k) {
    const size_t at = offsets_[fields[k]], size = schema_.fields[fields[k]].size;
    std::memcpy(oldPrefix.data() + at, oldMaster + master.offsets_[masterFields[k]], size);
    std::memcpy(newPrefix.data() + at, newMaster + master.offsets_[masterFields[k]], size);
  }
  const size_t len = offsets_[fields.size()];
  const size_t lo = LowerBound(oldPrefix.data(), len), hi = UpperBound(oldPrefix.data(), len);
  if (lo == hi) return true;
  // Where the block goes, found while every row still holds its old key.
  const size_t before = LowerBound(newPrefix.data(), len);
  std::vector<uint8_t> old(recordSize_);
  for (size_t i = lo; i < hi; ++i) {
    uint8_t* row = rows_.Writable(i);
    std::memcpy(old.data(), row, recordSize_);
    std::memcpy(row, newPrefix.data(), len);
    NoteAutoInc(row);
    Reindex(old.data(), row);
    if (db_) db_->LogUpdate(*this, old.data(), i, row);
  }
  const auto at = [this](size_t i) { return rows_.begin() + static_cast<std::ptrdiff_t>(i); };
  size_t to = lo;
  if (before < lo) {
    std::rotate(at(before), at(lo), at(hi));
    to = before;
  } else if (before > hi) {
    std::rotate(at(lo), at(hi), at(before));
    to = before - (hi - lo);
  }
  Touch(true);
  NotifyBlockMoved(lo, hi, to);
  return true;
}

void Table::Empty() {
  rows_.Clear();
  indexes_.clear();
  RecodeTo1250();  // nothing left to recode: the page changes
  Touch(true);
  if (db_) db_->NoteRowChange(*this, nullptr, nullptr);
  if (db_) db_->LogEmpty(*this);
  NotifyEmptied();
}

std::vector<RecordPtr> Table::EmptyTakingRows() {
  std::vector<RecordPtr> rows = rows_.TakeAll();
  Empty();
  return rows;
}

void Table::Load(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage) {
  LoadRows(std::move(rows), autoInc, codePage, true);
}

void Table::LoadCounted(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage) {
  LoadRows(std::move(rows), autoInc, codePage, false);
}

void Table::LoadRows(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage, bool countAutoInc) {
  rows_.Assign(std::move(rows));
  codePage_ = codePage;
  indexes_.clear();
  autoInc_ = autoInc;
  if (countAutoInc)
    for (const uint8_t* r : rows_) NoteAutoInc(r);
  Touch(true);
  if (db_) db_->NoteRowChange(*this, nullptr, nullptr);
  dirty_ = false;
}

std::vector<RecordPtr> Table::ReplaceContents(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage) {
  const int32_t oldAutoInc = autoInc_;
  const uint16_t oldCodePage = codePage_;
  const bool wasDirty = dirty_;
  std::vector<RecordPtr> old = rows_.TakeAll();
  Load(std::move(rows), autoInc, codePage);
  try {
    RecodeTo1250();
  } catch (...) {
    Load(std::move(old), oldAutoInc, oldCodePage);
    dirty_ = wasDirty;
    throw;
  }
  dirty_ = true;
  NotifyEmptied();
  if (db_) db_->LogRewrite(*this);
  return old;
}

bool Table::Restore(const HeldRows& point) {
  if (codePage_ != 1250 || point.codePage != 1250 || !point.schema.SameLayout(schema_)) return false;
  const RowHold& held = point.rows;
  if (!Keyed() && held.size() != rows_.size()) return false;
  // The rows as the point has them: rows of the table that are still the point's, and copies of
  // the point's others. The changes are found first and made after, all at once.
  enum class Op : uint8_t { Insert, Update, Delete };
  struct Change {
    Op op;
    uint8_t* before;  // the table's row (update, delete)
    uint8_t* after;   // the copy put in (insert, update)
    size_t at;        // where the row stands after the change (insert, update) or stood (delete)
  };
  std::vector<Change> changes;
  std::vector<uint8_t*> next;
  std::vector<uint8_t*> made;
  next.reserve(held.size());
  auto copyOf = [&](const uint8_t* row) {
    RecordPtr copy(new uint8_t[recordSize_]);
    std::memcpy(copy.get(), row, recordSize_);
    made.push_back(copy.release());
    return made.back();
  };
  try {
    size_t i = 0, j = 0;
    const size_t n = rows_.size(), m = held.size();
    while (i < n || j < m) {
      uint8_t* now = i < n ? rows_.begin()[i] : nullptr;
      const uint8_t* then = j < m ? held[j] : nullptr;
      if (now && now == then) {
        next.push_back(now);
        ++i, ++j;
        continue;
      }
      const int order = !now ? 1 : !then ? -1 : Keyed() ? CompareKey(now, then) : 0;
      if (order < 0) {
        changes.push_back({Op::Delete, now, nullptr, i});
        ++i;
      } else if (order > 0) {
        changes.push_back({Op::Insert, nullptr, copyOf(then), next.size()});
        next.push_back(made.back());
        ++j;
      } else if (std::memcmp(now, then, recordSize_) == 0) {
        next.push_back(now);
        ++i, ++j;
      } else {
        changes.push_back({Op::Update, now, copyOf(then), next.size()});
        next.push_back(made.back());
        ++i, ++j;
      }
    }
  } catch (...) {
    for (uint8_t* row : made) RowDeleter()(row);
    throw;
  }
  if (!changes.empty()) {
    rows_.Rearrange(std::move(next), made);
    Touch(true);
    // The rows taken out go once their changes are told; a journal that fails midway leaves the
    // table as the point has it, for the caller to put back.
    struct Dropped {
      RowStore& rows;
      std::vector<Change>& changes;
      ~Dropped() {
        for (const Change& c : changes)
          if (c.before) rows.Drop(c.before);
      }
    } dropped{rows_, changes};
    for (const Change& c : changes) {
      Reindex(c.before, c.after);
      if (c.after) NoteAutoInc(c.after);
      if (!db_) continue;
      if (c.op == Op::Insert) db_->LogInsert(*this, c.after, c.at);
      else if (c.op == Op::Update) db_->LogUpdate(*this, c.before, c.at, c.after);
      else db_->LogDelete(*this, c.before, c.at);
    }
  }
  // The journal raises a counter with the rows it brings back and never lowers one: another
  // counter reaches the disk with the table's file.
  if (autoInc_ != point.autoInc) {
    autoInc_ = point.autoInc;
    dirty_ = true;
    if (db_) db_->LogRewrite(*this);
  }
  NotifyEmptied();
  return true;
}

namespace {

void WriteRows(const std::filesystem::path& path, const TableSchema& schema, std::vector<const uint8_t*> ptrs,
               int32_t autoInc, uint16_t codePage, const std::string& fileName) {
  std::vector<RecordPtr> recoded;
  if (codePage != 1250) {
    const size_t size = schema.RecordSize();
    for (const uint8_t* r : ptrs) {
      recoded.emplace_back(new uint8_t[size]);
      std::memcpy(recoded.back().get(), r, size);
    }
    RecodeRowsTo1250(schema, recoded, codePage, fileName);
    for (size_t i = 0; i < ptrs.size(); ++i) ptrs[i] = recoded[i].get();
  }
  ParadoxWriteOptions o;
  o.autoIncValue = autoInc;
  o.tableName = path.stem().string();
  WriteParadoxFile(path, schema, ptrs, o);
}

}  // namespace

void Table::WriteFile(const std::filesystem::path& path) const {
  WriteRows(path, schema_, std::vector<const uint8_t*>(rows_.begin(), rows_.end()), autoInc_, codePage_, fileName_);
}

uint64_t Table::FileSize() const {
  ParadoxWriteOptions o;
  o.autoIncValue = autoInc_;
  o.tableName = std::filesystem::path(fileName_).stem().string();
  return ParadoxFileSize(schema_, rows_.size(), o);
}

Table::HeldRows Table::HoldRows() { return HeldRows{rows_.Hold(), schema_, autoInc_, codePage_, fileName_}; }

void Table::WriteHeld(const HeldRows& held, const std::filesystem::path& path) {
  WriteRows(path, held.schema, held.rows.Rows(), held.autoInc, held.codePage, held.fileName);
}

// The journal holds 1250 records: the table is recoded where its live change recoded it.
void Table::ReplayInsert(const uint8_t* record, size_t at) {
  RecodeTo1250();
  size_t pos;
  if (Keyed()) {
    pos = LowerBound(record, keySize_);
    if (pos < rows_.size() && CompareKey(rows_[pos], record) == 0) {
      std::vector<uint8_t> old(rows_[pos], rows_[pos] + recordSize_);
      std::memcpy(rows_.Writable(pos), record, recordSize_);
      Reindex(old.data(), record);
      Touch(false);
      return;
    }
  } else {
    pos = std::min(at, rows_.size());
  }
  RecordPtr r(new uint8_t[recordSize_]);
  std::memcpy(r.get(), record, recordSize_);
  NoteAutoInc(r.get());
  rows_.Insert(pos, std::move(r));
  Reindex(nullptr, record);
  Touch(true);
  NotifyInserted(pos);
}

size_t Table::ReplayRow(const uint8_t* oldKey, size_t index) {
  RecodeTo1250();
  return Keyed() ? FindKey(oldKey) : (index < rows_.size() ? index : npos);
}

void Table::ReplayUpdate(const uint8_t* oldKey, size_t index, const uint8_t* record) {
  size_t i = ReplayRow(oldKey, index);
  if (i == npos) return;
  if (Keyed() && CompareKey(rows_[i], record) != 0) {
    RecordPtr r = rows_.Take(i);
    Reindex(r.get(), nullptr);
    NotifyDeleted(i);
    size_t t = LowerBound(record, keySize_);
    if (t < rows_.size() && CompareKey(rows_[t], record) == 0) {
      std::vector<uint8_t> old(rows_[t], rows_[t] + recordSize_);
      std::memcpy(rows_.Writable(t), record, recordSize_);
      Reindex(old.data(), record);
    } else {
      std::memcpy(r.get(), record, recordSize_);
      rows_.Insert(t, std::move(r));
      Reindex(nullptr, record);
      NotifyInserted(t);
    }
    Touch(true);
  } else {
    std::vector<uint8_t> old(rows_[i], rows_[i] + recordSize_);
    std::memcpy(rows_.Writable(i), record, recordSize_);
    Reindex(old.data(), record);
    Touch(false);
  }
  NoteAutoInc(record);
}

void Table::ReplayDelete(const uint8_t* key, size_t index) {
  RecodeTo1250();
  size_t i = Keyed() ? FindKey(key) : (index < rows_.size() ? index : npos);
  if (i == npos) return;
  Reindex(rows_[i], nullptr);
  rows_.Erase(i);
  Touch(true);
  NotifyDeleted(i);
}

void Table::ReplayEmpty() {
  rows_.Clear();
  indexes_.clear();
  RecodeTo1250();
  Touch(true);
  if (db_) db_->NoteRowChange(*this, nullptr, nullptr);
  NotifyEmptied();
}

void Table::Attach(Cursor* c) {
  cursors_.push_back(c);
  c->attached_ = ++attachments;
}
void Table::Detach(Cursor* c) {
  std::erase(cursors_, c);
  ++detachments;
}

void Table::NotifyInserted(size_t at) {
  TellEach([at](Cursor* c) { c->RowInserted(at); });
}
void Table::NotifyDeleted(size_t at) {
  TellEach([at](Cursor* c) { c->RowDeleted(at); });
}
void Table::NotifyMoved(size_t from, size_t to) {
  TellEach([from, to](Cursor* c) { c->RowMoved(from, to); });
}
void Table::NotifyBlockMoved(size_t lo, size_t hi, size_t to) {
  TellEach([lo, hi, to](Cursor* c) { c->RowsMoved(lo, hi, to); });
}
void Table::NotifyChanged(size_t at, Cursor* except) {
  TellEach([at, except](Cursor* c) {
    if (c != except) c->RowChanged(at);
  });
}
void Table::NotifyEmptied() {
  TellEach([](Cursor* c) { c->TableEmptied(); });
}

}  // namespace tables
