#pragma once
// The statement driver: the kinds of statement, what the program keeps of each statement's
// window, the walk over the profiles of the scope (ComputeStatements), and the operations the
// windows share: opening one, recomputing the shown ones, and the scope controls' handlers.
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace data {
class Program;
}

namespace statements {

enum class TStatementKind : int { Balance = 1, WellElements = 2, NodeList = 3, Earthworks = 4 };

// What a statement's window tells the core: it exists (created on first use, then only hidden),
// it is shown, and how its caption is set.
struct TStatementWindow {
  bool Exists = false;
  bool Visible = false;
  std::string ScopeHeader;  // the scope of the last computation, shown in the caption
  std::function<void(const std::string& caption)> SetCaption;
  std::function<void()> Show;  // creates the window when needed and shows it
};

// The statements' part of the program's state, one per run.
struct TStatementState {
  std::array<TStatementWindow, 5> Windows;  // by kind, 1..4
  TStatementWindow& Window(TStatementKind k) { return Windows[static_cast<size_t>(k)]; }
  // The earthworks window's choices: RGZakres (0 "całość", 1 "pionowe", 2 "trapezowe") and RGTeren
  // (0 "istn.", 1 "proj."), used while the window exists.
  int EarthworksRange = 0, EarthworksTerrain = 0;
  // Running totals of the last earthworks statement: trench, pipe and bedding volumes (m³).
  long double TrenchVolume = 0, PipeVolume = 0, BeddingVolume = 0;
};

TStatementState& StatementState(data::Program& p);

// Runs `perProfile` with the auxiliary cursors on each profile of the scope, in scope order, and
// stores the scope's text in the kind's window. The auxiliary cursors stand on the current project
// and profile afterwards. False when the exact list named no profile (its hint is shown, nothing
// is computed and the scope text stays).
bool ComputeStatements(data::Program& p, TStatementKind kind, const std::function<void()>& perProfile);

// title + ",   Projekt: " + the current project's number + "  " + its identifier.
std::string FormatProjectCaption(data::Program& p, const std::string& title);

// While a statement is computed its shown window's caption says so (`busyTitle` and
// "przeliczenie danych..."), or the wait notice shows `waitText`; however the computation ends, the
// notice goes and the caption names the statement (`title`) and its scope.
class TStatementBusy {
 public:
  TStatementBusy(data::Program& p, TStatementKind kind, const std::string& busyTitle, const std::string& waitText,
                 std::string title);
  ~TStatementBusy();
  TStatementBusy(const TStatementBusy&) = delete;
  TStatementBusy& operator=(const TStatementBusy&) = delete;

 private:
  data::Program& p_;
  TStatementWindow& window_;
  bool shown_;
  std::string title_;
};

// Posts pending edits of the project row and the settings, puts the auxiliary cursors on the
// current project and shows the kind's window (kinds 1 to 4 whose window is provided).
void OpenStatementForm(data::Program& p, TStatementKind kind);
// Recomputes every shown statement window: always with `force`, otherwise when the current
// project changed or the scope follows the current profile (CONFIG D8 1, 2 or 3).
void RefreshStatementForms(data::Program& p, bool force);

// The scope controls (the print window lends them to the statement windows). Each is one user
// action: it writes its setting, posts and recomputes the shown statements.
void SetStatementScope(data::Program& p, int scope);       // CONFIG D8
void SetExactProfileList(data::Program& p, bool on);       // CONFIG D9, "Dokładnie:"
void SetExactListText(data::Program& p, const std::string& text);  // the project's Ozn1
// Whether the exact list is in force for this scope and switch: the switch is enabled for the
// scopes 0 to 2 only.
bool ExactListActive(int scope, bool on);

// The profile list box: one item per profile of the scope (collector for 1, collector and branch
// for 2, the project otherwise): its running number padded with blanks to 8 characters, then its
// identifier.
std::vector<std::string> ScopeProfileItems(data::Program& p, int scope);
// The caption over (or on the button of) a profile list while it fills, and once it is filled.
inline constexpr const char* kProfileListFilling = "Proszę czekać ...";
inline constexpr const char* kProfileListFilled = "Lista profili:";
// A click on an item adds its running number to the exact list: directly after a trailing "-",
// else after ",". A list that would grow beyond 50 characters, or a number already on the list,
// is refused with a box. True when the list changed.
bool AddProfileToExactList(data::Program& p, const std::string& item);

}  // namespace statements
