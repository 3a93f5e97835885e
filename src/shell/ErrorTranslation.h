#pragma once
// What the main window's exception hook makes of an error: the class of the error (by its type and
// kind, never by its message text), the box it shows and the way the program goes on.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

enum class ErrorClass {
  Silent,            // an operation that has told the user why it stops: nothing at all
  EmptyDataSet,      // an operation on a cursor without rows: no box, just the recovery
  ReadOnlyDatabase,  // the database folder cannot be written
  InvalidFileName,
  FileAccessDenied,
  FloatingPoint,
  ValueFormat,       // a value that does not have the form of its field
  DamagedFormat,     // tables of a layout the program cannot work with: the program ends
  DamagedTable,      // a table file that cannot be read: the files are restored from the templates
  RecordDeleted,     // the edited row vanished: the cursors are reopened
  ClosedCursor,      // a cursor was found closed: the cursors are reopened
  KeyViolation,
  Other,
};

ErrorClass ClassifyException(const std::exception_ptr& error);
// The text shown for an error (what() of a standard exception, a fixed text otherwise).
std::string ExceptionMessage(const std::exception_ptr& error);

struct ErrorContext {
  std::string ProgramTitle;
  std::filesystem::path DataFolder;
  bool ComputationRunning = false;  // a route computation was under way
};

enum class ErrorAction {
  Recover,         // back to a quiet state
  EndProgram,      // Closing: the program ends without further questions
  RequireRestart,  // further work is unsafe: advise saving under another name
  ReopenCursors,   // close and reopen the work cursors
  OfferRepair,     // the repair button: restore the work tables from the templates
};

struct ErrorBox {
  std::string Title, Line1, Line2;
  bool Logged = false;
};

struct ErrorResponse {
  std::optional<ErrorBox> Box;
  ErrorAction Action = ErrorAction::Recover;
  bool DamagedDatabase = false;   // the damaged-database handling: the desktop is opened first
  bool StopComputation = false;   // the running computation's mark is cleared
  // Desktop status lines of the damaged-database handling (empty: none).
  std::string StatusLine1, StatusLine2;
};

ErrorResponse TranslateError(ErrorClass cls, std::string_view message, const ErrorContext& context);

// The box of a work folder that could not be opened because a file in it could not be written (its
// journal, its tables, or room for them): the file or the folder, the cause and, wanting room, how
// much is needed and free. nullopt for any other error.
std::optional<ErrorBox> UnwritableWorkFolderBox(const std::exception_ptr& error, const std::filesystem::path& workFolder);

}  // namespace shell
