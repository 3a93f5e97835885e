// The exception hook: each kind of error gets its box and its way of going on.
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/RouteEditState.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Errors.h"
#include "MainFormFixture.h"
#include "shell/ErrorTranslation.h"

namespace {

namespace fs = std::filesystem;
using shell::ErrorAction;
using shell::ErrorClass;
using tables::DatabaseError;
using tables::DbErrorKind;

// The exception is stored under its static type E, so rows must pass the concrete error itself: a
// derived error passed as its base class would be sliced and classified as the base.
template <typename E>
std::exception_ptr Make(E e) {
  return std::make_exception_ptr(std::move(e));
}

// One row of the table: `error` and `computing` are the input, the remaining fields after `name`
// are what classification and translation must give back.
struct Case {
  const char* name;
  std::exception_ptr error;
  // Handed to TranslateError with the program name and the folder. It does not enter the
  // classification: the rows "key" and "key computing" expect the same class but a different
  // title, line and action.
  bool computing;
  ErrorClass cls;
  const char* title;  // empty: no box
  const char* line1;
  // Compared, like `line1`, only in rows with a title; in a row without a box both are just
  // fillers.
  bool logged;
  ErrorAction action;
};

// Runs each error through the two steps in turn, ClassifyException and then TranslateError,
// without a form. The texts are compared exactly, so the space before the exclamation mark in some
// titles counts.
TEST(ErrorTranslationTest, EveryKindOfErrorHasItsBoxAndItsWayOn) {
  // Passed in as the program's name and expected back in the titles, alone or after "Błąd
  // programu".
  const std::string program = "Wodoliniarz 7";
  const Case cases[] = {
      {"guard", Make(tables::SilentAbort()), false, ErrorClass::Silent, "", "", false, ErrorAction::Recover},
      {"empty", Make(DatabaseError(DbErrorKind::EmptyDataSet, "pusty")), false, ErrorClass::EmptyDataSet, "", "", false,
       ErrorAction::Recover},
      {"read-only", Make(DatabaseError(DbErrorKind::FileAccess, "zapis")), false, ErrorClass::ReadOnlyDatabase,
       "Brak dostępu do bazy danych !", "Należy udostępnić bieżącemu użytkownikowi folder:", true,
       ErrorAction::RequireRestart},
      {"file name", Make(fs::filesystem_error("x", std::make_error_code(std::errc::filename_too_long))), false,
       ErrorClass::InvalidFileName, "Nieodpowiednia wartość!", "", false, ErrorAction::Recover},
      {"access", Make(files::FileError("odmowa")), false, ErrorClass::FileAccessDenied, "Wodoliniarz 7",
       "Błąd zewnętrzny!", true, ErrorAction::Recover},
      {"float", Make(std::domain_error("acos")), false, ErrorClass::FloatingPoint, "Błąd programu Wodoliniarz 7",
       "Obliczenia niedokończone:", true, ErrorAction::RequireRestart},
      {"value", Make(ConversionError("'1,2,3' nie jest liczbą")), false, ErrorClass::ValueFormat,
       "Nieodpowiednia wartość !", "Wartość w tym polu posiada określony format zapisu:", true, ErrorAction::Recover},
      {"layout", Make(DatabaseError(DbErrorKind::LayoutMismatch, "pola")), false, ErrorClass::DamagedFormat,
       "Wodoliniarz 7", "Niewłaściwy format bazy danych.", true, ErrorAction::EndProgram},
      {"damaged", Make(DatabaseError(DbErrorKind::DamagedTable, "Tabela Baza3.db jest uszkodzona")), false,
       ErrorClass::DamagedTable, "Wodoliniarz 7", "Tabela Baza3.db jest uszkodzona", true, ErrorAction::OfferRepair},
      {"deleted", Make(DatabaseError(DbErrorKind::RecordDeleted, "usunięty")), false, ErrorClass::RecordDeleted,
       "Wodoliniarz 7", "Błąd odczytu bazy danych o nieustalonej przyczynie.", true, ErrorAction::ReopenCursors},
      {"closed", Make(DatabaseError(DbErrorKind::ClosedCursor, "zamknięty")), false, ErrorClass::ClosedCursor,
       "Wodoliniarz 7", "Nieudana próba dostępu do bazy danych.", true, ErrorAction::ReopenCursors},
      {"key", Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")), false, ErrorClass::KeyViolation,
       "Nieodpowiednia wartość!", "Istnieje już rekord o takich wartościach kluczowych.", true, ErrorAction::Recover},
      {"key computing", Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")), true,
       ErrorClass::KeyViolation, "Błąd programu Wodoliniarz 7", "Nieustalone powtórzenie rekordu podczas obliczeń.",
       true, ErrorAction::RequireRestart},
      // A missing field is a fault of the program, not of the tables: it never ends the program.
      {"field", Make(DatabaseError(DbErrorKind::NotFound, "Kursor Trasa: nie znaleziono pola 'Field'")), false,
       ErrorClass::Other, "Wodoliniarz 7", "Wystąpił następujący błąd:", true, ErrorAction::Recover},
      {"other computing", Make(std::runtime_error("Field")), true, ErrorClass::Other, "Wodoliniarz 7",
       "Wystąpił następujący błąd:", true, ErrorAction::RequireRestart},
  };
  for (const Case& c : cases) {
    // Puts the row's name into each failure message, as all rows share the same checks.
    SCOPED_TRACE(c.name);
    const ErrorClass cls = shell::ClassifyException(c.error);
    EXPECT_EQ(cls, c.cls);
    // Takes the class just computed, not the expected one, so a wrong classification can also show
    // up below as a wrong action or box.
    const shell::ErrorResponse r =
        shell::TranslateError(cls, shell::ExceptionMessage(c.error), {program, "/dane", c.computing});
    EXPECT_EQ(r.Action, c.action);
    // A silent error must leave the box unset; the checks below would read through it, so the row
    // ends here.
    if (std::string(c.title).empty()) {
      EXPECT_FALSE(r.Box);
      continue;
    }
    // Must be an ASSERT, since the next lines dereference the box. A failure leaves the whole
    // test, so later rows are not run.
    ASSERT_TRUE(r.Box);
    EXPECT_EQ(r.Box->Title, c.title);
    EXPECT_EQ(r.Box->Line1, c.line1);
    EXPECT_EQ(r.Box->Logged, c.logged);
  }
}

class AppExceptionTest : public shelltest::MainFormFixture {};

TEST_F(AppExceptionTest, OnlyATableOfAnUnusableLayoutEndsTheProgram) {
  Start();
  // Drops the calls recorded during the start, so that Boxes() lists only what the error shows.
  shell.ClearCalls();
  form->AppException(Make(std::runtime_error("Field value required")));
  EXPECT_FALSE(host.terminated);
  EXPECT_FALSE(P().Closing);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Wodoliniarz 7 / Wystąpił następujący błąd:"});

  // Sent to the same form that has just survived the first error, so the ending comes from this
  // error alone.
  form->AppException(Make(DatabaseError(DbErrorKind::LayoutMismatch, "Plik Baza3.db: pola")));
  EXPECT_TRUE(host.terminated);
  EXPECT_TRUE(P().Closing);
  // The logged boxes are in the message log.
  EXPECT_TRUE(fs::exists(folder / "Komunikaty.err"));
}

// Errors are "the same" by content, not by object: every call below makes a new exception. The
// views closed go 0, 1, 1 over the three calls.
TEST_F(AppExceptionTest, RecoveryClearsTheBusyFlagAndTheSameErrorTwiceClosesTheViews) {
  Start();
  // Sets up an interrupted operation, with the busy flag up and autosave suspended; the handler
  // has to undo both.
  P().BusyFlag = true;
  form->SuspendAutosave();
  form->AppException(Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")));
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_TRUE(host.TimerActive(shell::MainTimer::Autosave));  // autosave given back
  EXPECT_EQ(P().Controls.Text(ctl::FormMain.STxtObliczenia), "przerwane");
  EXPECT_EQ(host.viewsClosed, 0);
  form->AppException(Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")));
  EXPECT_EQ(host.viewsClosed, 1);
  form->AppException(Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")));
  EXPECT_EQ(host.viewsClosed, 1);  // a third time counts as the first again
}

// The flag RouteChangeInProgress alone selects the computation's box here; the error is the one
// used for the user's repeated key further down.
TEST_F(AppExceptionTest, AKeyViolationDuringALengthChangeIsTheComputationsAndEndsIt) {
  Start();
  P().Controls.SetText(ctl::FormMain.STxtObliczenia, "wykonane");
  P().CarryOver.RouteChangeInProgress = true;
  shell.ClearCalls();
  form->AppException(Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")));
  EXPECT_EQ(Boxes().front(), "Błąd programu Wodoliniarz 7 / Nieustalone powtórzenie rekordu podczas obliczeń.");
  // The handler itself clears the flag, and the second half relies on this: it never resets the
  // flag by hand.
  EXPECT_FALSE(P().CarryOver.RouteChangeInProgress);
  EXPECT_TRUE(P().File.RestartRequired);
  // Outside a length change the same error is the user's repeated key.
  P().File.RestartRequired = false;
  P().Controls.SetText(ctl::FormMain.STxtObliczenia, "wykonane");
  shell.ClearCalls();
  form->AppException(Make(DatabaseError(DbErrorKind::KeyViolation, "Key violation.")));
  EXPECT_EQ(Boxes().front(), "Nieodpowiednia wartość! / Istnieje już rekord o takich wartościach kluczowych.");
}

TEST_F(AppExceptionTest, DamagedTableOffersTheRepairWhichRestoresEmptyWorkTables) {
  Start();
  form->AppException(Make(DatabaseError(DbErrorKind::DamagedTable, "Tabela Baza3.db jest uszkodzona")));
  EXPECT_TRUE(host.repairButton);
  EXPECT_EQ(host.status.back(), "Wymagane odtworzenie plików / Naciśnij przycisk");
  EXPECT_FALSE(host.terminated);

  shell.ClearCalls();
  // Read before the repair, because the repair replaces the work tables and the old content is
  // needed for the comparison at the end.
  const std::string workBefore = files::ReadFile(files::ResolveCaseInsensitive(P().WorkFolder, "Baza2.db"));
  form->RepairWorkDatabase();
  EXPECT_FALSE(host.repairButton);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Wodoliniarz 7 / Otwórz plik $$$.db zawierający aktualne dane"});
  EXPECT_EQ(P().File.FilePath, "Bez nazwy");
  EXPECT_TRUE(P().DM->Projekty.Active());
  EXPECT_TRUE(P().DM->Projekty.IsEmpty());

  // The replaced tables were kept aside first, and the message log says where.
  std::vector<fs::path> kept;
  // `rfind(..., 0) == 0` is a test for "starts with": only a match at position 0 counts.
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_directory() && e.path().filename().string().rfind("BAZA-", 0) == 0) kept.push_back(e.path());
  // Exactly one folder per repair; an ASSERT because kept[0] is read next.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(files::ReadFile(files::ResolveCaseInsensitive(kept[0], "Baza2.db")), workBefore);
  // The log is searched for the folder's name only, not for its full path.
  EXPECT_NE(files::ReadFile(folder / "Komunikaty.err").find(kept[0].filename().string()), std::string::npos);
}

TEST_F(AppExceptionTest, DeletedRowReopensTheCursors) {
  Start();
  form->AppException(Make(DatabaseError(DbErrorKind::RecordDeleted, "usunięty")));
  // The last but one status text, as another follows once the reopening is over. With fewer than
  // two texts the index wraps round and at() throws, which fails the test.
  EXPECT_EQ(host.status.at(host.status.size() - 2), "Regeneracja bazy danych / Proszę czekać");
  EXPECT_TRUE(P().DM->Projekty.Active());
  // The project's row is still there, unlike after a repair, which leaves the table empty.
  EXPECT_EQ(P().DM->Projekty.RecordCount(), 1);
}

// An error while the start runs leaves the start unfinished and advises saving elsewhere.
TEST_F(AppExceptionTest, ErrorDuringTheStartAdvisesSavingUnderAnotherName) {
  // Show() in place of the Start() used by the other tests is what keeps the start unfinished.
  Show();
  form->AppException(Make(std::runtime_error("coś")));
  EXPECT_TRUE(P().File.RestartRequired);
  const auto boxes = Boxes();
  // The error's own box comes first and the advice second; the ASSERT guards boxes[1].
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "Uwaga! / Należy zapisać dane i uruchomić program ponownie.");
  EXPECT_EQ(Count(ui::ShellCall::Kind::SaveFileDialog), 1u);
}

}  // namespace
