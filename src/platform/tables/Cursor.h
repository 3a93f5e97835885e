#pragma once
// A cursor over a shared table: its own position, optional master link and filter, dataset states
// with an edit buffer, the before/after events, field objects reached by name and by position,
// calculated fields, and change notifications for grids.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/FieldCodec.h"
#include "platform/tables/Filter.h"
#include "platform/tables/RowSet.h"
#include "platform/tables/Schema.h"
#include "platform/tables/Table.h"

namespace tables {

class Cursor;
class Database;
class Table;

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// Notifications to listeners (grids, edit panels).
enum class CursorEvent {
  DataSetChanged,  // rows came or went, range or filter changed, refresh
  RecordChanged,   // the current record's values changed (post, cancel, field assignment)
  Scrolled,        // the current record moved
  StateChanged,    // browse / edit / insert / inactive
};

class Field {
 public:
  const std::string& Name() const { return def_.name; }
  int Index() const { return index_; }  // position in the row (calculated fields follow the row)
  FieldType Type() const { return def_.type; }
  uint16_t Size() const { return def_.size; }
  bool Calculated() const { return calculated_; }
  Cursor& Owner() const { return *owner_; }

  bool IsNull() const;
  // Null reads as 0, "" or false. Text to number raises DatabaseError(ConversionError) when the text
  // is not a number; float to integer rounds half to even.
  int32_t AsInteger() const;
  double AsFloat() const;
  std::string AsString() const;  // UTF-8; numbers in the shortest exact form with the decimal mark
  // AsString() == utf8, without making the string where the field is text (passes that compare
  // every row's texts before they write).
  bool TextEquals(std::string_view utf8) const;
  bool AsBoolean() const;
  Value AsValue() const;

  // Assignments need the edit or insert state (calculated fields: the calc-fields handler). Every
  // assignment fires OnChange, also when the value is the same; a handler that throws undoes it.
  void SetInteger(int32_t v);
  void SetFloat(double v);
  void SetString(std::string_view utf8);  // cut to the width in characters; "" on a number = null
  void SetBoolean(bool v);
  void SetValue(const Value& v);
  void Clear();  // null
  // As the assignments above, except that a value whose bytes the buffer holds already is not
  // assigned again (no OnChange, no notice); a pass that writes every row of a profile mostly
  // writes what is there. Gives whether the value was assigned.
  bool SetStringIfDifferent(std::string_view utf8);
  bool SetFloatIfDifferent(double v);
  bool SetIntegerIfDifferent(int32_t v);
  bool ClearIfDifferent();

  std::function<void(Field&)> OnChange;

  // How grids show the value: a number with a fixed count of decimals (-1 = the shortest exact
  // form), rounded as printed tables round it (ShownNumber), with the decimal mark of the moment;
  // the column's alignment.
  enum class Align : uint8_t { Left, Right, Center };
  int DisplayDecimals = -1;
  Align Alignment = Align::Left;
  std::string DisplayText() const;

 private:
  friend class Cursor;
  Field(Cursor* owner, FieldDef def, int index, uint32_t offset, bool calculated)
      : owner_(owner), def_(std::move(def)), index_(index), offset_(offset), calculated_(calculated) {}
  const uint8_t* Data() const;
  // The reads of the types the inline ones leave, from the field's bytes `p`.
  int32_t IntegerOf(const uint8_t* p) const;
  double FloatOf(const uint8_t* p) const;
  uint8_t* WritableData();
  // The page of the field's text: the table's; calculated fields, kept by the cursor, in 1250.
  uint16_t CodePage() const;
  void Changed(const uint8_t* before);  // the field's bytes before the assignment
  // The value's bytes as an assignment stores them, into `p` (the field's width).
  void Encode(uint8_t* p, const Value& v) const;
  void EncodeText(uint8_t* p, std::string_view utf8) const;
  // An assignment whose bytes `encode` writes into the field's width: stored and told as SetValue
  // does; with `onlyDifferent`, nothing happens when they are the bytes there already.
  template <class Encoder>
  bool Assign(Encoder encode, bool onlyDifferent);

  Cursor* owner_;
  FieldDef def_;
  int index_;
  uint32_t offset_;
  bool calculated_;
};

class Cursor {
 public:
  using Handler = std::function<void(Cursor&)>;
  using FilterHandler = std::function<bool(Cursor&)>;
  using Listener = std::function<void(Cursor&, CursorEvent)>;

  explicit Cursor(std::string name = {});
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const std::string& Name() const { return name_; }

  // --- table and life cycle
  void SetTable(Database& db, std::string_view fileName);
  Table* GetTable() const { return table_; }
  // Calculated fields are declared before opening.
  void AddCalcField(const FieldDef& def);
  void Open();
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  DataSetState State() const { return state_; }

  // --- fields
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  // A number of this cursor's field objects, unique in the process and new whenever they are
  // built again (0 before): Field pointers found by name stay good while it holds.
  uint64_t FieldsId() const { return fieldsId_; }
  Field& Fields(int index);
  Field& FieldByName(std::string_view name);  // raises DatabaseError(NotFound)
  Field* FindField(std::string_view name);
  // A second name for a field (its meaning name), also found by FieldByName.
  void AddFieldAlias(std::string_view alias, int index);
  Field& operator[](std::string_view name) { return FieldByName(name); }
  Field& operator[](int index) { return Fields(index); }

  // --- navigation (moves post a pending edit first, as browse mode demands)
  void First();
  void Last();
  void Next();
  void Prior();
  int MoveBy(int distance);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty();
  // Rows visible under the master range and the filter.
  int RecordCount();
  // 1-based position among the visible rows; 0 when there is no current row.
  int RecNo();
  void SetRecNo(int recNo);
  // Exact key search on 1 to 8 leading key fields, within the master range and the filter.
  bool FindKey(const std::vector<Value>& values);
  // First visible row whose leading key fields are at or after the values.
  void FindNearest(const std::vector<Value>& values);
  // Moves to the first visible row whose field holds the value as stored (null is not 0) and
  // returns true; returns false without moving when none does. Keyed tables find the rows through
  // an index on the field rather than a walk.
  bool Locate(std::string_view fieldName, const Value& value);
  // Moves to another cursor's current row of the same table.
  void GotoCurrent(Cursor& other);
  // Re-reads the range and tells the listeners.
  void Refresh();
  // Index of the current row in the table (for bookmarks); npos when none.
  size_t RowIndex();

  // --- editing
  void Insert();
  void Append();
  void Edit();
  void Post();
  void Cancel();
  void Delete();
  // Appends a row from positional values (a missing or null entry leaves the field null) and posts.
  void AppendRecord(const std::vector<Value>& values);
  // Deletes every row of the table (not only the visible ones).
  void EmptyTable();
  bool Modified() const { return modified_; }
  void CheckBrowseMode();

  // --- master link: the cursor shows only the rows whose `fields` equal the master's `masterFields`
  // (empty = the same names). Changeable at run time; an empty master removes the link.
  void SetMaster(Cursor* master, const std::vector<std::string>& fields,
                 const std::vector<std::string>& masterFields = {});
  Cursor* Master() const { return master_; }

  // --- filter
  void SetFilter(std::string_view expression);  // parsed once; raises on a syntax error
  const std::string& FilterText() const { return filterText_; }
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  FilterHandler OnFilterRecord;  // applies while Filtered, together with the expression
  // Set when OnFilterRecord's answer depends on nothing but the rows of this cursor's table (no
  // other cursor, table or window): the cursor then keeps the answers until the table changes, so
  // counting and numbering the rows do not ask again. A handler replaced later calls for Refresh.
  bool FilterRecordReadsTableOnly = false;

  // --- display updates
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disableCount_ > 0; }
  int AddListener(Listener l);
  void RemoveListener(int id);

  // --- row notices for grids: which table rows came, went, changed or moved, so that a grid keeps
  // its map of rows without reading them all again. Every table change is told, this cursor's own
  // posts included; a change of range, filter or master (or a change too large to follow) is a Reset.
  // While controls are disabled the notices are held back and one Reset follows EnableControls.
  struct RowNotice {
    enum class Kind : uint8_t { Inserted, Deleted, Changed, Moved, Emptied, Reset };
    Kind kind;
    size_t at = 0;  // the row (Moved: where it was)
    size_t to = 0;  // Moved: where it is now
  };
  using RowListener = std::function<void(Cursor&, const RowNotice&)>;
  int AddRowListener(RowListener l);
  void RemoveRowListener(int id);
  // The table row shows through this cursor's range and filter.
  bool RowVisible(size_t index);
  // The table rows that show through the range and filter, in table order (the range alone read).
  std::vector<uint32_t> VisibleRowIndexes();
  // Where a pending insert shows: before this table row; npos when at the end.
  size_t PendingInsertRow() const;
  // The cursor is writing its own buffer to the table (a notice then comes from its own post).
  bool Writing() const { return selfOp_; }
  // Moves to a visible table row as a user's move does: a pending edit is posted first, the scroll
  // events fire once. Raises InvalidOperation for a row outside the range or filter.
  void GotoRowIndex(size_t index);

  // While one lives, the cursor's fields read table row `index` instead of the current record:
  // no move, no event, no edit buffer. Calculated fields read null. For painting other rows.
  class RowRead {
   public:
    RowRead(Cursor& c, size_t index);
    ~RowRead() { c_.readRec_ = saved_; }
    RowRead(const RowRead&) = delete;
    RowRead& operator=(const RowRead&) = delete;

   private:
    Cursor& c_;
    const uint8_t* saved_;
  };

  // Watches a cursor across a call out (a listener, a details notice, a change of its table, which
  // tells the listeners of every cursor on it): a listener may destroy the cursor, and the road
  // that called out must then leave it alone. On the stack, without an allocation; the cursor's
  // destructor tells every one watching it.
  class Lives {
   public:
    explicit Lives(Cursor& c) : c_(&c), next_(c.lives_) { c.lives_ = this; }
    ~Lives();
    Lives(const Lives&) = delete;
    Lives& operator=(const Lives&) = delete;
    // False once the cursor is destroyed.
    explicit operator bool() const { return c_ != nullptr; }

   private:
    friend class Cursor;
    Cursor* c_;
    Lives* next_;
  };

  // While it lives, the cursor's BeforeEdit and its fields' OnChange events go to `beforeEdit` and
  // `fieldChanged` in place of the handlers they name (where those are set): a writer that handles
  // its own write calls the table's handlers itself, so the write does not reach them a second
  // time. As with OnChange, a `fieldChanged` that throws undoes the assignment. Scopes nest.
  class OwnEditEvents {
   public:
    OwnEditEvents(Cursor& c, Handler beforeEdit, std::function<void(Field&)> fieldChanged);
    ~OwnEditEvents();
    OwnEditEvents(const OwnEditEvents&) = delete;
    OwnEditEvents& operator=(const OwnEditEvents&) = delete;

   private:
    friend class Cursor;
    friend class Field;
    Cursor& c_;
    Lives lives_;  // a listener of the write it covers may destroy the cursor
    Handler beforeEdit_;
    std::function<void(Field&)> fieldChanged_;
    const OwnEditEvents* outer_;
  };

  // --- events
  Handler BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  Handler BeforeInsert, AfterInsert, OnNewRecord;
  Handler BeforeEdit, AfterEdit;
  Handler BeforePost, AfterPost;
  Handler BeforeCancel, AfterCancel;
  Handler BeforeDelete, AfterDelete;
  Handler BeforeScroll, AfterScroll;
  Handler OnCalcFields;

 private:
  friend class Field;
  friend class Table;

  // table notifications
  void RowInserted(size_t at);
  void RowDeleted(size_t at);
  void RowMoved(size_t from, size_t to);
  // After a row's key changed in place: the range still holds when the row stays on its side of it.
  void KeepRangeOverKeyChange(size_t at);
  // Rows [lo, hi) moved together to start at `to` (positions counted after the move).
  void RowsMoved(size_t lo, size_t hi, size_t to);
  void RowChanged(size_t at);
  // The table's text was recoded to 1250; row i moved to position[i].
  void TableRecoded(const std::vector<size_t>& position);
  void TableEmptied();
  void TableDestroyed();

  void HashNames();
  void RequireActive() const;
  void RequireBrowse() const;
  void EnsureRange();
  bool Visible(size_t i);
  bool PassesFilter(size_t i);
  size_t FirstVisibleFrom(size_t i);
  size_t LastVisibleUpTo(size_t i);  // i exclusive upper bound
  void ResolvePosition();
  void MoveTo(size_t index, bool fireScroll);
  bool MasterChanged(bool force);
  void ResolveLink();
  // These tell listeners, which may destroy the cursor: each gives whether it still lives.
  bool NotifyDetails(bool force);
  bool Notify(CursorEvent e);
  bool NotifyRows(RowNotice::Kind kind, size_t at = 0, size_t to = 0);
  bool SetState(DataSetState s);
  // CheckBrowseMode, which posts through the table and tells every listener.
  bool LeaveEdit();
  const uint8_t* ActiveRecord() const;
  const uint8_t* CalcRecord();
  [[noreturn]] void NoSuchField(int index) const;
  std::vector<uint8_t> BuildPrefix(const std::vector<Value>& values, size_t* len) const;
  std::vector<uint8_t> MasterPrefix(size_t* len, bool* linked) const;
  bool AfterPositionChange();
  // Rows checked one by one (a filter or a link off the key), rather than a key range alone.
  bool RowChecks() const { return filtered_ || (rangeLinked_ && !rangeByKey_); }
  // The visible rows by table index, kept between calls; null when the filter handler may look
  // beyond the table, so the rows must be asked each time.
  const RowSet* VisibleRows();
  // For a search: the visible rows when they are current; else, with `make`, made anew when the
  // filter looks at the row alone (they then follow every change, so one walk of the range serves
  // every later search); else null, and the search asks row by row.
  const RowSet* KeptRows(bool make);
  void DropVisibleRows() { visValid_ = false; }
  bool FollowChange(int rows);
  bool InKeyRange(size_t i) const;
  void VisibleRowCame(size_t at);
  void VisibleRowWent(size_t at);
  void VisibleRowChanged(size_t at);

  std::string name_;
  Database* db_ = nullptr;
  Lives* lives_ = nullptr;                        // the innermost watch, linked to the outer ones
  uint64_t attached_ = 0;                         // when it was last attached to its table (Table.cpp)
  const OwnEditEvents* ownEditEvents_ = nullptr;  // the innermost one alive
  std::string fileName_;
  Table* table_ = nullptr;
  DataSetState state_ = DataSetState::Inactive;

  std::vector<std::unique_ptr<Field>> fields_;
  TableSchema fieldsSchema_;  // the layout the field objects were made for
  uint64_t fieldsId_ = 0;
  std::vector<std::pair<std::string, int>> aliases_;
  std::vector<std::pair<std::string, int>> nameIndex_;  // lower-case name -> field, sorted
  std::vector<int32_t> nameSlots_;  // open-addressing hash of nameIndex_ (-1 free), for FindField
  const uint8_t* filterRec_ = nullptr;                  // candidate row during OnFilterRecord
  const uint8_t* readRec_ = nullptr;                    // row read by a RowRead
  bool selfOp_ = false;                                 // this cursor is writing to the table
  bool editRowGone_ = false;                            // the row under edit was deleted elsewhere
  std::vector<FieldDef> calcDefs_;
  std::vector<uint32_t> calcOffsets_;
  std::vector<uint8_t> calcBuf_;
  size_t calcRow_ = static_cast<size_t>(-1);
  uint64_t calcVersion_ = 0;
  uint64_t calcGen_ = 0;
  bool calcValid_ = false;
  bool inCalc_ = false;

  size_t idx_ = static_cast<size_t>(-1);  // current row in the table
  bool rowGone_ = false;                  // the current row was deleted by another cursor
  bool eof_ = true, bof_ = true;

  std::vector<uint8_t> buf_;  // edit buffer
  uint64_t bufGen_ = 0;
  size_t insertReturn_ = static_cast<size_t>(-1);
  bool appendNext_ = false;  // the next Insert is an Append
  bool modified_ = false;

  // range
  size_t lo_ = 0, hi_ = 0;
  uint64_t rangeVersion_ = 0;
  // The key prefix [lo_, hi_) was found by (the link's and the filter's); empty for every row.
  std::vector<uint8_t> rangeKey_;
  bool rangeByKey_ = true;
  std::vector<uint8_t> rangePrefix_;
  size_t rangeLen_ = 0;
  bool rangeLinked_ = false;

  Cursor* master_ = nullptr;
  std::vector<int> linkFields_;        // detail field indices
  std::vector<std::string> linkFieldNames_;
  std::vector<std::string> masterFieldNames_;
  std::vector<Cursor*> details_;

  std::string filterText_;
  FilterExpr filter_;
  bool filtered_ = false;

  // The visible rows as they stood at table data version visVersion_. Dropped when the range,
  // link or filter changes; a table change made by any cursor is followed row by row when the
  // filter looks at the row alone, otherwise it drops them too.
  RowSet vis_;
  bool visValid_ = false;
  bool visCallback_ = false;  // made with the filter handler
  uint64_t visVersion_ = 0;

  int disableCount_ = 0;
  bool pendingDataSetChanged_ = false;
  // Replaced whole when one is added or removed, never changed in place: a notice runs over the
  // list it began with without copying it.
  std::shared_ptr<const std::vector<std::pair<int, Listener>>> listeners_;
  std::shared_ptr<const std::vector<std::pair<int, RowListener>>> rowListeners_;
  bool pendingRowReset_ = false;
  // The listeners were told the table was emptied and have had no reset since: a table rewritten
  // whole (emptied, then loaded) holds rows they do not show.
  bool rowsDropped_ = false;
  int nextListener_ = 1;
};

inline Cursor::Lives::~Lives() {
  if (!c_) return;
  for (Lives** at = &c_->lives_; *at; at = &(*at)->next_)
    if (*at == this) {
      *at = next_;
      return;
    }
}

// Inline: every field read goes through these.
inline Field& Cursor::Fields(int index) {
  if (static_cast<size_t>(index) >= fields_.size()) [[unlikely]]
    NoSuchField(index);
  return *fields_[static_cast<size_t>(index)];
}

inline const uint8_t* Cursor::ActiveRecord() const {
  if (filterRec_) return filterRec_;
  if (readRec_) return readRec_;
  if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return buf_.data();
  if (state_ == DataSetState::Inactive || !table_) return nullptr;
  if (rowGone_) const_cast<Cursor*>(this)->ResolvePosition();
  if (idx_ == Table::npos || idx_ >= table_->RowCount()) return nullptr;
  return table_->Row(idx_);
}

inline const uint8_t* Field::Data() const {
  if (calculated_) return owner_->readRec_ && !owner_->filterRec_ ? nullptr : owner_->CalcRecord() + offset_;
  const uint8_t* r = owner_->ActiveRecord();
  return r ? r + offset_ : nullptr;
}

// Inline too: a recomputation reads tens of thousands of fields, nearly all of them eight-byte
// numbers and four-byte whole numbers, each null when all its bytes are zero.
inline bool Field::IsNull() const {
  const uint8_t* p = Data();
  return !p || IsNullField(p, def_.size);
}

inline int32_t Field::AsInteger() const {
  const uint8_t* p = Data();
  if (!p) return 0;
  if (def_.type == FieldType::Long && def_.size == 4) return StoredLong(p);
  return IntegerOf(p);
}

inline double Field::AsFloat() const {
  const uint8_t* p = Data();
  if (!p) return 0;
  if (def_.type == FieldType::Number && def_.size == 8) {
    const uint64_t stored = LoadBigEndian64(p);
    return stored ? NumberFromStored(stored) : 0;
  }
  return FloatOf(p);
}

}  // namespace tables
