#pragma once
// Errors of the table engine. The shell maps them to its boxes by kind, never by message text.
#include <exception>
#include <stdexcept>
#include <string>

namespace tables {

enum class DbErrorKind {
  KeyViolation,      // a post or insert would duplicate a primary key
  DamagedTable,      // a table file that cannot be read as a table (truncated, broken chain, ...)
  UnsupportedTable,  // a readable table with something we do not handle (memo, encryption, ...)
  LayoutMismatch,    // a table whose fields differ from the layout the program expects
  FileAccess,        // the file or its folder cannot be read, written or replaced
  NotFound,          // no such table or field
  InvalidOperation,  // an operation that the cursor's state does not allow
  EmptyDataSet,      // an operation that needs a row, on a cursor without rows
  ClosedCursor,      // an operation on a closed cursor
  RecordDeleted,     // the row being edited was deleted meanwhile
  ConversionError,   // a value that does not fit the field
};

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DbErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  DbErrorKind Kind() const { return kind_; }

 private:
  DbErrorKind kind_;
};

// Thrown by a guard (a before-event handler or a field change handler) to stop an operation
// without a message; the engine undoes the operation and the event loop swallows the exception.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace tables
