/*
 * Runs the segments sheet: keys, clicks and option changes become writes to the Wykopy cursor,
 * page filters and repaints. PlanSegmentKey decides what a key means without side effects, and
 * DBGrid1KeyDown carries it out, its cell commands writing through one commit and then swallowing
 * the key. SegmentChainage is the shared memory of the place: grid clicks and keys set it, and the
 * page filter uses it to find the row again. Page changes go through behaviour_, which
 * SetBehaviour builds and the constructor therefore creates at once.
 */
#include "sheets/SegmentsSheet.h"

#include <cctype>
#include <optional>
#include <sstream>
#include <utility>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/ProfileReaders.h"
#include "data/OptionWords.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "edit/TableEventSupport.h"
#include "edit/ProfileRecalculation.h"
#include "sheets/RouteSheetColumns.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/ui/ShellServices.h"

namespace sheets {

namespace {

using tables::Cursor;
namespace field = data::field;
using namespace segcol;

const ui::ControlId& GridControl(TSegmentPage page) {
  switch (page) {
    case TSegmentPage::Material: return ctl::FormOdcinki.DBGrid2;
    case TSegmentPage::Trench: return ctl::FormOdcinki.DBGrid3;
    default: return ctl::FormOdcinki.DBGrid1;
  }
}

bool Editing(Cursor& c) { return c.State() != tables::DataSetState::Browse; }

using edit::IsNode;

// The busy flag for a handler's span, cleared however it ends.
struct BusyScope {
  // The flag is a plain bool and not a count: the end of an inner scope clears it for the outer
  // one too, so scopes must not be nested where the flag still matters afterwards.
  explicit BusyScope(data::Program& p) : p_(p) { p_.BusyFlag = true; }
  ~BusyScope() { p_.BusyFlag = false; }
  data::Program& p_;
};

// Both steps, the form's first; either may be empty.
std::function<void()> Then(std::function<void()> first, std::function<void()> second) {
  // With one step empty the other is returned as it is, and with both empty the result is empty
  // too, so callers can still test it.
  if (!first) return second;
  if (!second) return first;
  return [first = std::move(first), second = std::move(second)] {
    first();
    second();
  };
}

std::string Upper(std::string_view s) {
  std::string u(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return u;
}

}  // namespace

TSegmentKeyPlan PlanSegmentKey(int key, uint8_t modifiers, int field) {
  TSegmentKeyPlan plan;
  plan.Down = key == segkey::Down;
  // The modifiers are compared as a whole, so Ctrl together with Shift or Alt matches nothing
  // below.
  const bool ctrl = modifiers == segkey::Ctrl;
  if (ctrl && key == segkey::Right) {
    // The filter is asked for on every Ctrl+Left or Ctrl+Right, even when the column is not a
    // border and no page opens. The border is recognised by the field alone: the page itself is
    // not an input.
    plan.AppliesFilter = true;
    if (field == ORC4) plan.OpensPage = TSegmentPage::Material;
    if (field == Ozn2) plan.OpensPage = TSegmentPage::Trench;
  } else if (ctrl && key == segkey::Left) {
    plan.AppliesFilter = true;
    if (field == ODw) plan.OpensPage = TSegmentPage::Material;
    if (field == RC3) plan.OpensPage = TSegmentPage::Spadek;
  }
  // Columns below position 23, and -1 for no selection, take none of the cell commands. The
  // letters are matched in upper case only.
  if (ctrl && field >= 23) {
    switch (key) {
      case segkey::Enter: plan.Command = TSegmentCommand::ToggleAutoValue; break;
      case 'D':
      case 'O':
      case 'S': plan.Command = TSegmentCommand::LevelKeyword; break;
      case segkey::PageUp: plan.Command = TSegmentCommand::CopyRunUp; break;
      case segkey::PageDown: plan.Command = TSegmentCommand::CopyRunDown; break;
      case segkey::Up: plan.Command = TSegmentCommand::CopyUp; break;
      case segkey::Down: plan.Command = TSegmentCommand::CopyDown; break;
      default: break;
    }
  }
  if (modifiers == segkey::Alt && key == segkey::Enter) plan.Command = TSegmentCommand::ToggleSideways;
  return plan;
}

TSegmentEditPanel SegmentEditPanelColours(int32_t onr, int32_t obiekt, std::string_view odn, int32_t projectWersja) {
  TSegmentEditPanel panel;
  // A row counts as a segment when it has a positive Obiekt or a diameter of its own; the maroon
  // marks are withheld from other rows.
  const bool segment = obiekt > 0 || !odn.empty();
  if ((onr & 0x40) && segment) {
    panel.DnFill = colour::Maroon;
    panel.DnFont = colour::Yellow;
  }
  // Bit 0x20 shuts out 0x80 even when it colours nothing itself: with onr 0xA0 the panel turns
  // teal if Wersja bit 0 is set, and keeps its default colours otherwise.
  if (onr & 0x20) {
    if (projectWersja & 1) {
      panel.Ozn2Fill = colour::Teal;
      panel.Ozn2Font = colour::Yellow;
    }
  } else if ((onr & 0x80) && segment) {
    panel.Ozn2Fill = colour::Maroon;
    panel.Ozn2Font = colour::Yellow;
  }
  return panel;
}

std::string SegmentCatalogueLabel(std::string_view opis1, std::string_view rc4, std::string_view typ) {
  // The label grows at both ends: a non-empty rc4 is put in front as metres, and a typ containing
  // "PRZECISK" in either case of letters adds the suffix. With both empty the label is opis1
  // unchanged.
  std::string label(opis1);
  if (!rc4.empty()) label = FormatFixed8(ParseLeadingFloat(rc4), 2) + "m   " + label;
  if (Upper(typ).find("PRZECISK") != std::string::npos) label += " (przeciskowa)";
  return label;
}

TSegmentDescriptionFields SegmentDescriptionFields(int32_t projectWersja) {
  // The route sheet's rule picks the first description of the set; the segment shows the second,
  // the trench the other end's pair.
  const int first = RouteDescriptionFields(projectWersja).EditDescription;
  // Relies on the two descriptions of a pair standing next to each other, as OpisW1 and OpisW2 do
  // at 126 and 127: adding 1 moves from the first to the second at either end.
  return {first + 1, data::derived::OtherEnd(first), data::derived::OtherEnd(first) + 1};
}

TFormOdcinki::TFormOdcinki(data::Program& program) : p_(program) {
  p_.Controls.SetVisible(ctl::FormOdcinki.Panel1, false);  // the catalogue opens on request
  // Empty links still build a behaviour, so handlers such as PageControl1Change can call it before
  // a window is attached.
  SetBehaviour({}, {});
}

// May be called again: the new behaviour replaces the old one with all its steps. The lambdas hold
// this, so the form must stay at the same address while they are in use.
void TFormOdcinki::SetBehaviour(SheetShellLink shell, SheetSteps window) {
  shell_ = std::move(shell);
  // The caption carries the project, profile and counts, as the main window's titles do.
  if (!shell_.FormatGroupCaption)
    shell_.FormatGroupCaption = [this](std::string_view word) {
      // The hook is looked up at each call, so one installed later still takes effect; without it
      // the caption is the bare word.
      return p_.Hooks.FormatGroupCaption ? p_.Hooks.FormatGroupCaption(word) : std::string(word);
    };
  SheetTraits traits;
  traits.Group = 4;
  traits.CaptionWord = "ODCINKI";
  traits.PageTip = kSegmentPageTip;
  SheetSteps steps = std::move(window);
  // The form's own steps run before the window's, so a window step for showing finds the filter
  // applied and the panel refreshed.
  steps.OnShow = Then([this] { ShowOwnSteps(); }, std::move(steps.OnShow));
  steps.OnClose = Then([this] { CloseOwnSteps(); }, std::move(steps.OnClose));
  steps.CancelPendingEdit = Then([this] { DeactivateOwnSteps(); }, std::move(steps.CancelPendingEdit));
  steps.SetHelpSheet = Then([this] { edit::CallHook(Services.SetHelpSheet, SegmentPageLayout(Page()).HelpSheet); },
                            std::move(steps.SetHelpSheet));
  steps.Focus = Then([this] { FocusSegmentGrid(); }, std::move(steps.Focus));
  behaviour_ = std::make_unique<SheetBehaviour>(std::move(traits), shell_, std::move(steps));
}

TSegmentPage TFormOdcinki::Page() {
  const int i = p_.Controls.ItemIndex(ctl::FormOdcinki.PageControl1);
  // Index 0, and also -1 for no tab, reads as Spadek.
  return i == 1 ? TSegmentPage::Material : i == 2 ? TSegmentPage::Trench : TSegmentPage::Spadek;
}

void TFormOdcinki::SetPage(TSegmentPage page) {
  // Moves the tab and nothing more: the caller has to apply the page's filter afterwards. The
  // enum's number is used as the tab index and must agree with the mapping in Page().
  p_.Controls.SetItemIndex(ctl::FormOdcinki.PageControl1, static_cast<int>(page));
}

// The grid's item index serves as the field position of the selected column; callers that write
// check for a negative one first.
int TFormOdcinki::SelectedField() { return p_.Controls.ItemIndex(GridControl(Page())); }

TSegmentRow TFormOdcinki::ReadRow(Cursor& c) {
  return ReadSegmentRow({[&](int n) { return c.Fields(n).AsInteger(); }, [&](int n) { return c.Fields(n).AsFloat(); },
                         [&](int n) { return c.Fields(n).AsString(); }});
}

TSegmentPaintSettings TFormOdcinki::ReadPaintSettings() {
  TSegmentPaintSettings s;
  ui::Controls& ui = p_.Controls;
  s.ShowAutoValues = edit::AskHook(Services.ShowAutoValues, true);
  // Item 0 gives 2 decimals and item 1 gives 3; no selection (-1) is raised to 0 and also gives 2.
  s.Decimals = std::max(0, ui.ItemIndex(ctl::FormOdcinki.RGDec)) + 2;
  s.SheetActive = edit::FormActive(p_, "FormOdcinki");
  Cursor& project = p_.DM->Projekty;
  s.ProjectWersja = project.Fields(field::Wersja).AsInteger();
  s.ProjectFlow = project.Fields(field::ODC).AsInteger();
  Cursor& profile = p_.DM->Profile;
  s.ProfileProfil = profile.Fields(field::Profil).AsInteger();
  // The corridor of the profile the segments belong to, read through the auxiliary profile.
  Cursor& aux = p_.DP->ProfilePom;
  s.ProfileRC3 = aux.Fields(field::RC3).AsString();
  s.ProfileRC4 = aux.Fields(field::RC4).AsString();
  s.CalcFromEnd = data::ProfileCalcDirection() == "K";
  s.EditOutletLevel = ui.Checked(ctl::FormOdcinki.CBEdycja);
  s.DnText = data::ProfileOrProjectText(field::Dn, field::Dn);
  s.K1Text = data::FormatProfileOrProjectValue(field::K1, field::K1, 2);
  s.K2Text = data::FormatProfileOrProjectValue(field::K2, field::K2, 2);
  s.OK1Text = data::FormatProfileOrProjectValue(field::RN1, field::RN1, 2);
  s.OK2Text = data::FormatProfileOrProjectValue(field::RN2, field::RN2, 2);
  s.K3 = data::ProfileOrProjectValue(field::K3, field::K3);
  s.K4 = data::ProfileOrProjectValue(field::K4, field::K4);
  return s;
}

void TFormOdcinki::PageControl1Change() {
  // The filter is set first, so whatever PageChanged runs already sees the rows of the new page.
  ApplySegmentPageFilter();
  behaviour_->PageChanged();
}

void TFormOdcinki::ApplySegmentPageFilter() {
  const std::string_view filter = SegmentPageLayout(Page()).Filter;
  Cursor& w = p_.DM->Wykopy;
  Cursor& aux = p_.DP->WykopyPom;
  // Both cursors get the same filter because the main one takes over the auxiliary one's position
  // below; with different filters the row found might not exist in the other.
  w.SetFilter(filter);
  aux.SetFilter(filter);
  aux.SetFiltered(true);
  if (w.IsEmpty()) return;
  // Returns to the chainage remembered from the last click or key, so a change of page keeps the
  // user's place. An empty set has no row to go to and has returned above.
  p_.DP->SeekWykopyPomAtChainage(SegmentChainage);
  w.GotoCurrent(aux);
}

void TFormOdcinki::FocusSegmentGrid() {
  const TSegmentPage page = Page();
  // On the trench page no grid is focused, but the edit panel is still refreshed.
  if (page != TSegmentPage::Trench) edit::CallHook(Services.FocusGrid, page);
  RefreshSegmentEditPanel();
}

void TFormOdcinki::DBGrid1CellClick() {
  BusyScope busy(p_);
  Cursor& w = p_.DM->Wykopy;
  // Remembered at once, since the next page filter looks for the row by this chainage.
  SegmentChainage = w.Fields(field::Mb).AsFloat();
  if (p_.Controls.Checked(ctl::FormTrasa.Showing)) FollowSegmentInRouteSheet(w.Fields(field::ODC).AsInteger());
  RefreshSegmentEditPanel();
}

void TFormOdcinki::DBGrid1KeyUp() {
  // An arrow key is treated as a click on the row it reached. During an edit the remembered place,
  // the panel and the route sheet stay as they are.
  if (Editing(p_.DM->Wykopy)) return;
  DBGrid1CellClick();
  if (Page() == TSegmentPage::Spadek) p_.Controls.Repaint(ctl::FormOdcinki.Window);
}

void TFormOdcinki::FollowSegmentInRouteSheet(int32_t key) {
  Cursor& t = p_.DM->Trasa;
  auto pz = [&] { return t.Fields(field::PZ).AsInteger(); };
  // Steps back to a node whose PZ is not above the key, then forward to the first row that reaches
  // it. With nodes 1, 2, 3, 5 and key 4, a start on 5 goes back to 3 and forward to 5. The Bof and
  // Eof checks end the loops when no such row exists.
  while (!(pz() <= key && IsNode(t))) {
    t.Prior();
    if (t.Bof()) break;
  }
  while (pz() < key) {
    t.Next();
    if (t.Eof()) break;
  }
}

void TFormOdcinki::RefreshSegmentEditPanel() {
  Cursor& w = p_.DM->Wykopy;
  EditPanel = SegmentEditPanelColours(w.Fields(field::OtherEnd(field::Nr)).AsInteger(),
                                      w.Fields(field::Obiekt).AsInteger(), w.Fields(ODn).AsString(),
                                      p_.DM->Projekty.Fields(field::Wersja).AsInteger());
  // The catalogue stays open on this page only while the ODn column is selected; leaving the
  // column closes it. On the other pages it is not touched here.
  if (Page() == TSegmentPage::Spadek) {
    if (SelectedField() == ODn)
      MarkCatalogueDn();
    else
      CloseCatalogue();
  }
  p_.Controls.Repaint(ctl::FormOdcinki.Window);
}

void TFormOdcinki::EditPanelClick(int n) {
  // These two fields first bring up the page on which they are edited, since the field can take
  // the focus only once its grid is there; other fields are focused without a change of page.
  if (n == ODn || n == Ozn2) {
    const TSegmentPage page = n == ODn ? TSegmentPage::Spadek : TSegmentPage::Material;
    behaviour_->ResetPageChanges();
    SetPage(page);
    PageControl1Change();
    edit::CallHook(Services.FocusGrid, page);
  }
  edit::CallHook(p_.Hooks.FocusField, "Wykopy", n);
}

void TFormOdcinki::CBEdycjaClick() {
  // The box decides which first-row cells are editable: the grid is painted again.
  if (Page() != TSegmentPage::Spadek) return;
  edit::CallHook(Services.FocusGrid, TSegmentPage::Spadek);
  p_.Controls.Repaint(ctl::FormOdcinki.Window);
}

void TFormOdcinki::EdycjaShortcut() {
  ui::Controls& ui = p_.Controls;
  // A disabled box ignores the shortcut too. After flipping the box the click handler is called
  // directly, so the grid is repainted as after a click.
  if (!ui.Enabled(ctl::FormOdcinki.CBEdycja)) return;
  ui.SetChecked(ctl::FormOdcinki.CBEdycja, !ui.Checked(ctl::FormOdcinki.CBEdycja));
  CBEdycjaClick();
}

void TFormOdcinki::ShowOwnSteps() {
  edit::CallHook(Services.SetDeferRecalc, false);
  // The filter comes before the focus, because focusing refreshes the edit panel from the row the
  // filter has made current.
  ApplySegmentPageFilter();
  FocusSegmentGrid();
  p_.Controls.SetEnabled(ctl::FormObiekty.CBTrasa, true);
}

void TFormOdcinki::CloseOwnSteps() {
  // While the route sheet is showing, the box stays as it is; otherwise closing this sheet clears
  // and disables it.
  if (!p_.Controls.Checked(ctl::FormTrasa.Showing)) {
    p_.Controls.SetChecked(ctl::FormObiekty.CBTrasa, false);
    p_.Controls.SetEnabled(ctl::FormObiekty.CBTrasa, false);
  }
}

void TFormOdcinki::DeactivateOwnSteps() {
  Cursor& w = p_.DM->Wykopy;
  // An unposted edit is thrown away here, not saved.
  if (Editing(w)) w.Cancel();
  CloseCatalogue();
}

void TFormOdcinki::DBGrid1KeyDown(int key, uint8_t modifiers) {
  data::TDM& dm = *p_.DM;
  Cursor& w = dm.Wykopy;
  ui::Controls& ui = p_.Controls;
  // Taken before anything below can change the page, because the filter applied there seeks this
  // chainage.
  SegmentChainage = w.Fields(field::Mb).AsFloat();
  edit::PostWhenEditing(dm.Profile);
  const int n = SelectedField();
  const TSegmentKeyPlan plan = PlanSegmentKey(key, modifiers, n);

  ui.SetChecked(ctl::FormOdcinki.MovedDown, plan.Down);
  if (plan.Down && w.Fields(field::ID).AsString() != "punkt") {
    // Down never leaves the profile's last node: there is no segment beyond it.
    Cursor& aux = p_.DP->TrasaPom;
    // The look ahead uses the auxiliary cursor, so the segment row itself does not move. If
    // nothing follows the node, the abort swallows the key before any other step has run.
    p_.DP->SeekTrasaPomAtChainage(w.Fields(field::Mb).AsFloat());
    aux.Next();
    if (aux.Eof()) throw tables::SilentAbort();
  }

  // Pages change and filters are applied only outside an edit, where moving the row cannot disturb
  // unposted input. The page is set before the filter, which reads Page() to choose its text.
  if (!Editing(w)) {
    BusyScope busy(p_);
    RefreshSegmentEditPanel();
    if (plan.OpensPage) SetPage(*plan.OpensPage);
    if (plan.AppliesFilter) ApplySegmentPageFilter();
  }
  p_.BusyFlag = false;
  edit::CallHook(Services.SetDeferRecalc, false);

  // This command returns normally, whereas the cell commands below end in an abort that keeps the
  // grid from handling the key as well.
  if (plan.Command == TSegmentCommand::ToggleSideways) {
    edit::CallHook(Services.ToggleSidewaysCursor, 4);
    return;
  }
  if (plan.Command == TSegmentCommand::None) return;
  {
    // One command is one user edit, of the selected column.
    tables::Session::ActionScope action(p_.Session);
    std::optional<edit::TCommit> keyEdit;
    if (n >= 0) keyEdit.emplace(p_, ui::Shell(), CellEdit(n));
    edit::TCommit* commit = keyEdit ? &*keyEdit : nullptr;
    switch (plan.Command) {
      case TSegmentCommand::ToggleAutoValue: ToggleSegmentAutoValue(commit); break;
      case TSegmentCommand::LevelKeyword: SetLevelReferenceKeyword(commit, key); break;
      default: CopySegmentValue(commit, key); break;
    }
  }
  throw tables::SilentAbort();
}

edit::TFieldEdit TFormOdcinki::CellEdit(int field) { return {field, static_cast<int>(Page()), 1}; }

void TFormOdcinki::CommitCell(int field, const std::string& text) {
  edit::EditSegmentCell(p_, ui::Shell(), CellEdit(field), [&](Cursor& row) { row.Fields(field).SetString(text); });
}

void TFormOdcinki::WriteField(edit::TCommit* commit, Cursor& c, int n, const std::string& text) {
  // Empty text clears the field to null, which lets the automatic value show again; text for a
  // numeric field is parsed as a number first.
  auto assign = [&](Cursor& row) {
    tables::Field& f = row.Fields(n);
    if (text.empty())
      f.Clear();
    else if (f.Type() == tables::FieldType::Alpha)
      f.SetString(text);
    else
      f.SetFloat(ParseLeadingFloat(text));
  };
  if (commit) {
    edit::WriteInCommit(*commit, c, assign);
    return;
  }
  // Without a commit the edit is opened here and left open, so the caller must post it.
  if (!Editing(c)) c.Edit();
  assign(c);
}

void TFormOdcinki::ToggleSegmentAutoValue(edit::TCommit* commit) {
  Cursor& w = p_.DM->Wykopy;
  const int n = SelectedField();
  if (n < 0) return;
  // Worked out before the write, since it is read from the same row that is about to change.
  const std::string automatic = ToggledAutoText(ReadPaintSettings(), ReadRow(w), n);
  // A value gives way to the automatic one; an empty cell takes the automatic value as its own.
  WriteField(commit, w, n, w.Fields(n).AsString().empty() ? automatic : std::string());
  edit::PostWhenEditing(w);
  w.Refresh();
}

void TFormOdcinki::SetLevelReferenceKeyword(edit::TCommit* commit, int letter) {
  Cursor& w = p_.DM->Wykopy;
  const int n = SelectedField();
  std::string text;
  // ORC1 takes all three letters, ORC3 only S, for which a calculation direction of "K" gives "<-"
  // and another gives "->". Other combinations leave the text empty and write nothing.
  if (n == ORC1) {
    text = letter == 'D' ? "Dno" : letter == 'O' ? "Oś" : letter == 'S' ? "Strop" : "";
  } else if (n == ORC3 && letter == 'S') {
    text = data::ProfileCalcDirection() != "K" ? "->" : "<-";
  }
  if (text.empty()) return;
  WriteField(commit, w, n, text);
  edit::PostWhenEditing(w);
  w.Refresh();
}

bool TFormOdcinki::CopyUpRefused(Cursor& w, int n) {
  // A row with a positive ODC can always be copied upwards from. On other rows a branch profile
  // refuses every column, while a profile that is not a branch refuses only ORC1, ORC2 and ORC3.
  if (w.Fields(field::ODC).AsInteger() > 0) return false;
  Cursor& profile = p_.DM->Profile;
  const bool branch = !profile.Fields(field::Pkt).AsString().empty() && profile.Fields(field::Profil).AsInteger() != 0;
  return branch || n == ORC1 || n == ORC2 || n == ORC3;
}

void TFormOdcinki::CopySegmentValue(edit::TCommit* commit, int key) {
  data::TDM& dm = *p_.DM;
  Cursor& w = dm.Wykopy;
  ui::Controls& ui = p_.Controls;
  // Read before a run starts, because startRun switches the choice to the local profile and endRun
  // needs to know what it was.
  const bool allProfiles = ui.Checked(ctl::FormMain.RBProfileAll);
  // Posted first, so the text copied below is the saved one. It is read once, before the cursor
  // moves to the rows that receive it.
  edit::PostWhenEditing(w);
  const int n = SelectedField();
  if (n < 0) return;
  const std::string text = w.Fields(n).AsString();
  auto write = [&] {
    WriteField(commit, w, n, text);
    edit::PostWhenEditing(w);
    // A copied type leaves no kind of the old type behind.
    const int kind = n == field::Typ ? int(field::Rodz) : n == OOzn1 ? OOzn2 : -1;
    if (kind >= 0 && !w.Fields(kind).AsString().empty()) {
      WriteField(commit, w, kind, "");
      edit::PostWhenEditing(w);
    }
  };
  auto text_here = [&] { return w.Fields(n).AsString(); };
  // A run writes every row first and recomputes the profile once afterwards.
  auto startRun = [&] {
    ui.SetText(ctl::FormMain.STxtObliczenia, "oczekiwane");
    ui.SetChecked(ctl::FormMain.RBProfileAll, false);
    ui.SetChecked(ctl::FormMain.RBProfileLokal, true);
    edit::CallHook(Services.SetDeferRecalc, true);
  };
  auto endRun = [&] {
    // The rows were written with the route-length mark of their edits: the run's own
    // recalculation starts without it.
    p_.CarryOver.RouteModelSpatial = 0;
    // The deferral is lifted before the recalculation is asked for, as it was set only to hold
    // back one recalculation per written row.
    edit::CallHook(Services.SetDeferRecalc, false);
    // Inside the key command's edit when there is one.
    if (allProfiles) {
      // "wszystkie" chosen again carries the run into the connected profiles.
      if (commit)
        edit::SelectAllProfilesScope(p_, commit->Route(), ui::Shell());
      else
        edit::SelectAllProfilesScope(p_, ui::Shell());
    } else {
      edit::RecalculateCurrentProfileAndRedraw(p_, ui::Shell());
    }
    // The next edit follows the route model the main window shows.
    if (commit)
      data::ApplyRouteModel(commit->Route());
    else
      data::ApplyRouteModel();
  };

  switch (key) {
    case segkey::Down:
      w.Next();
      // At the end there is no row below, and writing would overwrite the row the value came from.
      if (!w.Eof()) write();
      break;
    case segkey::Up:
      if (CopyUpRefused(w, n)) break;
      w.Prior();
      if (!w.Bof()) write();
      break;
    case segkey::PageDown: {
      if (!edit::AskHook(Services.ConfirmCopyDown, false)) break;
      startRun();
      w.Next();
      // Kept before the first write, because the run covers the neighbouring rows that share this
      // old value. Standing on the first of A, B, B, C, the run gives A, A, A, C and stops at C.
      const std::string first = text_here();
      while (!w.Eof() && text_here() == first) {
        write();
        w.Next();
      }
      endRun();
      break;
    }
    case segkey::PageUp: {
      if (!edit::AskHook(Services.ConfirmCopyUp, false)) break;
      // Refused before startRun, so the profile choice and the deferral are still untouched.
      if (CopyUpRefused(w, n)) break;
      startRun();
      w.Prior();
      const std::string first = text_here();
      while (!w.Bof() && text_here() == first) {
        write();
        // Asked again on each row just written, since the row above it may be out of bounds. This
        // break leaves only the loop, and endRun still recalculates what was copied.
        if (CopyUpRefused(w, n)) break;
        w.Prior();
      }
      endRun();
      break;
    }
    default: break;
  }
  w.Refresh();
}

void TFormOdcinki::DBGridODnKeyDown(int key) {
  // Up and Down are swallowed, so they cannot move this grid to another row.
  if (key == segkey::Up || key == segkey::Down) throw tables::SilentAbort();
}

void TFormOdcinki::RGDecClick() {
  // A change made while a handler holds the busy flag is not taken for the user's choice.
  if (p_.BusyFlag) return;
  ui::Shell().ShowHintStrip(ui::kHintMessage,
                            "Zmiana precyzji wartości rzędnych sieci odbywa się wyłącznie na ekranie (nie zmienia profilu).");
  const bool three = p_.Controls.ItemIndex(ctl::FormOdcinki.RGDec) == 1;
  edit::CallHook(Services.SetLevelPrecision, three ? 3 : 2, three ? 100000 : 10000);
  edit::CallHook(Services.FocusGrid, Page());
  p_.Controls.Repaint(ctl::FormOdcinki.Window);
}

void TFormOdcinki::OptionChanged(TSegmentOption option) {
  if (p_.BusyFlag) return;
  // The option is stored before the recalculation and the redrawing, so that both work with the
  // new value.
  switch (option) {
    case TSegmentOption::Edit21:
    case TSegmentOption::Edit22:
      data::StoreOptionFloat(p_, option == TSegmentOption::Edit21 ? 21 : 22);
      break;
    case TSegmentOption::RG15: data::StoreOptionGroup(p_, 15); break;
    default: data::StoreOptionGroup(p_, 21); break;
  }
  // The pipe wall and the joining rule change levels; the rest only the drawing.
  if (option == TSegmentOption::CB2103 || option == TSegmentOption::RG15)
    edit::RecalculateAfterSettingChange(p_, ui::Shell());
  edit::RegenerateProfileView(p_, ui::Shell());
}

std::string TFormOdcinki::EditPanelText(int n) {
  Cursor& w = p_.DM->Wykopy;
  if (!w.Active()) return {};
  Cursor& project = p_.DM->Projekty;
  // Without an open project row the mode is 0, which selects the basic descriptions.
  const int32_t wersja = project.Active() && !project.IsEmpty() ? project.Fields(field::Wersja).AsInteger() : 0;
  const TSegmentDescriptionFields d = SegmentDescriptionFields(wersja);
  if (n == ODn) return w.FieldByName("_ODn").AsString();
  // Fields other than these three, and ODn above, give an empty text.
  const int shown = n == Ozn2 ? d.Ozn2 : n == OOzn1 ? d.OOzn1 : n == OOzn2 ? d.OOzn2 : -1;
  return shown < 0 ? std::string() : w.Fields(shown).AsString();
}

std::string TFormOdcinki::ConnectionHeader(int panel) {
  ui::Controls& ui = p_.Controls;
  Cursor& profile = p_.DM->Profile;
  std::string text = ui.Text(panel == 1 ? ctl::FormOdcinki.LabelProfil1 : ctl::FormOdcinki.LabelProfil2);
  if (!profile.Active()) return text;
  // The numbers are joined by dots: collector 3, PZ 2 and ODC 5 give "3.2.5" after the label. A
  // number whose control is hidden is left out with its dot, so "3.5" when only ODC shows.
  text += std::to_string(profile.Fields(field::Kolektor).AsInteger());
  // The parent's branch and connection numbers, where the profile summary shows them.
  const ui::ControlId& pz = panel == 1 ? ctl::FormOdcinki.DBText3 : ctl::FormOdcinki.DBText5;
  const ui::ControlId& odc = panel == 1 ? ctl::FormOdcinki.DBText4 : ctl::FormOdcinki.DBText6;
  if (ui.Visible(pz)) text += "." + std::to_string(profile.Fields(field::PZ).AsInteger());
  if (ui.Visible(odc)) text += "." + std::to_string(profile.Fields(field::ODC).AsInteger());
  return text;
}

void TFormOdcinki::SBKatalogClick(bool down) {
  ui::Controls& ui = p_.Controls;
  ui.SetChecked(ctl::FormOdcinki.SBKatalog, down);
  if (!down) {
    ui.SetVisible(ctl::FormOdcinki.Panel1, false);
    return;
  }
  ui.SetText(ctl::FormOdcinki.ListOdc1, "");
  Cursor& cfg = p_.DM->CfgTxt;
  cfg.SetFilter("(N1 = 3)");
  cfg.SetFiltered(true);
  if (!cfg.Active()) cfg.Open();
  // With nothing to list, the button and the panel are put back to closed before the editor opens.
  if (cfg.IsEmpty()) {
    ui.SetChecked(ctl::FormOdcinki.SBKatalog, false);
    ui.SetVisible(ctl::FormOdcinki.Panel1, false);
    // The catalogue is filled in its editor: the user is handed over to it.
    edit::CallHook(Services.OpenCatalogueEditor);
    return;
  }
  DnCatalogue.clear();
  std::string list;
  // The shown lines and DnCatalogue are filled in the same order, because ListOdc1Click uses the
  // clicked line's index to find the entry.
  for (cfg.First(); !cfg.Eof(); cfg.Next()) {
    TRecordDn entry;
    entry.Id = cfg.Fields(field::ID).AsString();
    entry.Label = SegmentCatalogueLabel(cfg.FieldByName("Opis1").AsString(), cfg.Fields(field::RC4).AsString(),
                                        cfg.Fields(field::Typ).AsString());
    if (!list.empty()) list += '\n';
    list += entry.Label;
    DnCatalogue.push_back(std::move(entry));
  }
  ui.SetText(ctl::FormOdcinki.ListOdc1, list);
  // The panel has to be visible first: MarkCatalogueDn returns at once when it is hidden.
  ui.SetVisible(ctl::FormOdcinki.Panel1, true);
  MarkCatalogueDn();
}

void TFormOdcinki::ListOdc1Click(int index) {
  if (p_.BusyFlag) return;
  ui::Controls& ui = p_.Controls;
  // A click writes the diameter only while CBPobierz is checked; otherwise it just repaints. The
  // bounds are checked because the index may be -1 or come from a longer, earlier list.
  if (ui.Checked(ctl::FormOdcinki.CBPobierz) && index >= 0 && index < int(DnCatalogue.size())) {
    tables::Session::ActionScope action(p_.Session);
    Cursor& w = p_.DM->Wykopy;
    edit::TCommit choice(p_, ui::Shell(), CellEdit(ODn));
    WriteField(&choice, w, ODn, DnCatalogue[size_t(index)].Id);
    edit::PostWhenEditing(w);
  }
  ui.Repaint(ctl::FormOdcinki.Window);
}

void TFormOdcinki::MarkCatalogueDn() {
  ui::Controls& ui = p_.Controls;
  if (!ui.Visible(ctl::FormOdcinki.Panel1)) return;
  const std::string dn = p_.DM->Wykopy.Fields(ODn).AsString();
  // Stays -1 when no entry has exactly this text as its Id, which removes the mark from the list.
  int found = -1;
  for (size_t i = 0; i < DnCatalogue.size(); ++i)
    if (DnCatalogue[i].Id == dn) {
      found = int(i);
      break;
    }
  ui.SetItemIndex(ctl::FormOdcinki.ListOdc1, found);
}

void TFormOdcinki::CloseCatalogue() {
  ui::Controls& ui = p_.Controls;
  ui.SetVisible(ctl::FormOdcinki.Panel1, false);
  ui.SetChecked(ctl::FormOdcinki.SBKatalog, false);
  // Taking over values is switched off as well, so a reopened catalogue starts as a list to look
  // at.
  ui.SetChecked(ctl::FormOdcinki.CBPobierz, false);
}

}  // namespace sheets
