#pragma once
// Errors of the table engine. The shell maps them to its boxes by kind, never by message text.
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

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

// A file the engine could not write, create or replace: the file, the system's error (errno) and,
// when it wanted room, the bytes the work as a whole needed (0 where not known).
struct WriteFault {
  std::string file;
  int code = 0;
  uint64_t needed = 0;
};

class DatabaseError : public std::runtime_error {
 public:
  DatabaseError(DbErrorKind kind, const std::string& message)
      : std::runtime_error(message), kind_(kind) {}
  // A FileAccess error of a write whose file and cause are known.
  DatabaseError(const std::string& message, WriteFault fault)
      : std::runtime_error(message), kind_(DbErrorKind::FileAccess), fault_(std::move(fault)) {}
  DbErrorKind Kind() const { return kind_; }
  // The failed write, when the error is one (code 0 otherwise).
  const WriteFault& Fault() const { return fault_; }
  // Told by the caller that knows what the failed work as a whole was to write.
  void SetNeeded(uint64_t bytes) { fault_.needed = bytes; }

 private:
  DbErrorKind kind_;
  WriteFault fault_;
};

// Thrown by a guard (a before-event handler or a field change handler) to stop an operation
// without a message; the engine undoes the operation and the event loop swallows the exception.
class SilentAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace tables
