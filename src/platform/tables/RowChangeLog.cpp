#include "platform/tables/RowChangeLog.h"

#include <cstring>

#include "platform/tables/Table.h"

namespace tables {

namespace {

// The index of the row holding `record`: by its key in a keyed table, else by its bytes.
size_t FindRow(const Table& t, const std::vector<uint8_t>& record) {
  if (t.Keyed()) return t.FindKey(record.data());
  for (size_t i = t.RowCount(); i-- > 0;)
    if (std::memcmp(t.Row(i), record.data(), record.size()) == 0) return i;
  return Table::npos;
}

}  // namespace

RowChangeLog::RowChangeLog(Session& s) {
  listening_ = s.ListenToRows([this](const Table& t, const uint8_t* before, const uint8_t* after) {
    Change c;
    // The table the change was made in, as its folder holds it (the listener is told of it const).
    c.table = t.Db() ? t.Db()->Loaded(t.FileName()) : nullptr;
    c.whole = !before && !after;
    if (before) c.before.assign(before, before + t.RecordSize());
    if (after) c.after.assign(after, after + t.RecordSize());
    changes_.push_back(std::move(c));
  });
}

void RowChangeLog::Keep() {
  listening_ = Session::RowListening();
  changes_.clear();
}

bool RowChangeLog::Undo() {
  listening_ = Session::RowListening();
  bool whole = true;
  for (size_t k = changes_.size(); k-- > 0;) {
    Change& c = changes_[k];
    if (!c.table || c.whole) {
      whole = false;
      continue;
    }
    Table& t = *c.table;
    if (c.after.empty()) {
      // Deleted: back in (by its key; an unkeyed table's row at the end, its place is not known).
      t.Insert(c.before.data());
      if (!t.Keyed()) whole = false;
      continue;
    }
    const size_t at = FindRow(t, c.after);
    if (at == Table::npos) {
      whole = false;
      continue;
    }
    if (c.before.empty())
      t.Delete(at);
    else
      t.Update(at, c.before.data());
  }
  changes_.clear();
  return whole;
}

}  // namespace tables
