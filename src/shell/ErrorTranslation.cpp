/*
 * Turns a caught exception into what the user is told and how the program goes on.
 * ClassifyException reduces the exception to a class, ExceptionMessage extracts its text, and
 * TranslateError combines the two with the caller's context into a box, an action and flags.
 * UnwritableWorkFolderBox stands apart from that chain: it reads the write fault carried by a
 * database error and builds a more exact box naming the file or folder. Nothing here shows a box
 * or carries out an action; the results are plain values for the caller to act on.
 */
#include "shell/ErrorTranslation.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <new>
#include <stdexcept>
#include <system_error>

#include "data/NumberText.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Errors.h"

namespace shell {

namespace fs = std::filesystem;

// Rethrows the stored exception so that the catch clauses can sort it by type. They are tried from
// top to bottom, so a clause for a derived type has to stand before one for its base. A null
// pointer is answered first, because rethrowing it is undefined.
ErrorClass ClassifyException(const std::exception_ptr& error) {
  if (!error) return ErrorClass::Silent;
  try {
    std::rethrow_exception(error);
  } catch (const tables::SilentAbort&) {
    return ErrorClass::Silent;
  } catch (const tables::DatabaseError& e) {
    switch (e.Kind()) {
      case tables::DbErrorKind::KeyViolation:
        return ErrorClass::KeyViolation;
      case tables::DbErrorKind::DamagedTable:
        return ErrorClass::DamagedTable;
      // Both kinds end the program in TranslateError, whereas DamagedTable above leads to the
      // offer of a repair.
      case tables::DbErrorKind::UnsupportedTable:
      case tables::DbErrorKind::LayoutMismatch:
        return ErrorClass::DamagedFormat;
      case tables::DbErrorKind::FileAccess:
        return ErrorClass::ReadOnlyDatabase;
      case tables::DbErrorKind::EmptyDataSet:
        return ErrorClass::EmptyDataSet;
      case tables::DbErrorKind::ClosedCursor:
        return ErrorClass::ClosedCursor;
      case tables::DbErrorKind::RecordDeleted:
        return ErrorClass::RecordDeleted;
      case tables::DbErrorKind::ConversionError:
        return ErrorClass::ValueFormat;
      case tables::DbErrorKind::NotFound:
      case tables::DbErrorKind::InvalidOperation:
        return ErrorClass::Other;
    }
    // Reached only by a kind without a case above, so a newly added kind counts as Other until it
    // gets one.
    return ErrorClass::Other;
  } catch (const ConversionError&) {
    return ErrorClass::ValueFormat;
  } catch (const files::FileError&) {
    return ErrorClass::FileAccessDenied;
  } catch (const fs::filesystem_error& e) {
    const std::error_code c = e.code();
    // Comparing with std::errc matches the portable condition, not the raw system number. Causes
    // not listed here or below, such as a missing file, become Other and are shown with their own
    // text.
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted ||
        c == std::errc::read_only_file_system)
      return ErrorClass::FileAccessDenied;
    if (c == std::errc::invalid_argument || c == std::errc::filename_too_long) return ErrorClass::InvalidFileName;
    return ErrorClass::Other;
  } catch (const std::range_error&) {
    return ErrorClass::FloatingPoint;
  } catch (const std::overflow_error&) {
    return ErrorClass::FloatingPoint;
  } catch (const std::underflow_error&) {
    return ErrorClass::FloatingPoint;
  } catch (const std::domain_error&) {
    return ErrorClass::FloatingPoint;
  } catch (...) {
    return ErrorClass::Other;
  }
}

// Gives an empty text for a null pointer. bad_alloc derives from std::exception, so its clause
// must come first or the user would see the library's what() instead of the fixed text.
std::string ExceptionMessage(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return "Brak pamięci.";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Nieznany błąd.";
  }
}

// Starts from a response without a box and with the Recover action, and each case changes only
// what differs. The switch has no default, so a class without a case would pass with no box at
// all. The message reaches the user only for ValueFormat, DamagedTable and Other; the remaining
// boxes have fixed texts.
ErrorResponse TranslateError(ErrorClass cls, std::string_view message, const ErrorContext& ctx) {
  ErrorResponse r;
  const std::string m(message);
  const std::string programError = "Błąd programu " + ctx.ProgramTitle;
  auto box = [&](std::string title, std::string line1, std::string line2, bool logged) {
    r.Box = ErrorBox{std::move(title), std::move(line1), std::move(line2), logged};
  };
  // Adds the damaged-database mark to a logged box; the action is left to each case, since these
  // classes go on in different ways.
  auto damaged = [&](std::string line1, std::string line2) {
    box(ctx.ProgramTitle, std::move(line1), std::move(line2), true);
    r.DamagedDatabase = true;
  };
  switch (cls) {
    case ErrorClass::Silent:
    case ErrorClass::EmptyDataSet:
      break;
    case ErrorClass::ReadOnlyDatabase:
      // Unsafe to go on writing, but the data are not lost: the user is sent to save them
      // elsewhere rather than the program ending under them.
      box("Brak dostępu do bazy danych !", "Należy udostępnić bieżącemu użytkownikowi folder:",
          (ctx.DataFolder / "FORMAT").string(), true);
      r.Action = ErrorAction::RequireRestart;
      break;
    case ErrorClass::InvalidFileName:
      // The one box here that is not logged.
      box("Nieodpowiednia wartość!", "", "Podano błędny format nazwy pliku", false);
      break;
    case ErrorClass::FileAccessDenied:
      box(ctx.ProgramTitle, "Błąd zewnętrzny!", "Zabroniony dostęp do pliku.", true);
      break;
    case ErrorClass::FloatingPoint:
      box(programError, "Obliczenia niedokończone:", "Nieprawidłowe działanie na liczbie rzeczywistej.", true);
      r.Action = ErrorAction::RequireRestart;
      break;
    case ErrorClass::ValueFormat:
      box("Nieodpowiednia wartość !", "Wartość w tym polu posiada określony format zapisu:", m, true);
      break;
    case ErrorClass::DamagedFormat:
      damaged("Niewłaściwy format bazy danych.", "Wymagana jest instalacja bazy danych.");
      r.Action = ErrorAction::EndProgram;
      break;
    case ErrorClass::DamagedTable:
      damaged(m, "Praca programu będzie kontynuowana po odtworzeniu plików.");
      r.Action = ErrorAction::OfferRepair;
      r.StatusLine1 = "Wymagane odtworzenie plików";
      r.StatusLine2 = "Naciśnij przycisk";
      break;
    case ErrorClass::RecordDeleted:
      damaged("Błąd odczytu bazy danych o nieustalonej przyczynie.",
              "Praca programu będzie kontynuowana po regeneracji bazy danych.");
      r.Action = ErrorAction::ReopenCursors;
      r.StatusLine1 = "Regeneracja bazy danych";
      r.StatusLine2 = "Proszę czekać";
      break;
    case ErrorClass::ClosedCursor:
      damaged("Nieudana próba dostępu do bazy danych.", "Praca programu będzie kontynuowana po regeneracji bazy danych.");
      r.Action = ErrorAction::ReopenCursors;
      r.StatusLine1 = "Regeneracja bazy danych";
      r.StatusLine2 = "Proszę czekać";
      break;
    case ErrorClass::KeyViolation:
      // Outside a computation the action stays Recover, so the user can correct the key or press
      // ESC. During one there is no entry to correct, so the computation is stopped and a restart
      // required.
      if (ctx.ComputationRunning) {
        box(programError, "Nieustalone powtórzenie rekordu podczas obliczeń.", "Praca programu nie może być kontynuowana.",
            true);
        r.StopComputation = true;
        r.Action = ErrorAction::RequireRestart;
      } else {
        box("Nieodpowiednia wartość!", "Istnieje już rekord o takich wartościach kluczowych.",
            "Należy poprawić wartość lub nacisnąć ESC.", true);
      }
      break;
    case ErrorClass::Other:
      box(ctx.ProgramTitle, "Wystąpił następujący błąd:", m, true);
      if (ctx.ComputationRunning) r.Action = ErrorAction::RequireRestart;
      break;
  }
  return r;
}

namespace {

// Megabytes with two decimals, rounded up (what is needed) or down (what is free).
std::string Megabytes(uint64_t bytes, bool up) {
  // One unit is 10,000 bytes, a hundredth of a decimal megabyte. Rounding to whole units comes
  // before formatting: 1,234,567 bytes give 123.4567, so 1.24 rounded up and 1.23 rounded down. A
  // need larger than the free space therefore never shows as the same figure.
  const double hundredths = static_cast<double>(bytes) / 10000.0;
  return FormatFixed8((up ? std::ceil(hundredths) : std::floor(hundredths)) / 100.0, 2);
}

// What a failed write is to be told by: the file, unless it does not exist or the folder is what
// refuses (a file this user may write in a folder it may not).
fs::path NamedForWrite(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  // The file is named if it refuses writing itself, even when the folder refuses too, or if the
  // folder accepts writing. With the error code passed in, a failed check counts as no regular
  // file instead of throwing.
  if (!file.empty() && fs::is_regular_file(file, ec) &&
      (::access(file.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK) == 0))
    return file;
  return folder;
}

}  // namespace

// The error must not be null here, as it is rethrown unchecked.
std::optional<ErrorBox> UnwritableWorkFolderBox(const std::exception_ptr& error, const fs::path& workFolder) {
  tables::WriteFault fault;
  try {
    std::rethrow_exception(error);
  } catch (const tables::DatabaseError& e) {
    if (e.Kind() == tables::DbErrorKind::FileAccess) fault = e.Fault();
  } catch (...) {
  }
  // Code 0 means no write fault was taken over: another type of exception, another kind, or a file
  // access error without a cause.
  if (fault.code == 0) return std::nullopt;
  std::string line1;
  // A full disk or an exhausted quota is a matter of room, so the folder is named with amounts
  // rather than a single file.
  if (fault.code == ENOSPC || fault.code == EDQUOT) {
    line1 = "Nie można zapisać w folderze " + workFolder.string() + ": " + files::FailureReason(fault.code) + " (";
    // A need of 0 is left out of the text, leaving just the free space.
    if (fault.needed > 0) line1 += "potrzeba " + Megabytes(fault.needed, true) + " MB, ";
    // The free space query can fail too. The right-hand side is evaluated before anything is
    // appended, so the handler continues an intact line and closes the same parenthesis.
    try {
      line1 += "wolne " + Megabytes(files::FreeSpace(workFolder), false) + " MB).";
    } catch (const files::FileError&) {
      line1 += "wolne: nieznane).";
    }
  } else {
    const fs::path named = NamedForWrite(fault.file, workFolder);
    // NamedForWrite returns the folder unchanged when it blames the folder, so this comparison
    // picks the matching wording.
    line1 = std::string(named == workFolder ? "Nie można zapisać w folderze " : "Nie można zapisać pliku ") +
            named.string() + ": " + files::FailureReason(fault.code) + ".";
  }
  return ErrorBox{"Odtworzenie danych po awarii", std::move(line1),
                  "Program zostanie zamknięty. Zmiany zachowano: zostaną odtworzone przy następnym "
                  "uruchomieniu, po usunięciu przyczyny.",
                  true};
}

}  // namespace shell
