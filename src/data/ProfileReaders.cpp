/*
 * Reads the current rows of the main profile and project cursors, both reached through App(). A
 * profile's own field comes first, and the project's field stands in when the own one is empty or,
 * for the formatted value, not positive. The readers move no cursor, so the right rows must be
 * current beforehand; SelectProfile is what moves the profile cursor. SaveProfileKeys copies the
 * row's keys into the program's carry-over for a later command.
 */
#include "data/ProfileReaders.h"

#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace {

tables::Cursor& MainProfile() { return App().DM->Profile; }
tables::Cursor& MainProject() { return App().DM->Projekty; }

// The number a field holds; a text field is read leniently (a limit entered as "/" reads as 0
// instead of stopping the caller with a conversion error).
double NumberOf(tables::Field& f) {
  if (f.Type() == tables::FieldType::Alpha) return ParseLeadingFloat(f.AsString());
  return f.AsFloat();
}

std::string FirstLetterUpper(const std::string& s) { return text::PolishUpper(text::Utf8Truncate(s, 1)); }

}  // namespace

// Takes what the row holds at the moment of the call and overwrites the previous copy, so it must
// run before an edit changes the keys.
void SaveProfileKeys() {
  tables::Cursor& c = MainProfile();
  TSavedProfileKeys& k = App().CarryOver.SavedProfileKeys;
  k.Projekt = c.Fields(field::Projekt).AsInteger();
  k.Kolektor = c.Fields(field::Kolektor).AsInteger();
  k.Profil = c.Fields(field::Profil).AsInteger();
  k.Trasa = c.Fields(field::Trasa).AsInteger();
  // A branch names its parent's branch and connection in PZ and ODC.
  k.ParentProfil = k.Profil > 0 ? c.Fields(field::PZ).AsInteger() : 0;
  k.ParentTrasa = k.Profil > 0 ? c.Fields(field::ODC).AsInteger() : 0;
  k.ID = c.Fields(field::ID).AsString();
  k.Pkt = c.Fields(field::Pkt).AsString();
  k.Stat = c.Fields(field::Stat).AsString();
}

// Leaves out parts that are not positive: Kolektor 3, PZ 2, ODC 0 gives "3.2".
std::string ParentProfileId() {
  tables::Cursor& c = MainProfile();
  std::string s = std::to_string(c.Fields(field::Kolektor).AsInteger());
  if (const int32_t b = c.Fields(field::PZ).AsInteger(); b > 0) s += "." + std::to_string(b);
  if (const int32_t t = c.Fields(field::ODC).AsInteger(); t > 0) s += "." + std::to_string(t);
  return s;
}

std::string ProfileOrProjectText(int profileField, int projectField) {
  std::string s = MainProfile().Fields(profileField).AsString();
  if (!s.empty()) return s;
  return MainProject().Fields(projectField).AsString();
}

double ProfileOrProjectValue(int profileField, int projectField) {
  tables::Field& own = MainProfile().Fields(profileField);
  // Tests the text, not the number, so a 0 entered in the profile counts as its own value and
  // hides the project's.
  if (!own.AsString().empty()) return NumberOf(own);
  return NumberOf(MainProject().Fields(projectField));
}

std::string FormatProfileOrProjectValue(int profileField, int projectField, int decimals) {
  double v = NumberOf(MainProfile().Fields(profileField));
  // Here 0 counts as not set, unlike in ProfileOrProjectValue: with 0 in the profile and 1.5 in
  // the project, 1.5 is formatted. The negated test also sends NaN to the project's value.
  if (!(v > 0)) v = NumberOf(MainProject().Fields(projectField));
  return FormatFixed8(v, decimals);
}

std::string ProfileCalcDirection() {
  const std::string typ = MainProfile().Fields(field::Typ).AsString();
  if (!typ.empty()) return FirstLetterUpper(typ);
  // Only an empty Typ lets the drawing option decide; ProfileDrawDirection has a fixed default
  // instead.
  return App().DrawingConfig->Option(14, 0) ? "K" : "P";
}

std::string ProfileDrawDirection() {
  const std::string rodz = MainProfile().Fields(field::Rodz).AsString();
  return rodz.empty() ? "P" : FirstLetterUpper(rodz);
}

void SelectProfile(int32_t collector, int32_t branch, int32_t connection) {
  Program& p = App();
  // Busy while the cursor moves; clear again however the selection ends.
  struct BusyWhileSelecting {
    Program& p;
    explicit BusyWhileSelecting(Program& program) : p(program) { p.BusyFlag = true; }
    // Clears the flag even if it was already set on entry, and on the early returns too.
    ~BusyWhileSelecting() { p.BusyFlag = false; }
  } busy(p);
  if (collector <= 0 && branch <= 0 && connection <= 0) return;
  tables::Cursor& c = MainProfile();
  // Skips the search when the three numbers already match; the project number is not compared.
  if (c.Fields(field::Kolektor).AsInteger() == collector && c.Fields(field::Profil).AsInteger() == branch &&
      c.Fields(field::Trasa).AsInteger() == connection)
    return;
  if (!c.FindKey({int64_t(MainProject().Fields(field::Projekt).AsInteger()), int64_t(collector), int64_t(branch),
                  int64_t(connection)})) {
    // The whole structural number, so that the message names the profile that was asked for.
    std::string id = std::to_string(collector);
    if (branch > 0) id += "." + std::to_string(branch);
    if (connection > 0) id += "." + std::to_string(connection);
    ui::Shell().ShowMessageBox("Błąd wewnętrzny !", "Nieudana próba ustawienia profilu.",
                                  "Profil nr: " + id + " (1)", true);
    // Must come before the throw, which leaves the function at once; the busy flag is then cleared
    // by unwinding.
    ui::Shell().HideWaitNotice();
    throw tables::SilentAbort();
  }
}

}  // namespace data
