/*
 * Reacts to edits in the project's drawing and text configuration tables. Attach hooks the
 * cursors, and the field handlers are hung on when a cursor opens. A changed drawing value is
 * normalised or checked, posted and reloaded into memory, and then the views are repainted or
 * regenerated; a changed text row first gets its category and look-up index from the open tab.
 * BusyFlag is the shared lock: handlers set it while they write, so the changes and posts they
 * cause return at once. The free functions hold the name checks and the mapping from tab to
 * category and index.
 */
#include "edit/ConfigEvents.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "edit/Commit.h"
#include "edit/TableEventSupport.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

using tables::Cursor;
using tables::Field;

// On this tab TextRowIndex reads a number from the row's name instead of a letter;
// TextCategoryOfTab gives the same tab category 3.
constexpr int kPipeTab = 4;

// Ties a name column to the kind number that DrawingConfigNameExists takes and to the texts of its
// refusal box; `exists` and `repeat` are the two lines shown for a duplicate.
struct NameRule {
  int field, kind;
  const char* exists;
  const char* repeat;
  const char* empty;  // nullptr: an empty name is accepted
};
// NameChange handlers keep references to these rows, so the table needs static storage. Kinds must
// stay unique, because NameField returns the first match.
constexpr NameRule kNameRules[] = {
    {drawingrow::LayerName, 1, "Istnieje już warstwa o podanej nazwie.", "Nazwa warstwy nie może być powtórzona.",
     "Nazwa warstwy nie może być pusta."},
    {drawingrow::ProfileStyleName, 2, "Istnieje już styl o podanej nazwie.", "Nazwa stylu nie może być powtórzona.",
     "Nazwa stylu nie może być pusta."},
    {drawingrow::HatchName, 3, "Istnieje już kreskowanie o podanej nazwie.",
     "Nazwa kreskowania nie może być powtórzona.", nullptr},
    {drawingrow::PlanStyleName, 4, "Istnieje już styl o podanej nazwie.", "Nazwa stylu nie może być powtórzona.",
     "Nazwa stylu nie może być pusta."},
};

// Gives -1 for a kind that kNameRules lacks; DrawingConfigNameExists then compares with an empty
// text instead of reading a column.
int NameField(int kind) {
  for (const NameRule& r : kNameRules)
    if (r.kind == kind) return r.field;
  return -1;
}

class ConfigEvents {
 public:
  ConfigEvents(TDM& dm, Program& p, ui::ShellServices& shell) : dm_(dm), p_(p), started_(shell) {}

  // Must run before the tables open: the field handlers are installed in AfterOpen, so a cursor
  // that is already open gets them at its next opening.
  void Attach() {
    for (Cursor* c : {&dm_.CfgDwg1, &dm_.CfgDwg2}) {
      c->AfterPost = [this](Cursor&) { DrawingAfterPost(); };
      c->AfterOpen = [this](Cursor& cur) { AttachDrawingFields(cur); };
    }
    Cursor& t = dm_.CfgTxt;
    // Rows of categories 2 and 3 (tabs 2 and 4) whose Opis2 is "---" are locked: the abort comes
    // before the edit begins and shows no message from here.
    t.BeforeEdit = [](Cursor& c) {
      const int32_t category = c.Fields(field::Kolektor).AsInteger();
      if ((category == 2 || category == 3) && c.Fields(field::Opis2).AsString() == "---") throw tables::SilentAbort();
    };
    t.AfterDelete = [this](Cursor&) { TextAfterDelete(); };
    t.AfterOpen = [this](Cursor& c) {
      std::vector<int> fields{field::ID, field::Opis1, field::Opis2};
      for (int n = field::RC1; n <= field::RC4; ++n) fields.push_back(n);
      for (int n = field::Typ; n <= field::Mat; ++n) fields.push_back(n);
      for (int n : fields) c.Fields(n).OnChange = [this](Field&) { TextChange(); };
    };
  }

 private:
  void AttachDrawingFields(Cursor& c) {
    // Row height and captions are watched on CfgDwg1 alone; colour, sizes and names are watched on
    // both grids.
    const bool first = &c == &dm_.CfgDwg1;
    if (first) {
      c.Fields(drawingrow::TableRowHeight).OnChange = [this, &c](Field&) { RowHeightChange(c); };
      for (int n : {field::Opis1, field::Opis2})
        c.Fields(n).OnChange = [this, &c](Field&) { CaptionChange(c); };
    }
    c.Fields(drawingrow::Colour).OnChange = [this, &c](Field&) { ColourChange(c); };
    for (int n : {int(field::RTp), int(field::RN1), int(field::RN2), int(field::RN3), int(field::RN4), int(field::K1),
                  int(field::K2), int(field::Typ), int(field::Rodz), int(field::Dn), int(field::Mat)})
      c.Fields(n).OnChange = [this, &c](Field&) { SizeChange(c); };
    for (const NameRule& r : kNameRules) c.Fields(r.field).OnChange = [this, &c, &r](Field&) { NameChange(c, r); };
  }

  void Reload() { data::LoadProjectDrawingConfig(); }
  void RegenerateProfile() { edit::RegenerateProfileView(p_, Services()); }

  // Serves posts made outside the value handlers. Those handlers post under BusyFlag and reload by
  // themselves, so the early return avoids a second reload.
  void DrawingAfterPost() {
    if (p_.BusyFlag) return;
    p_.SetDataModified(true);
    RefreshWhenOpen(dm_.CfgDwgAll);
    Reload();
    p_.Controls.Repaint(ctl::ProfileView.Window);
  }

  // The value handlers: the row posted and the configuration reloaded under BusyFlag, the views
  // told after it is cleared.
  using Step = std::function<void()>;
  // The flag goes up before `beforePost` because that step may write the very field whose OnChange
  // is running, which would otherwise enter the handler again. `afterReload` still runs under the
  // flag and sees the new configuration. A null step is skipped.
  void PostAndReload(Cursor& c, const Step& beforePost, const Step& afterReload, const Step& afterwards) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    if (beforePost) beforePost();
    PostWhenEditing(c);
    Reload();
    if (afterReload) afterReload();
    p_.BusyFlag = false;
    if (afterwards) afterwards();
  }

  // A height of 0 is replaced by 1.0 before the post, so neither the table nor the reloaded
  // configuration gets a zero from this edit.
  void RowHeightChange(Cursor& c) {
    auto zeroIsOne = [&c] {
      Field& height = c.Fields(drawingrow::TableRowHeight);
      if (height.AsFloat() == 0) height.SetFloat(1.0);
    };
    PostAndReload(c, zeroIsOne, nullptr, [this] { RegenerateProfile(); });
  }

  // A colour needs no new drawing, so the windows are just repainted, and after the reload. The
  // profile window must be both switched on and have its panel visible; the plan window only has
  // to be switched on.
  void ColourChange(Cursor& c) {
    auto swatch = [this] { p_.Changed({.LayerColours = true}); };
    auto repaint = [this] {
      ui::Controls& ui = p_.Controls;
      if (ui.Checked(ctl::ProfileView.Showing) && ui.Visible(ctl::ProfileView.PanelAll))
        ui.Repaint(ctl::ProfileView.Window);
      if (ui.Checked(ctl::PlanView.Showing)) ui.Repaint(ctl::PlanView.Window);
    };
    PostAndReload(c, swatch, repaint, nullptr);
  }

  void SizeChange(Cursor& c) {
    // The drawings that follow bring the new sizes; the windows take their extents from them.
    PostAndReload(c, nullptr, nullptr, [this] {
      edit::RegeneratePlanView(p_, Services(), 0, false);  // every project
      RegenerateProfile();
    });
  }

  void CaptionChange(Cursor& c) { PostAndReload(c, nullptr, nullptr, [this] { RegenerateProfile(); }); }

  // Blanks are removed first, so "Ul. 3" is checked and stored as "Ul.3". The order is forbidden
  // characters, then duplicates, then the rule for empty names; CadNameFault passes an empty name,
  // which is how it reaches the last branch. A refused row is cancelled, an accepted one posted.
  void NameChange(Cursor& c, const NameRule& r) {
    if (p_.BusyFlag) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Field& f = c.Fields(r.field);
    const std::string name = RemoveChar(f.AsString(), U' ');
    // Written back only when a blank was removed; the OnChange this raises stops at BusyFlag.
    if (name != f.AsString()) f.SetString(name);
    auto refuse = [&](std::string_view line1, std::string_view line2) {
      Services().ShowMessageBox("Nieodpowiednia wartość!", line1, line2, false);
      // Cancel is meant for a row still being edited or inserted; in another state there is
      // nothing to take back.
      if (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert) c.Cancel();
    };
    if (const std::string fault = CadNameFault(name); !fault.empty()) {
      refuse(fault, kCadNameRule);
    } else if (!name.empty()) {
      // The row's own number is passed so that a name does not collide with itself.
      if (DrawingConfigNameExists(p_, r.kind, c.Fields(drawingrow::RowNo).AsInteger(), name))
        refuse(r.exists, r.repeat);
      else
        PostWhenEditing(c);
    } else if (r.empty) {
      refuse("", r.empty);
    } else {
      PostWhenEditing(c);
    }
    // Reached after a refusal too, so the configuration in memory is read again whichever way the
    // row went.
    Reload();
    p_.BusyFlag = false;
  }

  // ---- the text configuration

  int Tab() { return p_.Controls.ItemIndex(ctl::FormTxt.TabControl1); }

  // Tabs 0, 1 to 3, and 4 to 5 share one change mark per group; a tab number outside 0 to 5 marks
  // nothing.
  void MarkTabChanged(int tab) {
    if (tab == 0)
      p_.DictionaryChanged = 1;
    else if (tab >= 1 && tab <= 3)
      p_.ObjectTextsChanged = 1;
    else if (tab == 4 || tab == 5)
      p_.CatalogueTextsChanged = 1;
  }

  // Works only while the text window exists, since the category and the index come from its
  // selected tab. Both are set before the post, so they are stored together with the user's
  // change.
  void TextChange() {
    if (p_.BusyFlag || !p_.Controls.Checked(ctl::FormTxt.exists)) return;
    tables::Session::ActionScope action(p_.Session);
    p_.BusyFlag = true;
    BusyClearedOnThrow guard(p_);
    Cursor& t = dm_.CfgTxt;
    const int tab = Tab();
    // Without a valid tab the category is -1 and the row keeps the one it has.
    if (const int32_t category = TextCategoryOfTab(tab); category >= 0)
      t.Fields(field::Kolektor).SetInteger(category);
    t.Fields(field::Profil).SetInteger(TextRowIndex(tab, t.Fields(field::ID).AsString()));
    PostWhenEditing(t);
    MarkTabChanged(tab);
    if (tab == 0) SwitchProjectDictionaryOn(p_);
    p_.BusyFlag = false;
  }

  void TextAfterDelete() {
    if (p_.BusyFlag || !p_.Controls.Checked(ctl::FormTxt.exists)) return;
    const int tab = Tab();
    MarkTabChanged(tab);
    if (tab != 0 || dm_.CfgTxt.RecordCount() > 0) return;
    // The last dictionary row gone: every dictionary switch of the project goes off.
    Cursor& project = dm_.Projekty;
    // Below 1 no switch is on, so the project row is not touched.
    if (project.Fields(field::Wersja).AsInteger() < 1) return;
    tables::Session::ActionScope action(p_.Session);
    BusyScope busy(p_);
    project.Edit();
    project.Fields(field::Wersja).SetInteger(0);
    project.Post();
    RefreshWhenOpen(p_.DP->ProjektyPom);
  }

  // Where the events report: the shell installed with (no commit writes this table).
  ui::ShellServices& Services() { return started_; }

  // All three are held by reference and must outlive the handlers.
  TDM& dm_;
  Program& p_;
  ui::ShellServices& started_;
};

}  // namespace

// Sets the lowest bit of Wersja and keeps the others: 6 becomes 7, while 7 is not written again.
// The windows are told in both cases, but not when there is no project row.
void SwitchProjectDictionaryOn(Program& p) {
  Cursor& project = p.DM->Projekty;
  if (!project.Active() || project.IsEmpty()) return;
  const int32_t wersja = project.Fields(field::Wersja).AsInteger();
  if ((wersja & 1) == 0) {
    BusyScope busy(p);
    // A row already being edited is not put into edit again; its pending changes go out with this
    // post.
    if (project.State() == tables::DataSetState::Browse) project.Edit();
    project.Fields(field::Wersja).SetInteger(wersja | 1);
    project.Post();
    RefreshWhenOpen(p.DP->ProjektyPom);
  }
  p.Changed({.DictionarySwitches = true});
}

std::string CadNameFault(std::string_view name) {
  // Read as unsigned so that the bytes of UTF-8 letters, 0x80 and above, do not count as control
  // characters; the round trip below judges those letters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || std::string_view(kCadNameForbidden).find(char(c)) != std::string_view::npos)
      return c < 0x20 || c == 0x7f ? std::string("Niedozwolony znak sterujący.")
                                   : "Niedozwolony znak: " + std::string(1, char(c));
  // The CAD files carry names in code page 1250: a character it lacks would arrive as "?".
  if (text::Cp1250ToUtf8(text::Utf8ToCp1250(name)) != name) return "Znak spoza polskiego alfabetu.";
  return {};
}

// An exact comparison, so names differing in case are different. The scan moves CfgDwgAll and
// leaves it on the match or at the end.
bool DrawingConfigNameExists(Program& p, int kind, int32_t row, std::string_view name) {
  Cursor& all = p.DM->CfgDwgAll;
  const int n = NameField(kind);
  for (all.First(); !all.Eof(); all.Next()) {
    const int32_t rowNo = all.Fields(drawingrow::RowNo).AsInteger();
    if (rowNo == 0 || rowNo == row) continue;
    if ((n >= 0 ? all.Fields(n).AsString() : std::string()) == name) return true;
  }
  return false;
}

// Positions 3 and 4 are swapped on purpose: tab 3 gives 4 and tab 4 gives 3.
int32_t TextCategoryOfTab(int tab) {
  static constexpr int32_t kCategories[] = {0, 1, 2, 4, 3, 5};
  return tab >= 0 && tab < 6 ? kCategories[tab] : -1;
}

// The pipe size is rounded to a whole number, halves away from zero: 32.5 gives 33.
int32_t TextRowIndex(int tab, std::string_view id) {
  if (tab == kPipeTab) return static_cast<int32_t>(std::lround(ParseLeadingFloat(SkipToNumber(id))));
  return LetterIndex(id);
}

// The installed lambdas hold a bare `this`, so the object is handed to `dm`, which keeps it alive
// for them.
void AttachConfigEvents(TDM& dm, Program& p, ui::ShellServices& shell) {
  auto events = std::make_shared<ConfigEvents>(dm, p, shell);
  events->Attach();
  dm.KeepHandlers(std::move(events));
}

}  // namespace edit
