#pragma once
// The stored rows an action changed, kept while it runs, so that an action refused half-way can be
// taken back whole: a command that appends a row and then meets a refusal further on leaves the
// tables as they were instead of a half-made row. The rows are put back through the tables' own
// mutations (journalled, cursors told), newest change first.
#include <cstdint>
#include <vector>

#include "platform/tables/Database.h"

namespace tables {

class Table;

class RowChangeLog {
 public:
  // Listens to every stored row of the session from now on.
  explicit RowChangeLog(Session& s);
  RowChangeLog(const RowChangeLog&) = delete;
  RowChangeLog& operator=(const RowChangeLog&) = delete;

  // Every change heard so far undone, newest first; the log stops listening. False when a change
  // could not be undone exactly (a table emptied or loaded whole, a row no longer found, a row of
  // an unkeyed table deleted: it comes back at the table's end); what could be undone is undone
  // all the same.
  bool Undo();
  // Stops listening and forgets the changes: the action stands.
  void Keep();
  size_t Size() const { return changes_.size(); }

 private:
  struct Change {
    Table* table = nullptr;
    std::vector<uint8_t> before, after;  // empty: none (inserted, deleted)
    bool whole = false;                  // the table was emptied or loaded
  };
  std::vector<Change> changes_;
  Session::RowListening listening_;
};

}  // namespace tables
